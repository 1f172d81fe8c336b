// The incoming SVC test: after the lines it brings up each port's signalling (ILMI, SSCOP and
// UNI, SAAL, and classical IP or LAN emulation as chosen), places switched calls from each
// source port to its destination port, which answers them as incoming calls, and sends frames
// both ways on every call.
#pragma once

#include "signal/vc_test.h"

#include "catalogue/structs/atm_structs.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace benchlib {

// The VC database record (ATM_VCDB_LIST_INFO): start entry, a flag byte, entry count, then the
// entries; the first entry's VPI at byte 23 and its VCI at byte 24.
struct VcVcdbInfo {
    uint32_t ulStartEntry;
    uint8_t ucFlag;
    std::array<uint8_t, 3> Reserved;
    uint32_t ulCount;
    std::array<uint8_t, 11> FirstEntryHead;
    uint8_t ucVpi;
    uint16_t uiVci;
    std::array<uint8_t, 57330> Rest;
};
static_assert(sizeof(VcVcdbInfo) == 57356);
static_assert(offsetof(VcVcdbInfo, ucFlag) == 4);
static_assert(offsetof(VcVcdbInfo, ulCount) == 8);
static_assert(offsetof(VcVcdbInfo, ucVpi) == 23);
static_assert(offsetof(VcVcdbInfo, uiVci) == 24);

// Classical IP client state (ATM_CLASSICAL_IP_INFO): registering with the ARP server, then up.
struct VcClassicalIpInfo {
    uint8_t ucState;
    std::array<uint8_t, 11> Rest;
};
static_assert(sizeof(VcClassicalIpInfo) == 12);
inline constexpr uint8_t kVcClipRegistering = 1;
inline constexpr uint8_t kVcClipUp = 2;

// Emulated-LAN state (ATM_ELAN_INFO): the instance and its join state.
struct VcElanInfo {
    uint8_t ucInstance;
    uint8_t ucState;
    std::array<uint8_t, 84> Rest;
};
static_assert(sizeof(VcElanInfo) == 86);
inline constexpr uint8_t kVcElanJoined = 7;

class BenchInSvcTest : public BenchVcTest {
public:
    BenchInSvcTest(const SigCallbacks& callbacks, SigTestConfig& config,
                   const VcTestParams& params);

protected:
    bool PvcTest() const override { return false; }
    std::string_view Unit() const override { return "atminsvc"; }
    std::string TestName() override { return "InSVC"; }
    int32_t BeforeLines() override;
    int32_t SetupConnections() override;
    void TearDownPort(size_t entry, const VcCardCapabilities& capability, bool read) override;
    int64_t TearDownWaitMs() const override { return 5000; }
    void AfterTearDown() override;

private:
    // The signalling chain, each step over every port in use; 1 or 0.
    int32_t SetIlmiParams();
    int32_t RegisterIlmi();
    int32_t CheckIlmi();
    int32_t SetSscopAndUni();
    int32_t EstablishSaal();
    int32_t CheckSaal(size_t entry);
    int32_t SetupClassicalIp(size_t entry);
    int32_t RegisterElan(size_t entry);
    // The calls of every reported source, connection by connection.
    int32_t PlaceCalls();
    int32_t PlaceCall(size_t tx, size_t rx, uint32_t connection);
    // Stream, frame and connection of `connection` on port `slot` toward port `dest`.
    int32_t DefineStream(size_t slot, size_t dest, uint32_t connection);
    int32_t DefineFrame(size_t slot, size_t dest, uint32_t connection);
    int32_t Connect(size_t slot, uint32_t connection);
    // Reads the called port's VC database entry of the call and takes its VPI and VCI.
    void TakeIncomingCall(size_t rx, uint32_t connection);
    // Sends a command to the port and reports a failure; the code.
    int32_t PortCommand(size_t entry, int32_t iType, int32_t line, std::string_view text);
    // Sets or reads a record of the port (`index` and `count` pick the entries of a list) and
    // reports a failure; the code.
    int32_t SetPortStructure(size_t entry, int32_t iType, void* data, size_t size, int32_t line,
                             std::string_view text);
    int32_t GetPortStructure(size_t entry, int32_t iType, int32_t index, int32_t count, void* data,
                             size_t size, int32_t line, std::string_view text);
    // Fails the step with `failure` when the call failed or the run was aborted; true then.
    bool Refused(int32_t code, int32_t failure);
    // Fails the step with `code` and, unless a stop was requested, tells the user.
    int32_t FailShowing(int32_t code, const std::string& message);

    uint8_t encapsulation_ = 0;
    uint8_t rateClass_ = 0;
    uint32_t totalPcr_ = 0;
    ATMIncomingSVCMethod pAtmInSVCMethod{};
    std::unique_ptr<VcVcdbInfo> pAtmVCDBInfo = std::make_unique<VcVcdbInfo>();
    ATMClassicalIP pAtmCLIP{};
    VcClassicalIpInfo pAtmCLIPInfo{};
    ATMELANRegister AtmELANReg{};
};

} // namespace benchlib
