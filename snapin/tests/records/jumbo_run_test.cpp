// The jumbo runner: one engine run fills its own table and, reshaped, those of the frame loss,
// latency and jitter tests; stray frames and packet rates reach all four.
#include "composite_run_fixture.h"

#include "flowengine/report_entries.h"
#include "ibenchkit/frame_loss_records.h"
#include "ibenchkit/jitter_records.h"
#include "ibenchkit/jumbo_records.h"
#include "ibenchkit/latency_records.h"
#include "ibenchkit/packet_rate_records.h"
#include "runners/test_runners.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using ibenchkit::ResultKind;
using wickmere_test::ChassisText;
using wickmere_test::kFrameLoss;
using wickmere_test::kJitter;
using wickmere_test::kLatency;

constexpr int16_t kJumbo = 4;

class JumboRunTest : public wickmere_test::CompositeRunTest {
protected:
    JumboRunTest() : CompositeRunTest(kJumbo) {}
    void SetUp() override {
        CompositeRunTest::SetUp();
        auto& p = Object().GetSetup().Parameters().test;
        p.steppedLoading = 1;
        p.numberOfLoads = 2;
        p.startLoad = 50;
        p.stepLoad = 25;
    }
    void TearDown() override {
        FreeRows<ibenchkit::JumboResultRecord>(kJumbo, ResultKind::Results);
        FreeRows<ibenchkit::JumboRogueResultRecord>(kJumbo, ResultKind::StrayFrames);
        FreePassedRows();
        for (const int16_t test : {kJumbo, kFrameLoss, kLatency, kJitter}) {
            FreeRows<ibenchkit::PacketRateRecord>(test, ResultKind::PacketRate);
        }
        CompositeRunTest::TearDown();
    }
};

TEST_F(JumboRunTest, OneRunFillsTheJumboFrameLossLatencyAndJitterTables) {
    ASSERT_EQ(PrepareAndRun(kJumbo, ChassisText("dut 0 0 2  0 0 3  capacity-percent 62 "
                                                "latency-us 40")),
              0);
    ASSERT_EQ(host_.completed.size(), 1u);
    const auto jumbo = Blocks<ibenchkit::JumboResultRecord>(kJumbo);
    const auto loss = Blocks<ibenchkit::FrameLossResult>(kFrameLoss);
    const auto latency = Blocks<ibenchkit::LatencyResultRecord>(kLatency);
    const auto jitter = Blocks<ibenchkit::JitterResultRecord>(kJitter);
    ASSERT_EQ(jumbo.size(), 2u);
    ASSERT_EQ(loss.size(), 2u);
    ASSERT_EQ(latency.size(), 2u);
    ASSERT_EQ(jitter.size(), 2u);
    const double lostShare[] = {0.0, 17.33};
    for (size_t i = 0; i < jumbo.size(); ++i) {
        SCOPED_TRACE(i + 1);
        ASSERT_EQ(jumbo[i].size(), 3u);
        ASSERT_EQ(loss[i].size(), 3u);
        ASSERT_EQ(latency[i].size(), 3u);
        ASSERT_EQ(jitter[i].size(), 3u);
        const auto* flow = jumbo[i][2];
        EXPECT_EQ(flow->name, "F1");
        EXPECT_EQ(flow->id, int32_t(i + 1));
        EXPECT_EQ(flow->frameSize, 64);
        EXPECT_NEAR(flow->aveLatency, 40.0, 0.5);
        EXPECT_DOUBLE_EQ(jumbo[i][0]->load, 50.0 + 25.0 * double(i));
        ASSERT_GT(flow->txFrames, 0u);
        EXPECT_NEAR(100.0 * double(flow->lostFrames) / double(flow->txFrames), lostShare[i], 0.1);
        // The same run in the other tables, each with its own iteration counter.
        EXPECT_EQ(loss[i][2]->name, "F1");
        EXPECT_EQ(loss[i][2]->iteration, int32_t(i + 1));
        EXPECT_EQ(loss[i][2]->txFrames, flow->txFrames);
        EXPECT_EQ(loss[i][2]->lostFrames, flow->lostFrames);
        EXPECT_EQ(loss[i][2]->rxFrames, flow->rxFrames);
        EXPECT_EQ(latency[i][2]->rxFrames, flow->rxFrames);
        EXPECT_DOUBLE_EQ(latency[i][2]->aveLatency, flow->aveLatency);
        EXPECT_EQ(jitter[i][2]->rxFrames, flow->rxFrames);
    }
}

TEST_F(JumboRunTest, StrayStreamsReachAllFourTablesReshaped) {
    RillwayApi::tagJumboRogueStreamResult streams[1]{};
    auto& s = streams[0];
    std::snprintf(s.head.flowName, sizeof s.head.flowName, "lost");
    s.head.rxFrames = 9;
    s.head.frameLength = 60;
    s.head.crcSize = 4;
    s.head.addressLength = 4;
    s.latency = {10, 30, 20, 20, 10, 10};
    for (size_t b = 0; b < 16; ++b) {
        s.buckets[b] = b + 1;
    }
    s.deviationTenths = 25;
    PostStrayStream(streams);
    EXPECT_EQ(TestsOf(ResultKind::StrayFrames), (std::vector<int32_t>{4, 0, 1, 2}));

    const auto jumbo = Blocks<ibenchkit::JumboRogueResultRecord>(kJumbo, ResultKind::StrayFrames);
    ASSERT_EQ(jumbo.size(), 1u);
    ASSERT_EQ(jumbo[0].size(), 1u);
    EXPECT_EQ(jumbo[0][0]->portName, "Port D110-3");
    EXPECT_EQ(jumbo[0][0]->frameSize, 64);
    EXPECT_DOUBLE_EQ(jumbo[0][0]->stdDeviation, 2.5);
    EXPECT_DOUBLE_EQ(jumbo[0][0]->sfAveLatency, 10.0);

    const auto loss = Blocks<ibenchkit::FrameLossRogueResult>(kFrameLoss, ResultKind::StrayFrames);
    ASSERT_EQ(loss.size(), 1u);
    ASSERT_EQ(loss[0].size(), 1u);
    EXPECT_EQ(loss[0][0]->flowName, "Flow lost");
    EXPECT_EQ(loss[0][0]->rxFrames, 9u);

    ExpectStrayLatency();

    // Counters 1 to 8 only: history 8 holds the eighth alone.
    const auto jitter = Blocks<ibenchkit::JitterStrayRecord>(kJitter, ResultKind::StrayFrames);
    ASSERT_EQ(jitter.size(), 1u);
    ASSERT_EQ(jitter[0].size(), 1u);
    for (size_t b = 0; b < 8; ++b) {
        EXPECT_EQ(jitter[0][0]->history[b], b + 1) << b;
    }
    EXPECT_DOUBLE_EQ(jitter[0][0]->stdDeviation, 2.5);
}

TEST_F(JumboRunTest, PacketRatesGoToAllFourTests) {
    RillwayApi::PacketRateSample samples[1]{};
    std::snprintf(samples[0].portName, sizeof samples[0].portName, "D110-2");
    samples[0].txRate = 100;
    RillwayApi::PacketRateSampleBlock block{1, samples, 1};
    Post(wickmere::kStatusPacketRate, &block, 1);
    EXPECT_EQ(TestsOf(ResultKind::PacketRate), (std::vector<int32_t>{4, 0, 1, 2}));
}

} // namespace
