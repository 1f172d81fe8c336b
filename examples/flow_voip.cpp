// Runs the flow engine's VoIP test through its exports between ports 2 and 3 of the flow-test
// chassis's voice-capable Delta-110 in slot 0, wired through a device under test that delays
// every frame by 40 us give or take 4 and here also loses 0.1 % of them: two RTP voice flows, one
// each way, on the G.711 codec with two codec frames a packet.
// The emulator runs in-process on a clock that the engine's waits advance; the program prints each
// voice flow's row: its average latency, jitter, loss and PSQM voice-quality score.
#include "chassis_config.h"
#include "chassis_emulator.h"
#include "traffic.h"

#include "api/qvtbxw32.h"
#include "core/time_source.h"
#include "flowengine/flow_exports.h"
#include "flowengine/flow_records.h"
#include "flowengine/flow_status_records.h"
#include "flowengine/flow_test_tails.h"
#include "flowtests/voip_rows.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using RillwayApi::tagVoIPResult;

constexpr int32_t kVoiceSlot = 0;
constexpr int32_t kSpeed100Mb = 8;
constexpr uint8_t kCodecG711 = 1;
constexpr uint16_t kFramesPerPacket = 2;
constexpr double kDeviceLoss = 0.001;
constexpr double kStartLoad = 1.0;
constexpr int32_t kIterationPosted = 1;
// Latency bucket bounds in ticks of 0.1 us; the last five buckets are not used.
constexpr uint32_t kBucketBounds[kVoipBucketCount] = {380, 420, 460, 500,  600,
                                                      700, 800, 900, 1000, 2000};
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
    port.slot = kVoiceSlot;
    port.port = number;
    port.burstSize = 1;
    port.speed = kSpeed100Mb;
    port.startLoad = kStartLoad;
    port.medium.ethernet.codecType = kCodecG711;
    port.medium.ethernet.codecFrames = kFramesPerPacket;
    const uint8_t address[4] = {10, 0, 0, static_cast<uint8_t>(number - 1)};
    std::memcpy(network.network, kNetwork, 4);
    std::memcpy(network.mask, kMask, 4);
    std::memcpy(network.gateway, kGateway, 4);
    std::memcpy(network.address, address, 4);
    std::memcpy(port.ipAddress, address, 4);
    port.ipv4Networks = &network;
    port.ipv4NetworkCount = 1;
}

// An RTP flow of one stream between the two ports (even UDP ports, as voice needs).
void FillVoiceFlow(FlowFlowRecord& flow, const char* name, const char* tx,
                   char (&rx)[1][kFlowPortNameSize], uint32_t source, uint32_t destination) {
    flow.flowType = kFlowRtp;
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
    ip.l4.ports.sourcePort = 5000;
    ip.l4.ports.destinationPort = 6000;
    ip.l4.ports.tail.rtpSsrc = 77;
}

// The flow rows of the iteration's post.
std::vector<tagVoIPResult> flowRows;
int32_t KeepFlowRows(FlowStatusRecord* record, void* attachment) {
    if (record->code == kIterationPosted && attachment != nullptr) {
        const auto* rows = static_cast<const tagVoIPResult*>(attachment) + record->number5;
        flowRows.assign(rows, rows + record->number6);
    }
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: flow-voip CHASSIS-FILE\n");
        return 2;
    }
    std::string error;
    auto config = chassis_sim::ParseChassisConfig(FileText(argv[1]), error);
    if (!config) {
        std::fprintf(stderr, "flow-voip: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    for (chassis_sim::DutWireConfig& wire : config->dut_wires) {
        if (wire.a.slot == kVoiceSlot) {
            wire.dut.loss = kDeviceLoss;
            wire.dut.capacity_fps = 0.0; // no forwarding limit: the loss is the device's own
        }
    }
    chassis_sim::ManualSimClock clock;
    chassis_sim::ChassisEmulator emulator(*config);
    emulator.Traffic().SetClock(&clock);
    if (!emulator.Start(0, error)) {
        std::fprintf(stderr, "flow-voip: %s\n", error.c_str());
        return 1;
    }
    VirtualTime time(clock);
    RillwayApi::InstallTimeSource(&time);
    const fs::path folder = fs::temp_directory_path() / ("flow-voip-" + std::to_string(::getpid()));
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
        char rxNames[2][1][kFlowPortNameSize] = {{"P2"}, {"P1"}};
        FlowFlowRecord flows[2]{};
        FillVoiceFlow(flows[0], "V1", "P1", rxNames[0], 0x0A000001, 0x0A000002);
        FillVoiceFlow(flows[1], "V2", "P2", rxNames[1], 0x0A000002, 0x0A000001);

        FlowVoipSetupRecord setup{};
        FlowSetupRecord& common = setup.common;
        common.TestType = kFlowTestVoip;
        common.stepCount = 1;
        common.TrainingMethod = 1;
        common.TrainingRate = 100;
        common.Duration = 1000;
        common.offeredLoad = 1;
        common.reportOverall = 1;
        common.reportFlowRecords = 1;
        std::snprintf(common.LogReportFileName, sizeof common.LogReportFileName, "report.txt");
        std::snprintf(common.resultsDirectory, sizeof common.resultsDirectory, "%s",
                      folder.c_str());
        std::copy(std::begin(kBucketBounds), std::end(kBucketBounds), setup.voip.buckets);

        FlowClear();
        FlowSetStatusCallBack(KeepFlowRows);
        if (FlowAddPort(&ports[0]) == 1 && FlowAddPort(&ports[1]) == 1 &&
            FlowAddFlow(&flows[0]) == 1 && FlowAddFlow(&flows[1]) == 1 &&
            FlowAddSetup(&common) == 1) {
            result = FlowRunTest();
        }
        FlowClear();
    }
    QVUnLinkAll();
    emulator.Stop();
    RillwayApi::InstallTimeSource(nullptr);
    fs::current_path(home);
    fs::remove_all(folder);

    std::printf("Flow engine VoIP test, G.711 with 2 frames a packet, device of 40 us +/- 4 us "
                "losing 0.1 %% (virtual time):\n");
    for (const tagVoIPResult& row : flowRows) {
        std::printf("  Voice flow %s: average latency %.3f us, average jitter %.3f us, "
                    "%llu of %llu frames lost, PSQM %.3f\n",
                    row.head.name, row.averageLatency, row.averageJitter,
                    static_cast<unsigned long long>(row.lostFrames),
                    static_cast<unsigned long long>(row.expectedFrames), row.averagePsqm);
    }
    return result == 1 && flowRows.size() == 2 ? 0 : 1;
}
