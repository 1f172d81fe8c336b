// The QoS tracker's result rows: transmitted frames per key from the owner flow's counters, the
// received frames of the result's keys, delta, rates and shares, the report lines, and the bit
// rates of a group whose flows differ in having a fixed frame length.
#include "core_test_support.h"

#include "flows/flow.h"
#include "flowtests/qos_tracker.h"
#include "flowtests/row_cursor.h"
#include "testcore/flow_registry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace RillwayApi;

class KeyedFlow : public CFlow {
public:
    KeyedFlow(std::vector<uint32_t> ids, std::vector<uint32_t> keys, bool fixedLength) {
        mStreamIds = std::move(ids);
        mFieldValues = std::move(keys);
        mOwnLength = fixedLength ? 1 : 0;
        mActive = 1;
    }
    uint32_t FrameLength() override { return 100; }
    void Configure(FlowFlowRecord* /*record*/) override {}
    void DefineStreams(uint32_t /*firstStreamIndex*/) override {}
    void ValidateNetworks() override {}
    void* HeaderRecord() override { return nullptr; }
    void EndpointAddresses(FlowEndpointAddresses* /*record*/, bool /*destination*/) override {}
};

// The tracker with its transmit counters, duration and a row block of its own.
class RowTracker : public CQoSTracker {
public:
    void Prepare(uint32_t rows, StreamCountTable counts) {
        mDuration = 1000;
        mTxCountMap = std::move(counts);
        auto database = std::make_unique<CQoSTrackerDatabase>();
        database->mTotalRows = rows;
        database->NewStep();
        database->Allocate();
        mReportDatabase = std::move(database);
        RowCursor<tagQoSTrackerResult>::Restart(); // as the report header does
    }
    tagQoSTrackerResult* Rows() const {
        return static_cast<CQoSTrackerDatabase*>(mReportDatabase.get())->Rows();
    }
};

class QosTrackerRowsTest : public core_test::EngineCoreTest {
protected:
    void SetUp() override {
        EngineCoreTest::SetUp();
        SetCurrentTest(&tracker);
        file = std::tmpfile();
    }
    void TearDown() override {
        SetCurrentTest(nullptr);
        std::fclose(file);
        EngineCoreTest::TearDown();
    }
    std::string Lines() const {
        std::rewind(file);
        std::string text;
        for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
            text.push_back(static_cast<char>(c));
        }
        return text;
    }
    CQoSTrackerResult FlowResult(CFlow& flow, QosKeyCounts received) {
        CQoSTrackerResult result;
        result.Init();
        result.mName = "F";
        result.mKind = kResultKindFlow;
        result.mOwner = &flow;
        result.mFrameLength = 100;
        result.mCrcSize = 4;
        result.mOfferedLoad = 10.0;
        result.mAdjustedLength = 96;
        result.mReceivedByKey = std::move(received);
        result.mKeyed = result.mReceivedByKey.empty() ? 0 : 1;
        return result;
    }

    RowTracker tracker;
    std::FILE* file = nullptr;
};

// 7 frames over keys 1, 5 and 6 go 3, 2, 2; received 3, 2, 1 leaves a delta of 0, 0, -1.
TEST_F(QosTrackerRowsTest, FlowRowSpreadsItsFramesAndShowsTheDelta) {
    KeyedFlow flow({1, 2}, {1, 5, 6}, true);
    tracker.Prepare(2, {{1, 3}, {2, 4}});
    CQoSTrackerResult result = FlowResult(flow, {{1, 3}, {5, 2}, {6, 1}});
    result.WriteRow(file, "");
    const tagQoSTrackerResult& row = tracker.Rows()[0];
    ASSERT_EQ(row.mKeyCount, 3u);
    EXPECT_EQ(std::vector<uint32_t>(row.mKeys, row.mKeys + 3), (std::vector<uint32_t>{1, 5, 6}));
    EXPECT_EQ(std::vector<uint64_t>(row.mTxFrames, row.mTxFrames + 3),
              (std::vector<uint64_t>{3, 2, 2}));
    EXPECT_EQ(std::vector<int64_t>(row.mDelta, row.mDelta + 3), (std::vector<int64_t>{0, 0, -1}));
    EXPECT_DOUBLE_EQ(row.mTxFrameRate[0], 3.0); // over one second
    EXPECT_DOUBLE_EQ(row.mTxBitRate[0], 100 * 3.0 * 8);
    EXPECT_DOUBLE_EQ(row.mRxBitRate[2], 96 * 1.0 * 8);
    EXPECT_DOUBLE_EQ(row.mRxShare[0], 50.0);
    const std::string lines = Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 3);
    EXPECT_NE(lines.find("-1 "), std::string::npos) << lines;
}

// Without received keys the five received columns print "N/A".
TEST_F(QosTrackerRowsTest, ResultWithoutReceivedKeysPrintsNotApplicable) {
    KeyedFlow flow({1}, {4}, true);
    tracker.Prepare(1, {{1, 10}});
    CQoSTrackerResult result = FlowResult(flow, {});
    result.WriteRow(file, "");
    const std::string line = Lines();
    size_t count = 0;
    for (size_t at = line.find("N/A"); at != std::string::npos; at = line.find("N/A", at + 1)) {
        ++count;
    }
    EXPECT_EQ(count, 5u) << line;
    EXPECT_EQ(tracker.Rows()[0].mKeyed, 0);
}

// Key 1 is sent by a fixed-length flow and a flow without one: its bit rate is not known; key 2
// only by the fixed-length flow.
TEST_F(QosTrackerRowsTest, GroupBitRateOfAKeyOfAVariableLengthFlowIsNotApplicable) {
    KeyedFlow fixed({1}, {1, 2}, true);
    KeyedFlow varying({2}, {1}, false);
    tracker.Prepare(1, {{1, 10}, {2, 6}});
    auto group = GroupList::Instance().Create(1);
    group->Flows() = {&fixed, &varying};
    CQoSTrackerResult result;
    result.Init();
    result.mName = "G";
    result.mKind = kResultKindGroup;
    result.mOwner = group.get();
    result.WriteRow(nullptr, "");
    const tagQoSTrackerResult& row = tracker.Rows()[0];
    ASSERT_EQ(row.mKeyCount, 2u);
    EXPECT_EQ(row.mTxFrames[0], 5u + 6u);
    EXPECT_DOUBLE_EQ(row.mTxBitRate[0], kResultRateNa);
    EXPECT_DOUBLE_EQ(row.mTxBitRate[1], 5 * 100 * 8.0);
}

// A block with no free row takes no row and prints no line.
TEST_F(QosTrackerRowsTest, FullBlockWritesNeitherRowNorLine) {
    KeyedFlow flow({1}, {4}, true);
    tracker.Prepare(1, {{1, 10}});
    CQoSTrackerResult first = FlowResult(flow, {{4, 10}});
    first.WriteRow(nullptr, "");
    CQoSTrackerResult second = FlowResult(flow, {{4, 9}});
    second.WriteRow(file, "");
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(tracker.Rows()[0].mRxFrames[0], 10u);
}

} // namespace
