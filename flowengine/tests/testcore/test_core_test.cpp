// The test base class: the configuration dump byte for byte, what a reset gives back, the empty
// hooks, and the operations that still raise "not built".
#include "kit/error_recorder.h"
#include "kit/minimal_test.h"
#include "model/learning_parameters.h"

#include "core/flow_errors.h"
#include "core/text_log.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

using flowkit::ErrorRecorder;
using flowkit::MinimalTest;
using namespace RillwayApi;

// A minimal test whose state the test sets directly.
class StateTest : public MinimalTest {
public:
    // Sets a different value in nearly every field the dump prints, so a line that printed the
    // wrong member would show up. Offered load, the test stop waiting time and the debug file name
    // keep the values of a new object.
    void FillDumpState() {
        mTestName = "Latency A";
        mDuration = 10000;
        mTestType = 2;
        mLinkType = 0;
        mReportFlags = 3;
        std::strcpy(mLogFileName, "test.log");
        std::strcpy(mResultReportFileName, "report.txt");
        mStepCount = 4;
        mSamplingInterval = 5;
        mContinuousMode = 1;
        mBeforeTransmitWaitingTime = 3000;
        mAutomationValues = {64, 128};
        // The rows have unequal lengths and one cell is 0, so the dump has to follow each row's
        // own size and print a zero cell like any other.
        mFrameSizeTable = {{{64, nullptr}, {0, nullptr}}, {{1518, nullptr}}};
        mLoadTable = {{{10.0, nullptr}, {1.5, nullptr}}, {{-1.0, nullptr}}};
    }
    // Opens the three files that AnyResultFileOpen looks at and leaves them open; closing them is
    // up to Reset or the destructor.
    void OpenResultFiles(const std::filesystem::path& directory) {
        mResultReportFile = std::fopen((directory / "result.txt").c_str(), "w");
        mMplsLabelsFile = std::fopen((directory / "labels.txt").c_str(), "w");
        mPortCountersReport.open(directory / "counters.txt");
    }
    // Writes a line into the histogram dump and the packet-rate report, left in their buffers.
    void OpenReportFiles(const std::filesystem::path& directory) {
        mHistogramFile = std::fopen((directory / "histlog.csv").c_str(), "w");
        mPacketRateReportFile = std::fopen((directory / "rates.txt").c_str(), "w");
        // A line this short stays in the stdio buffer until the file is flushed or closed, so its
        // arrival on disk shows that the handle was closed.
        std::fputs("buffered\n", mHistogramFile);
        std::fputs("buffered\n", mPacketRateReportFile);
    }
    // A C handle counts as closed when its pointer is null, so a reset has to null the pointer as
    // well as close the file.
    bool AnyResultFileOpen() const {
        return mResultReportFile != nullptr || mMplsLabelsFile != nullptr ||
               mPortCountersReport.is_open();
    }
    // Gives the run-time members non-zero or non-empty values, so that a member the reset passes
    // over is noticed. The two indexes differ (3 and 2), which also tells their getters apart.
    void SetRunState() {
        mLoadStepIndex = 3;
        mFrameSizeIndex = 2;
        mInSampleIteration = 1;
        mStreamEnableRequest = 1;
        mLatencyOptionSent = 1;
        mHasDelta160FamilyCards = 1;
        mFrameLengthWarnings = {1, 1, 1};
        mSampleBuffer.assign(96, 1);
        mCustomFrames = {{1, 2, 3}};
        // The learning flag is not part of RunStateCleared: the reset test expects it to survive.
        mLearningFlag = 1;
    }
    // Also covers the automation values and both custom tables, which FillDumpState fills and
    // SetRunState does not. A test therefore calls both before the reset, or part of this check
    // would hold from the start.
    bool RunStateCleared() const {
        return mLoadStepIndex == 0 && mInSampleIteration == 0 && mStreamEnableRequest == 0 &&
               mLatencyOptionSent == 0 && mHasDelta160FamilyCards == 0 &&
               mFrameLengthWarnings == std::array<uint8_t, 3>{} && mSampleBuffer.empty() &&
               mCustomFrames.empty() && mAutomationValues.empty() && mFrameSizeTable.empty() &&
               mLoadTable.empty();
    }
};

// The text logs write Windows line ends: each "\n" of a text reaches the file as CR LF.
std::string WithCrLf(const std::string& text) {
    std::string out;
    for (char c : text) {
        // A CR already in the text is not recognised, so "\r\n" would come out as CR CR LF.
        // Expected texts are written with a bare "\n".
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

// Gives each test an empty scratch directory and zeroed learning parameters. Those parameters
// belong to the engine, not to a test object, so they would otherwise carry over from one test to
// the next.
class TestCoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's files.
        // Tests of one process reuse the name, since TearDown removes the directory in between.
        directory_ = std::filesystem::temp_directory_path() /
                     ("flowengine_test_core_" + std::to_string(::getpid()));
        std::filesystem::create_directories(directory_);
        EngineLearningParameters() = {};
    }
    void TearDown() override {
        EngineLearningParameters() = {};
        // Objects local to the test body are already destroyed here, so files held by a StateTest
        // have been closed before the directory goes.
        std::filesystem::remove_all(directory_);
    }

    // Runs Describe into a real log file and returns the bytes that reached the disk, so the text
    // log's line-end handling is tested together with the dump.
    std::string Dump(StateTest& test) {
        const auto path = directory_ / "dump.txt";
        CTextLog log;
        EXPECT_TRUE(log.Open(path.string()));
        // Describe must hand back the very log it was given, not another one, so that calls can be
        // chained.
        CTextLog& returned = test.Describe(log);
        EXPECT_EQ(&returned, &log);
        // The log is closed before the file is read, so that no text is still waiting in a buffer.
        log.Close();
        // Binary mode keeps CR LF as two characters, which the comparison with WithCrLf relies on.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path directory_;
};

// Compares the whole dump as one string, so the order of lines, trailing spaces and empty lines
// count too. "ReportFlag3" has no separator between label and value, and the load table prints six
// decimals followed by two spaces.
TEST_F(TestCoreTest, DescribeWritesTheConfigurationDumpByteForByte) {
    StateTest test;
    test.FillDumpState();
    // The values are count, rate, method, custom-length flag and frame length. They come out as
    // TrainingCount 2, TrainingRate 100, TrainingMethod 3, "true" and 128.
    EngineLearningParameters() = {2, 100, 3, 1, 128};
    EXPECT_EQ(Dump(test), WithCrLf("=========================\n"
                                   "TestName: Latency A\n"
                                   "=========================\n"
                                   "Duration: 10000\n"
                                   "TestType: 2\n"
                                   "LinkType: 0\n"
                                   "ReportFlag3\n"
                                   "LogFileName: test.log\n"
                                   "LogReportFileName: report.txt\n"
                                   "DebugFileName: \n"
                                   "Step Count: 4\n"
                                   "TrainingCount: 2\n"
                                   "TrainingRate: 100\n"
                                   "TrainingMethod: 3\n"
                                   "Training with customized frame length: true\n"
                                   "Training's customized frame length: 128\n"
                                   "Packet rate sampling interval: 5 (sec)\n"
                                   "Continuous mode: true\n"
                                   "Before transmit waiting time: 3000\n"
                                   "Offered Load: false\n"
                                   "Test stop waiting time: 2000\n"
                                   "Frame Length Automation Values:\n"
                                   "Test set 1: 64\n"
                                   "Test set 2: 128\n"
                                   "\n"
                                   "Customized Frame Length table: \n"
                                   "64 0 \n"
                                   "1518 \n"
                                   "Customized Load Utilization Table: \n"
                                   "10.000000  1.500000  \n"
                                   "-1.000000  \n"
                                   "\n"));
}

// With nothing set, each of the three tables prints "None" instead of rows. The stop waiting time
// is still 2000, because that is the value a new object starts with.
TEST_F(TestCoreTest, DescribeOfAFreshTestWritesNoneForEveryTable) {
    StateTest test;
    EXPECT_EQ(Dump(test), WithCrLf("=========================\n"
                                   "TestName: \n"
                                   "=========================\n"
                                   "Duration: 0\n"
                                   "TestType: 0\n"
                                   "LinkType: 0\n"
                                   "ReportFlag0\n"
                                   "LogFileName: \n"
                                   "LogReportFileName: \n"
                                   "DebugFileName: \n"
                                   "Step Count: 0\n"
                                   "TrainingCount: 0\n"
                                   "TrainingRate: 0\n"
                                   "TrainingMethod: 0\n"
                                   "Training with customized frame length: false\n"
                                   "Training's customized frame length: 0\n"
                                   "Packet rate sampling interval: 0 (sec)\n"
                                   "Continuous mode: false\n"
                                   "Before transmit waiting time: 0\n"
                                   "Offered Load: false\n"
                                   "Test stop waiting time: 2000\n"
                                   "Frame Length Automation Values:\n"
                                   "None\n"
                                   "\n"
                                   "Customized Frame Length table: \n"
                                   "None\n"
                                   "Customized Load Utilization Table: \n"
                                   "None\n"
                                   "\n"));
}

// Covers the step from the set-up record to the engine's learning parameters; that Describe prints
// those parameters is shown by the first dump test. The five values differ except for method and
// flag, which are both 1.
TEST_F(TestCoreTest, TheLearningBlockOfTheSetupRecordFeedsTheDump) {
    auto record = flowkit::MakeSetupRecord(kFlowTestLatency);
    record->TrainingCount = 7;
    record->TrainingRate = 50;
    record->TrainingMethod = 1;
    record->trainingCustomLength = 1;
    record->trainingFrameLength = 256;
    TakeLearningParameters(*record);
    const FlowLearningParameters& taken = EngineLearningParameters();
    EXPECT_EQ(taken.TrainingCount, 7U);
    EXPECT_EQ(taken.TrainingRate, 50U);
    EXPECT_EQ(taken.TrainingMethod, 1U);
    EXPECT_EQ(taken.customFrameLength, 1);
    EXPECT_EQ(taken.frameLength, 256U);
}

TEST_F(TestCoreTest, ResetDeletesResultObjectsClosesFilesAndClearsTheRunState) {
    // The counter is compared with its value at the start, so objects alive elsewhere in the
    // process do not disturb the result.
    const int before = flowkit::LiveResultObjects();
    {
        // The inner block ends the test object's life before the last check, which makes the
        // destructor part of what is tested.
        StateTest test;
        auto record = flowkit::MakeSetupRecord(kFlowTestLatency);
        std::strcpy(record->TestName, "Kept");
        record->Duration = 500;
        test.Setup(record.get());
        // Setup with this record creates three counted result objects, and Reset has to release
        // all three.
        EXPECT_EQ(flowkit::LiveResultObjects(), before + 3);
        // Runs after Setup and overwrites what the record supplied: the name expected after the
        // reset is "Latency A", not the record's "Kept".
        test.FillDumpState();
        test.SetRunState();
        test.OpenResultFiles(directory_);

        test.Reset();
        EXPECT_EQ(flowkit::LiveResultObjects(), before);
        EXPECT_EQ(test.Result(), nullptr);
        EXPECT_EQ(test.ReportDatabase(), nullptr);
        // The qualified name calls the base class's own version, whatever a derived class
        // overrides.
        EXPECT_EQ(test.CTestCore::RogueDatabase(), nullptr);
        EXPECT_FALSE(test.AnyResultFileOpen());
        EXPECT_TRUE(test.RunStateCleared());
        // The test parameters stay.
        EXPECT_EQ(test.TestName(), "Latency A");
        EXPECT_EQ(test.StepCount(), 4U);
        EXPECT_TRUE(test.IsLearningFlagSet());

        // A test that was reset can be set up again. This second round also gives the destructor
        // objects and open files to release.
        test.Setup(record.get());
        test.OpenResultFiles(directory_);
    }
    EXPECT_EQ(flowkit::LiveResultObjects(), before) << "the destructor resets too";
}

TEST_F(TestCoreTest, ATestGoneWithoutItsReportCloseStillClosesItsReportFiles) {
    {
        // No Reset or report close is called, so only the destructor at the end of this block can
        // close the two files.
        StateTest test;
        test.OpenReportFiles(directory_);
    }
    for (const char* name : {"histlog.csv", "rates.txt"}) {
        std::ifstream in(directory_ / name);
        std::string line;
        std::getline(in, line);
        // If a file had been left open, its line would still be in the buffer and the string read
        // here would be empty.
        EXPECT_EQ(line, "buffered") << name;
    }
}

TEST_F(TestCoreTest, StopEndsTheRunAndTheEmptyHooksDoNothing) {
    // Created before the test object, so it also catches errors raised while that object is
    // constructed or stopped.
    ErrorRecorder errors;
    StateTest test;
    test.Stop();
    // The whole list of recorded calls is compared, so Stop must call EndRun exactly once and no
    // other recorded operation.
    EXPECT_EQ(test.calls, std::vector<std::string>{"EndRun"});
    test.PreRunHook();
    test.IterationHook();
    test.AfterTransmitHook();
    // The base hook must accept a null pointer, which it can because it does nothing with its
    // argument.
    test.PortHistogramHook(nullptr);
    test.HistogramInfoHook(nullptr);
    EXPECT_EQ(test.GetStrayRecords(), nullptr);
    test.SetRunState();
    EXPECT_EQ(test.GetLoadStepIndex(), 3U);
    EXPECT_EQ(test.GetFrameSizeIndex(), 2U);
    EXPECT_TRUE(errors.Errors().empty());
}

TEST_F(TestCoreTest, OperationsOfLaterPartsOfTheEngineRaiseNotBuilt) {
    StateTest test;
    // Each entry pairs the name expected in the message with the call that raises it, so another
    // unbuilt operation needs just one more line.
    const std::pair<const char*, std::function<void()>> operations[] = {
        {"CTestCore::ThroughputFirstLoad", [&] { test.ThroughputFirstLoad(); }},
    };
    for (const auto& [name, call] : operations) {
        // A new recorder for each operation keeps the count at one and index 0 on this operation's
        // own error.
        ErrorRecorder errors;
        call();
        ASSERT_EQ(errors.Errors().size(), 1U) << name;
        // For the entry above, the text is "Internal Error: CTestCore::ThroughputFirstLoad not
        // built".
        EXPECT_EQ(errors.Errors()[0].text, std::string("Internal Error: ") + name + " not built");
        EXPECT_EQ(errors.Errors()[0].code, -502);
        EXPECT_EQ(errors.Errors()[0].severity, 1);
    }
    // With the abort answer the same error leaves the call as a CStopOnError exception, while in
    // the loop above the call returned normally.
    ErrorRecorder abort(ErrorRecorder::kAbort);
    EXPECT_THROW(test.ThroughputFirstLoad(), CStopOnError);
}

} // namespace
