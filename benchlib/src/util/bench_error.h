// The error reporter through which every failed chassis call of the library is reported and
// answered, and the message path of the library's warnings and questions.
#pragma once

#include <cstdint>
#include <string_view>

namespace benchlib {

// Kinds of a message: a notice (OK), a yes-or-no question, an abort/retry/ignore question.
inline constexpr int32_t kMessageNotice = 0;
inline constexpr int32_t kMessageYesNo = 1;
inline constexpr int32_t kMessageQuestion = 2;

// Answers, with the meaning of message-box answers.
inline constexpr int32_t kAnswerOk = 1;
inline constexpr int32_t kAnswerAbort = 3;
inline constexpr int32_t kAnswerRetry = 4;
inline constexpr int32_t kAnswerIgnore = 5;
inline constexpr int32_t kAnswerYes = 6;
inline constexpr int32_t kAnswerNo = 7;
// The reporter's answer after an Abort, and while errors are suppressed.
inline constexpr int32_t kAnswerAborted = -100;

// The code under which a failed link is reported (not in the text table).
inline constexpr int32_t kLinkFailedCode = 20;

// Reports a failed call: `line` and `sourceUnit` name the place, `code` is the chassis
// library's result, `callText` the text of the call (or a plain message, may be empty), `kind`
// kMessageQuestion for Abort/Retry/Ignore and anything else for a notice. Returns 3, 4, 5, 1 or
// -100 (Abort answered by a box, or errors suppressed).
int32_t BenchReportError(int32_t line, std::string_view sourceUnit, int32_t code,
                         std::string_view callText, int32_t kind);

// The text of the reporter's table for `code`, or nullptr when the code has no row.
const char* BenchErrorText(int32_t code);

// The library's message path for its own warnings and questions: the message callback when the
// test has one, else a box titled "Error" (kind 0 OK, 1 Yes/No, 2 Abort/Retry/Ignore) owned by
// the owner window; with StopOnError 0 no box is shown and the answer is 1, 7 or 5. An Abort
// answer to a question stops the test (BenchRunStatus -100, BenchStopRequested set).
int32_t BenchAskUser(std::string_view text, int32_t kind);

// The process-wide flags of the reporter. Suppression: every report returns -100 at once.
// Show errors: the copy of StopOnError taken when a test object is built; code 20 sets it.
void BenchSetErrorsSuppressed(bool suppressed);
bool BenchErrorsSuppressed();
void BenchSetShowErrors(bool show);
bool BenchShowErrors();

} // namespace benchlib
