// A new set-up's per-test values are ones its tests run with: the latency over time, snapshot and
// throughput tests of a set-up nobody changed finish on the emulated chassis with their rows.
#include "runner_fixture.h"

#include "ibenchkit/latency_over_time_records.h"
#include "ibenchkit/snapshot_records.h"
#include "ibenchkit/throughput_records.h"

#include <gtest/gtest.h>

namespace {

using wickmere_test::ChassisText;

constexpr int16_t kSnapshot = 3;
constexpr int16_t kThroughput = 5;
constexpr int16_t kLatencyOverTime = 6;

class NewSetUpRunTest : public wickmere_test::RunnerTest {
protected:
    void TearDown() override {
        for (auto& block : host_.blocks) {
            if (block->test == kSnapshot &&
                block->kind == int32_t(ibenchkit::ResultKind::Results)) {
                for (void* row : block->rows) {
                    delete[] static_cast<ibenchkit::SnapshotResult*>(row)->samples;
                }
            }
        }
        FreeRows<ibenchkit::SnapshotResult>(kSnapshot, ibenchkit::ResultKind::Results);
        FreeRows<ibenchkit::ThroughputResult>(kThroughput, ibenchkit::ResultKind::Results);
        FreeRows<ibenchkit::LatencyOverTimeResultRecord>(kLatencyOverTime,
                                                         ibenchkit::ResultKind::Results);
        FreeRows<ibenchkit::LatencyOverTimeRogueResultRecord>(kLatencyOverTime,
                                                              ibenchkit::ResultKind::StrayFrames);
        RunnerTest::TearDown();
    }
    size_t ResultRows(int16_t test) const {
        size_t rows = 0;
        for (const auto& block : host_.blocks) {
            if (block->test == test && block->kind == int32_t(ibenchkit::ResultKind::Results)) {
                rows += block->rows.size();
            }
        }
        return rows;
    }
};

struct NewSetUpCase {
    const char* name;
    int16_t test;
};

class NewSetUpRuns : public NewSetUpRunTest, public testing::WithParamInterface<NewSetUpCase> {};

TEST_P(NewSetUpRuns, TheTestRunsWithTheValuesANewSetUpHas) {
    const int16_t test = GetParam().test;
    Object().GetSetup().Parameters().test.numberOfLoads = 1;
    ASSERT_EQ(
        PrepareAndRun(test, ChassisText("dut 0 0 2  0 0 3  capacity-percent 62 latency-us 40")), 0);
    ASSERT_EQ(host_.completed.size(), 1u);
    EXPECT_EQ(host_.completed[0], std::make_pair(int32_t(test), 0));
    for (const auto& box : host_.boxes) {
        ADD_FAILURE() << box.first;
    }
    EXPECT_GT(ResultRows(test), 0u);
    if (test == kSnapshot) { // a snapshot captures some latencies of each flow
        const auto blocks = Blocks<ibenchkit::SnapshotResult>(kSnapshot);
        for (const auto& rows : blocks) {
            for (const auto* row : rows) {
                EXPECT_GT(row->sampleCount, 0) << row->name;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(PerTest, NewSetUpRuns,
                         testing::Values(NewSetUpCase{"LatencyOverTime", kLatencyOverTime},
                                         NewSetUpCase{"Snapshot", kSnapshot},
                                         NewSetUpCase{"Throughput", kThroughput}),
                         [](const testing::TestParamInfo<NewSetUpCase>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
