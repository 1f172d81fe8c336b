// Flows run at the rates they were given on the emulated flow-test chassis. An IMIX given through
// FlowAddFlow: two flows of one IMIX on the Gigaloft card of slot 2 (a stream-object card), its
// ports 0 and 1 wired back to back, sending their frames in the IMIX's proportion of packets at
// the port's load. A flow on the 10/100 card set to 10 Mb/s: the packet-rate report reads the
// frame rate the port was programmed to.
#include "two_port_run_fixture.h"

#include "flowengine/flow_exports.h"
#include "flowengine/flow_status_records.h"
#include "flowengine/rx_test_rows.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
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
constexpr double kTenMegabit = 1e7;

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

// The 10/100 card of slot 0 answers a port property with a variant bit set, so the engine takes
// it for the model that runs at 10 Mb/s too (without one it is the 100 Mb/s-only model).
class TenMegabitRun : public ImixRun {
protected:
    void SetUp() override {
        UseChassisText(std::regex_replace(ReadFile(FLOWTEST_CHASSIS),
                                          std::regex("tbx50-card 0 200C 4 00000000 00080000"),
                                          "tbx50-card 0 200C 4 00000000 00080001"),
                       "ten_megabit_run");
        ImixRun::SetUp();
    }
};

// P1 on the 10/100 card, its PHY forced to 10 Mb/s, sends F1's 128-byte frames at 40 % of the
// line for 3 s; the packet-rate report samples P1 every second. Each sample while it sends reads
// the frame rate the port was given: 40 % of 10 Mb/s over the frame's bits on the wire (frame,
// check sequence, preamble and the shortest gap), never 0; the run sends that rate for 3 s.
TEST_F(TenMegabitRun, APortAtTenMegabitsReportsTheFrameRateItSendsAt) {
    constexpr double kPortLoad10 = 40.0;
    constexpr uint32_t kLength = 128;
    constexpr uint32_t kSeconds = 3;
    constexpr uint32_t kSamplingPortsWithStreams = 1;
    constexpr uint8_t kForcedSpeed = 1;
    setup->Duration = kSeconds * 1000;
    setup->packetRateSamplingMode = kSamplingPortsWithStreams;
    setup->packetRateSamplingInterval = 1;
    std::snprintf(setup->packetRateReportName, sizeof setup->packetRateReportName, "rates.txt");
    flow.record.frameLength = static_cast<int16_t>(kLength);
    flow.record.automationMode = 1;
    FillPorts(0);
    for (auto& port : ports) {
        port.speed = kSpeed10Mb; // forced on the port's PHY
        port.medium.ethernet.autoNegotiation = kForcedSpeed;
        port.startLoad = kPortLoad10;
    }
    ASSERT_EQ(FlowAddPort(&ports[0]), 1);
    ASSERT_EQ(FlowAddPort(&ports[1]), 1);
    ASSERT_EQ(FlowAddFlow(&flow.record), 1);
    ASSERT_EQ(FlowAddSetup(setup.get()), 1);
    ASSERT_EQ(FlowRunTest(), 1);
    for (const auto& error : errors) {
        ADD_FAILURE() << error.code << " " << error.text;
    }

    const double frameBits = (kLength + kFrameCheckBytes) * 8.0 + kPreambleAndGapBits;
    const double expected = kTenMegabit * kPortLoad10 / 100.0 / frameBits;
    // The sample lines: seconds, then P1's transmit and receive rates.
    std::ifstream report(directory / "rates.txt");
    std::string line;
    std::vector<double> txRates;
    while (std::getline(report, line)) {
        std::istringstream fields(line);
        unsigned long seconds = 0, tx = 0, rx = 0;
        char comma = 0;
        // The last sample comes as the port ends its transmission, and reads a stopped port.
        if (fields >> seconds >> comma >> tx >> comma >> rx && comma == ',' && seconds < kSeconds) {
            txRates.push_back(static_cast<double>(tx));
        }
    }
    ASSERT_EQ(txRates.size(), kSeconds - 1);
    for (const double tx : txRates) {
        EXPECT_NEAR(tx, expected, 1.0);
    }
    ASSERT_EQ(flowRows.size(), 1U);
    EXPECT_NEAR(static_cast<double>(flowRows[0].head.txFrames), expected * kSeconds,
                expected * 0.01);
}

} // namespace
