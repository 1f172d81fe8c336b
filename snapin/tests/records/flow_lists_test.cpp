// The snap-in object's flow and group lists: deletes and moves that keep every group's members
// (ascending), group deletes from the highest index, the detail-sampling choice and the host's
// small queries.
#include "recording_host.h"
#include "records_fixture.h"

#include <gtest/gtest.h>

namespace wickmere_test {
namespace {

using wickmere::CFlowData;
using wickmere::CGroupData;

class FlowLists : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        BindHost(Object(), host_, ports_);
    }
    void TearDown() override {
        Object().GetSetup().Groups().clear();
        RecordsTest::TearDown();
    }
    void Flows(int32_t count) {
        for (int32_t i = 0; i < count; ++i) {
            Object().GetSetup().Flows().AddFlow(
                std::make_unique<CFlowData>("F" + std::to_string(i), 1003, 0, 1));
        }
    }
    CGroupData& Group(const std::string& name, const std::vector<uint32_t>& members) {
        auto group = std::make_unique<CGroupData>(name);
        for (uint32_t m : members) {
            group->AddFlow(m, false); // as a page may have left them
        }
        Object().GetSetup().Groups().push_back(std::move(group));
        return *Object().GetSetup().Groups().back();
    }
    std::vector<std::string> FlowNames() {
        std::vector<std::string> names;
        for (const auto& f : Object().GetSetup().Flows().flows) {
            names.push_back(f->name);
        }
        return names;
    }
    RecordingHost host_;
    ibenchkit::VantaPortArray ports_;
};

TEST_F(FlowLists, DeletingFlowsKeepsTheOtherMembersInOrder) {
    Flows(7);
    CGroupData& group = Group("A", {6, 1, 5});
    wickmere::ImixTable table(true);
    CFlowData& imixFlow = *Object().GetSetup().Flows().flows[5];
    imixFlow.imixFlag = 1;
    imixFlow.imixStep = table.steps[0].get();
    table.steps[0]->useCounts[0] = 1;
    Object().GetSetup().DeleteFlows({2, 2, 5});
    EXPECT_EQ(FlowNames(), (std::vector<std::string>{"F0", "F1", "F3", "F4", "F6"}));
    EXPECT_EQ(group.flowIndexes, (std::vector<uint32_t>{1, 4}));
    EXPECT_TRUE(group.ContainsFlow(4));
    EXPECT_FALSE(group.ContainsFlow(5));
    EXPECT_TRUE(table.steps[0]->useCounts.empty());
}

TEST_F(FlowLists, GroupsGoFromTheHighestIndexAndTakeTheirFlows) {
    Flows(6);
    Group("G0", {0});
    Group("G1", {1, 4});
    Group("G2", {2, 3});
    Group("G3", {5});
    Object().GetSetup().DeleteGroups({2, 0, 2}, true);
    ASSERT_EQ(Object().GetSetup().Groups().size(), 2u);
    EXPECT_EQ(Object().GetSetup().Groups()[0]->name, "G1");
    EXPECT_EQ(Object().GetSetup().Groups()[1]->name, "G3");
    EXPECT_EQ(FlowNames(), (std::vector<std::string>{"F1", "F4", "F5"}));
    EXPECT_EQ(Object().GetSetup().Groups()[0]->flowIndexes, (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(Object().GetSetup().Groups()[1]->flowIndexes, (std::vector<uint32_t>{2}));
    EXPECT_EQ(Object().GetSetup().FindGroup("G3"), Object().GetSetup().Groups()[1].get());
    EXPECT_EQ(Object().GetSetup().FindGroup("g3"), nullptr);
}

TEST_F(FlowLists, MovedFlowsGoToTheEndInListOrder) {
    Flows(5);
    CGroupData& group = Group("A", {0, 3});
    Object().GetSetup().MoveFlowsToEnd({3, 0, 3});
    EXPECT_EQ(FlowNames(), (std::vector<std::string>{"F1", "F2", "F4", "F3", "F0"}));
    EXPECT_EQ(group.flowIndexes, (std::vector<uint32_t>{3, 4}));
}

TEST_F(FlowLists, DetailSamplingPicksEveryCthFlow) {
    Flows(10);
    auto& g = Object().Settings().general;
    g.detailSampling = 1;
    g.detailSamplesPerStep = 3;
    std::vector<int32_t> chosen;
    for (int32_t i = 0; i < 10; ++i) {
        if (Object().IsDetailSampleFlow(i)) {
            chosen.push_back(i);
        }
    }
    EXPECT_EQ(chosen, (std::vector<int32_t>{0, 3, 6}));
    g.detailSamplesPerStep = 20; // more samples than flows: all
    EXPECT_TRUE(Object().IsDetailSampleFlow(9));
    g.detailSamplesPerStep = 9999999;
    EXPECT_TRUE(Object().IsDetailSampleFlow(9));
    g.detailSampling = 0;
    EXPECT_FALSE(Object().IsDetailSampleFlow(0));
}

TEST_F(FlowLists, GroupActivityAndHostQueries) {
    Flows(3);
    EXPECT_TRUE(Object().GetSetup().IsFlowInActiveGroup(0)); // no groups
    Group("On", {0});
    Group("Off", {0, 1}).active = 0;
    EXPECT_TRUE(Object().GetSetup().IsFlowInActiveGroup(0));
    EXPECT_FALSE(Object().GetSetup().IsFlowInActiveGroup(1));
    EXPECT_TRUE(Object().GetSetup().IsFlowInActiveGroup(2)); // in no group
    EXPECT_EQ(Object().GetSetup().CountActiveGroups(), 1);

    int32_t flag = -1;
    for (auto& f : Object().GetSetup().Flows().flows) {
        f->active = 0;
    }
    Object().GetMultiportFlowsFlag(&flag);
    EXPECT_EQ(flag, 0);
    Object().GetSetup().Flows().flows[1]->active = 1;
    Object().GetMultiportFlowsFlag(&flag);
    EXPECT_EQ(flag, 1);

    int32_t frames = 0;
    int32_t streams = 0;
    Object().GetSnapShotSampleSize(&frames, &streams);
    EXPECT_EQ(frames, 10);
    EXPECT_EQ(streams, 1);
    Object().GetSetup().Parameters().perTest.snapCount = 250;
    Object().PrepareSnapshotDivisors();
    Object().GetSnapShotSampleSize(&frames, &streams);
    EXPECT_EQ(frames, 2);

    Object().GetSetup().SetCurrentIteration(4, 6);
    Object().GetSetup().SetCurrentIteration(2, 6);
    Object().GetSetup().SetCurrentIteration(9, 5); // not a test with iterations
    EXPECT_EQ(Object().GetSetup().Parameters().iterationMarks[2].current, 2);
    EXPECT_EQ(Object().GetSetup().Parameters().iterationMarks[2].maximum, 4);
}

TEST_F(FlowLists, TheUsbBurstNoticeShowsOnce) {
    for (int32_t p = 0; p < 2; ++p) {
        AddPort({24, 0, 0, p, {10, 0, 0, uint8_t(p + 2)}}).engine.usbMode = 1;
    }
    Object().GetSetup().Ports().state.assign(2, 1);
    EXPECT_TRUE(Object().WarnUsbBurst());
    ASSERT_EQ(host_.boxes.size(), 1u);
    EXPECT_EQ(host_.boxes[0].first, "The Kappa-420 card in USB mode will ignore burst size!");
    EXPECT_EQ(host_.boxes[0].second, 64);
}

} // namespace
} // namespace wickmere_test
