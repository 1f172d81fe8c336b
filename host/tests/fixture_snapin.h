// The fixture snap-in's script interface: a test reaches it through the snap-in object the host
// created, sets the answers the snap-in gives and reads what the host asked.
#pragma once

#include "ibenchkit/vanta_snapin.h"

#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace host_fixture {

inline constexpr const char* kProductName = "Rillway";
inline constexpr const char* kEditionName = "Fixture Edition";
inline constexpr const char* kOldestVersion = "100000";
inline constexpr const char* kProfileVersion = "135011";
inline constexpr const char* kTestNames[] = {"Frame Loss", "Latency", "Jitter", "Throughput",
                                             "Latency Over Time"};
inline constexpr int16_t kTestTypes[] = {0, 1, 2, 5, 6};
static_assert(std::size(kTestNames) == std::size(kTestTypes));
// Flows of each queued frame-loss iteration: the total, a group and two flows.
inline constexpr int32_t kRowsPerIteration = 4;

class IFixtureSnapIn : public tbx::com::IUnknownLike {
public:
    static constexpr tbx::com::Guid iid =
        tbx::com::Guid::literal("{7A3E51C0-6B1D-4F0E-9C2A-5D8E1F203A41}");

    // The variables GetCurrentVariantInfo answers.
    virtual void SetVariables(std::vector<ibenchkit::SNAPINVARIANTINFO> variables) = 0;
    // What GetMultiportFlowsFlag answers.
    virtual void SetMultiportFlows(int32_t flag) = 0;
    // The host's callback interface as Initialize received it.
    virtual ibenchkit::ILoomhall* Host() const = 0;
    virtual int32_t InitializeCalls() const = 0;
    virtual int32_t SplashCalls() const = 0; // CreateSplash and Splash together
    virtual int32_t BeforeConnectCalls() const = 0;
    virtual int32_t ConnectCalls() const = 0;
    // The arguments of every ProcessDHCPFlows call, in order.
    virtual std::vector<std::pair<void*, void*>> DhcpFlowsCalls() const = 0;

    // Runs: the iterations a run queues (a results block and a stray-frame block each; the
    // tests other than frame loss also a port error block and a packet-rate block), whether it then
    // asks an Abort/Retry/Ignore question, and the error PrepareForRun reports.
    virtual void SetRunScript(int32_t iterations, bool askChoice) = 0;
    virtual void SetPrepareError(int32_t error) = 0;
    // What GetDHCPFlowState answers and the state it reports.
    virtual void SetDhcpFlowState(tbx::com::HRESULT answer, int32_t state) = 0;
    virtual std::vector<int32_t> ChoiceAnswers() const = 0;
    virtual std::vector<int16_t> PrepareCalls() const = 0;
    virtual std::vector<int16_t> StopCalls() const = 0;
    // The set-up the snap-in stores in a profile and the one it loaded last ("" when the
    // archive held none of its own).
    virtual void SetSetupText(std::string text) = 0;
    virtual std::string LoadedSetupText() const = 0;
    virtual int32_t SerializeLoads() const = 0;
    // The file the last loading archive read.
    virtual std::string LoadedArchivePath() const = 0;

protected:
    ~IFixtureSnapIn() = default;
};

} // namespace host_fixture
