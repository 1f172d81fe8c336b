// The latency over time runner: one row per sample of each receiving port, under the port's name,
// and the stray ports' samples in seconds.
#include "runner_fixture.h"

#include "flowengine/latency_over_time_rows.h"
#include "flowengine/report_entries.h"
#include "ibenchkit/latency_over_time_records.h"
#include "runners/test_runners.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using ibenchkit::LatencyOverTimeResultRecord;
using ibenchkit::ResultKind;
using wickmere_test::ChassisText;

constexpr int16_t kLatencyOverTime = 6;

class LatencyOverTimeRunTest : public wickmere_test::RunnerTest {
protected:
    void SetUp() override {
        RunnerTest::SetUp();
        Object().GetSetup().Parameters().test.duration = 10;
        Object().GetSetup().Parameters().test.numberOfLoads = 1;
        Object().GetSetup().Parameters().test.startLoad = 50;
        Object().GetSetup().Parameters().perTest.latencyOverTimeInterval = 1.0;
    }
    void TearDown() override {
        FreeRows<LatencyOverTimeResultRecord>(kLatencyOverTime, ResultKind::Results);
        FreeRows<ibenchkit::LatencyOverTimeRogueResultRecord>(kLatencyOverTime,
                                                              ResultKind::StrayFrames);
        RunnerTest::TearDown();
    }
    size_t Post(int32_t code, const void* data, int32_t entries) {
        Object().m_currentTest = kLatencyOverTime;
        FlowStatusRecord status{};
        status.code = code;
        status.number2 = 1;
        status.number3 = 1;
        status.number4 = entries;
        const size_t before = host_.blocks.size();
        Object().Runners().Find(kLatencyOverTime)->OnStatus(&status, const_cast<void*>(data));
        return host_.blocks.size() - before;
    }
};

TEST_F(LatencyOverTimeRunTest, EverySecondOfTheRunIsARowOfTheReceivingPort) {
    ASSERT_EQ(PrepareAndRun(kLatencyOverTime,
                            ChassisText("dut 0 0 2  0 0 3  capacity 100000 latency-us 40")),
              0);
    const auto blocks = Blocks<LatencyOverTimeResultRecord>(kLatencyOverTime);
    ASSERT_EQ(blocks.size(), 1u);
    const auto& rows = blocks[0];
    ASSERT_EQ(rows.size(), 10u);
    int32_t previous = 0;
    for (const auto* row : rows) {
        EXPECT_EQ(row->id, 1);
        EXPECT_DOUBLE_EQ(row->load, 50.0);
        EXPECT_EQ(row->name, "D110-3");
        EXPECT_GT(row->delta, previous);
        previous = row->delta;
        EXPECT_GT(row->rxFrames, 0u);
        EXPECT_NEAR(row->aveLatency, 40.0, 0.5);
    }
}

TEST_F(LatencyOverTimeRunTest, SamplesBecomeRowsAndAReportWithoutSamplesQueuesNothing) {
    RillwayApi::LatencyOverTimeRowInterval samples[2] = {{1000, 0, 10, 30, 20, 0, 7},
                                                         {2000, 0, 11, 31, 21, 0, 8}};
    RillwayApi::tagLatencyOverTimeResult entries[2]{};
    std::snprintf(entries[0].portName, sizeof entries[0].portName, "D110-3");
    std::snprintf(entries[1].portName, sizeof entries[1].portName, "D110-2");
    entries[1].intervals = samples;
    entries[1].intervalCount = 2;
    EXPECT_EQ(Post(wickmere::kStatusIteration, entries, 1), 0u); // a port without samples
    Object().GetSetup().Ports().aliases["D110-2"] = "Uplink";
    ASSERT_EQ(Post(wickmere::kStatusIteration, entries, 2), 1u);
    const auto& rows = host_.blocks.back()->rows;
    ASSERT_EQ(rows.size(), 2u);
    const auto* second = static_cast<const LatencyOverTimeResultRecord*>(rows[1]);
    EXPECT_EQ(second->name, "Uplink");
    EXPECT_EQ(second->delta, 2000);
    EXPECT_EQ(second->rxFrames, 8u);
    EXPECT_DOUBLE_EQ(second->maxLatency, 31.0);

    // Stray ports: "Port " and the name, the offset in seconds.
    RillwayApi::tagLatencyOverTimeRoguePortResult stray{};
    stray.intervals = samples;
    stray.intervalCount = 2;
    RillwayApi::RoguePortEntry port{};
    std::snprintf(port.portName, sizeof port.portName, "D110-3");
    port.firstRow = &stray;
    port.rowCount = 1;
    ASSERT_EQ(Post(wickmere::kStatusStrayFrames, &port, 1), 1u);
    const auto& strayRows = host_.blocks.back()->rows;
    ASSERT_EQ(strayRows.size(), 2u);
    const auto* last =
        static_cast<const ibenchkit::LatencyOverTimeRogueResultRecord*>(strayRows[1]);
    EXPECT_EQ(last->name, "Port D110-3");
    EXPECT_EQ(last->delta, 2);
    EXPECT_EQ(last->frameSize, -1);
    EXPECT_DOUBLE_EQ(last->load, -1.0);
}

} // namespace
