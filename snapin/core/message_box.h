// The box types of the snap-in's messages through the host and the buttons they answer.
#pragma once

#include <cstdint>

namespace wickmere {

inline constexpr int32_t kBoxOk = 0;
inline constexpr int32_t kBoxError = 16;            // error icon, OK
inline constexpr int32_t kBoxYesNoQuestion = 36;    // question, Yes/No
inline constexpr int32_t kBoxExclamation = 48;      // exclamation, OK
inline constexpr int32_t kBoxAbortRetryIgnore = 50; // exclamation, Abort/Retry/Ignore
inline constexpr int32_t kBoxYesNoWarning = 52;     // exclamation, Yes/No
inline constexpr int32_t kBoxYesNoInformation = 68; // information, Yes/No

inline constexpr int32_t kAnswerOk = 1;
inline constexpr int32_t kAnswerAbort = 3;
inline constexpr int32_t kAnswerRetry = 4;
inline constexpr int32_t kAnswerYes = 6;
inline constexpr int32_t kAnswerNo = 7;

} // namespace wickmere
