// The VoIP test made by the factory and run through the exports on the emulated flow-test chassis:
// an RTP voice flow between two ports of the voice-capable Delta-110 wired through a device under
// test that delays every frame by 40 us give or take 4 and loses 0.1 % of them; the rows the
// status callback receives after the iteration carry the PSQM the estimate gives for the measured
// loss and jitter.
#include "two_port_run_fixture.h"

#include "flowengine/flow_exports.h"
#include "flowengine/flow_status_records.h"
#include "flowengine/flow_test_tails.h"
#include "flowengine/voip_rows.h"
#include "flowtests/psqm_estimator.h"
#include "flowtests/voip_test_result.h"
#include "results/rogue_database.h"
#include "testcore/flow_registry.h"

#include <vector>

namespace {

using namespace RillwayApi;

constexpr int32_t kIterationPosted = 1;
constexpr int32_t kStrayFramesPosted = 6;
constexpr uint8_t kCodecG711 = 1;
constexpr uint16_t kFramesPerPacket = 2;

class VoipRun : public run_test::TwoPortRunTest {
protected:
    using VoipBucketArray = std::array<uint32_t, kVoipBuckets>;

    void SetUp() override {
        UseLossyDevice("voip_run");
        SetUpWith(nullptr); // the factory's own class of the test type
        current_ = this;
        SetStatusCallback(KeepRows);
        setup->Duration = 2000;
        setup->offeredLoad = 1;
        setup->TestType = kFlowTestVoip;
    }
    void TearDown() override {
        run_test::TwoPortRunTest::TearDown();
        current_ = nullptr;
    }
    // The Delta-110's ports 2 and 3 with the G.711 codec, an RTP flow between them in a group.
    void Run(const VoipBucketArray& bounds, int32_t expectedRun = 1, bool thirdPort = false,
             uint32_t slot = 0) {
        FlowVoipSetupRecord record{};
        std::memcpy(&record.common, setup.get(), sizeof record.common);
        std::copy(bounds.begin(), bounds.end(), record.voip.buckets);
        FillPorts(2, slot);
        for (FlowPortRecord& port : ports) {
            port.medium.ethernet.codecType = kCodecG711;
            port.medium.ethernet.codecFrames = kFramesPerPacket;
            port.startLoad = 1.0;
            port.speed = slot == 0 ? kSpeed100Mb : kSpeed1Gb;
            ASSERT_EQ(FlowAddPort(&port), 1);
        }
        if (thirdPort) {
            // P3 on port 0 of the same card, expecting the flow the device delivers to P2.
            FillThirdPort(third, thirdNetwork);
            ASSERT_EQ(FlowAddPort(&third), 1);
        }
        flow.record.flowType = slot == 0 ? kFlowRtp : kFlowUdp;
        flow.record.automationMode = 1;
        flow.record.variableCount = 0;
        FlowUdpTcpRtpFields& l4 = flow.record.protocol.ethernetIPv4.l4.ports;
        l4.sourcePort = 5000;
        l4.destinationPort = 6000;
        l4.tail.rtpSsrc = 77;
        ASSERT_EQ(FlowAddFlow(&flow.record), 1);
        ASSERT_EQ(AddGroup(), 1);
        ASSERT_EQ(FlowAddSetup(&record.common), 1);
        ASSERT_EQ(FlowRunTest(), expectedRun);
    }
    static int32_t KeepRows(FlowStatusRecord* record, void* attachment) {
        if (record->code == kStrayFramesPosted && attachment != nullptr) {
            const auto* entry = static_cast<const RoguePortEntry*>(attachment);
            current_->strayPorts = static_cast<uint32_t>(record->number4);
            current_->strayPort = entry->portName;
            current_->strayRows.assign(
                static_cast<const tagVoIPRogueStreamResult*>(entry->firstRow),
                static_cast<const tagVoIPRogueStreamResult*>(entry->firstRow) + entry->rowCount);
        }
        if (record->code == kIterationPosted && attachment != nullptr) {
            const auto* rows = static_cast<const tagVoIPResult*>(attachment);
            current_->rows.assign(rows, rows + record->number4);
        }
        return 1;
    }

    static inline VoipRun* current_ = nullptr;
    std::vector<tagVoIPResult> rows;
    uint32_t strayPorts = 0;
    std::string strayPort;
    std::vector<tagVoIPRogueStreamResult> strayRows;
    FlowPortRecord third{};
    FlowIPv4NetworkEntry thirdNetwork{};
};

// Each row's PSQM is the estimate for its own loss and jitter, and its buckets add up to what it
// received: 360 to 440 ticks of 100 ns, a quarter at each extreme and the rest at the mean.
TEST_F(VoipRun, EveryVoiceRowCarriesTheEstimateOfItsLossAndJitter) {
    Run({380, 420, 460, 500, 600, 700, 800, 900, 1000, 2000, 0, 0, 0, 0, 0});
    for (const auto& error : errors) {
        ADD_FAILURE() << error.code << " " << error.text;
    }
    // Only voice-capable ports: the receive-counter overflow warning stays armed.
    EXPECT_FALSE(CVoIPTestResult::OverflowWarningGiven());
    ASSERT_EQ(rows.size(), 2u); // the group and its flow
    for (const tagVoIPResult& row : rows) {
        SCOPED_TRACE(row.head.name);
        ASSERT_GT(row.rxFrames, 100u);
        EXPECT_EQ(row.psqmFlag, 1u);
        EXPECT_EQ(row.rxFrames + row.lostFrames, row.expectedFrames);
        EXPECT_GT(row.lostFrames, 0u);
        uint64_t total = 0;
        for (const uint64_t bucket : row.buckets) {
            total += bucket;
        }
        EXPECT_EQ(total, row.rxFrames);
        EXPECT_EQ(row.buckets[0], row.rxFrames / 4); // below 380
        EXPECT_EQ(row.buckets[2], row.rxFrames / 4); // 440, at the mean plus the jitter
        EXPECT_NEAR(row.averageLatency, 40.0, 0.1);
        EXPECT_NEAR(row.averageJitter, 4.0, 1e-9); // the device's jitter between frames
        EXPECT_DOUBLE_EQ(row.averageJitterTenths, 40.0);
        const double loss =
            100.0 * static_cast<double>(row.lostFrames) / static_cast<double>(row.expectedFrames);
        const double score =
            EstimatePsqm(kCodecG711, row.averageJitterTenths, loss, kFramesPerPacket);
        ASSERT_GT(score, 0.0);
        EXPECT_DOUBLE_EQ(row.minimumPsqm, score);
        EXPECT_DOUBLE_EQ(row.maximumPsqm, score);
        EXPECT_DOUBLE_EQ(row.averagePsqm, score);
        EXPECT_DOUBLE_EQ(row.psqmDeviation, 0.0);
    }
}

// V1 is meant for P3 but the device delivers it to P2, which expects no flow: all of its frames
// went astray (P = 100 %), so its stray row scores 6.5, with the jitter the card summed.
TEST_F(VoipRun, AVoiceStreamAllAstrayScoresTheWorst) {
    std::snprintf(flow.rxNames[0], sizeof flow.rxNames[0], "P3");
    Run({380, 420, 460, 500, 600, 700, 800, 900, 1000, 2000, 0, 0, 0, 0, 0}, 1, true);
    for (const auto& error : errors) {
        ADD_FAILURE() << error.code << " " << error.text;
    }
    ASSERT_EQ(strayPorts, 1u);
    EXPECT_EQ(strayPort, "P2");
    ASSERT_EQ(strayRows.size(), 1u);
    const tagVoIPRogueStreamResult& row = strayRows[0];
    EXPECT_STREQ(row.flowName, "F1");
    EXPECT_STREQ(row.txPortName, "P1");
    EXPECT_EQ(row.addressLength, 4);
    ASSERT_GT(row.rxFrames, 100u);
    EXPECT_DOUBLE_EQ(row.psqm, 6.5);
    EXPECT_NEAR(row.averageJitter, 4.0, 1e-9);
    EXPECT_NEAR(row.jitterTicks, 40.0, 1e-9);
    EXPECT_NEAR(row.averageLatency, 40.0, 0.1);
    uint64_t total = 0;
    for (const uint32_t bucket : row.buckets) {
        total += bucket;
    }
    EXPECT_EQ(total, row.rxFrames);
}

// A data flow between ports of a card that is not voice capable (the Gigaloft Delta-400A in slot
// 2): the latency per stream histogram gives its latencies and buckets, and it has no PSQM or
// jitter; without the card's average-latency option there is no average.
TEST_F(VoipRun, ADataFlowOnAPortWithoutVoiceHasLatencyButNoScore) {
    Run({380, 420, 460, 500, 600, 700, 800, 900, 1000, 2000, 0, 0, 0, 0, 0}, 1, false, 2);
    for (const auto& error : errors) {
        ADD_FAILURE() << error.code << " " << error.text;
    }
    // A port that is not voice capable counts no frames beyond 32 bits: no overflow warning in
    // this run.
    EXPECT_TRUE(CVoIPTestResult::OverflowWarningGiven());
    ASSERT_EQ(rows.size(), 2u);
    for (const tagVoIPResult& row : rows) {
        SCOPED_TRACE(row.head.name);
        ASSERT_GT(row.rxFrames, 100u);
        EXPECT_EQ(row.psqmFlag, 0u);
        EXPECT_EQ(row.minimumPsqm, -1.0);
        EXPECT_EQ(row.maximumPsqm, -1.0);
        EXPECT_EQ(row.averagePsqm, -1.0);
        EXPECT_EQ(row.psqmDeviation, -1.0);
        EXPECT_EQ(row.averageJitter, -1.0);
        EXPECT_EQ(row.averageLatency, -1.0);
        EXPECT_NEAR(row.minimumLatency, 36.0, 0.1);
        EXPECT_NEAR(row.maximumLatency, 44.0, 0.1);
        uint64_t total = 0;
        for (const uint64_t bucket : row.buckets) {
            total += bucket;
        }
        EXPECT_EQ(total, row.rxFrames);
    }
}

TEST_F(VoipRun, BucketBoundsThatFallFailValidation) {
    errorAnswers = {kAnswerAbort};
    Run({100, 50}, -1);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].text, "Buckets must be arranged in ascending order");
    EXPECT_EQ(errors[0].code, -501);
    EXPECT_TRUE(rows.empty());
}

} // namespace
