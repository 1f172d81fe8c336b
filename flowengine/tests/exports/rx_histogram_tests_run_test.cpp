// The frame loss and latency tests made by the factory and run through the exports on the
// emulated flow-test chassis: two ports wired through a device under test that delays every frame
// and may lose a fraction of them, one IPv4 flow between them, and the rows the status callback
// receives after the iteration.
#include "two_port_run_fixture.h"

#include "flowengine/flow_exports.h"
#include "flowengine/flow_status_records.h"
#include "flowengine/flow_test_tails.h"
#include "flowengine/rx_test_rows.h"
#include "results/rogue_database.h"
#include "testcore/flow_registry.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace RillwayApi;

constexpr int32_t kIterationPosted = 1;
constexpr int32_t kStrayFramesPosted = 6;

class RxHistogramTestsRun : public run_test::TwoPortRunTest {
protected:
    // The flow-test chassis with the device under test between ports 2 and 3 of slot 0 losing
    // 0.1 % of what it forwards.
    void SetUp() override {
        UseLossyDevice("rx_histogram_tests");
        SetUpWith(nullptr); // the factory's own class of the test type
        current_ = this;
        SetStatusCallback(KeepRows);
        setup->Duration = 2000;
        setup->offeredLoad = 1; // a fixed-time run: the emulated ports really send
        setup->reportStreamRecords = 0;
    }
    void TearDown() override {
        run_test::TwoPortRunTest::TearDown();
        current_ = nullptr;
    }
    // The ports through the device (and a third, P3, on port 0 when asked for); the test type;
    // then the run, with the record given (the shared part copied from the fixture's) or the
    // fixture's.
    void Run(int32_t testType, FlowSetupRecord* record = nullptr, bool thirdPort = false) {
        setup->TestType = testType;
        if (record != nullptr) {
            std::memcpy(record, setup.get(), sizeof *record);
        }
        FillPorts(2);
        ASSERT_EQ(FlowAddPort(&ports[0]), 1);
        ASSERT_EQ(FlowAddPort(&ports[1]), 1);
        FlowPortRecord third{};
        FlowIPv4NetworkEntry thirdNetwork{};
        if (thirdPort) {
            FillThirdPort(third, thirdNetwork);
            ASSERT_EQ(FlowAddPort(&third), 1);
        }
        flow.record.automationMode = 1;
        ASSERT_EQ(FlowAddFlow(&flow.record), 1);
        ASSERT_EQ(FlowAddSetup(record != nullptr ? record : setup.get()), 1);
        ASSERT_EQ(FlowRunTest(), 1);
        for (const auto& error : errors) {
            ADD_FAILURE() << error.code << " " << error.text;
        }
    }
    // The rows of the last iteration post, as bytes; its group and flow row counts.
    static int32_t KeepRows(FlowStatusRecord* record, void* attachment) {
        if (record->code == kStrayFramesPosted && attachment != nullptr) {
            current_->strayPorts = static_cast<uint32_t>(record->number4);
            current_->strayBlock = attachment;
        }
        if (record->code == kIterationPosted && attachment != nullptr) {
            current_->rowCount = static_cast<uint32_t>(record->number4);
            current_->groupRows = static_cast<uint32_t>(record->number5);
            current_->flowRows = static_cast<uint32_t>(record->number6);
            current_->rowBlock = attachment;
        }
        return 1;
    }
    // The flow row of the block (the flow rows follow the group rows).
    template <typename Row> Row FlowRow() const {
        Row row{};
        EXPECT_EQ(flowRows, 1u);
        if (rowBlock != nullptr && flowRows == 1) {
            std::memcpy(&row, static_cast<const Row*>(rowBlock) + groupRows, sizeof row);
        }
        return row;
    }

    // The received bit rate of the flow row and of every group row: the received frames' rate
    // times the flow's received frame length (its frames less the Ethernet header's 14 bytes),
    // which only the transmit bit rate's length exceeds.
    template <typename Row> void ExpectReceivedBitRates() const {
        ASSERT_NE(rowBlock, nullptr);
        const auto* rows = static_cast<const Row*>(rowBlock);
        for (uint32_t r = 0; r <= groupRows; ++r) {
            SCOPED_TRACE(r);
            const RxResultRowHead& head = rows[r].head;
            ASSERT_GT(head.rxFrameRate, 0.0);
            const double received = head.rxFrameRate * kBitsPerByte * (kFlowLength - kLessHeader);
            EXPECT_NEAR(head.rxBitRate, received, received * 1e-9);
            EXPECT_NEAR(head.txBitRate, head.txFrameRate * kBitsPerByte * kFlowLength,
                        head.txBitRate * 1e-9);
        }
    }
    static constexpr double kBitsPerByte = 8.0;
    static constexpr double kLessHeader = 14.0;
    static constexpr double kFlowLength = ip_flow_test::kFrameLength;

    static inline RxHistogramTestsRun* current_ = nullptr;
    const void* rowBlock = nullptr;
    const void* strayBlock = nullptr;
    uint32_t strayPorts = 0;
    uint32_t rowCount = 0;
    uint32_t groupRows = 0;
    uint32_t flowRows = 0;
};

TEST_F(RxHistogramTestsRun, FrameLossTestReportsTheDevicesLossPerFlow) {
    Run(kFlowTestFrameLoss);
    ASSERT_NE(dynamic_cast<CTestCore*>(CurrentTest()), nullptr);
    const auto row = FlowRow<tagFrameLossResult>();
    EXPECT_STREQ(row.head.name, "F1");
    ASSERT_GT(row.head.txFrames, 1000u);
    EXPECT_EQ(row.expectedFrames, row.head.txFrames);
    EXPECT_EQ(row.rxFrames + row.lostFrames, row.expectedFrames);
    EXPECT_NEAR(row.lossPercent, 0.1, 0.01);
    EXPECT_GT(row.head.rxFrameRate, 0.0);
    ExpectReceivedBitRates<tagFrameLossResult>();
}

TEST_F(RxHistogramTestsRun, LatencyTestAveragesTheDevicesLatency) {
    Run(kFlowTestLatency);
    const auto row = FlowRow<tagLatencyResult>();
    EXPECT_STREQ(row.head.name, "F1");
    ASSERT_GT(row.rxFrames, 1000u);
    EXPECT_NEAR(row.latency.average, 40.0, 0.1);
    // The device's jitter of 4 us either way.
    EXPECT_NEAR(row.latency.minimum, 36.0, 0.1);
    EXPECT_NEAR(row.latency.maximum, 44.0, 0.1);
    EXPECT_DOUBLE_EQ(row.latency.spread, row.latency.maximum - row.latency.minimum);
    ExpectReceivedBitRates<tagLatencyResult>();
}

// The device delays by 40 us give or take 4 (360 to 440 ticks of 100 ns): a quarter of the frames
// at each extreme, the rest at the mean, each in its bucket of the set-up's bounds.
TEST_F(RxHistogramTestsRun, JitterBucketsAddUpToTheReceivedFrames) {
    FlowJitterSetupRecord record{};
    constexpr int32_t kBounds[kJitterBucketCount] = {
        380, 420, 460, 500, 600, 700, 800, 900, 1000, 2000, 2001, 2002, 2003, 2004, 2005, 2006};
    std::memcpy(record.jitter.buckets, kBounds, sizeof kBounds);
    Run(kFlowTestJitter, &record.common);
    const auto row = FlowRow<tagJitterResult>();
    EXPECT_STREQ(row.head.name, "F1");
    ASSERT_GT(row.rxFrames, 1000u);
    uint64_t total = 0;
    for (const uint64_t bucket : row.buckets) {
        total += bucket;
    }
    EXPECT_EQ(total, row.rxFrames);
    EXPECT_EQ(row.buckets[0], row.rxFrames / 4);
    EXPECT_EQ(row.buckets[2], row.rxFrames / 4);
    EXPECT_EQ(row.buckets[1], row.rxFrames - 2 * (row.rxFrames / 4));
    // Middles 190, 400 and 440 weighed a quarter, a half and a quarter: 98 tenths of a us.
    EXPECT_EQ(row.deviationTenths, 98u);
    ExpectReceivedBitRates<tagJitterResult>();
}

// One jumbo row holds the loss, the latencies and the buckets of the same iteration.
TEST_F(RxHistogramTestsRun, JumboRowCarriesLossLatencyAndBuckets) {
    FlowJumboSetupRecord record{};
    constexpr int32_t kBounds[kJitterBucketCount] = {
        15, 30, 50, 100, 200, 500, 1000, 2000, 2001, 2002, 2003, 2004, 2005, 2006, 2007, 2008};
    std::memcpy(record.jumbo.buckets, kBounds, sizeof kBounds);
    Run(kFlowTestJumbo, &record.common);
    const auto row = FlowRow<tagJumboResult>();
    ASSERT_GT(row.rxFrames, 1000u);
    EXPECT_EQ(row.rxFrames + row.lostFrames, row.expectedFrames);
    EXPECT_NEAR(row.lossPercent, 0.1, 0.01);
    EXPECT_NEAR(row.latency.average, 40.0, 0.1);
    // 360 to 440 ticks all fall between the bounds 200 and 500.
    EXPECT_EQ(row.buckets[5], row.rxFrames);
    EXPECT_EQ(row.secondDeviationTenths, kDeviationNotMeasured);
    ExpectReceivedBitRates<tagJumboResult>();
}

// F1 is meant for P3 but the device delivers it to P2, which expects no flow: P2's port entry
// holds one stray-stream row of F1 from P1.
TEST_F(RxHistogramTestsRun, AStreamAtAPortThatExpectsNoFlowBecomesAStrayRow) {
    std::snprintf(flow.rxNames[0], sizeof flow.rxNames[0], "P3");
    Run(kFlowTestFrameLoss, nullptr, true);
    ASSERT_EQ(strayPorts, 1u);
    ASSERT_NE(strayBlock, nullptr);
    const auto* entry = static_cast<const RoguePortEntry*>(strayBlock);
    EXPECT_STREQ(entry->portName, "P2");
    EXPECT_EQ(entry->port, 3);
    ASSERT_EQ(entry->rowCount, 1);
    tagFrameLossRogueStreamResult row{};
    std::memcpy(&row, entry->firstRow, sizeof row);
    EXPECT_STREQ(row.head.flowName, "F1");
    EXPECT_STREQ(row.txPortName, "P1");
    EXPECT_GT(row.head.rxFrames, 1000u);
    EXPECT_EQ(row.head.addressLength, 4);
    const auto flowRow = FlowRow<tagFrameLossResult>();
    EXPECT_EQ(flowRow.rxFrames, 0u);
    EXPECT_DOUBLE_EQ(flowRow.lossPercent, 100.0);
}

// With "DumpHistogram= 1" each of the four tests copies the per-stream records it reads from the
// receiving port into the histogram dump: one section of the 100-byte latency records, whose
// line of F1's stream (from P1 at 0:0:2) holds the frames the flow row counts as received.
class HistogramDumpRun : public RxHistogramTestsRun, public ::testing::WithParamInterface<int32_t> {
protected:
    // The frames the flow row of the test's own row layout counts as received.
    uint64_t ReceivedByTheFlow() const {
        switch (GetParam()) {
        case kFlowTestLatency:
            return FlowRow<tagLatencyResult>().rxFrames;
        case kFlowTestJitter:
            return FlowRow<tagJitterResult>().rxFrames;
        case kFlowTestJumbo:
            return FlowRow<tagJumboResult>().rxFrames;
        default:
            return FlowRow<tagFrameLossResult>().rxFrames;
        }
    }
};

TEST_P(HistogramDumpRun, EveryReceiveHistogramTestWritesItsRecords) {
    // The settings file of the results directory asks for the dump, which opens there too,
    // wherever the program runs.
    std::ofstream(directory / "rillwy.ini") << "[Flow Core]\nDumpHistogram= 1\n";
    const auto dump = directory / "histlog.csv";
    FlowJumboSetupRecord record{}; // the longest tail of the four
    for (size_t i = 0; i < kJitterBucketCount; ++i) {
        record.jumbo.buckets[i] = static_cast<int32_t>(400 * (i + 1));
    }
    Run(GetParam(), &record.common);
    const uint64_t received = ReceivedByTheFlow();
    ASSERT_GT(received, 1000u);
    FlowClear(); // closes the test's files

    std::istringstream text(ReadFile(dump));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) {
        lines.push_back(line);
    }
    ASSERT_GE(lines.size(), 6U) << text.str();
    EXPECT_EQ(lines[0], std::string(48, '-'));
    EXPECT_EQ(lines[1], "Histogram Type: Jumbo");
    EXPECT_EQ(lines[2], "Rx Port (H:S:P): \"P2\" (0:0:3)");
    EXPECT_TRUE(lines[4].starts_with("Tx Port (H:S:P), Stream Index, Rx Count,")) << lines[4];
    EXPECT_TRUE(lines[5].starts_with("0:0:2, 1, " + std::to_string(received) + ", "))
        << lines[5] << " against " << received;
}

INSTANTIATE_TEST_SUITE_P(ReceiveHistogramTests, HistogramDumpRun,
                         ::testing::Values(kFlowTestLatency, kFlowTestFrameLoss, kFlowTestJitter,
                                           kFlowTestJumbo));

} // namespace
