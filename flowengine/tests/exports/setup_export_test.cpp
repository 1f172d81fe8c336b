// FlowAddSetup's own steps: the "[Flow Core]" settings from the results directory, the report
// mask, the callbacks' context and answers, the logs, and the path limits.
#include "core_test_support.h"

#include "core/flow_settings.h"
#include "exports/engine_session.h"
#include "flowengine/flow_exports.h"
#include "model/learning_parameters.h"

#include <cstring>
#include <memory>

namespace {

using namespace RillwayApi;

class SetupExportTest : public core_test::EngineCoreTest {
protected:
    void SetUp() override {
        EngineCoreTest::SetUp();
        ApiReadyFlag().store(kApiIdle);
        FlowClear();
        record = std::make_unique<FlowSetupRecord>();
        std::memset(record.get(), 0, sizeof(FlowSetupRecord));
        record->TestType = kFlowTestFrameLoss;
        SetDirectory(directory.string());
        previous = std::filesystem::current_path();
    }
    void TearDown() override {
        std::filesystem::current_path(previous);
        FlowClear();
        FlowOptions().Load("");
        EngineCoreTest::TearDown();
    }
    void SetDirectory(const std::string& path) {
        std::strncpy(record->resultsDirectory, path.c_str(), sizeof(record->resultsDirectory) - 1);
    }
    // The texts of the errors raised, in order.
    std::vector<std::string> ErrorTexts() const {
        std::vector<std::string> texts;
        for (const core_test::ErrorCall& e : errors) {
            texts.push_back(e.text);
        }
        return texts;
    }
    bool Raised(const std::string& text, int32_t code) const {
        for (const core_test::ErrorCall& e : errors) {
            if (e.text == text && e.code == code && e.severity == kSeverityError) {
                return true;
            }
        }
        return false;
    }

    std::unique_ptr<FlowSetupRecord> record;
    std::filesystem::path previous;
};

TEST_F(SetupExportTest, ReadsTheSettingsOfTheResultsDirectoryAndOpensTheLogs) {
    std::ofstream(directory / "rillwy.ini") << "[Flow Core]\nSleepTime= 40\nOneAS= 0\n";
    std::strcpy(record->LogFileName, "test.log");
    std::strcpy(record->DebugFileName, "debug.txt");
    record->callerContext = 0xC0FFEE;
    record->errorCallbackMode = 0;
    record->presetErrorAnswer = 5;
    record->TrainingCount = 3;
    record->TrainingMethod = 2;
    record->trainingFrameLength = 128;
    FlowAddSetup(record.get());

    EXPECT_EQ(FlowOptions().SleepTime, 40u);
    EXPECT_FALSE(FlowOptions().OneAS);
    EXPECT_TRUE(TestLog().IsOpen());
    EXPECT_TRUE(MessageLog().IsOpen());
    EXPECT_TRUE(DebugLog().IsOpen());
    EXPECT_TRUE(std::filesystem::exists(directory / "test.log"));
    EXPECT_TRUE(std::filesystem::exists(directory / "MsgLog.txt"));
    EXPECT_TRUE(std::filesystem::exists(directory / "debug.txt"));
    EXPECT_EQ(ErrorRecord().callerContext, 0xC0FFEEu);
    EXPECT_EQ(StatusRecord().callerContext, 0xC0FFEEu);
    EXPECT_FALSE(AskAlways());
    EXPECT_EQ(PresetAnswer(), kAnswerIgnore);
    EXPECT_EQ(EngineLearningParameters().TrainingCount, 3u);
    EXPECT_EQ(EngineLearningParameters().TrainingMethod, 2u);
    EXPECT_EQ(EngineLearningParameters().frameLength, 128u);
    EXPECT_EQ(ApiReadyFlag().load(), kApiIdle);

    // FlowClear closes every log.
    FlowClear();
    EXPECT_FALSE(TestLog().IsOpen());
    EXPECT_FALSE(MessageLog().IsOpen());
    EXPECT_FALSE(DebugLog().IsOpen());
}

TEST_F(SetupExportTest, ReportMaskAndTheGroupRecordsFlagItWrites) {
    struct Case {
        int32_t overall, tx, rx;
        int32_t mask;
    };
    const Case cases[] = {{0, 0, 0, 0}, {1, 0, 0, 8}, {0, 2, 0, 16}, {0, 0, -1, 32}, {1, 1, 1, 56}};
    for (const Case& c : cases) {
        record->reportOverall = c.overall;
        record->reportTxPorts = c.tx;
        record->reportRxPorts = c.rx;
        record->reportGroupRecords = 0;
        record->errorCallbackMode = 1;
        record->presetErrorAnswer = -2;
        FlowAddSetup(record.get());
        EXPECT_EQ(Session().reportMask, c.mask);
        EXPECT_EQ(record->reportGroupRecords, c.mask != 0 ? 1 : 0);
        EXPECT_TRUE(AskAlways());
        EXPECT_EQ(PresetAnswer(), kAnswerAbort);
    }
}

TEST_F(SetupExportTest, WithoutResultsDirectoryEverythingIsInTheCurrentDirectory) {
    std::filesystem::current_path(directory);
    std::ofstream("rillwy.ini") << "[Flow Core]\nSleepTime= 41\nFlowWanDebug= 1\n";
    SetDirectory("");
    std::strcpy(record->LogFileName, "plain.log");
    FlowAddSetup(record.get());
    EXPECT_EQ(FlowOptions().SleepTime, 41u);
    EXPECT_TRUE(std::filesystem::exists(directory / "plain.log"));
    EXPECT_TRUE(std::filesystem::exists(directory / "MsgLog.txt"));
    // No debug file named, the WAN debug switch on: "WanDebug.txt" in the current directory.
    EXPECT_TRUE(std::filesystem::exists(directory / "WanDebug.txt"));
}

TEST_F(SetupExportTest, ADirectoryEndingInASeparatorGetsNoSecondOne) {
    std::ofstream(directory / "rillwy.ini") << "[Flow Core]\nSleepTime= 42\n";
    SetDirectory(directory.string() + "/");
    std::strcpy(record->LogFileName, "t.log");
    FlowAddSetup(record.get());
    EXPECT_EQ(FlowOptions().SleepTime, 42u);
    EXPECT_TRUE(std::filesystem::exists(directory / "t.log"));
}

TEST_F(SetupExportTest, PathsLongerThan260CharactersAreRefused) {
    // 249 characters, "/" and "rillwy.ini": 260 characters, still read.
    const std::string base = directory.string() + "/";
    std::string dir = base + std::string(249 - base.size(), 'd');
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/rillwy.ini") << "[Flow Core]\nSleepTime= 43\n";
    SetDirectory(dir);
    FlowAddSetup(record.get());
    EXPECT_EQ(FlowOptions().SleepTime, 43u);
    EXPECT_FALSE(Raised("Absolute path of configuration file is too long", kErrorOutOfRange));

    // One more: refused, and the settings are the defaults.
    dir.push_back('d');
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/rillwy.ini") << "[Flow Core]\nSleepTime= 44\n";
    SetDirectory(dir);
    std::strcpy(record->LogFileName, "0123456789a");
    std::strcpy(record->DebugFileName, "0123456789b");
    FlowAddSetup(record.get());
    EXPECT_EQ(FlowOptions().SleepTime, 100u);
    EXPECT_TRUE(Raised("Absolute path of configuration file is too long", kErrorOutOfRange));
    EXPECT_TRUE(Raised("Absolute path of log file is too long", kErrorOutOfRange));
    EXPECT_TRUE(Raised("Absolute path of debug file is too long", kErrorOutOfRange));
    EXPECT_FALSE(TestLog().IsOpen());
    EXPECT_FALSE(MessageLog().IsOpen());
    EXPECT_FALSE(DebugLog().IsOpen());
}

TEST_F(SetupExportTest, AnAbortAnswerEndsTheSetupWithTheStopReported) {
    const std::string dir = directory.string() + "/" + std::string(260, 'x');
    SetDirectory(dir.substr(0, sizeof(record->resultsDirectory) - 1));
    errorAnswers = {kAnswerAbort};
    EXPECT_EQ(FlowAddSetup(record.get()), -1);
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(ErrorTexts());
    EXPECT_EQ(errors[0].text, "Absolute path of configuration file is too long");
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back().text, "Test is stopped on error");
    EXPECT_EQ(ApiReadyFlag().load(), kApiIdle);
}

} // namespace
