// The error record, the error callback and its answers, the stop exceptions and the reports of
// failed chassis calls.
#include "core/flow_errors.h"

#include "api/error_exports.h"
#include "core/text_log.h"
#include "ui/core/prompt.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

namespace RillwayApi {
namespace {

inline constexpr int32_t kInitialPresetAnswer = kAnswerAbort;
inline constexpr char kErrorBoxTitle[] = "Error";
inline constexpr char kAbortedOnError[] = "Test aborted on error\n";
inline constexpr char kStoppedOnError[] = "Test is stopped on error";
inline constexpr char kStoppedByUser[] = "Test is stopped by user";
// The command text of a queued error: the bytes that follow the description.
inline constexpr size_t kCommandTextOffset = offsetof(BKErrorReportEntry, card_description);
inline constexpr size_t kCommandTextSize = sizeof(BKErrorReportEntry) - kCommandTextOffset;
inline constexpr size_t kMaxQueuedErrors = 100;

struct ErrorState {
    FlowErrorRecord record{};
    FlowErrorCallback callback = DefaultErrorCallback;
    bool askAlways = true;
    int32_t presetAnswer = kInitialPresetAnswer;
    int32_t count = 0;
    StopCurrentTestHook stopCurrentTest = nullptr;
};

ErrorState& State() {
    static ErrorState state;
    return state;
}

template <size_t N> void CopyBounded(char (&target)[N], std::string_view text) {
    const size_t length = std::min(text.size(), N - 1);
    std::memcpy(target, text.data(), length);
    target[length] = '\0';
}

// A text field of fixed size that may lack its terminating zero.
std::string_view FixedText(const char* field, size_t size) { return {field, strnlen(field, size)}; }

} // namespace

FlowErrorRecord& ErrorRecord() { return State().record; }

void SetErrorCallback(FlowErrorCallback callback) { State().callback = callback; }

FlowErrorCallback ErrorCallback() { return State().callback; }

void SetAskAlways(bool askAlways) { State().askAlways = askAlways; }

bool AskAlways() { return State().askAlways; }

void SetPresetAnswer(int32_t answer) {
    State().presetAnswer = answer == kAnswerAbort ? kAnswerAbort : kAnswerIgnore;
}

int32_t PresetAnswer() { return State().presetAnswer; }

int32_t ErrorCount() { return State().count; }

void ClearErrorCount() { State().count = 0; }

void SetCallerContext(uintptr_t context) {
    State().record.callerContext = context;
    StatusRecord().callerContext = context;
}

StopCurrentTestHook SetStopCurrentTestHook(StopCurrentTestHook hook) {
    return std::exchange(State().stopCurrentTest, hook);
}

namespace detail {
void ResetErrorState() {
    const StopCurrentTestHook hook = State().stopCurrentTest;
    State() = ErrorState{};
    State().stopCurrentTest = hook;
}
} // namespace detail

void ResetErrorAndStatusState() {
    detail::ResetErrorState();
    detail::ResetStatusState();
}

int32_t AskErrorCallback() {
    ErrorState& state = State();
    int32_t answer = state.presetAnswer;
    if (state.askAlways || state.record.severity < kFirstPresetSeverity) {
        answer = state.callback != nullptr ? state.callback(&state.record) : kAnswerAbort;
    }
    if (answer == kAnswerAbort) {
        RequestStop();
    }
    return answer;
}

int32_t RaiseFlowError(std::string_view text, int32_t severity, int32_t code, bool throwOnAbort) {
    ErrorState& state = State();
    ++state.count;
    TestLog().WriteText(text).WriteText("\n");
    DebugLog().WriteText(text).WriteText("\n");
    CopyBounded(state.record.text, text);
    state.record.code = code;
    state.record.severity = severity;
    const int32_t answer = AskErrorCallback();
    if (answer == kAnswerAbort) {
        DebugLog().WriteText(kAbortedOnError);
        TestLog().WriteText(kAbortedOnError);
        if (throwOnAbort) {
            throw CStopOnError();
        }
    }
    return answer;
}

int32_t RaiseStreamError(const std::ostringstream& text, int32_t severity, int32_t code) {
    return RaiseFlowError(text.str(), severity, code, true);
}

void RaiseStreamErrorNoResult(const std::ostringstream& text, int32_t severity, int32_t code) {
    RaiseFlowError(text.str(), severity, code, true);
}

int32_t RaiseConfigError(const std::ostringstream& text) {
    return RaiseStreamError(text, kSeverityQuestion, kErrorConfiguration);
}

int32_t DefaultErrorCallback(FlowErrorRecord* record) {
    const std::string_view text = FixedText(record->text, sizeof(record->text));
    tbxui::IPromptService& service = tbxui::prompts();
    if (dynamic_cast<tbxui::PolicyPrompt*>(&service) != nullptr) {
        // No prompt service installed: nobody to ask.
        std::fprintf(stderr, "%s: %.*s\n", kErrorBoxTitle, static_cast<int>(text.size()),
                     text.data());
        return kAnswerAbort;
    }
    const uint32_t type =
        record->severity == kSeverityError ? tbxui::MB_OK : tbxui::MB_ABORTRETRYIGNORE;
    switch (service.messageBox(text, kErrorBoxTitle, type)) {
    case tbxui::IDRETRY:
        return kAnswerRetry;
    case tbxui::IDIGNORE:
        return kAnswerIgnore;
    default:
        return kAnswerAbort;
    }
}

void DumpChassisErrorLog() {
    auto report = std::make_unique<BKErrorReport>(); // value-initialised: count 0
    BKReportError(report.get());
    const size_t count = std::min<size_t>(report->count, kMaxQueuedErrors);
    for (size_t i = 0; i < count; ++i) {
        const BKErrorReportEntry& entry = report->entries[i];
        char command[kCommandTextSize];
        std::memcpy(command, reinterpret_cast<const char*>(&entry) + kCommandTextOffset,
                    sizeof(command));
        std::ostringstream text;
        text << "Error Code : " << entry.error_code << " Hot/Slot/Port : " << entry.hub << "/"
             << entry.slot << "/" << entry.port << "\n"
             << "Description : " << FixedText(entry.description, sizeof(entry.description)) << "\n"
             << "Command : " << FixedText(command, sizeof(command)) << "\n";
        RaiseStreamError(text, kSeverityWarning, kErrorWarning);
    }
}

namespace {
// A fixed-width text field up to its terminator.
template <size_t N> std::string_view FieldText(const char (&field)[N]) {
    return {field, strnlen(field, N)};
}

// The chassis's own error of a call that failed by it, when the library has it.
std::optional<std::string> ChassisOwnError(int32_t result) {
    std::ostringstream text;
    if (result == kCardErrorReply || result == kControllerErrorReply) {
        BKLastErrorEntry last{};
        if (BKGetLastError(&last) <= 0) {
            return std::nullopt;
        }
        text << FieldText(last.text) << " (chassis error " << last.code << ")";
        return text.str();
    }
    BKErrorReportEntry first{};
    if (result != kChassisErrorPending || BKReportFirstError(&first) != 1) {
        return std::nullopt;
    }
    text << FieldText(first.description) << " (chassis error " << first.error_code << " of "
         << FieldText(first.card_description) << " on Hub/Slot/Port " << first.hub << "/"
         << first.slot << "/" << first.port << ")";
    return text.str();
}
} // namespace

std::string ChassisCallFailureText(const char* callText, int32_t result) {
    const std::optional<std::string> own = ChassisOwnError(result);
    return std::string("Function Name: ") + callText +
           ", \n Error: " + (own ? *own : std::string(ChassisErrorText(result)));
}

namespace detail {
bool ReportFailedChassisCall(const char* callText, int32_t result) {
    const int32_t answer = RaiseFlowError(ChassisCallFailureText(callText, result), kSeverityError,
                                          kErrorChassisCall, true);
    if (result == kChassisErrorPending) {
        DumpChassisErrorLog();
    }
    return answer == kAnswerIgnore;
}

bool RetryFailedChassisCall(const char* callText, int32_t result) {
    const int32_t answer = RaiseFlowError(ChassisCallFailureText(callText, result), kSeverityError,
                                          kErrorChassisCall, false);
    if (result == kChassisErrorPending) {
        DumpChassisErrorLog();
    }
    return answer == kAnswerRetry;
}
} // namespace detail

void CStop::Report(std::string_view message) {
    BKWaitForResponse();
    PostStatusMessage(kStatusIteration, message);
    TestLog().WriteText(message).WriteText("\n");
    if (State().stopCurrentTest != nullptr) {
        State().stopCurrentTest();
    }
}

void CStopOnError::Report() const { CStop::Report(kStoppedOnError); }

void CStopByUser::Report() const { CStop::Report(kStoppedByUser); }

} // namespace RillwayApi
