// The throughput test's set-up: the checks of its parameters (every message with its severity and
// code), the parameters it takes by search mode, and its run-time validation.
#include "core_test_support.h"

#include "core/flow_settings.h"
#include "core/text_log.h"
#include "flows/flow.h"
#include "flowtests/throughput_test.h"
#include "flowtests/throughput_test_result.h"
#include "kit/recording_flow.h"
#include "testcore/flow_registry.h"
#include "testcore/object_factories.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace RillwayApi;

constexpr int32_t kGroupAndFlowResults = 0x3;

// The test with its protected state reachable.
class ThroughputUnderTest : public CFlowThroughputTest {
public:
    using CFlowThroughputTest::mLossFlags;
    using CFlowThroughputTest::mMaxLoad;
    using CFlowThroughputTest::mOverallLoss;
    using CFlowThroughputTest::mStepCount;
    using CFlowThroughputTest::mStepLoad;
    void SetReportFlags(int32_t flags) { mReportFlags = flags; }
    void SetOfferedLoad(bool on) { mOfferedLoad = on ? 1 : 0; }
};

FlowThroughputSetupRecord BinaryRecord() {
    FlowThroughputSetupRecord record{};
    record.common.TestType = kFlowTestThroughput;
    record.common.reportOverall = 1;
    FlowThroughputBlock& b = record.throughput;
    b.searchMode = kThroughputBinarySearch;
    b.frameLossFlags = kOverallLossLimit;
    b.startLoad = 50.0;
    b.maxLoad = 100.0;
    b.resolution = 1.0;
    b.scale = 0.5F;
    return record;
}

FlowThroughputSetupRecord StepRecord(int32_t mode) {
    FlowThroughputSetupRecord record = BinaryRecord();
    record.throughput.searchMode = mode;
    record.throughput.startLoad = 10.0;
    record.throughput.stepLoad = 10.0;
    record.throughput.stepCount = 5;
    return record;
}

// A flow with its own acceptable loss.
class LimitedFlow : public flowkit::RecordingFlow {
public:
    LimitedFlow(const char* name, double acceptableLoss) {
        mName = name;
        SetAcceptableLoss(acceptableLoss);
    }
};

class ThroughputSetupTest : public core_test::EngineCoreTest {
protected:
    void TearDown() override {
        GroupList::Instance().Clear();
        FlowList::Instance().Clear();
        FlowOptions() = FlowCoreOptions{};
        EngineCoreTest::TearDown();
    }
    void AddGroup(const char* name, double acceptableLoss, bool all = false) {
        FlowGroupRecord record{};
        std::snprintf(record.groupName, sizeof record.groupName, "%s", name);
        // The acceptable loss travels as the bits of a double.
        std::memcpy(&record.groupValue, &acceptableLoss, sizeof acceptableLoss);
        auto group = GroupList::Instance().Create(1);
        group->Init(record);
        if (all) {
            GroupList::Instance().SetAllGroup(group.get());
        }
        GroupList::Instance().Add(std::move(group));
    }
    // The set-up opens the run's report files (the MPLS labels report among them) in the test's
    // directory.
    void SetUpTest(CFlowThroughputTest& test, FlowThroughputSetupRecord& record) {
        std::snprintf(record.common.resultsDirectory, sizeof record.common.resultsDirectory, "%s",
                      directory.c_str());
        test.Setup(&record.common);
    }
};

struct Finding {
    const char* text;
    int32_t severity;
    int32_t code;
};

TEST_F(ThroughputSetupTest, EveryParameterCheckRaisesItsMessageAndGoesOn) {
    struct Case {
        const char* what;
        FlowThroughputSetupRecord record;
        std::function<void(ThroughputUnderTest&)> state;
        std::vector<Finding> findings;
    };
    const auto with = [](FlowThroughputSetupRecord r, auto change) {
        change(r.throughput, r.common);
        return r;
    };
    const char* invalidLoads = "Invalid throughput load(s) setting";
    const char* groupResults =
        "Must activate \"Report Group Results\" option for this test setting";
    const char* overallBelowZero = "Overall acceptable frame loss is less than 0%";
    const Case cases[] = {
        {"a valid binary search", BinaryRecord(), nullptr, {}},
        {"a valid step search", StepRecord(kThroughputStepThrough), nullptr, {}},
        {"no report flag",
         BinaryRecord(),
         [](ThroughputUnderTest& t) { t.SetReportFlags(0); },
         {{"Requested report mode is not supported in Throughput Test", 1, -504},
          {groupResults, 1, -504}}},
        {"offered load",
         BinaryRecord(),
         [](ThroughputUnderTest& t) { t.SetOfferedLoad(true); },
         {{"\"Offered (Actual) Load\" mode is not supported in Throughput Test", 1, -504}}},
        {"flags 0",
         with(BinaryRecord(), [](auto& b, auto&) { b.frameLossFlags = 0; }),
         nullptr,
         {{"Invalid frame loss flag setting: default will be used", 5, -504}}},
        {"flags 8 with a negative overall loss",
         with(BinaryRecord(),
              [](auto& b, auto&) {
                  b.frameLossFlags = 8;
                  b.overallLoss = -1.0;
              }),
         nullptr,
         {{"Invalid frame loss flag setting: default will be used", 5, -504},
          {overallBelowZero, 1, -501}}},
        {"flags 9 with a negative overall loss",
         with(BinaryRecord(),
              [](auto& b, auto&) {
                  b.frameLossFlags = 9;
                  b.overallLoss = -1.0;
              }),
         nullptr,
         {{"Invalid frame loss flag setting: default will be used", 5, -504},
          {overallBelowZero, 1, -501},
          {overallBelowZero, 1, -504}}},
        {"overall limit below 0",
         with(BinaryRecord(), [](auto& b, auto&) { b.overallLoss = -0.1; }),
         nullptr,
         {{overallBelowZero, 1, -504}}},
        {"binary start 0",
         with(BinaryRecord(), [](auto& b, auto&) { b.startLoad = 0.0; }),
         nullptr,
         {{invalidLoads, 1, -504}}},
        {"binary start below the minimum",
         with(BinaryRecord(),
              [](auto& b, auto&) {
                  b.minLoad = 60.0;
                  b.maxLoad = 90.0;
              }),
         nullptr,
         {{invalidLoads, 1, -504}}},
        {"binary maximum above 100",
         with(BinaryRecord(), [](auto& b, auto&) { b.maxLoad = 101.0; }),
         nullptr,
         {{invalidLoads, 1, -504}}},
        {"binary resolution 0",
         with(BinaryRecord(), [](auto& b, auto&) { b.resolution = 0.0; }),
         nullptr,
         {{"Resolution has to be larger than 0%", 1, -501}}},
        {"binary scale 1",
         with(BinaryRecord(), [](auto& b, auto&) { b.scale = 1.0F; }),
         nullptr,
         {{"Backoff percentage should be between 0.0001% and 99.9999%", 1, -501}}},
        {"mode 3 resolution 0",
         with(StepRecord(kThroughputStepThenBinary), [](auto& b, auto&) { b.resolution = 0.0; }),
         nullptr,
         {{"Resolution has to be larger than 0", 1, -501}}},
        {"mode 5 scale 0",
         with(StepRecord(kThroughputSteppedBinary), [](auto& b, auto&) { b.scale = 0.0F; }),
         nullptr,
         {{"Backoff scale/ratio should be between 0.0001% and 99.9999%", 1, -501}}},
        {"mode 2 ignores resolution and scale",
         with(StepRecord(kThroughputStepSearch),
              [](auto& b, auto&) {
                  b.resolution = 0.0;
                  b.scale = 0.0F;
              }),
         nullptr,
         {}},
        {"step start 0",
         with(StepRecord(kThroughputStepSearch), [](auto& b, auto&) { b.startLoad = 0.0; }),
         nullptr,
         {{invalidLoads, 1, -501}}},
        {"step load above 100",
         with(StepRecord(kThroughputStepThrough), [](auto& b, auto&) { b.stepLoad = 100.5; }),
         nullptr,
         {{invalidLoads, 1, -501}}},
        {"step count 0",
         with(StepRecord(kThroughputStepThrough), [](auto& b, auto&) { b.stepCount = 0; }),
         nullptr,
         {{"Step count has to be larger than or equal to 1", 1, -501}}},
        {"mode 4",
         with(BinaryRecord(), [](auto& b, auto&) { b.searchMode = 4; }),
         nullptr,
         {{"Unknown search mode", 1, -508}}},
        {"mode 7",
         with(BinaryRecord(), [](auto& b, auto&) { b.searchMode = 7; }),
         nullptr,
         {{"Unknown search mode", 1, -508}}},
        {"no all-group",
         with(BinaryRecord(), [](auto&, auto& c) { c.reportOverall = 0; }),
         nullptr,
         {{"The all-group has to be defined for this test setting", 1, -504}}},
        {"overall limit without group results",
         BinaryRecord(),
         [](ThroughputUnderTest& t) { t.SetReportFlags(0x2); },
         {{groupResults, 1, -504}}},
        {"flow limits without flow results",
         with(BinaryRecord(), [](auto& b, auto&) { b.frameLossFlags = kFlowLossLimits; }),
         [](ThroughputUnderTest& t) { t.SetReportFlags(0x1); },
         {{"Must activate \"Report Flow Results\" option for this test setting", 1, -504},
          {"Acceptable frame loss of Flow F2 is less than 0%", 1, -501},
          {"Acceptable frame loss of Flow F4 is less than 0%", 1, -501}}},
        {"flow limits below 0, one finding per flow",
         with(BinaryRecord(), [](auto& b, auto&) { b.frameLossFlags = kFlowLossLimits; }),
         nullptr,
         {{"Acceptable frame loss of Flow F2 is less than 0%", 1, -501},
          {"Acceptable frame loss of Flow F4 is less than 0%", 1, -501}}},
        {"group limits without group results",
         with(BinaryRecord(), [](auto& b, auto&) { b.frameLossFlags = kGroupLossLimits; }),
         [](ThroughputUnderTest& t) { t.SetReportFlags(0x2); },
         {{groupResults, 1, -504}, {"Acceptable frame loss of Group G2 is less than 0%", 1, -504}}},
        {"group limits below 0 after the all-group",
         with(BinaryRecord(), [](auto& b, auto&) { b.frameLossFlags = kGroupLossLimits; }),
         nullptr,
         {{"Acceptable frame loss of Group G2 is less than 0%", 1, -504}}},
    };
    // The all-group stands last, as the engine's "Totals" does; its own limit is not checked.
    AddGroup("G2", -0.5);
    AddGroup("G3", 0.0);
    AddGroup("All", -1.0, true);
    // Flow limits are checked only under the per-flow limit flag.
    for (const auto& [name, limit] :
         {std::pair{"F1", 0.0}, {"F2", -0.5}, {"F3", 3.0}, {"F4", -2.0}}) {
        FlowList::Instance().Add(std::make_unique<LimitedFlow>(name, limit));
    }
    for (const Case& c : cases) {
        errors.clear();
        ThroughputUnderTest test;
        test.SetReportFlags(kGroupAndFlowResults);
        if (c.state) {
            c.state(test);
        }
        FlowThroughputSetupRecord record = c.record;
        test.ValidateParameters(record.common);
        ASSERT_EQ(errors.size(), c.findings.size()) << c.what;
        for (size_t i = 0; i < errors.size(); ++i) {
            EXPECT_EQ(errors[i].text, c.findings[i].text) << c.what;
            EXPECT_EQ(errors[i].severity, c.findings[i].severity)
                << c.what << ": " << errors[i].text;
            EXPECT_EQ(errors[i].code, c.findings[i].code) << c.what << ": " << errors[i].text;
        }
    }
}

TEST_F(ThroughputSetupTest, SetupTakesTheParametersOfItsModeAndChecksTheStepMaximum) {
    {
        ThroughputUnderTest test;
        FlowThroughputSetupRecord record = BinaryRecord();
        record.common.reportGroupRecords = 1;
        record.common.Duration = 1000;
        record.throughput.frameLossFlags = 9;
        record.throughput.overallLoss = 0.5;
        record.throughput.minLoad = 5.0;
        SetUpTest(test, record);
        EXPECT_EQ(test.LossFlags(), kOverallLossLimit) << "invalid flags: the overall limit only";
        EXPECT_EQ(test.mOverallLoss, 0.5);
        EXPECT_EQ(test.mMaxLoad, 100.0);
        EXPECT_EQ(test.ThroughputFirstLoad(), 5.0) << "the binary search starts at its minimum";
        ASSERT_EQ(errors.size(), 1U);
        EXPECT_EQ(errors[0].text, "Invalid frame loss flag setting: default will be used");
    }
    for (const int16_t extended : {int16_t{0}, int16_t{1}}) {
        errors.clear();
        ThroughputUnderTest test;
        FlowThroughputSetupRecord record = StepRecord(kThroughputStepSearch);
        record.common.reportGroupRecords = 1;
        record.common.Duration = 1000;
        record.throughput.stepLoad = 20.0;
        record.throughput.stepCount = 6;
        record.throughput.extendedSearch = extended;
        record.throughput.maxLoad = 55.0; // not taken by a step search
        SetUpTest(test, record);
        EXPECT_EQ(test.mMaxLoad, 110.0);
        EXPECT_EQ(test.mStepCount, 6U);
        EXPECT_EQ(test.ThroughputFirstLoad(), 10.0);
        if (extended == 0) {
            ASSERT_EQ(errors.size(), 1U);
            EXPECT_EQ(errors[0].text, "Maximum load is over 100%.");
            EXPECT_EQ(errors[0].code, kErrorOutOfRange);
        } else {
            EXPECT_TRUE(errors.empty()) << errors[0].text;
        }
    }
}

TEST_F(ThroughputSetupTest, DumpInputWritesTheParametersOfTheModeToTheDebugFile) {
    // The debug file writes each number as "%f" and a blank.
    const std::string header = "========================= Throughput Test Parameters "
                               "=========================\n\n";
    struct Case {
        FlowThroughputSetupRecord record;
        std::string dump;
    };
    FlowThroughputSetupRecord binary = BinaryRecord();
    binary.throughput.minLoad = 5.0;
    binary.throughput.overallLoss = 0.5;
    FlowThroughputSetupRecord steps = StepRecord(kThroughputStepThenBinary);
    steps.throughput.extendedSearch = 1;
    steps.throughput.frameLossFlags = kGroupLossLimits;
    const Case cases[] = {
        {binary, header + "Search Mode: 1\nExtended Search: False\n"
                          "Overall Accept. Frame Loss = 0.500000 %\nStart Load = 50.000000 %\n"
                          "Max Load = 100.000000 %\nMin Load = 5.000000 %\n"
                          "Resolution = 1.000000 %\nScale = 0.500000 \n\n"},
        {steps, header + "Search Mode: 3\nExtended Search: True\n"
                         "Overall Accept. Frame Loss = 0.000000 %\nStart Load = 10.000000 %\n"
                         "Resolution = 1.000000 %\nScale = 0.500000 \n"
                         "Step Load  = 10.000000 %\nStep Count = 5\n"
                         "Max  Load  = 50.000000 %\n\n"},
    };
    FlowOptions().DumpInput = true;
    for (const Case& c : cases) {
        const std::filesystem::path path = directory / "debug.txt";
        ASSERT_TRUE(DebugLog().Open(path.string()));
        ThroughputUnderTest test;
        FlowThroughputSetupRecord record = c.record;
        record.common.reportGroupRecords = 1;
        record.common.Duration = 1000;
        SetUpTest(test, record);
        DebugLog().Close();
        // The debug file ends its lines with carriage return and line feed.
        std::string text = ReadFile(path);
        std::erase(text, '\r');
        const size_t start = text.find(header);
        ASSERT_NE(start, std::string::npos) << text;
        EXPECT_EQ(text.substr(start), c.dump);
    }
}

TEST_F(ThroughputSetupTest, TheFactoryMakesTheThroughputTestForType10) {
    CTestCore* test = CreateTestByType(kFlowTestThroughput);
    EXPECT_NE(dynamic_cast<CFlowThroughputTest*>(test), nullptr);
    EXPECT_TRUE(errors.empty());
    SetCurrentTest(nullptr);
}

TEST_F(ThroughputSetupTest, CustomFrameLengthModeIsRefusedAtValidation) {
    ThroughputUnderTest test;
    test.SetCustomFrameLengthMode(true);
    test.Validate();
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].text,
              "Configuration Error: Throughput test doesn't support custom frame length mode. "
              "Please use one frame length for all iterations.");
    EXPECT_EQ(errors[0].severity, kSeverityError);
    EXPECT_EQ(errors[0].code, kErrorConfiguration);
}

TEST_F(ThroughputSetupTest, EveryRunMayWarnOfAnOverflowingReceiveCounterOnce) {
    std::vector<tagThroughputResult> rows(4);
    CThroughputTestResult::Rows().Reset(rows.data(), static_cast<uint32_t>(rows.size()));
    CThroughputTestResult overflowing;
    overflowing.Init();
    overflowing.mExpectedFrames = uint64_t{1} << 33;
    overflowing.ComputeLoss();
    const auto warnings = [this] {
        size_t count = 0;
        for (const auto& error : errors) {
            count +=
                error.text.find("The receive counter may have overflowed.") != std::string::npos
                    ? 1
                    : 0;
        }
        return count;
    };
    ThroughputUnderTest test;
    for (const size_t run : {1U, 2U}) {
        test.CheckIterations();
        overflowing.WriteRow(nullptr, "");
        overflowing.WriteRow(nullptr, "");
        EXPECT_EQ(warnings(), run) << "once in run " << run;
    }
    CThroughputTestResult::Rows().Reset(nullptr, 0);
}

} // namespace
