// The result records of a report pass: which records each report flag writes, their names, sums,
// expected counts and bit rates, and the overflow message.
#include "core_test_support.h"
#include "kit/minimal_test.h"
#include "kit/recording_flow.h"
#include "kit/result_doubles.h"
#include "port_test_support.h"
#include "ports/multicast_groups.h"
#include "ports/port_set.h"
#include "testcore/flow_registry.h"

#include <memory>

namespace {

using namespace RillwayApi;

// Keeps a copy of every record written.
class SnapshotResult : public flowkit::ResultDouble {
public:
    struct Snapshot {
        std::string name;
        int32_t kind;
        uint64_t txCount;
        uint64_t expected;
        double txBitRate;
        double rxBitRate;
        int32_t frameLength;
        uint32_t streamCount;
    };
    void WriteRow(std::FILE* /*file*/, const char* /*text*/) override {
        records.push_back({mName, mKind, mTxFrames, mExpectedFrames, mTxBitRate, mRxBitRate,
                           mFrameLength, static_cast<uint32_t>(mTxStreamCount)});
    }
    std::vector<Snapshot> records;
};

// A port that counts the memberships of a flow as its receiver multiplier.
class ReceiverPort : public port_test::TestPort {
public:
    ReceiverPort(const char* name, uint32_t copies) : copies_(copies) { mName = name; }
    uint32_t CountMembershipsForFlow(CFlow* /*flow*/) override { return copies_; }

private:
    uint32_t copies_;
};

class ResultFlow : public flowkit::RecordingFlow {
public:
    ResultFlow(const char* name, std::vector<uint32_t> ids, RW_CPort* tx, uint32_t length = 100) {
        mName = name;
        mStreamIds = std::move(ids);
        mVariableCount = static_cast<uint32_t>(mStreamIds.size()) - 1;
        mTxPort = tx;
        mTxPortName = tx->Name();
        mOwnLength = 1;
        length_ = length;
    }
    uint32_t FrameLength() override { return length_; }
    void MakeMixed() { mOwnLength = 0; }
    void OneToMany() { mCastType = kFlowCastMulticast; }
    void Deactivate() { mActive = 0; }

private:
    uint32_t length_;
};

class RecordsTest : public flowkit::MinimalTest {
public:
    RecordsTest() {
        Setup(flowkit::MakeSetupRecord(2).get());
        auto result = std::make_unique<SnapshotResult>();
        snapshot = result.get();
        mResult = std::move(result);
        mDuration = 1000;
    }
    using CTestCore::mReportFlags;
    using CTestCore::mTestType;
    using CTestCore::mTxCountMap;
    SnapshotResult* snapshot = nullptr;
};

class ResultRecordsTest : public core_test::EngineCoreTest {
protected:
    void SetUp() override {
        EngineCoreTest::SetUp();
        tx.mName = "Tx1";
        tx.mFrameDurationMs = 1000.0;
    }
    void TearDown() override {
        GroupList::Instance().Clear();
        FlowList::Instance().Clear();
        MulticastGroupRegistry::Instance().Clear();
        EngineCoreTest::TearDown();
    }
    ResultFlow& AddFlow(const char* name, std::vector<uint32_t> ids, uint32_t length = 100) {
        auto flow = std::make_unique<ResultFlow>(name, std::move(ids), &tx, length);
        ResultFlow& kept = *flow;
        FlowList::Instance().Add(std::move(flow));
        return kept;
    }
    CGroup& AddGroup(const char* name, std::vector<CFlow*> flows) {
        auto group = GroupList::Instance().Create(1);
        group->SetName(name);
        group->Flows() = std::move(flows);
        CGroup& kept = *group;
        GroupList::Instance().Add(std::move(group));
        return kept;
    }

    port_test::TestPort tx;
    RecordsTest test;
};

TEST_F(ResultRecordsTest, FlagsZeroWriteNothingButStillAssignTransmitCounts) {
    ResultFlow& flow = AddFlow("F", {1});
    flowkit::ResultDouble stream;
    flow.AddResultRecord({1, 0, &stream});
    test.mTxCountMap = {{1, 42}};
    test.mReportFlags = 0;
    test.WriteResultRecords();
    EXPECT_TRUE(test.snapshot->records.empty());
    EXPECT_EQ(stream.mTxFrames, 42U);
}

TEST_F(ResultRecordsTest, GroupsSumTheirActiveFlowsAndMixedLengthsHaveNoBitRates) {
    ResultFlow& fixed = AddFlow("Fixed", {1, 2});
    ResultFlow& imix = AddFlow("Imix", {3});
    imix.MakeMixed();
    ResultFlow& idle = AddFlow("Idle", {4});
    idle.Deactivate();
    AddGroup("Both", {&fixed, &imix});
    AddGroup("Fixed only", {&fixed});
    AddGroup("Nothing active", {&idle});
    test.mTxCountMap = {{1, 10}, {2, 20}, {3, 5}, {4, 7}};
    test.mReportFlags = 1;
    test.WriteResultRecords();
    const auto& records = test.snapshot->records;
    ASSERT_EQ(records.size(), 3U);
    EXPECT_EQ(records[0].name, "Both");
    EXPECT_EQ(records[0].kind, 2);
    EXPECT_EQ(records[0].txCount, 35U);
    EXPECT_EQ(records[0].expected, 35U);
    EXPECT_EQ(records[0].streamCount, 3U);
    EXPECT_EQ(records[0].txBitRate, -1.0);
    EXPECT_EQ(records[0].rxBitRate, -1.0);
    EXPECT_EQ(records[1].txBitRate, 100.0 * 30 * 8); // 30 frames in 1000 ms of 100 bytes
    EXPECT_EQ(records[2].txCount, 0U);
    EXPECT_EQ(records[2].streamCount, 0U);
}

TEST_F(ResultRecordsTest, OneToManyFlowsGetARecordPerDestinationAndMulticastGroupsFollow) {
    ReceiverPort first("Rx A", 1);
    ReceiverPort second("Rx B", 3);
    ResultFlow& flow = AddFlow("M", {1});
    flow.OneToMany();
    flow.AddRxPort(&first);
    flow.AddRxPort(&second);
    MulticastGroupRegistry::Instance().Create(0xE0010203)->AddFlow(&flow); // 224.1.2.3
    test.mTxCountMap = {{1, 100}};
    test.mReportFlags = 2; // flows alone: the multicast groups come too
    test.WriteResultRecords();
    const auto& records = test.snapshot->records;
    ASSERT_EQ(records.size(), 3U);
    EXPECT_EQ(records[0].name, "M (1: \"Tx1\" --> \"Rx A\")");
    EXPECT_EQ(records[0].expected, 100U);
    EXPECT_EQ(records[1].name, "M (2: \"Tx1\" --> \"Rx B\")");
    EXPECT_EQ(records[1].expected, 300U);
    EXPECT_EQ(records[2].name, "Multicast Group 224.1.2.3");
    EXPECT_EQ(records[2].kind, 5);
    EXPECT_EQ(records[2].expected, 400U);
}

TEST_F(ResultRecordsTest, UnknownIdsAndOverflowedSumsAreReportedAndTheRecordWritten) {
    ResultFlow& a = AddFlow("A", {1, 2});
    ResultFlow& b = AddFlow("B", {3});
    AddGroup("G", {&a, &b});
    test.mTxCountMap = {{1, 0xFFFFFFFFFFFFFFFEull}, {3, 1}};
    test.mReportFlags = 1;
    test.mTestType = 6; // no transmit counts of streams
    test.WriteResultRecords();
    ASSERT_EQ(errors.size(), 2U);
    EXPECT_EQ(errors[0].text, "Unknown Stream ID 2");
    EXPECT_EQ(errors[0].code, -503);
    EXPECT_EQ(errors[1].text, "Packet count for group: G is more than maximum allowed count: "
                              "18446744073709551614\n Please reduce the testing duration or load");
    EXPECT_EQ(errors[1].code, -504);
    EXPECT_EQ(errors[1].severity, 1);
    EXPECT_EQ(test.snapshot->records.size(), 1U);
}

} // namespace
