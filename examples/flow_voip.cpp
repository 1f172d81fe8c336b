// Runs the flow engine's VoIP test through its exports between ports 2 and 3 of the flow-test
// chassis's voice-capable Delta-110 in slot 0, wired through a device under test that delays
// every frame by 40 us give or take 4 and here also loses 0.1 % of them: two RTP voice flows, one
// each way, on the G.711 codec with two codec frames a packet.
// The emulator runs in-process on a clock that the engine's waits advance; the program prints each
// voice flow's row: its average latency, jitter, loss and PSQM voice-quality score.
#include "support/run_folder.h"
#include "support/virtual_flow_chassis.h"

#include "chassis_config.h"

#include "flowengine/flow_exports.h"
#include "flowengine/flow_records.h"
#include "flowengine/flow_status_records.h"
#include "flowengine/flow_test_tails.h"
#include "flowengine/voip_rows.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using RillwayApi::tagVoIPResult;

constexpr int32_t kVoiceSlot = 0;
constexpr int32_t kSpeed100Mb = 8;
constexpr uint8_t kCodecG711 = 1;
constexpr uint16_t kFramesPerPacket = 2;
constexpr double kDeviceLoss = 0.001;
// G.711 sends 200 codec frames a second, two a packet: 100 packets a second, 10,000 in the
// iteration's 100 seconds, of which the device loses 10.
constexpr uint32_t kIterationMs = 100000;
constexpr double kStartLoad = 1.0;
constexpr int32_t kIterationPosted = 1;
// Latency bucket bounds in ticks of 0.1 us; the last five buckets are not used.
constexpr uint32_t kBucketBounds[kVoipBucketCount] = {380, 420, 460, 500,  600,
                                                      700, 800, 900, 1000, 2000};

// The slot's two voice ports through the device: 10.0.0.1 sends, 10.0.0.2 receives.
void FillPort(FlowPortRecord& port, FlowIPv4NetworkEntry& network, const char* name,
              uint32_t number) {
    tbx_examples::FillEthernetPort(port, network, name, kVoiceSlot, number, kSpeed100Mb);
    port.startLoad = kStartLoad;
    port.medium.ethernet.codecType = kCodecG711;
    port.medium.ethernet.codecFrames = kFramesPerPacket;
}

// An RTP flow of one stream between the two ports (even UDP ports, as voice needs).
void FillVoiceFlow(FlowFlowRecord& flow, const char* name, const char* tx,
                   const char (&rx)[1][kFlowPortNameSize], uint32_t source, uint32_t destination) {
    tbx_examples::FillIpFlow(flow, kFlowRtp, name, tx, rx, source, destination);
    FlowEthernetIPv4Part& ip = flow.protocol.ethernetIPv4;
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
    int status = 0;
    auto config = tbx_examples::ChassisArgument("flow-voip", argc, argv, status);
    if (!config) {
        return status;
    }
    for (chassis_sim::DutWireConfig& wire : config->dut_wires) {
        if (wire.a.slot == kVoiceSlot) {
            wire.dut.loss = kDeviceLoss;
            wire.dut.capacity_fps = 0.0; // no forwarding limit: the loss is the device's own
        }
    }
    int32_t result = -1;
    {
        // The engine writes some of its files to the working folder: the run's own.
        const tbx_examples::RunFolder folder("flow-voip");
        tbx_examples::VirtualFlowChassis chassis(*config);
        std::string error;
        if (!chassis.Start(error)) {
            std::fprintf(stderr, "flow-voip: %s\n", error.c_str());
            return 1;
        }
        if (chassis.Link()) {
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
            tbx_examples::FillRunSetup(common, kFlowTestVoip, folder.Path());
            common.Duration = kIterationMs;
            common.offeredLoad = 1;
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
    }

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
