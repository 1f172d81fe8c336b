// The multicast-group rows the throughput test hands out after a trial (posted apart from the
// block's other rows): they are the rows its multicast groups wrote, wherever the sections the
// block reserves before them leave them, and they never reach past the block.
#include "core/api_flag.h"
#include "core/flow_settings.h"
#include "flows/flow.h"
#include "flowtests/throughput_test.h"
#include "kit/error_recorder.h"
#include "kit/recording_flow.h"
#include "port_test_support.h"
#include "ports/multicast_groups.h"
#include "results/report_database.h"
#include "testcore/flow_registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace RillwayApi;

constexpr uint32_t kGroupAddress = 0xE0010203u; // 224.1.2.3
constexpr uint32_t kStreamId = 7;
constexpr int32_t kReportGroupsAndFlows = kReportMaskGroups | kReportMaskFlows;

class GroupFlow : public flowkit::RecordingFlow {
public:
    GroupFlow(RW_CPort* tx, RW_CPort* rx, bool active) {
        mName = "M";
        mStreamIds = {kStreamId};
        mTxPort = tx;
        mTxPortName = tx->Name();
        mRxPortNames = {rx->Name()};
        mRxPorts = {rx};
        mCastType = kFlowCastMulticast;
        mOwnLength = 1;
        mActive = active ? 1 : 0;
        SetLoadShare(50.0);
    }
    uint32_t FrameLength() override { return 100; }
    uint32_t RxStreamCount(uint32_t /*rxPortIndex*/) override { return 1; }
    bool GetDestinationIp(uint8_t* address) override {
        const uint8_t group[] = {224, 1, 2, 3};
        std::copy(std::begin(group), std::end(group), address);
        return true;
    }
};

class GroupPort : public port_test::TestPort {
public:
    GroupPort(const char* name, int32_t id) {
        mName = name;
        mPortId = id;
    }
};

class TrialRowsTest : public CFlowThroughputTest {
public:
    using CTestCore::mTxCountMap;
    // The report database as a run prepares it from the report flags.
    void PrepareRows(int32_t flags) {
        mReportFlags = flags;
        CreateResultObjects();
        ReportDatabase()->mReportMask = static_cast<uint32_t>(flags);
        ReportDatabase()->CountTestStreams();
        mResultRowCount = ReportDatabase()->mTotalRows;
    }
    const tagThroughputResult* Block() const {
        return static_cast<const tagThroughputResult*>(mResultRows);
    }
};

class PostedMulticastRowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        FlowOptions().WriteBackMulticastGroupOrientedResults = true;
        SetCurrentTest(&test);
    }
    void TearDown() override {
        CThroughputTestResult::Rows().Reset(nullptr, 0);
        MulticastGroupRegistry::Instance().Clear();
        GroupList::Instance().Clear();
        FlowList::Instance().Clear();
        FlowOptions() = FlowCoreOptions{};
        SetCurrentTest(nullptr);
    }
    // One group "G1" of a multicast flow from T1 to R1.
    void AddMulticastFlow(bool active) {
        auto owned = std::make_unique<GroupFlow>(&tx, &rx, active);
        GroupFlow* flow = owned.get();
        FlowList::Instance().Add(std::move(owned));
        tx.AddTxFlow(flow);
        rx.AddRxFlow(flow);
        MulticastGroupEntry* entry = MulticastGroupRegistry::Instance().Create(kGroupAddress);
        entry->AddFlow(flow);
        entry->AddTxPort(&tx);
        entry->AddRxPort(&rx);
        std::unique_ptr<CGroup> group = GroupList::Instance().Create(1);
        group->SetName("G1");
        group->Flows().push_back(flow);
        GroupList::Instance().Add(std::move(group));
    }
    // A trial's rows as the search writes them: the trial's block, judgement, then the rows.
    void WriteTrial(int32_t flags) {
        test.PrepareRows(flags);
        test.PromptBeforeTransmit();
        test.mTxCountMap[kStreamId] = 1000;
        ApiGuard inside;
        test.JudgeGroups();
        test.JudgeFlows();
        test.WriteTrialRows();
    }
    // The names of the rows posted as the multicast-group rows.
    std::vector<std::string> PostedNames() {
        const auto* rows = static_cast<const tagThroughputResult*>(test.GetStrayRecords());
        std::vector<std::string> names;
        for (uint32_t i = 0; rows != nullptr && i < test.ReportDatabase()->mMulticastRows; ++i) {
            names.emplace_back(rows[i].name);
        }
        return names;
    }

    GroupPort tx{"T1", 1};
    GroupPort rx{"R1", 2};
    TrialRowsTest test;
    flowkit::ErrorRecorder errors;
};

// The block reserves stream rows the test does not write: its multicast rows follow the flow rows,
// in the rows the stream section leaves blank.
TEST_F(PostedMulticastRowsTest, WithStreamRowsReservedThePostedRowsAreTheGroupsRows) {
    AddMulticastFlow(true);
    WriteTrial(kReportGroupsAndFlows | kReportMaskStreams);
    const CDatabaseInterface& counts = *test.ReportDatabase();
    ASSERT_EQ(counts.mStreamRows, 1u);
    ASSERT_EQ(counts.mMulticastRows, 3u);
    EXPECT_EQ(PostedNames(),
              (std::vector<std::string>{"Multicast Group 224.1.2.3", "T1 (Tx): M", "R1 (Rx): M"}));
    // The rows posted before them hold what the test wrote there.
    EXPECT_STREQ(test.Block()[0].name, "G1");
    EXPECT_EQ(test.Block()[1].ownerId, FlowList::Instance().begin()->get()->FlowId());
    EXPECT_STREQ(test.Block()[2].name, "Multicast Group 224.1.2.3");
}

// One group and no active flow: the block has no group row, but the test still writes the
// group's; its one row (the multicast group's) must still be the one posted.
TEST_F(PostedMulticastRowsTest, OneGroupWithoutActiveFlowPostsTheMulticastGroupsRow) {
    AddMulticastFlow(false);
    WriteTrial(kReportGroupsAndFlows);
    const CDatabaseInterface& counts = *test.ReportDatabase();
    ASSERT_EQ(counts.mGroupRows, 0u);
    ASSERT_EQ(counts.mTotalRows, 1u);
    EXPECT_EQ(PostedNames(), (std::vector<std::string>{"Multicast Group 224.1.2.3"}));
    // More rows were written than the block holds: none went past it.
    const ThroughputRowCursor& cursor = CThroughputTestResult::Rows();
    EXPECT_EQ(cursor.end, test.Block() + counts.mTotalRows);
    EXPECT_LE(cursor.next, cursor.end);
}

// Without the stream rows and with every group counted the rows already sit at the block's end.
TEST_F(PostedMulticastRowsTest, WithOnlyGroupAndFlowRowsThePostedRowsAreTheLastRows) {
    AddMulticastFlow(true);
    WriteTrial(kReportGroupsAndFlows);
    const CDatabaseInterface& counts = *test.ReportDatabase();
    EXPECT_EQ(static_cast<const void*>(test.GetStrayRecords()),
              test.Block() + counts.mTotalRows - counts.mMulticastRows);
    EXPECT_EQ(PostedNames(),
              (std::vector<std::string>{"Multicast Group 224.1.2.3", "T1 (Tx): M", "R1 (Rx): M"}));
}

} // namespace
