// Runs the flow engine's throughput test (binary search, 0 to 100 %, start 50 %, scale 0.5,
// resolution 1 %) through its exports between two ports of the flow-test chassis's Gigaloft card
// in slot 2, wired through a device under test that passes at most 62.0 % of the port's full frame
// rate (it refuses 62.5 % and passes 61.72 %).
// The emulator runs in-process on a clock that the engine's waits advance; the program prints the
// last throughput line of the test's report.
#include "chassis_config.h"
#include "chassis_emulator.h"
#include "traffic.h"

#include "api/qvtbxw32.h"
#include "core/time_source.h"
#include "flowengine/flow_exports.h"
#include "flowengine/flow_records.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int32_t kGigaloftSlot = 2;
constexpr double kDevicePercent = 62.0;
constexpr int32_t kSpeed1Gb = 64;
constexpr uint8_t kNetwork[4] = {10, 0, 0, 0};
constexpr uint8_t kMask[4] = {255, 0, 0, 0};
constexpr uint8_t kGateway[4] = {10, 0, 0, 254};
constexpr uint8_t kSourceMac[6] = {0x00, 0x10, 0x94, 0x00, 0x00, 0x02};
constexpr uint8_t kDestinationMac[6] = {0x00, 0x10, 0x94, 0x00, 0x00, 0x03};

// The engine's clock on the emulator's: every wait moves virtual time on.
class VirtualTime final : public RillwayApi::TimeSource {
public:
    explicit VirtualTime(chassis_sim::ManualSimClock& clock) : clock_(clock) {}
    uint32_t NowMs() override { return static_cast<uint32_t>(clock_.NowNs() / 1000000); }
    void SleepMs(uint32_t milliseconds) override { clock_.AdvanceMs(milliseconds); }

private:
    chassis_sim::ManualSimClock& clock_;
};

std::string FileText(const char* path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void PutBigEndian32(uint8_t* bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    }
}

// The slot's two ports through the device: 10.0.0.1 sends, 10.0.0.2 receives.
void FillPort(FlowPortRecord& port, FlowIPv4NetworkEntry& network, const char* name,
              uint32_t number) {
    std::snprintf(port.portName, sizeof port.portName, "%s", name);
    port.portType = kFlowPortEthernet;
    port.slot = kGigaloftSlot;
    port.port = number;
    port.burstSize = 1;
    port.speed = kSpeed1Gb;
    const uint8_t address[4] = {10, 0, 0, static_cast<uint8_t>(number - 1)};
    std::memcpy(network.network, kNetwork, 4);
    std::memcpy(network.mask, kMask, 4);
    std::memcpy(network.gateway, kGateway, 4);
    std::memcpy(network.address, address, 4);
    std::memcpy(port.ipAddress, address, 4);
    port.ipv4Networks = &network;
    port.ipv4NetworkCount = 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: flow-throughput CHASSIS-FILE\n");
        return 2;
    }
    std::string error;
    auto config = chassis_sim::ParseChassisConfig(FileText(argv[1]), error);
    if (!config) {
        std::fprintf(stderr, "flow-throughput: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    for (chassis_sim::DutWireConfig& wire : config->dut_wires) {
        if (wire.a.slot == kGigaloftSlot) {
            wire.dut.capacity_fps = 0.0;
            wire.capacity_percent_ab = wire.capacity_percent_ba = kDevicePercent;
        }
    }
    chassis_sim::ManualSimClock clock;
    chassis_sim::ChassisEmulator emulator(*config);
    emulator.Traffic().SetClock(&clock);
    if (!emulator.Start(0, error)) {
        std::fprintf(stderr, "flow-throughput: %s\n", error.c_str());
        return 1;
    }
    VirtualTime time(clock);
    RillwayApi::InstallTimeSource(&time);
    const fs::path folder =
        fs::temp_directory_path() / ("flow-throughput-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // The engine writes some of its files to the working folder: the run's own.
    const fs::path home = fs::current_path();
    fs::current_path(folder);
    int32_t result = -1;
    if (QVSocketLink("127.0.0.1", emulator.Port()) == 1 && BKSetPortMappingMode(1) >= 0) {
        FlowPortRecord ports[2]{};
        FlowIPv4NetworkEntry networks[2]{};
        FillPort(ports[0], networks[0], "P1", 2);
        FillPort(ports[1], networks[1], "P2", 3);

        FlowFlowRecord flow{};
        char rxNames[1][kFlowPortNameSize] = {"P2"};
        flow.flowType = kFlowIp;
        flow.tagField = 1;
        std::snprintf(flow.flowName, sizeof flow.flowName, "F1");
        std::snprintf(flow.txPortName, sizeof flow.txPortName, "P1");
        flow.rxPortCount = 1;
        flow.rxPortNames = rxNames;
        flow.weight = 1;
        flow.frameLength = 128;
        flow.load = -1.0F;
        flow.vlanId = kFlowNoVlanId;
        flow.automationMode = 1;
        FlowEthernetIPv4Part& ip = flow.protocol.ethernetIPv4;
        std::memcpy(ip.destinationMac, kDestinationMac, 6);
        std::memcpy(ip.sourceMac, kSourceMac, 6);
        ip.timeToLive = 64;
        ip.ipProtocol = 0xFF;
        PutBigEndian32(ip.sourceIp, 0x0A000001);
        PutBigEndian32(ip.destinationIp, 0x0A000002);

        const char groupFlows[1][kFlowGroupNameSize] = {"F1"};
        FlowGroupRecord group{};
        std::snprintf(group.groupName, sizeof group.groupName, "G1");
        group.flowNameCount = 1;
        group.flowNames = groupFlows;

        FlowThroughputSetupRecord setup{};
        FlowSetupRecord& common = setup.common;
        common.TestType = kFlowTestThroughput;
        common.stepCount = 1;
        common.TrainingMethod = 1;
        common.TrainingRate = 100;
        common.Duration = 1000;
        common.reportOverall = 1;
        common.reportGroupRecords = 1;
        common.reportFlowRecords = 1;
        std::snprintf(common.LogReportFileName, sizeof common.LogReportFileName, "report.txt");
        std::snprintf(common.resultsDirectory, sizeof common.resultsDirectory, "%s",
                      folder.c_str());
        setup.throughput.searchMode = 1;
        setup.throughput.frameLossFlags = 1;
        setup.throughput.startLoad = 50.0;
        setup.throughput.maxLoad = 100.0;
        setup.throughput.resolution = 1.0;
        setup.throughput.scale = 0.5F;

        FlowClear();
        if (FlowAddPort(&ports[0]) == 1 && FlowAddPort(&ports[1]) == 1 && FlowAddFlow(&flow) == 1 &&
            FlowAddGroup(&group) == 1 && FlowAddSetup(&common) == 1) {
            result = FlowRunTest();
        }
        FlowClear();
    }
    QVUnLinkAll();
    emulator.Stop();
    RillwayApi::InstallTimeSource(nullptr);
    fs::current_path(home);

    std::string last;
    std::ifstream report(folder / "report.txt");
    for (std::string line; std::getline(report, line);) {
        if (line.starts_with("Throughput = ")) {
            last = line;
        }
    }
    fs::remove_all(folder);
    std::printf("Flow engine throughput test, mode 1, device at %.1f %% (virtual time): %s\n",
                kDevicePercent, last.empty() ? "(no throughput line)" : last.c_str());
    return result == 1 && !last.empty() ? 0 : 1;
}
