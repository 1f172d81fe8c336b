// The throughput runner against the emulated flow-test chassis in virtual time: the binary search
// through a device that forwards a share of the line rate, the improved mark of each trial, and
// the asymmetric test's group checks and fixed-load direction.
#include "runner_fixture.h"

#include "ibenchkit/frame_loss_records.h"
#include "ibenchkit/throughput_records.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int16_t kThroughput = 5;
constexpr int16_t kFrameLoss = 0;

using ibenchkit::ThroughputResult;
using wickmere_test::ChassisText;
using wickmere_test::kDeviceLine;

class ThroughputRunTest : public wickmere_test::RunnerTest {
protected:
    void SetUp() override {
        RunnerTest::SetUp();
        auto& t = Object().GetSetup().Parameters().perTest.throughput;
        t.testType = 0;
        t.searchMode = 1;
        auto& s = t.search[0];
        s.startRate = 50;
        s.maxRate = 100;
        s.minRate = 0;
        s.resolution = 1;
        s.backoffScale = 0.5F;
        s.acceptableLoss = 0;
        s.asymMethod = 1;
        t.search[1] = s;
    }
    void TearDown() override {
        FreeRows<ThroughputResult>(kThroughput, ibenchkit::ResultKind::Results);
        RunnerTest::TearDown();
    }
    int32_t PrepareAndRun(const std::string& chassis) {
        return RunnerTest::PrepareAndRun(kThroughput, chassis);
    }
    auto Blocks() const { return RunnerTest::Blocks<ThroughputResult>(kThroughput); }
};

TEST_F(ThroughputRunTest, BinarySearchFindsTheDevicesShareAndMarksEachImprovedTrial) {
    ASSERT_EQ(PrepareAndRun(ChassisText("dut 0 0 2  0 0 3  capacity-percent 62 latency-us 40")), 0);
    ASSERT_EQ(host_.completed.size(), 1u);
    EXPECT_EQ(host_.completed[0], std::make_pair(int32_t(kThroughput), 0));
    const auto blocks = Blocks();
    const double loads[] = {50, 75, 62.5, 56.25, 59.375, 60.9375, 61.71875};
    const int32_t improved[] = {1, 0, 0, 1, 1, 1, 1};
    ASSERT_EQ(blocks.size(), std::size(loads));
    for (size_t i = 0; i < blocks.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const auto& rows = blocks[i];
        ASSERT_EQ(rows.size(), 3u);
        const char* names[] = {"Total", "Up", "F1"};
        for (size_t r = 0; r < rows.size(); ++r) {
            ASSERT_NE(rows[r], nullptr);
            EXPECT_EQ(rows[r]->name, names[r]);
            EXPECT_EQ(rows[r]->type, int32_t(r));
            EXPECT_EQ(rows[r]->iteration, int32_t(i + 1));
            EXPECT_EQ(rows[r]->reserved2, improved[i]);
        }
        EXPECT_EQ(rows[2]->frameSize, 64);
        EXPECT_DOUBLE_EQ(rows[0]->load, loads[i] * ibenchkit::kThroughputLoadSteps);
        EXPECT_DOUBLE_EQ(rows[2]->throughput, -1.0);
        EXPECT_EQ(rows[0]->txFrames, rows[2]->txFrames);
        EXPECT_EQ(rows[0]->lostFrames, rows[0]->txFrames - rows[0]->rxFrames);
        EXPECT_EQ(rows[0]->lostFrames == 0, improved[i] == 1);
    }
}

// Under frame-size automation a throughput trial leaves the host's variant lists alone, where the
// frame loss test has them refilled each iteration.
TEST_F(ThroughputRunTest, FrameSizeAutomationLeavesTheHostsVariantListsAlone) {
    wickmere::TestParameters& p = Object().GetSetup().Parameters().test;
    p.frameSizeAutomation = 1;
    p.frameSizeArray = {64};
    p.steppedFrameSizes = 0;
    Object().GetSetup().BuildFrameSizeList();
    ASSERT_EQ(PrepareAndRun(ChassisText("dut 0 0 2  0 0 3  capacity-percent 62 latency-us 40")), 0);
    EXPECT_FALSE(Blocks().empty());
    EXPECT_TRUE(host_.variantUpdates.empty());

    p.numberOfLoads = 1;
    ASSERT_EQ(RunnerTest::PrepareAndRun(kFrameLoss, ChassisText(kDeviceLine)), 0);
    FreeRows<ibenchkit::FrameLossResult>(kFrameLoss, ibenchkit::ResultKind::Results);
    EXPECT_EQ(host_.variantUpdates, std::vector<int16_t>{kFrameLoss});
}

// The lost share is judged in floating point: 0.8 % is above an acceptable 0.5 %.
TEST_F(ThroughputRunTest, ALossBelowOnePercentIsStillAboveAHalfPercentLimit) {
    Object().GetSetup().Parameters().perTest.throughput.search[0].acceptableLoss = 0.5;
    ASSERT_EQ(PrepareAndRun(ChassisText("dut 0 0 2  0 0 3  capacity-percent 62 latency-us 40")), 0);
    const auto blocks = Blocks();
    ASSERT_GE(blocks.size(), 3u);
    ASSERT_FALSE(blocks[2].empty());
    EXPECT_DOUBLE_EQ(blocks[2][0]->load, 62.5 * ibenchkit::kThroughputLoadSteps);
    EXPECT_EQ(blocks[2][0]->reserved2, 0);
}

TEST_F(ThroughputRunTest, AsymmetricGroupNamesAreCheckedBeforeAnySlotIsTaken) {
    struct Case {
        const char* up;
        const char* down;
        const char* text;
    };
    const Case cases[] = {
        {"Up", "Up", "Cannot run Asymmetric Throughput Test with duplicate group names"},
        {"Up", "", "Cannot run Asymmetric Throughput Test with invalid group name(s)"},
        {"", "Down", "Cannot run Asymmetric Throughput Test with invalid group name(s)"},
    };
    auto& t = Object().GetSetup().Parameters().perTest.throughput;
    t.testType = 1;
    const auto emulator = Connect(ChassisText(kDeviceLine));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        host_.boxes.clear();
        t.upstreamGroup = c.up;
        t.downstreamGroup = c.down;
        int32_t failed = 0;
        Object().PrepareForRun(kThroughput, &failed);
        EXPECT_EQ(failed, 1);
        ASSERT_FALSE(host_.boxes.empty());
        EXPECT_EQ(host_.boxes.front(), std::make_pair(std::string(c.text), 48));
        EXPECT_TRUE(Object().m_reservedSlots.empty());
    }
}

// The upstream direction at a fixed load keeps its flow at the start rate in every trial while
// the downstream one searches from 50 %.
TEST_F(ThroughputRunTest, AsymmetricFixedDirectionStaysAtItsStartRate) {
    AddFlow("F2", 1, 0);
    AddGroup("Down", 1);
    auto& t = Object().GetSetup().Parameters().perTest.throughput;
    t.testType = 1;
    t.upstreamGroup = "Up";
    t.downstreamGroup = "Down";
    t.search[0].asymMethod = 0;
    t.search[0].startRate = 30;
    t.search[1].minRate = 1; // the engine refuses a minimum of 0 in a direction
    ASSERT_EQ(PrepareAndRun(ChassisText("dut 0 0 2  0 0 3  capacity-percent 62 latency-us 40")), 0);
    const auto blocks = Blocks();
    ASSERT_GT(blocks.size(), 2u);
    ASSERT_EQ(blocks[1].size(), 5u);
    EXPECT_DOUBLE_EQ(blocks[1][4]->load, 75 * ibenchkit::kThroughputLoadSteps);
    for (const auto& rows : blocks) {
        ASSERT_EQ(rows.size(), 5u);
        ASSERT_NE(rows[1], nullptr);
        EXPECT_EQ(rows[1]->name, "Up");
        ASSERT_NE(rows[3], nullptr);
        EXPECT_EQ(rows[3]->name, "F1");
        EXPECT_DOUBLE_EQ(rows[3]->load, 30 * ibenchkit::kThroughputLoadSteps);
    }
}

} // namespace
