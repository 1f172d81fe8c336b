// The test's set-up from the record: the report file paths and their length checks, the report
// flags, the settings overrides; the MPLS labels report without paths; the zero-iteration
// question; and the clean-up after the run.
#include "core_test_support.h"
#include "port_test_support.h"

#include "core/flow_settings.h"
#include "kit/minimal_test.h"
#include "model/mpls_objects.h"
#include "ports/port_base.h"
#include "ports/port_set.h"
#include "testcore/pretest_protocols.h"
#include "testcore/test_core.h"

#include <cstring>
#include <filesystem>

namespace {

using namespace RillwayApi;

// Routes Setup and Reset to the engine's own CTestCore versions and opens the members that the
// assertions read.
class SetupTest : public flowkit::MinimalTest {
public:
    void Setup(FlowSetupRecord* record) override { CTestCore::Setup(record); }
    void Reset() override { CTestCore::Reset(); }
    using CTestCore::mMplsLabelsFile;
    using CTestCore::mReportFlags;
    using CTestCore::mResultReportFile;
    using CTestCore::mSampleIterationDuration;
};

// Starts each test from a record that sets up without errors: a frame-loss test of duration 1000
// with one step, reporting into the scratch directory. A test then changes just the fields it is
// about.
class TestSetupTest : public core_test::EngineCoreTest {
protected:
    void SetUp() override {
        EngineCoreTest::SetUp();
        // The options are shared by the whole process and Setup writes record values into them, so
        // they return to their defaults both before and after each test.
        FlowOptions() = FlowCoreOptions{};
        record = flowkit::MakeSetupRecord(kFlowTestFrameLoss);
        record->Duration = 1000;
        record->stepCount = 1;
        SetDirectory(directory.string());
    }
    void TearDown() override {
        // The test object is a member and outlives TearDown, so its files are closed here
        // explicitly, before the base fixture cleans up.
        test.Reset();
        FlowOptions() = FlowCoreOptions{};
        EngineCoreTest::TearDown();
    }
    void SetDirectory(const std::string& path) {
        // A path longer than the record's field is cut and still terminated, so it cannot
        // overwrite the fields that follow.
        std::snprintf(record->resultsDirectory, sizeof record->resultsDirectory, "%s",
                      path.c_str());
    }
    void SetReportName(const char* name) {
        std::snprintf(record->LogReportFileName, sizeof record->LogReportFileName, "%s", name);
    }
    // Keeps the order in which the errors were raised, so a comparison checks the sequence too.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& error : errors) {
            texts.push_back(error.text);
        }
        return texts;
    }
    std::unique_ptr<FlowSetupRecord> record;
    SetupTest test;
};

// For test type 12, the name "report.csv" becomes "Flow-report.csv" in the results directory.
TEST_F(TestSetupTest, QosTrackerReportTakesItsPrefixInTheResultsDirectory) {
    record->TestType = 12;
    SetReportName("report.csv");
    test.Setup(record.get());
    EXPECT_TRUE(errors.empty());
    EXPECT_NE(test.mResultReportFile, nullptr);
    EXPECT_TRUE(std::filesystem::exists(directory / "Flow-report.csv"));
    EXPECT_EQ(statuses.front().text, "Setting up test parameters...");
}

TEST_F(TestSetupTest, PathsLongerThanTheEngineAcceptsAreRefused) {
    // The directory alone has 1 + 249 = 250 characters. "results.txt" adds 11 and "labels.txt"
    // adds 10, so the two paths reach at least 261 and 260. The directory does not have to exist,
    // as neither file is opened.
    const std::string longDirectory = "/" + std::string(249, 'd');
    SetDirectory(longDirectory);
    SetReportName("results.txt");
    std::snprintf(record->mplsLabelsFileName, sizeof record->mplsLabelsFileName, "labels.txt");
    test.Setup(record.get());
    // Each path is checked on its own: refusing the report file does not keep Setup from checking
    // the labels file afterwards.
    EXPECT_EQ(Texts(),
              (std::vector<std::string>{"Absolute path of test result report file is too long",
                                        "Absolute path of MPLS labels file is too long"}));
    EXPECT_EQ(errors[0].code, -501);
    EXPECT_EQ(test.mResultReportFile, nullptr);
    EXPECT_EQ(test.mMplsLabelsFile, nullptr);
}

TEST_F(TestSetupTest, WithoutADirectoryTheNameAloneIsAccepted) {
    const auto previous = std::filesystem::current_path();
    // With an empty directory the names are relative to the working directory, so the test moves
    // into the scratch directory to keep the files there. The old directory is restored right
    // after Setup, before anything is checked.
    std::filesystem::current_path(directory);
    SetDirectory("");
    SetReportName("results.txt");
    test.Setup(record.get());
    std::filesystem::current_path(previous);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(std::filesystem::exists(directory / "results.txt"));
    // The record names no labels file here, so this is the default name.
    EXPECT_TRUE(std::filesystem::exists(directory / "MplsLabels.txt"));
}

TEST_F(TestSetupTest, StreamResultsOnlyForTheirOwnTest) {
    // All three kinds of records are requested, but this is a frame-loss test, so the stream
    // request is turned down with a message of severity 5. Setup carries on, and the other two
    // requests leave 1 | 8 = 9 in the flags.
    record->reportStreamRecords = 1;
    record->reportGroupRecords = 1;
    record->reportPortRecords = 1;
    test.Setup(record.get());
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].text, "Reporting stream results is no longer supported");
    EXPECT_EQ(errors[0].code, -504);
    EXPECT_EQ(errors[0].severity, 5);
    EXPECT_EQ(test.mReportFlags, 1 | 8);
}

TEST_F(TestSetupTest, NoDurationAndNoFrameCountIsInvalid) {
    // The record gives no frame count either, so nothing would end the transmission. Only the
    // first error is compared; others may follow it.
    record->Duration = 0;
    test.Setup(record.get());
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].text,
              "Invalid configuration. Please specify test duration or frame count.");
    EXPECT_EQ(errors[0].code, -501);
}

TEST_F(TestSetupTest, SampleIterationIsCutToTheDurationAndOverridesReplaceSettings) {
    // 5000 is longer than the test's duration of 1000, so Setup cuts it to 1000.
    record->sampleIterationDuration = 5000;
    record->ArpExtraWaitTime = 77;
    // This 0 would turn the key hash off, but bit 4 of the mask (4 | 16 = 20) makes Setup leave
    // the option at its default, true. The ARP wait time has no such bit set and is taken over as
    // 77.
    record->AlternateKeyHash = 0;
    record->overrideMask = 4 | 16; // keep the settings' key hash; 10-gigabit idle count on
    test.Setup(record.get());
    EXPECT_EQ(test.mSampleIterationDuration, 1000U);
    EXPECT_EQ(FlowOptions().ArpExtraWaitTime, 77);
    EXPECT_TRUE(FlowOptions().AlternateKeyHash);
    EXPECT_EQ(FlowOptions().useFlowCoreDeficitIdleCount, 1);
}

TEST_F(TestSetupTest, LabelsReportWithoutPathsOrMplsFlows) {
    test.Setup(record.get());
    test.CTestCore::DefineFlows(); // no chassis link: the port set's group calls fail
    // The file is read while the test is still set up, so DefineFlows itself must have brought the
    // text to disk.
    EXPECT_EQ(ReadFile(directory / "MplsLabels.txt"),
              "\n----------  There is no dynamic labels  --------------\n"
              "\n------------  There is no MPLS flows  ----------------\n");
    // Setup's own status comes first, at index 0, so this one is at index 1.
    EXPECT_EQ(statuses[1].text, "Defining test flows...");
}

// A path that starts at no port of the test.
class LonePath : public CMplsLSP {
public:
    LonePath() : CMplsLSP(1, "L1", 0, {}) {}
};

// With paths the report lists the MPLS flows after the dynamic labels, even when there are none.
TEST_F(TestSetupTest, LabelsReportWithPathsHasTheMplsFlowsHeader) {
    // The registry is shared by the process and owns the path. It is cleared right after
    // DefineFlows, so that other tests do not find the path there.
    CMplsLSPRegistry::Instance().Add(std::make_unique<LonePath>());
    test.Setup(record.get());
    test.CTestCore::DefineFlows();
    CMplsLSPRegistry::Instance().Clear();
    EXPECT_EQ(ReadFile(directory / "MplsLabels.txt"),
              "\n------------------ Dynamic Labels  --------------------\n"
              "\n------------------   MPLS Flows    --------------------"
              "\n   Flow Name      Total Label(s)                     \n");
}

TEST_F(TestSetupTest, EndRunClearsTheFamilyFlagsAndLowersTheStreamLimit) {
    // The limit outlives a single test object. Raising it first makes sure that the lower value
    // seen below was set by this EndRun and not by an earlier one.
    SetTrackableStreamLimit(kTrackableStreamLimitAtLoad);
    test.Setup(record.get());
    test.CTestCore::EndRun();
    EXPECT_EQ(TrackableStreamLimit(), kTrackableStreamLimitAfterRun);
    EXPECT_EQ(PortFamilyFlags(), 0U);
    // Puts the limit back, because the stream count validation elsewhere in these tests expects
    // the value at load.
    SetTrackableStreamLimit(kTrackableStreamLimitAtLoad);
}

} // namespace

namespace {

// One port set-up and its outcome: the kind of card, the major firmware version, and the message
// expected for them.
struct LatencyCase {
    bool pos;
    uint16_t major;
    const char* message; // null: no firmware message
};

TEST_F(TestSetupTest, AverageLatencyNeedsItsFirmware) {
    // Each kind of card is tried just below its minimum and exactly at it: 2 and 3 for POS, 1 and
    // 2 for the others.
    const LatencyCase cases[] = {
        {true, 2, "Need firmware 3.0 or above for POS card to support Average latency!"},
        {true, 3, nullptr},
        {false, 1,
         "Need firmware 2.0 or above for non-POS Gigaloft card to support Average "
         "latency!"},
        {false, 2, nullptr},
    };
    for (const LatencyCase& c : cases) {
        port_test::TestPort port;
        port.pos = c.pos;
        port.mLatencyOption = 1;
        port.mFwVersion.major = c.major;
        // Errors of the previous case must go, as the checks below look at index 0.
        errors.clear();
        SetupTest fresh;
        fresh.CTestCore::SetLatencyOption(&port); // no chassis link: the command itself fails
        // The failing command can raise an error of its own, so an error alone proves nothing; a
        // first error with code -502 stands for the firmware message.
        const bool raised = !errors.empty() && errors[0].code == -502;
        // On failure the two values are printed without a gap: a POS card with major version 2
        // shows as "12".
        EXPECT_EQ(raised, c.message != nullptr) << c.pos << c.major;
        if (c.message != nullptr && raised) {
            EXPECT_EQ(errors[0].text, c.message);
            EXPECT_EQ(errors[0].severity, 1);
        }
    }
}

} // namespace
