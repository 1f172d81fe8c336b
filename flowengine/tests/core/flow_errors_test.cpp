// Errors, status and stop: what reaches the two callbacks, the answers of the error callback
// with and without the preset answer, the default callback's box, the stop reports and the
// texts of the chassis library's result codes.
#include "core_test_support.h"

#include "ui/core/prompt.h"

#include <cstring>

namespace {

using namespace RillwayApi;
using core_test::EngineCoreTest;

using StatusTest = EngineCoreTest;

TEST_F(StatusTest, WithoutCallbackAPostChangesNothingAndKeepsTheRecord) {
    SetStatusCallback(nullptr);
    PostStatusMessage(kStatusRunStart, "kept");
    EXPECT_EQ(StatusRecord().code, kStatusRunStart);
    EXPECT_STREQ(StatusRecord().text, "kept");
    EXPECT_FALSE(StopRequested());
}

TEST_F(StatusTest, APostReachesTheCallbackThenClearsAllButTheCallerContext) {
    int attachment = 0;
    SetCallerContext(0x1234'5678'9ABCull);
    SetStatusAttachment(&attachment);
    StatusRecord().number1 = 3;
    StatusRecord().number7 = 9;
    PostStatusMessage(kStatusIteration, "Iteration = 1");

    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0].code, kStatusIteration);
    EXPECT_EQ(statuses[0].number1, 3);
    EXPECT_EQ(statuses[0].text, "Iteration = 1");
    EXPECT_EQ(statuses[0].context, 0x1234'5678'9ABCull);
    EXPECT_EQ(statuses[0].attachment, &attachment);

    FlowStatusRecord cleared{};
    cleared.callerContext = 0x1234'5678'9ABCull;
    EXPECT_EQ(std::memcmp(&StatusRecord(), &cleared, sizeof cleared), 0);
    EXPECT_FALSE(StopRequested());
}

TEST_F(StatusTest, AnAnswerOfZeroOrLessRequestsAStopWithoutUnwinding) {
    for (int32_t answer : {0, -3}) {
        ApiReadyFlag().store(kApiBusy);
        statusAnswer = answer;
        EXPECT_NO_THROW(PostStatusMessage(kStatusText, "x"));
        EXPECT_TRUE(StopRequested()) << answer;
    }
}

TEST_F(StatusTest, StatusTextIsBoundedLoggedAndPostedAsProgress) {
    ASSERT_TRUE(MessageLog().Open((directory / "MsgLog.txt").string()));
    const std::string longText(1000, 'a');
    PostStatusText("%s", longText.c_str());
    PostStatusText("Step %d of %d", 2, 5);
    MessageLog().Close();

    ASSERT_EQ(statuses.size(), 2u);
    EXPECT_EQ(statuses[0].code, kStatusText);
    EXPECT_EQ(statuses[0].text, std::string(399, 'a'));
    EXPECT_EQ(statuses[1].text, "Step 2 of 5");
    EXPECT_EQ(ReadFile(directory / "MsgLog.txt"),
              "\r\n" + std::string(399, 'a') + "\r\n\r\nStep 2 of 5\r\n");
}

TEST_F(StatusTest, MessagesLongerThanTheRecordAreCut) {
    PostStatusMessage(kStatusText, std::string(700, 'b'));
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0].text, std::string(499, 'b'));
}

using RaiseTest = EngineCoreTest;

struct AnswerCase {
    const char* name;
    bool askAlways;
    int32_t preset;
    int32_t severity;
    int32_t callbackAnswer;
    bool callbackAsked;
    int32_t answer;
};

TEST_F(RaiseTest, TheAnswerComesFromTheCallbackOrThePresetBySeverityAndMode) {
    const AnswerCase cases[] = {
        {"ask always, warning", true, 1, kSeverityWarning, -1, true, -1},
        {"preset ignore, warning", false, 1, kSeverityWarning, -2, false, 1},
        {"preset ignore, severity 4", false, 1, kSeverityWarning4, -2, false, 1},
        {"preset, question", false, 1, kSeverityQuestion, -2, false, 1},
        {"preset, error asks", false, 1, kSeverityError, -1, true, -1},
        {"preset, severity 2 asks", false, -2, kSeverityError2, 1, true, 1},
        {"preset abort, warning", false, -2, kSeverityWarning, 1, false, -2},
        {"other preset is ignore", false, 7, kSeverityWarning, -2, false, 1},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        ApiReadyFlag().store(kApiBusy);
        SetAskAlways(c.askAlways);
        SetPresetAnswer(c.preset);
        errorAnswers = {c.callbackAnswer};
        EXPECT_EQ(RaiseFlowError("text", c.severity, kErrorWarning, false), c.answer);
        EXPECT_EQ(errors.size(), c.callbackAsked ? 1u : 0u);
        EXPECT_EQ(StopRequested(), c.answer == kAnswerAbort);
    }
    EXPECT_EQ(ErrorCount(), 8);
    ClearErrorCount();
    EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(RaiseTest, AbortThrowsOnlyWhenAskedAndIsLoggedInBothLogs) {
    ASSERT_TRUE(TestLog().Open((directory / "test.log").string()));
    ASSERT_TRUE(DebugLog().Open((directory / "debug.txt").string()));
    SetCallerContext(77);
    errorAnswers = {kAnswerAbort};
    EXPECT_EQ(RaiseFlowError("first", kSeverityError, kErrorInternal, false), kAnswerAbort);
    EXPECT_THROW(RaiseFlowError("second", kSeverityError, kErrorInternal, true), CStopOnError);
    errorAnswers = {kAnswerIgnore};
    std::ostringstream stream;
    stream << "Port: " << 3 << " does not exist";
    EXPECT_EQ(RaiseConfigError(stream), kAnswerIgnore);
    TestLog().Close();
    DebugLog().Close();

    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0].code, kErrorInternal);
    EXPECT_EQ(errors[0].severity, kSeverityError);
    EXPECT_EQ(errors[0].context, 77u);
    EXPECT_EQ(errors[2].code, kErrorConfiguration);
    EXPECT_EQ(errors[2].severity, kSeverityQuestion);
    EXPECT_EQ(errors[2].text, "Port: 3 does not exist");
    const std::string expected = "first\r\nTest aborted on error\r\nsecond\r\nTest aborted on "
                                 "error\r\nPort: 3 does not exist\r\n";
    EXPECT_EQ(ReadFile(directory / "test.log"), expected);
    EXPECT_EQ(ReadFile(directory / "debug.txt"), expected);
}

TEST_F(RaiseTest, TextsLongerThanTheRecordAreCutTo2047Characters) {
    RaiseFlowError(std::string(5000, 'e'), kSeverityError, kErrorInternal, false);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, std::string(2047, 'e'));
}

class DefaultCallbackTest : public EngineCoreTest {
protected:
    void TearDown() override {
        tbxui::installPrompts(nullptr);
        EngineCoreTest::TearDown();
    }
};

TEST_F(DefaultCallbackTest, ShowsAnErrorBoxAndMapsItsButtons) {
    struct Case {
        int32_t severity;
        int32_t button;
        uint32_t type;
        int32_t answer;
    };
    const Case cases[] = {
        {kSeverityError, tbxui::IDOK, tbxui::MB_OK, kAnswerAbort},
        {kSeverityWarning, tbxui::IDRETRY, tbxui::MB_ABORTRETRYIGNORE, kAnswerRetry},
        {kSeverityWarning, tbxui::IDIGNORE, tbxui::MB_ABORTRETRYIGNORE, kAnswerIgnore},
        {kSeverityQuestion, tbxui::IDABORT, tbxui::MB_ABORTRETRYIGNORE, kAnswerAbort},
        {kSeverityError2, tbxui::IDIGNORE, tbxui::MB_ABORTRETRYIGNORE, kAnswerIgnore},
    };
    tbxui::ScriptedPrompt prompt;
    tbxui::installPrompts(&prompt);
    for (const Case& c : cases) {
        prompt.answer(c.button);
    }
    for (const Case& c : cases) {
        FlowErrorRecord record{};
        record.severity = c.severity;
        std::strcpy(record.text, "Burst size cannot be zero");
        EXPECT_EQ(DefaultErrorCallback(&record), c.answer) << c.button;
    }
    ASSERT_EQ(prompt.asked.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(prompt.asked[i].text, "Burst size cannot be zero");
        EXPECT_EQ(prompt.asked[i].caption, "Error");
        EXPECT_EQ(prompt.asked[i].type, cases[i].type);
    }
}

TEST_F(DefaultCallbackTest, WithoutAPromptServiceItAbortsAndWritesTheTextToStandardError) {
    FlowErrorRecord record{};
    record.severity = kSeverityWarning;
    std::strcpy(record.text, "No Tarnbox connection is found");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(DefaultErrorCallback(&record), kAnswerAbort);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("No Tarnbox connection is found"),
              std::string::npos);
}

TEST_F(DefaultCallbackTest, IsTheInitialCallback) {
    ResetErrorAndStatusState();
    EXPECT_EQ(ErrorCallback(), &DefaultErrorCallback);
    EXPECT_TRUE(AskAlways());
    EXPECT_EQ(PresetAnswer(), kAnswerAbort);
    EXPECT_EQ(StatusCallback(), nullptr);
}

using StopReportTest = EngineCoreTest;

int g_stopped = 0;
void CountStop() { ++g_stopped; }

TEST_F(StopReportTest, EachStopPostsItsMessageLogsItAndStopsTheCurrentTest) {
    ASSERT_TRUE(TestLog().Open((directory / "test.log").string()));
    const StopCurrentTestHook engineHook = SetStopCurrentTestHook(CountStop);
    g_stopped = 0;
    try {
        throw CStopByUser();
    } catch (const CStop& stop) {
        stop.Report();
    }
    try {
        throw CStopOnError();
    } catch (const CStop& stop) {
        stop.Report();
    }
    SetStopCurrentTestHook(engineHook);
    TestLog().Close();

    ASSERT_EQ(statuses.size(), 2u);
    EXPECT_EQ(statuses[0].code, kStatusIteration);
    EXPECT_EQ(statuses[0].text, "Test is stopped by user");
    EXPECT_EQ(statuses[1].text, "Test is stopped on error");
    EXPECT_EQ(g_stopped, 2);
    EXPECT_EQ(ReadFile(directory / "test.log"),
              "Test is stopped by user\r\nTest is stopped on error\r\n");
}

TEST_F(StopReportTest, StopChecksThrowOnlyOnAStopRequest) {
    EXPECT_NO_THROW(ThrowIfStopRequested());
    RequestStop();
    EXPECT_THROW(ThrowIfStopRequested(), CStopByUser);
}

TEST(ChassisErrorTextTest, EveryRowAndTheFirstRowForUnknownCodes) {
    const std::pair<int32_t, const char*> rows[] = {
        {-1, "Tarnbox communication error."},
        {-2, "Tarnbox is not currently connected."},
        {-3, "Could not disconnect from the Tarnbox chassis."},
        {-4, "Incorrect Tarnbox mode for operation."},
        {-5, "Parameter out of range."},
        {-6, "Packet requested is not available."},
        {-7, "Tarnbox data is not in correct format."},
        {-8, "Tarnbox could not accept data."},
        {-9, "Packet not found."},
        {-10, "Function abort."},
        {-11, "Tarnbox hub is not initialized."},
        {-12, "Tarnbox hub is not present."},
        {-13, "Tarnbox card is an incorrect type for operation."},
        {-14, "Memory allocation error."},
        {-15, "Unsupported interleave."},
        {-16, "Tarnbox is already connected."},
        {-17, "Tarnbox Hub/Slot/Port is not available."},
        {-18, "Tarnbox Group Hub/Slot/Port error."},
        {-19, "Programming Library does not support reentrant calls."},
        {-20, "Timed out waiting for response from the Tarnbox."},
        {-21, "Could not connect to the Tarnbox chassis or card."},
        {-22, "A Tarnbox device or card is not ready."},
        {-24, "Invalid group command."},
        {-25, "Tarnbox card initialization failed."},
        {-26, "Failed to create Ethernet/Tarnbox socket connection."},
        {-27, "Ethernet/Tarnbox socket connection timeout."},
        {-28, "Command response error."},
        {-29, "CRC error."},
        {-30, "Invalid link port type."},
        {-31, "Invalid synchronization configuration."},
        {-98, "Serial port/Ethernet connection timeout."},
        // Not in the table: the first row's text.
        {-23, "Tarnbox communication error."},
        {-42, "Tarnbox communication error."},
        {0, "Tarnbox communication error."},
        {-500, "Tarnbox communication error."},
    };
    for (const auto& [code, text] : rows) {
        EXPECT_STREQ(ChassisErrorText(code), text) << code;
    }
}

} // namespace
