// An emulated chassis in virtual time for the programs that run the flow engine's tests: the
// chassis file of the program's argument, the emulator in-process on a manual clock that the
// engine's waits advance, and the records of a one-step run between two ports of one slot
// through the device under test.
#pragma once

#include "chassis_config.h"
#include "chassis_emulator.h"
#include "run_folder.h"
#include "traffic.h"

#include "api/qvtbxw32.h"
#include "core/time_source.h"
#include "flowengine/flow_exports.h"
#include "flowengine/flow_records.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

namespace tbx_examples {

// The chassis of the program's one argument, a chassis file; none, with the usage or the error
// printed and `status` the program's exit status, when there is none.
inline std::optional<chassis_sim::ChassisConfig> ChassisArgument(const char* program, int argc,
                                                                 char** argv, int& status) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CHASSIS-FILE\n", program);
        status = 2;
        return std::nullopt;
    }
    std::string error;
    auto config = chassis_sim::ParseChassisConfig(FileText(argv[1]), error);
    if (!config) {
        std::fprintf(stderr, "%s: %s: %s\n", program, argv[1], error.c_str());
        status = 1;
    }
    return config;
}

// The engine's clock on the emulator's: every wait moves virtual time on.
class VirtualTime final : public RillwayApi::TimeSource {
public:
    explicit VirtualTime(chassis_sim::ManualSimClock& clock) : clock_(clock) {}
    uint32_t NowMs() override { return static_cast<uint32_t>(clock_.NowNs() / 1000000); }
    void SleepMs(uint32_t milliseconds) override { clock_.AdvanceMs(milliseconds); }

private:
    chassis_sim::ManualSimClock& clock_;
};

// The emulator of a chassis, its traffic on a manual clock. Once started, the engine's clock is
// on it; on destruction every link is closed, the emulator stopped and the engine's own clock
// put back.
class VirtualFlowChassis {
public:
    explicit VirtualFlowChassis(const chassis_sim::ChassisConfig& config)
        : time_(clock_), emulator_(config) {
        emulator_.Traffic().SetClock(&clock_);
    }
    ~VirtualFlowChassis() {
        if (started_) {
            QVUnLinkAll();
            emulator_.Stop();
            RillwayApi::InstallTimeSource(nullptr);
        }
    }
    VirtualFlowChassis(const VirtualFlowChassis&) = delete;
    VirtualFlowChassis& operator=(const VirtualFlowChassis&) = delete;

    // Starts the emulator on a free loopback port; false with `error` said when it cannot.
    bool Start(std::string& error) {
        if (!emulator_.Start(0, error)) {
            return false;
        }
        RillwayApi::InstallTimeSource(&time_);
        started_ = true;
        return true;
    }
    chassis_sim::ChassisEmulator& Emulator() { return emulator_; }
    // Links the library to the emulator with ports mapped.
    bool Link() {
        return QVSocketLink("127.0.0.1", emulator_.Port()) == 1 && BKSetPortMappingMode(1) >= 0;
    }

private:
    chassis_sim::ManualSimClock clock_;
    VirtualTime time_;
    chassis_sim::ChassisEmulator emulator_;
    bool started_ = false;
};

inline void PutBigEndian32(uint8_t* bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    }
}

// Port `number` of `slot` at `speed` through the device, one frame a burst: 10.0.0.1 for port 2,
// 10.0.0.2 for port 3, on the network 10/8 with the gateway 10.0.0.254.
inline void FillEthernetPort(FlowPortRecord& port, FlowIPv4NetworkEntry& network, const char* name,
                             uint32_t slot, uint32_t number, int32_t speed) {
    constexpr uint8_t kNetwork[4] = {10, 0, 0, 0};
    constexpr uint8_t kMask[4] = {255, 0, 0, 0};
    constexpr uint8_t kGateway[4] = {10, 0, 0, 254};
    std::snprintf(port.portName, sizeof port.portName, "%s", name);
    port.portType = kFlowPortEthernet;
    port.slot = slot;
    port.port = number;
    port.burstSize = 1;
    port.speed = speed;
    const uint8_t address[4] = {10, 0, 0, static_cast<uint8_t>(number - 1)};
    std::memcpy(network.network, kNetwork, 4);
    std::memcpy(network.mask, kMask, 4);
    std::memcpy(network.gateway, kGateway, 4);
    std::memcpy(network.address, address, 4);
    std::memcpy(port.ipAddress, address, 4);
    port.ipv4Networks = &network;
    port.ipv4NetworkCount = 1;
}

// An IPv4 flow of `type`, one stream of 128-byte frames, from `tx` to the one port named in `rx`,
// from address `source` to `destination` (each high byte first).
inline void FillIpFlow(FlowFlowRecord& flow, int32_t type, const char* name, const char* tx,
                       const char (&rx)[1][kFlowPortNameSize], uint32_t source,
                       uint32_t destination) {
    constexpr uint8_t kSourceMac[6] = {0x00, 0x10, 0x94, 0x00, 0x00, 0x02};
    constexpr uint8_t kDestinationMac[6] = {0x00, 0x10, 0x94, 0x00, 0x00, 0x03};
    flow.flowType = type;
    flow.tagField = 1;
    std::snprintf(flow.flowName, sizeof flow.flowName, "%s", name);
    std::snprintf(flow.txPortName, sizeof flow.txPortName, "%s", tx);
    flow.rxPortCount = 1;
    flow.rxPortNames = rx;
    flow.weight = 1;
    flow.frameLength = 128;
    flow.load = -1.0F;
    flow.vlanId = kFlowNoVlanId;
    flow.automationMode = 1;
    FlowEthernetIPv4Part& ip = flow.protocol.ethernetIPv4;
    std::memcpy(ip.destinationMac, kDestinationMac, 6);
    std::memcpy(ip.sourceMac, kSourceMac, 6);
    ip.timeToLive = 64;
    PutBigEndian32(ip.sourceIp, source);
    PutBigEndian32(ip.destinationIp, destination);
}

// The shared part of a one-step set-up of `testType` for one second, training once at full
// rate, reporting overall and per flow to report.txt in `folder`.
inline void FillRunSetup(FlowSetupRecord& common, int32_t testType,
                         const std::filesystem::path& folder) {
    common.TestType = testType;
    common.stepCount = 1;
    common.TrainingMethod = 1;
    common.TrainingRate = 100;
    common.Duration = 1000;
    common.reportOverall = 1;
    common.reportFlowRecords = 1;
    std::snprintf(common.LogReportFileName, sizeof common.LogReportFileName, "report.txt");
    std::snprintf(common.resultsDirectory, sizeof common.resultsDirectory, "%s", folder.c_str());
}

} // namespace tbx_examples
