// A throughput trial's flow and group results and their judgement against the acceptable losses.
#include "flowtests/throughput_trial_results.h"
#include "kit/error_recorder.h"
#include "kit/minimal_test.h"
#include "kit/recording_flow.h"
#include "model/flow.h"
#include "model/flow_registry.h"
#include "port_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace RillwayApi;

class TrialFlow : public flowkit::RecordingFlow {
public:
    TrialFlow(const char* name, uint32_t id, RW_CPort* tx, std::vector<std::string> receivers,
              bool multicast) {
        mName = name;
        mStreamIds = {id};
        mTxPort = tx;
        mTxPortName = tx->Name();
        mRxPortNames = std::move(receivers);
        mCastType = multicast ? kFlowCastMulticast : kFlowCastUnicast;
        mOwnLength = 1;
    }
    uint32_t FrameLength() override { return 100; }
    uint32_t RxStreamCount(uint32_t /*rxPortIndex*/) override { return 1; }
};

class CountingTest : public flowkit::MinimalTest {
public:
    using CTestCore::mTxCountMap;
};

class ThroughputJudgementTest : public ::testing::Test {
protected:
    void SetUp() override {
        tx.mName = "Tx";
        test.SetDuration(1000, 0.0);
        SetCurrentTest(&test);
        results.ResetPool(8);
    }
    void TearDown() override {
        SetCurrentTest(nullptr);
        GroupList::Instance().Clear();
        FlowList::Instance().Clear();
    }
    // A unicast flow that sent 1000 frames of which `received` arrived.
    CFlow* AddFlow(const char* name, uint32_t id, uint64_t received) {
        auto flow =
            std::make_unique<TrialFlow>(name, id, &tx, std::vector<std::string>{"Rx"}, false);
        CFlow* kept = flow.get();
        FlowList::Instance().Add(std::move(flow));
        test.mTxCountMap[id] = 1000;
        auto stream = std::make_unique<CThroughputTestResult>();
        stream->Init();
        stream->mRxFrames = received;
        stream->mStreamIndex = 0;
        kept->AddResultRecord({id, 0, stream.get()});
        streams.push_back(std::move(stream));
        return kept;
    }
    void AddGroup(const char* name, std::vector<CFlow*> flows, double acceptable) {
        auto group = GroupList::Instance().Create(1);
        FlowGroupRecord record{};
        std::snprintf(record.groupName, sizeof record.groupName, "%s", name);
        std::memcpy(&record.groupValue, &acceptable, sizeof acceptable);
        group->Init(record);
        group->Flows() = std::move(flows);
        GroupList::Instance().Add(std::move(group));
    }

    port_test::TestPort tx;
    CountingTest test;
    ThroughputTrialResults results;
    std::vector<std::unique_ptr<CThroughputTestResult>> streams;
    flowkit::ErrorRecorder errors;
};

TEST_F(ThroughputJudgementTest, TheFirstGroupIsJudgedAgainstTheOverallLoss) {
    CFlow* lossy = AddFlow("A", 1, 994); // 0.6 %
    CFlow* clean = AddFlow("B", 2, 1000);
    AddGroup("All", {lossy}, 0.0);
    AddGroup("Clean", {clean}, 0.0);
    const struct {
        uint8_t flags;
        double overall;
        bool passes;
    } cases[] = {
        {kJudgeOverallLoss | kJudgeGroupLosses, 0.5, false},
        {kJudgeOverallLoss | kJudgeGroupLosses, 0.7, true},
        {kJudgeGroupLosses, 0.0, true},
        {kJudgeOverallLoss, 0.59, false},
        {0, 0.0, true},
    };
    for (const auto& c : cases) {
        ThroughputTrialState state;
        state.lossFlags = c.flags;
        state.overallLoss = c.overall;
        EXPECT_EQ(results.JudgeGroups(test, state), c.passes) << int{c.flags} << " " << c.overall;
    }
    const CThroughputTestResult* all = results.GroupResult(GroupList::Instance().begin()->get());
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->mTxFrames, 1000u);
    EXPECT_EQ(all->mExpectedFrames, 1000u);
    EXPECT_EQ(all->mRxFrames, 994u);
    EXPECT_EQ(all->mLostFrames, 6u);
    EXPECT_EQ(all->mFrameLength, -1);
    EXPECT_TRUE(errors.Errors().empty());
}

TEST_F(ThroughputJudgementTest, AnotherGroupFailsOnItsOwnLimit) {
    CFlow* lossy = AddFlow("A", 1, 990); // 1 %
    AddGroup("All", {lossy}, 0.0);
    AddGroup("Lossy", {lossy}, 0.5);
    ThroughputTrialState state;
    state.lossFlags = kJudgeGroupLosses;
    EXPECT_FALSE(results.JudgeGroups(test, state));
    state.lossFlags = kJudgeOverallLoss;
    state.overallLoss = 2.0;
    EXPECT_TRUE(results.JudgeGroups(test, state));
}

TEST_F(ThroughputJudgementTest, FlowStreamsAreNamedPerReceivePortAndJudgedByTheirLimit) {
    auto multicast =
        std::make_unique<TrialFlow>("M", 7, &tx, std::vector<std::string>{"R1", "R2", "R3"}, true);
    auto unicast =
        std::make_unique<TrialFlow>("U", 8, &tx, std::vector<std::string>{"R1", "R2"}, false);
    CFlow* m = multicast.get();
    CFlow* u = unicast.get();
    FlowList::Instance().Add(std::move(multicast));
    FlowList::Instance().Add(std::move(unicast));
    test.mTxCountMap = {{7, 100}, {8, 100}};
    CThroughputTestResult received;
    received.Init();
    received.mRxFrames = 97;
    received.mStreamIndex = 1;
    m->AddResultRecord({7, 1, &received});

    ThroughputTrialState state;
    state.lossFlags = kJudgeFlowLosses;
    m->SetAcceptableLoss(100.0);
    u->SetAcceptableLoss(100.0);
    EXPECT_TRUE(results.JudgeFlows(test, state));
    const auto& ms = results.FlowResults(m);
    ASSERT_EQ(ms.size(), 3u);
    EXPECT_EQ(ms[0]->mName, "M (1: \"Tx\" --> \"R1\")");
    EXPECT_EQ(ms[2]->mName, "M (3: \"Tx\" --> \"R3\")");
    EXPECT_EQ(ms[1]->mRxFrames, 97u);
    EXPECT_EQ(ms[1]->mLostFrames, 3u);
    EXPECT_EQ(ms[0]->mLossPercent, 100.0);
    const auto& us = results.FlowResults(u);
    ASSERT_EQ(us.size(), 2u);
    EXPECT_EQ(us[0]->mName, "U");
    EXPECT_EQ(us[1]->mName, "U");
    EXPECT_EQ(us[0]->mTxBitRate, 100.0 * 100 * 8);

    m->SetAcceptableLoss(3.0);
    EXPECT_FALSE(results.JudgeFlows(test, state)) << "the first and third lost everything";
    state.lossFlags = 0;
    EXPECT_TRUE(results.JudgeFlows(test, state));
}

} // namespace
