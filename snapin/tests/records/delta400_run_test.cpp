// Frame-loss runs through the snap-in on ports 2 and 3 of the flow-test chassis's Delta-400A in
// slot 2, wired through the device under test.
#include "runner_fixture.h"

#include "ibenchkit/frame_loss_records.h"
#include "runners/test_runners.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using ibenchkit::FrameLossResult;
using ibenchkit::ResultKind;

constexpr int16_t kFrameLoss = 0;
constexpr int32_t kDelta400A = 47;
constexpr int32_t kSlot = 2;
constexpr int32_t kSpeed1Gb = 64;

class Delta400ARunTest : public wickmere_test::RunnerTest {
protected:
    void SetUp() override {
        RunnerTest::SetUp();
        Object().m_params.numberOfLoads = 1;
        Object().m_params.startLoad = 1;
        for (size_t i = 0; i < 2; ++i) {
            vantas_[i]->nSlot = kSlot;
            vantas_[i]->nCardModel = kDelta400A;
            wickmere::CPortData& port = *Object().m_portEntries[i];
            port.SetCardType(kDelta400A);
            port.engine.slot = uint32_t(kSlot);
            port.engine.speed = kSpeed1Gb;
        }
    }
    void TearDown() override {
        FreeRows<FrameLossResult>(kFrameLoss, ResultKind::Results);
        FreeRows<ibenchkit::FrameLossRogueResult>(kFrameLoss, ResultKind::StrayFrames);
        RunnerTest::TearDown();
    }
    // The flow rows of the run's one iteration by name.
    std::vector<const FrameLossResult*> FlowRows() const {
        std::vector<const FrameLossResult*> rows;
        const auto blocks = Blocks<FrameLossResult>(kFrameLoss);
        EXPECT_EQ(blocks.size(), 1u);
        for (const auto& block : blocks) {
            for (const FrameLossResult* row : block) {
                if (row->type == wickmere::kRowFlow) {
                    rows.push_back(row);
                }
            }
        }
        return rows;
    }
    static void ExpectAllThrough(const std::vector<const FrameLossResult*>& rows) {
        for (const FrameLossResult* row : rows) {
            EXPECT_GT(row->txFrames, 0u) << row->name;
            EXPECT_EQ(row->rxFrames, row->txFrames) << row->name;
            EXPECT_EQ(row->lostFrames, 0u) << row->name;
        }
    }
};

// The card's first stream of a test signs its frames with custom stream id 0, as the engine
// gave it; the receiving port counts them under that id.
TEST_F(Delta400ARunTest, FramesFromPortTwoToPortThreePassAsTheReverseDoes) {
    AddFlow("F2", 1, 0);
    Object().m_groups[0]->AddFlow(1, true);
    ASSERT_EQ(PrepareAndRun(kFrameLoss, tbx_examples::FileText(FLOWTEST_CHASSIS)), 0);
    const auto rows = FlowRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->name, "F1");
    ExpectAllThrough(rows);
    // The first flow alone, the card's only stream.
    FreeRows<FrameLossResult>(kFrameLoss, ResultKind::Results);
    FreeRows<ibenchkit::FrameLossRogueResult>(kFrameLoss, ResultKind::StrayFrames);
    host_.blocks.clear();
    Object().m_groups[0] = std::make_unique<wickmere::CGroupData>("Up");
    Object().m_groups[0]->AddFlow(0, true);
    Object().m_flows.at(1)->active = 0;
    ASSERT_EQ(PrepareAndRun(kFrameLoss, tbx_examples::FileText(FLOWTEST_CHASSIS)), 0);
    const auto alone = FlowRows();
    ASSERT_EQ(alone.size(), 1u);
    ExpectAllThrough(alone);
}

} // namespace
