#include "util/bench_error.h"

#include "host/text_file.h"
#include "util/bench_state.h"

#include "ui/core/prompt.h"

#include <array>
#include <string>

namespace benchlib {
namespace {

struct ErrorText {
    int32_t code;
    const char* text;
};

constexpr ErrorText kErrorTexts[] = {
#define BENCH_ERROR_TEXT(code, text) {code, text},
#include "util/bench_error_texts.def"
#undef BENCH_ERROR_TEXT
};
static_assert(std::size(kErrorTexts) == 40);

// The reporter's message buffer holds this many characters and its terminator.
constexpr size_t kMessageMax = 511;
constexpr char kBoxTitle[] = "Error";

bool g_suppressed = false;
bool g_show_errors = false;

// The callback receives the library's own buffer, valid during the call.
int32_t AskCallback(const std::string& message) {
    std::array<char, kMessageMax + 1> buffer{};
    message.copy(buffer.data(), kMessageMax);
    return BenchMessageCallback(buffer.data());
}

uint32_t BoxType(int32_t kind) {
    switch (kind) {
    case kMessageQuestion:
        return tbxui::MB_ABORTRETRYIGNORE | tbxui::MB_ICONSTOP;
    case kMessageYesNo:
        return tbxui::MB_YESNO | tbxui::MB_ICONSTOP;
    default:
        return tbxui::MB_OK | tbxui::MB_ICONSTOP;
    }
}

// The answer of a kind when nobody is asked.
int32_t UnaskedAnswer(int32_t kind) {
    switch (kind) {
    case kMessageQuestion:
        return kAnswerIgnore;
    case kMessageYesNo:
        return kAnswerNo;
    default:
        return kAnswerOk;
    }
}

void StopOnAbort() {
    BenchStopRequested = 1;
    BenchRunStatus = kAnswerAborted;
}

} // namespace

const char* BenchErrorText(int32_t code) {
    for (const ErrorText& row : kErrorTexts) {
        if (row.code == code) {
            return row.text;
        }
    }
    return nullptr;
}

void BenchSetErrorsSuppressed(bool suppressed) { g_suppressed = suppressed; }
bool BenchErrorsSuppressed() { return g_suppressed; }
void BenchSetShowErrors(bool show) { g_show_errors = show; }
bool BenchShowErrors() { return g_show_errors; }

int32_t BenchReportError(int32_t line, std::string_view sourceUnit, int32_t code,
                         std::string_view callText, int32_t kind) {
    if (g_suppressed) {
        return kAnswerAborted;
    }
    const std::string unit(sourceUnit);
    const char* text = BenchErrorText(code);
    std::string message = text != nullptr
                              ? BenchFormat("Line: %d, Filename:%s, (Error code:%d), %s", line,
                                            unit.c_str(), code, text)
                              : BenchFormat("QV10 unknown error: %d", code);
    if (!callText.empty()) {
        message += '\n';
        message += callText;
    }
    message.resize(std::min(message.size(), kMessageMax));
    if (code == kLinkFailedCode) {
        g_show_errors = true;
    }
    if (BenchMessageCallback != nullptr) {
        return AskCallback(message);
    }
    if (!g_show_errors) {
        return UnaskedAnswer(kind == kMessageQuestion ? kMessageQuestion : kMessageNotice);
    }
    if (kind != kMessageQuestion) {
        return tbxui::prompts().messageBox(message, kBoxTitle, BoxType(kMessageNotice));
    }
    const int32_t answer = tbxui::prompts().messageBox(message, kBoxTitle, BoxType(kind));
    if (answer == kAnswerAbort) {
        g_suppressed = true;
        StopOnAbort();
        return kAnswerAborted;
    }
    return answer;
}

int32_t BenchAskUser(std::string_view text, int32_t kind) {
    std::string message(text.substr(0, kMessageMax));
    int32_t answer = UnaskedAnswer(kind);
    if (BenchMessageCallback != nullptr) {
        answer = AskCallback(message);
    } else if (g_show_errors) {
        answer = tbxui::prompts().messageBox(message, kBoxTitle, BoxType(kind));
    }
    if (kind == kMessageQuestion && answer == kAnswerAbort) {
        StopOnAbort();
    }
    return answer;
}

} // namespace benchlib
