// The configuration, set-up, result and report exports with the test kit's flows and minimal
// test: what each adds, what FlowClear empties, the current test across set-ups, the iteration
// post and the report rows each export copies.
#include "core_test_support.h"

#include "exports/engine_session.h"
#include "flowengine/flow_exports.h"
#include "flows/flow.h"
#include "kit/minimal_test.h"
#include "kit/recording_flow.h"
#include "testcore/flow_registry.h"
#include "testcore/object_factories.h"

#include <cstring>
#include <stdexcept>

namespace {

using namespace RillwayApi;
using flowkit::MinimalTest;
using flowkit::RecordingFlow;
using flowkit::ReportDatabaseDouble;

constexpr int32_t kTestType = kFlowTestFrameLoss;

// The minimal test with an iteration and a report of its own.
class ReportingTest : public MinimalTest {
public:
    void Reset() override {
        MinimalTest::Reset();
        if (failReset) {
            throw std::runtime_error("reset failed");
        }
        if (stopInReset) {
            throw CStopOnError();
        }
    }
    // With stopInReset, Reset unwinds with a stop, and ending the run raises an error.
    void EndRun() override {
        MinimalTest::EndRun();
        if (stopInReset) {
            RaiseFlowError("end of run failed", kSeverityError, kErrorInternal, true);
        }
    }
    void FormatReport() override { calls.emplace_back("FormatReport"); }
    bool failReset = false;
    bool stopInReset = false;
    uint32_t GetIteration() override { return 4; }
    static std::unique_ptr<CTestCore> Create() { return std::make_unique<ReportingTest>(); }
};

class ExportConfigTest : public core_test::EngineCoreTest {
protected:
    void SetUp() override {
        EngineCoreTest::SetUp();
        ApiReadyFlag().store(kApiIdle);
        RecordingFlow::InstallFor(kFlowIp);
        InstallTestClass(kTestType, &ReportingTest::Create);
        FlowClear();
        record = flowkit::MakeSetupRecord(kTestType);
        record->stepCount = 3;
    }
    void TearDown() override {
        FlowClear();
        InstallTestClass(kTestType, nullptr);
        RecordingFlow::UninstallFor(kFlowIp);
        EngineCoreTest::TearDown();
    }
    ReportingTest* Current() { return dynamic_cast<ReportingTest*>(CurrentTest()); }
    ReportDatabaseDouble* Database() { return Current()->Database(); }

    std::unique_ptr<FlowSetupRecord> record;
};

TEST_F(ExportConfigTest, FlowsTakeIdsAndNamesAndFlowClearDropsThem) {
    FlowFlowRecord first = flowkit::MakeFlowRecord(kFlowIp, "Flow A", "Port 1");
    FlowFlowRecord second = flowkit::MakeFlowRecord(kFlowIp, "Flow A", "Port 2");
    Session().validated = true;
    EXPECT_EQ(FlowAddFlow(&first), 1);
    EXPECT_FALSE(Session().validated);
    EXPECT_EQ(FlowAddFlow(&second), 1);
    ASSERT_EQ(FlowList::Instance().Count(), 2u);
    EXPECT_EQ((*FlowList::Instance().begin())->FlowId(), 0u);
    // The name maps to the later flow.
    CFlow* found = FindFlowByName("Flow A");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->FlowId(), 1u);
    EXPECT_EQ(found->TxPortName(), "Port 2");
    EXPECT_EQ(found->Record(), &second); // the flow keeps the caller's record
    EXPECT_EQ(RecordingFlow::LiveCount(), 2);

    EXPECT_EQ(FlowClear(), 1);
    EXPECT_EQ(FlowList::Instance().Count(), 0u);
    EXPECT_EQ(RecordingFlow::LiveCount(), 0);
    EXPECT_EQ(FindFlowByName("Flow A"), nullptr);
    // Ids count from 0 again.
    EXPECT_EQ(FlowAddFlow(&first), 1);
    EXPECT_EQ((*FlowList::Instance().begin())->FlowId(), 0u);
}

TEST_F(ExportConfigTest, UnknownFlowAndTestTypesAreRefusedWithTheirMessage) {
    FlowFlowRecord flow = flowkit::MakeFlowRecord(1011, "Flow B", "Port 1");
    EXPECT_EQ(FlowAddFlow(&flow), -1);
    auto other = flowkit::MakeSetupRecord(1);
    EXPECT_EQ(FlowAddSetup(other.get()), -1);
    EXPECT_EQ(CurrentTest(), nullptr);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].text, "Protocol: 1011 is not currently supported");
    EXPECT_EQ(errors[0].code, -508);
    EXPECT_EQ(errors[1].text, "Test type: 1 is not currently supported");
    EXPECT_EQ(errors[1].code, -508);
    EXPECT_EQ(errors[1].severity, 1);
    EXPECT_EQ(FlowList::Instance().Count(), 0u);
    EXPECT_EQ(ApiReadyFlag().load(), kApiIdle);
}

TEST_F(ExportConfigTest, GroupsAndMulticastReceiversAreKeptUntilFlowClear) {
    const char flowNames[2][kFlowGroupNameSize] = {"Flow A", "Flow B"};
    FlowGroupRecord group{};
    std::strcpy(group.groupName, "Group 1");
    group.flowNameCount = 2;
    group.flowNames = flowNames;
    EXPECT_EQ(FlowAddGroup(&group), 1);
    EXPECT_EQ(FlowAddGroup(&group), 1);
    ASSERT_EQ(GroupList::Instance().Count(), 2u);
    const CGroup& second = **std::next(GroupList::Instance().begin());
    EXPECT_EQ(second.GroupId(), 1);
    EXPECT_EQ(second.FlowNames(), (std::vector<std::string>{"Flow A", "Flow B"}));

    tagMulticastRxInfo receivers[3]{};
    const uint8_t groupA[4] = {225, 0, 0, 1};
    const uint8_t groupB[4] = {225, 0, 0, 2};
    std::memcpy(receivers[0].groupAddress, groupA, 4);
    std::memcpy(receivers[1].groupAddress, groupB, 4);
    std::memcpy(receivers[2].groupAddress, groupA, 4);
    std::strcpy(receivers[0].portName, "Port 1");
    std::strcpy(receivers[2].portName, "Port 3");
    EXPECT_EQ(FlowAddMulticastRxInfo(receivers, 3), 1);
    const auto& table = FlowRegistry::Instance().MulticastRxInfoTable();
    EXPECT_EQ(table.size(), 3u);
    EXPECT_EQ(table.count(0xE1000001u), 2u);
    EXPECT_EQ(table.find(0xE1000001u)->second.portName, "Port 1");

    FlowClear();
    EXPECT_EQ(GroupList::Instance().Count(), 0u);
    EXPECT_TRUE(FlowRegistry::Instance().MulticastRxInfoTable().empty());
}

TEST_F(ExportConfigTest, SetupMakesTheTestCurrentAndASecondSetupResetsTheSameTest) {
    EXPECT_EQ(FlowAddSetup(record.get()), 1);
    ReportingTest* test = Current();
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(test->SetupRecord(), record.get());
    EXPECT_EQ(test->calls, (std::vector<std::string>{"Reset", "Reset", "Setup"}));
    EXPECT_EQ(test->BgpController(), nullptr);

    test->calls.clear();
    EXPECT_EQ(FlowAddSetup(record.get()), 1);
    EXPECT_EQ(Current(), test);
    EXPECT_EQ(test->calls, (std::vector<std::string>{"Reset", "Reset", "Reset", "Setup"}));

    test->calls.clear();
    FlowClear();
    EXPECT_EQ(CurrentTest(), nullptr);
    EXPECT_EQ(test->calls, (std::vector<std::string>{"Reset"}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(ExportConfigTest, AnUnexpectedExceptionInFlowClearIsReportedAndTheClearFinishes) {
    FlowFlowRecord flow = flowkit::MakeFlowRecord(kFlowIp, "Flow A", "Port 1");
    ASSERT_EQ(FlowAddFlow(&flow), 1);
    ASSERT_EQ(FlowAddSetup(record.get()), 1);
    Current()->failReset = true;
    EXPECT_EQ(FlowClear(), 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, -502);
    EXPECT_EQ(errors[0].severity, 1);
    EXPECT_EQ(errors[0].text, "Unknown exception");
    EXPECT_EQ(CurrentTest(), nullptr);
    EXPECT_EQ(FlowList::Instance().Count(), 0u);
    EXPECT_EQ(ApiReadyFlag().load(), kApiIdle);
    EXPECT_FALSE(Session().setupAdded);
    static_cast<ReportingTest*>(CreateTestByType(kTestType))->failReset = false;
}

// A stop while clearing is reported; an abort raised while reporting it (the test's end of run)
// does not leave FlowClear, which finishes the clear.
TEST_F(ExportConfigTest, AnAbortWhileFlowClearReportsAStopEndsThere) {
    ASSERT_EQ(FlowAddSetup(record.get()), 1);
    ReportingTest* test = Current();
    test->stopInReset = true;
    errorAnswers = {kAnswerAbort};
    EXPECT_EQ(FlowClear(), 1);
    test->stopInReset = false;
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "end of run failed");
    EXPECT_EQ(CurrentTest(), nullptr);
    EXPECT_EQ(ApiReadyFlag().load(), kApiIdle);
    EXPECT_FALSE(Session().setupAdded);
}

TEST_F(ExportConfigTest, BgpBlockAttachesTheProcessProxy) {
    record->bgp.enabled = 1;
    EXPECT_EQ(FlowAddSetup(record.get()), 1);
    CBgpProxy* proxy = Current()->BgpController();
    ASSERT_NE(proxy, nullptr);
    record->bgp.enabled = 0;
    EXPECT_EQ(FlowAddSetup(record.get()), 1);
    EXPECT_EQ(Current()->BgpController(), nullptr);
    record->bgp.enabled = 2;
    EXPECT_EQ(FlowAddSetup(record.get()), 1);
    EXPECT_EQ(Current()->BgpController(), proxy);
}

TEST_F(ExportConfigTest, CollectResultPostsTheIterationAndTheStepCount) {
    EXPECT_EQ(FlowCollectResult(), -1);
    ASSERT_EQ(FlowAddSetup(record.get()), 1);
    EXPECT_EQ(FlowCollectResult(), 1);
    EXPECT_EQ(Current()->calls.back(), "FormatReport");
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0].code, 1);
    EXPECT_EQ(statuses[0].text, "Iteration = 5");
    EXPECT_EQ(statuses[0].number1, 3);
    EXPECT_EQ(statuses[0].number2, 5);
    // Busy: refused before the guard.
    ApiReadyFlag().store(kApiBusy);
    EXPECT_EQ(FlowCollectResult(), -1);
    ApiReadyFlag().store(kApiIdle);
    EXPECT_EQ(statuses.size(), 1u);
}

// Method 1 refuses the result of the learning phase, but the phase still runs.

TEST_F(ExportConfigTest, ReportExportsReadTheDatabaseOfTheCurrentTest) {
    record->reportOverall = 1;
    record->reportTxPorts = 1;
    record->reportRxPorts = 1;
    ASSERT_EQ(FlowAddSetup(record.get()), 1);
    // Rows whose bytes are their index in their section, so that a copy shows which it took:
    // 2 user groups, 3 Tx, 2 Rx, overall; 4 flows; 5 streams.
    Database()->FillSections(8, 4, 5);
    Session().txPortGroupCount = 3;
    Session().rxPortGroupCount = 2;

    int32_t count = 0;
    EXPECT_EQ(SetReportStepIndex(0), 1);
    EXPECT_EQ(GetReportStepCount(&count), 1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(GetReportGroupCount(), 8);
    EXPECT_EQ(GetReportFlowCount(&count), 1);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(GetReportStreamCount(&count), 1);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(GetReportTxPortCount(&count), 1);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(GetReportRxPortCount(&count), 1);
    EXPECT_EQ(count, 2);

    uint8_t rows[8 * ReportDatabaseDouble::kRowSize] = {};
    const auto firstByteOfRow = [&rows](int row) {
        return rows[row * ReportDatabaseDouble::kRowSize];
    };
    EXPECT_EQ(GetReportForGroups(rows, 1, 2), 1);
    EXPECT_EQ(firstByteOfRow(0), 1);
    EXPECT_EQ(firstByteOfRow(1), 2);
    GetReportForFlows(rows, 99, 3, 1);
    EXPECT_EQ(firstByteOfRow(0), 3);
    GetReportForStreams(rows, 99, 4, 1);
    EXPECT_EQ(firstByteOfRow(0), 4);
    // Tx port groups: rows 2 to 4; the second and third of them.
    GetReportForTxPorts(rows, 2, 2);
    EXPECT_EQ(firstByteOfRow(0), 3);
    EXPECT_EQ(firstByteOfRow(1), 4);
    // Rx port groups: rows 5 and 6.
    GetReportForRxPorts(rows, 1, 2);
    EXPECT_EQ(firstByteOfRow(0), 5);
    EXPECT_EQ(firstByteOfRow(1), 6);
    GetReportForAll(rows);
    EXPECT_EQ(firstByteOfRow(0), 7);
    // More port groups than there are.
    EXPECT_EQ(GetReportForTxPorts(rows, 1, 4), -1);
    EXPECT_EQ(GetReportForRxPorts(rows, 1, 3), -1);
    // A count that wraps the unsigned sum copies nothing.
    rows[0] = 0xEE;
    EXPECT_EQ(GetReportForFlows(rows, 99, 1, static_cast<int32_t>(0xFFFFFFFFu)), -1);
    EXPECT_EQ(GetReportForStreams(rows, 99, static_cast<int32_t>(0xFFFFFFFFu), 2), -1);
    EXPECT_EQ(firstByteOfRow(0), 0xEE);
}

TEST_F(ExportConfigTest, ReportMaskBitsGateThePortAndOverallExports) {
    ASSERT_EQ(FlowAddSetup(record.get()), 1);
    Database()->FillSections(3, 0, 0);
    Session().txPortGroupCount = 1;
    Session().rxPortGroupCount = 1;
    int32_t count = 7;
    uint8_t rows[ReportDatabaseDouble::kRowSize];
    EXPECT_EQ(GetReportTxPortCount(&count), -1);
    EXPECT_EQ(GetReportRxPortCount(&count), -1);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(GetReportForTxPorts(rows, 1, 1), -1);
    EXPECT_EQ(GetReportForRxPorts(rows, 1, 1), -1);
    EXPECT_EQ(GetReportForAll(rows), -1);
    // Without the overall row the port groups end the list.
    record->reportRxPorts = 1;
    ASSERT_EQ(FlowAddSetup(record.get()), 1);
    Database()->FillSections(3, 0, 0);
    EXPECT_EQ(GetReportForRxPorts(rows, 1, 1), 1);
    EXPECT_EQ(rows[0], 2);
    // After FlowClear there is nothing to read.
    FlowClear();
    EXPECT_EQ(GetReportGroupCount(), -1);
    EXPECT_EQ(GetReportStepCount(&count), -1);
}

} // namespace
