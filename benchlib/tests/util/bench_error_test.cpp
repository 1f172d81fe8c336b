// The error reporter: its text table, the answers by StopOnError, message callback and box, the
// link failure that is always shown, and the suppression that follows an Abort.
#include "bench_test_support.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using namespace benchlib;

class BenchErrorTest : public bench_test::LibraryTest {};

std::string g_last_message;
int32_t g_callback_answer = 0;
int32_t g_callback_calls = 0;

int32_t AnswerMessage(char* message) {
    g_last_message = message;
    ++g_callback_calls;
    return g_callback_answer;
}

TEST_F(BenchErrorTest, TableHasFortyRowsForThirtyNineCodes) {
    // -1 to -22, -24 to -37 (not -23), -98, -201 and -1002; -27 has two rows.
    std::set<int32_t> known;
    for (int32_t code = -1; code >= -1002; --code) {
        if (BenchErrorText(code) != nullptr) {
            known.insert(code);
        }
    }
    EXPECT_EQ(known.size(), 39u);
    EXPECT_EQ(known.count(-23), 0u);
    for (const int32_t code : {-1, -22, -24, -37, -98, -201, -1002}) {
        EXPECT_EQ(known.count(code), 1u) << code;
    }
    EXPECT_STREQ(BenchErrorText(-27), "Ethernet connection timeout.");
    EXPECT_STREQ(BenchErrorText(-30), "Invaild link port type.");
    EXPECT_EQ(BenchErrorText(0), nullptr);
}

TEST_F(BenchErrorTest, MessagesNameThePlaceOrTheUnknownCode) {
    BenchMessageCallback = AnswerMessage;
    g_callback_answer = kAnswerIgnore;
    EXPECT_EQ(BenchReportError(120, "crengin1", -27, "HTRun(HTRUN, 0, 1, 0)", kMessageQuestion),
              kAnswerIgnore);
    EXPECT_EQ(g_last_message, "Line: 120, Filename:crengin1, (Error code:-27), Ethernet connection "
                              "timeout.\nHTRun(HTRUN, 0, 1, 0)");
    BenchReportError(7, "x", -23, "", kMessageNotice);
    EXPECT_EQ(g_last_message, "QV10 unknown error: -23");
    // The buffer holds 511 characters.
    BenchReportError(7, "x", -23, std::string(600, 'a'), kMessageNotice);
    EXPECT_EQ(g_last_message.size(), 511u);
}

TEST_F(BenchErrorTest, WithoutStopOnErrorNothingIsShown) {
    EXPECT_EQ(BenchReportError(1, "u", -5, "call", kMessageQuestion), kAnswerIgnore);
    EXPECT_EQ(BenchReportError(1, "u", -5, "call", kMessageNotice), kAnswerOk);
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(BenchErrorTest, CallbackAnswersWhateverStopOnErrorSays) {
    BenchMessageCallback = AnswerMessage;
    g_callback_calls = 0;
    g_callback_answer = kAnswerAbort;
    EXPECT_EQ(BenchReportError(1, "u", -5, "call", kMessageQuestion), kAnswerAbort);
    EXPECT_EQ(g_callback_calls, 1);
    EXPECT_FALSE(BenchErrorsSuppressed()) << "the caller acts on a callback's Abort";
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(BenchErrorTest, StopOnErrorShowsBoxesTitledError) {
    BenchSetShowErrors(true);
    prompts.answer(tbxui::IDOK).answer(tbxui::IDRETRY);
    EXPECT_EQ(BenchReportError(1, "u", -5, "", kMessageNotice), kAnswerOk);
    EXPECT_EQ(BenchReportError(1, "u", -5, "", kMessageQuestion), kAnswerRetry);
    ASSERT_EQ(prompts.asked.size(), 2u);
    EXPECT_EQ(prompts.asked[0].caption, "Error");
    EXPECT_EQ(prompts.asked[0].type, tbxui::MB_OK | tbxui::MB_ICONSTOP);
    EXPECT_EQ(prompts.asked[1].type, tbxui::MB_ABORTRETRYIGNORE | tbxui::MB_ICONSTOP);
}

TEST_F(BenchErrorTest, LinkFailureIsShownEvenWithoutStopOnError) {
    prompts.answer(tbxui::IDIGNORE);
    EXPECT_EQ(BenchReportError(1, "u", kLinkFailedCode,
                               "Could not connect to the Tarnbox device.\n", kMessageQuestion),
              kAnswerIgnore);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text,
              "QV10 unknown error: 20\nCould not connect to the Tarnbox device.\n");
    EXPECT_TRUE(BenchShowErrors());
}

TEST_F(BenchErrorTest, AbortStopsTheTestAndSuppressesLaterReports) {
    BenchSetShowErrors(true);
    BenchRunStatus = 2;
    prompts.answer(tbxui::IDABORT);
    EXPECT_EQ(BenchReportError(1, "u", -5, "", kMessageQuestion), kAnswerAborted);
    EXPECT_EQ(BenchRunStatus, -100);
    EXPECT_EQ(BenchStopRequested, 1);
    EXPECT_EQ(BenchReportError(2, "u", -5, "", kMessageQuestion), kAnswerAborted);
    EXPECT_EQ(BenchReportError(3, "u", kLinkFailedCode, "", kMessageNotice), kAnswerAborted);
    EXPECT_EQ(prompts.asked.size(), 1u);
}

TEST_F(BenchErrorTest, MessagePathAnswersByKind) {
    EXPECT_EQ(BenchAskUser("w", kMessageNotice), kAnswerOk);
    EXPECT_EQ(BenchAskUser("q", kMessageYesNo), kAnswerNo);
    EXPECT_EQ(BenchAskUser("q", kMessageQuestion), kAnswerIgnore);
    EXPECT_TRUE(prompts.asked.empty());
    BenchSetShowErrors(true);
    prompts.answer(tbxui::IDYES).answer(tbxui::IDABORT);
    EXPECT_EQ(BenchAskUser("Continue?", kMessageYesNo), kAnswerYes);
    EXPECT_EQ(prompts.asked[0].type, tbxui::MB_YESNO | tbxui::MB_ICONSTOP);
    EXPECT_EQ(BenchAskUser("Failed setting ACTIVE MEDIA", kMessageQuestion), kAnswerAbort);
    EXPECT_EQ(BenchRunStatus, -100);
    EXPECT_EQ(BenchStopRequested, 1);
}

} // namespace
