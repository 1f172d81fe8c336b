// How many rows each section of a step needs, from the flows, groups and multicast groups and
// the report mask.
#include "core/flow_settings.h"
#include "flows/flow.h"
#include "kit/recording_flow.h"
#include "port_test_support.h"
#include "ports/multicast_groups.h"
#include "ports/port_set.h"
#include "results/report_database.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace RillwayApi;

class CountedFlow : public flowkit::RecordingFlow {
public:
    CountedFlow(uint32_t receivers, uint32_t variableCount, bool cyclic, bool active) {
        mRxPortNames.assign(receivers, "Rx");
        mVariableCount = variableCount;
        mHighDensity = cyclic ? 1 : 0;
        mActive = active ? 1 : 0;
    }
};

struct Row {
    uint8_t bytes[8];
};

class TestRowCountsTest : public ::testing::Test {
protected:
    void TearDown() override {
        GroupList::Instance().Clear();
        FlowList::Instance().Clear();
        MulticastGroupRegistry::Instance().Clear();
        FlowOptions() = FlowCoreOptions{};
    }
    CFlow* AddFlow(uint32_t receivers, uint32_t variableCount, bool cyclic, bool active) {
        auto flow = std::make_unique<CountedFlow>(receivers, variableCount, cyclic, active);
        CFlow* kept = flow.get();
        FlowList::Instance().Add(std::move(flow));
        return kept;
    }
    void AddGroup() { GroupList::Instance().Add(GroupList::Instance().Create(1)); }
    CReportDatabase<Row> database;
};

TEST_F(TestRowCountsTest, OneGroupWithoutActiveFlowsHasNoGroupRow) {
    AddGroup();
    AddFlow(1, 0, false, false);
    database.mReportMask = kReportMaskGroups | kReportMaskFlows | kReportMaskStreams;
    database.CountTestStreams();
    EXPECT_EQ(database.mGroupRows, 0u);
    EXPECT_EQ(database.mFlowRows, 0u);
    EXPECT_EQ(database.mTotalRows, 0u);
}

TEST_F(TestRowCountsTest, FlowAndStreamRowsCountEveryReceiverAndAreWorkedOutAfresh) {
    AddGroup();
    AddGroup();
    AddFlow(2, 3, false, true); // 2 flow rows, 2 x 4 stream rows
    AddFlow(3, 9, true, true);  // cyclic: one stream, 3 rows each
    AddFlow(5, 1, false, false);
    database.mReportMask = kReportMaskGroups | kReportMaskFlows | kReportMaskStreams;
    database.CountTestStreams();
    EXPECT_EQ(database.mGroupRows, 2u);
    EXPECT_EQ(database.mFlowRows, 5u);
    EXPECT_EQ(database.mStreamRows, 11u);
    EXPECT_EQ(database.mMulticastRows, 0u);
    EXPECT_EQ(database.mTotalRows, 18u);

    // A second count (the run counts before defining flows and again before running) gives the
    // same total, and a section dropped from the mask counts nothing.
    database.CountTestStreams();
    EXPECT_EQ(database.mTotalRows, 18u);
    database.mReportMask = kReportMaskFlows;
    database.CountTestStreams();
    EXPECT_EQ(database.mGroupRows, 0u);
    EXPECT_EQ(database.mTotalRows, 5u);
}

TEST_F(TestRowCountsTest, PortRowsCountThePortsThatReceiveAFlow) {
    CFlow* flow = AddFlow(1, 0, false, true);
    for (const bool receives : {true, false, true}) {
        auto* port = new port_test::TestPort();
        PortSet::Instance().Add(port);
        if (receives) {
            port->AddRxFlow(flow);
        }
    }
    database.mReportMask = kReportMaskPorts;
    database.CountTestStreams();
    PortSet::Instance().DeleteAll();
    EXPECT_EQ(database.mPortRows, 2u);
    EXPECT_EQ(database.mTotalRows, 2u);
}

TEST_F(TestRowCountsTest, MulticastRowsNeedTheSettingAndGroupOrFlowRows) {
    CFlow* one = AddFlow(3, 0, false, true);
    CFlow* idle = AddFlow(2, 0, false, false);
    MulticastGroupEntry* entry = MulticastGroupRegistry::Instance().Create(0xE0010203u);
    entry->AddFlow(one);
    entry->AddFlow(idle);
    MulticastGroupRegistry::Instance().Create(0xE0010204u);

    database.mReportMask = kReportMaskFlows;
    database.CountTestStreams();
    EXPECT_EQ(database.mMulticastRows, 0u) << "the setting is off";

    FlowOptions().WriteBackMulticastGroupOrientedResults = true;
    database.CountTestStreams();
    EXPECT_EQ(database.mMulticastRows, 2u + 4u); // two group rows, the active flow's 3 + 1
    EXPECT_EQ(database.mTotalRows, 3u + 6u);
    database.mReportMask = kReportMaskStreams;
    database.CountTestStreams();
    EXPECT_EQ(database.mMulticastRows, 0u);
}

} // namespace
