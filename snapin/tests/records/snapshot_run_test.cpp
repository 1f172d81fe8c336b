// The latency snapshot runner: the capture count each receiving port may take, and the captured
// latencies of a run as one row per flow holding its samples.
#include "runner_fixture.h"

#include "ibenchkit/snapshot_records.h"
#include "runners/test_runners.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ibenchkit::SnapshotResult;
using wickmere_test::ChassisText;

constexpr int16_t kSnapshot = 3;

class SnapshotRunTest : public wickmere_test::RunnerTest {
protected:
    void SetUp() override {
        RunnerTest::SetUp();
        Object().GetSetup().Parameters().test.numberOfLoads = 1;
        Object().GetSetup().Parameters().test.startLoad = 50;
        Object().GetSetup().Parameters().perTest.snapStart = 0.5;
    }
    void TearDown() override {
        for (auto& block : host_.blocks) {
            for (void* row : block->rows) {
                auto* r = static_cast<SnapshotResult*>(row);
                delete[] r->samples;
                delete r;
            }
            block->rows.clear();
        }
        RunnerTest::TearDown();
    }
    void FlowsIntoOnePort(int32_t count) {
        for (int32_t i = 1; i < count; ++i) {
            AddFlow(("S" + std::to_string(i)).c_str(), 0, 1);
        }
    }
};

TEST_F(SnapshotRunTest, APortMayCaptureAtMost120000Frames) {
    Object().GetSetup().Parameters().perTest.snapCount = 1000;
    FlowsIntoOnePort(121);
    wickmere::TestRunner* runner = Object().Runners().Find(kSnapshot);
    EXPECT_EQ(runner->Prepare(), 0);
    ASSERT_EQ(host_.boxes.size(), 1u);
    EXPECT_EQ(
        host_.boxes[0],
        std::make_pair(std::string("Error: Capture packet count exceeds 120,000 on " +
                                   Object().GetSetup().Ports().records[1]->FormatName() + "!"),
                       48));
    Object().GetSetup().Flows().flows.back()->active = 0; // 120 flows
    host_.boxes.clear();
    EXPECT_EQ(runner->Prepare(), 1);
    EXPECT_TRUE(host_.boxes.empty());
    EXPECT_EQ(Object().m_framesDivisor, 10);
    EXPECT_EQ(Object().m_streamsDivisor, 2);
}

TEST_F(SnapshotRunTest, EachFlowRowHoldsItsCapturedLatencies) {
    Object().GetSetup().Parameters().perTest.snapCount = 10;
    ASSERT_EQ(PrepareAndRun(kSnapshot, ChassisText("dut 0 0 2  0 0 3  capacity 100000 "
                                                   "latency-us 40")),
              0);
    const auto blocks = Blocks<SnapshotResult>(kSnapshot);
    ASSERT_EQ(blocks.size(), 1u);
    ASSERT_EQ(blocks[0].size(), 1u);
    const SnapshotResult& row = *blocks[0][0];
    EXPECT_EQ(row.name, "F1 [1]"); // the stream's row
    EXPECT_EQ(row.frameSize, 64);
    EXPECT_DOUBLE_EQ(row.load, 50.0);
    ASSERT_EQ(row.sampleCount, 10);
    for (int32_t j = 0; j < row.sampleCount; ++j) {
        EXPECT_NEAR(row.samples[j], 40.0, 4.5) << j; // the device's 40 us with its 4 us jitter
    }
}

// Under frame-size automation each report makes its frame size the object's current one.
TEST_F(SnapshotRunTest, EachReportSetsTheCurrentFrameSizeOfItsIteration) {
    Object().GetSetup().Parameters().perTest.snapCount = 10;
    wickmere::TestParameters& p = Object().GetSetup().Parameters().test;
    p.frameSizeAutomation = 1;
    p.steppedFrameSizes = 0;
    p.frameSizeArray = {64, 128};
    Object().GetSetup().BuildFrameSizeList();
    ASSERT_EQ(PrepareAndRun(kSnapshot, ChassisText("dut 0 0 2  0 0 3  capacity 100000 "
                                                   "latency-us 40")),
              0);
    const auto blocks = Blocks<SnapshotResult>(kSnapshot);
    ASSERT_EQ(blocks.size(), 2u);
    ASSERT_EQ(blocks[1].size(), 1u);
    EXPECT_EQ(blocks[1][0]->frameSize, 128);
    EXPECT_EQ(p.currentFrameSize, 128u);
}

} // namespace
