// An IMIX given through FlowAddFlow and run on the emulated flow-test chassis: two flows of one
// IMIX on the Gigaloft card of slot 2 (a stream-object card), its ports 0 and 1 wired back to
// back, sending their frames in the IMIX's proportion of packets at the port's load.
#include "two_port_run_fixture.h"

#include "flowengine/flow_exports.h"
#include "flowengine/flow_status_records.h"
#include "flowtests/rx_test_rows.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using namespace RillwayApi;

constexpr int32_t kIterationPosted = 1;
constexpr uint32_t kGigaloftSlot = 2;
constexpr double kGigabit = 1e9;
constexpr double kPortLoad = 80.0;
constexpr float kImixRate = 100.0F; // all of the port's load
constexpr int16_t kImixId = 1;
// Per frame on the wire besides the frame: check sequence, preamble and the shortest gap.
constexpr uint32_t kFrameCheckBytes = 4;
constexpr uint32_t kPreambleAndGapBits = 160;

class ImixRun : public run_test::TwoPortRunTest {
protected:
    void SetUp() override {
        SetUpWith(nullptr); // the factory's frame loss test
        current_ = this;
        SetStatusCallback(KeepRows);
        setup->Duration = 1000;
        setup->offeredLoad = 1; // a fixed-time run: the emulated ports really send
        setup->reportStreamRecords = 0;
    }
    void TearDown() override {
        run_test::TwoPortRunTest::TearDown();
        current_ = nullptr;
    }
    // One flow of the IMIX from P1 to P2: its frame length and its share of the packets.
    static void MakeImixFlow(ip_flow_test::IpFlowRecord& flow, uint32_t length, float packets) {
        flow.record.frameLength = static_cast<int16_t>(length);
        flow.record.automationMode = 1; // the flow keeps its length
        flow.record.load = packets;
        flow.record.imixEnabled = 1;
        flow.record.imixRate = kImixRate;
        flow.record.imixId = kImixId;
    }
    static int32_t KeepRows(FlowStatusRecord* record, void* attachment) {
        if (record->code == kIterationPosted && attachment != nullptr) {
            // The flow rows follow the group rows.
            const auto* rows = static_cast<const tagFrameLossResult*>(attachment) + record->number5;
            current_->flowRows.assign(rows, rows + record->number6);
        }
        return 1;
    }

    static inline ImixRun* current_ = nullptr;
    std::vector<tagFrameLossResult> flowRows;
};

TEST_F(ImixRun, FlowsOfOneImixSendTheirShareOfPacketsAtThePortsLoad) {
    struct Size {
        uint32_t length;
        float packets;
    };
    constexpr Size kSizes[] = {{128, 70.0F}, {508, 30.0F}};
    ip_flow_test::IpFlowRecord second{"F2", "P1", "P2", ip_flow_test::Ip(10, 0, 0, 2), 0};
    MakeImixFlow(flow, kSizes[0].length, kSizes[0].packets);
    MakeImixFlow(second, kSizes[1].length, kSizes[1].packets);
    FillPorts(0, kGigaloftSlot);
    for (auto& port : ports) {
        port.speed = kSpeed1Gb;
        port.startLoad = kPortLoad;
    }
    ASSERT_EQ(FlowAddPort(&ports[0]), 1);
    ASSERT_EQ(FlowAddPort(&ports[1]), 1);
    ASSERT_EQ(FlowAddFlow(&flow.record), 1);
    ASSERT_EQ(FlowAddFlow(&second.record), 1);
    ASSERT_EQ(FlowAddSetup(setup.get()), 1);
    ASSERT_EQ(FlowRunTest(), 1);
    for (const auto& error : errors) {
        ADD_FAILURE() << error.code << " " << error.text;
    }
    ASSERT_EQ(flowRows.size(), 2U);

    // The frames of the port's bits in the second at the mix's mean frame (with its check
    // sequence, preamble and shortest gap), which the port is programmed to send each second.
    const double portBits = kGigabit * kPortLoad / 100.0;
    double mixBits = 0.0; // of 100 packets of the mix
    for (const Size& size : kSizes) {
        mixBits += size.packets * ((size.length + kFrameCheckBytes) * 8.0 + kPreambleAndGapBits);
    }
    const chassis_sim::PortSettings sender = *emulator->Traffic().Settings({0, kGigaloftSlot, 0});
    EXPECT_NEAR(static_cast<double>(uint64_t{sender.burst} * sender.multi_burst),
                portBits * 100.0 / mixBits, 1.0);
    // What it sent (until the run's end stopped it) in the mix's proportion of packets.
    const uint64_t total = flowRows[0].head.txFrames + flowRows[1].head.txFrames;
    ASSERT_GT(total, 0U);
    for (size_t i = 0; i < 2; ++i) {
        const uint64_t sent = flowRows[i].head.txFrames;
        EXPECT_NEAR(static_cast<double>(sent),
                    static_cast<double>(total) * kSizes[i].packets / 100.0, 1.0)
            << flowRows[i].head.name;
        EXPECT_EQ(flowRows[i].rxFrames, sent) << "back to back, nothing lost";
    }
}

} // namespace
