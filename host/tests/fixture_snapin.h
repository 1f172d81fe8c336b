// The fixture snap-in's script interface: a test reaches it through the snap-in object the host
// created, sets the answers the snap-in gives and reads what the host asked.
#pragma once

#include "ibenchkit/vanta_snapin.h"

#include <utility>
#include <vector>

namespace host_fixture {

inline constexpr const char* kProductName = "Rillway";
inline constexpr const char* kEditionName = "Fixture Edition";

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

protected:
    ~IFixtureSnapIn() = default;
};

} // namespace host_fixture
