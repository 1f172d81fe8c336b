// The command log of a link: every command sent, every reply received, the caller's comments
// and the library's version line, optionally prefixed by a time stamp, the link's name and the
// direction, appended to a text file and optionally mirrored to a window.
#include "base/result_codes.h"
#include "link/host_hooks.h"
#include "link/link_port.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace qvtbx {
namespace {

constexpr int32_t kFlagTexts = 0x1;
constexpr int32_t kFlagDirection = 0x2;
constexpr int32_t kFlagTimeStamp = 0x4;
constexpr int32_t kFlagAppend = 0x8;
constexpr int32_t kFlagNoLinkPrefix = 0x100;
constexpr int32_t kFlagAlwaysLinkPrefix = 0x200;
constexpr char kDefaultLogFile[] = "QVCMDS.LOG";
constexpr char kDirectionLetters[] = {'i', 'o', 'c', 'v'};

// Writes a text as a text-mode file would: every line feed becomes CR LF.
void WriteTextMode(std::FILE* file, const char* text) {
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '\n') {
            std::fputc('\r', file);
        }
        std::fputc(*p, file);
    }
}

std::string TimeStamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d ", local.tm_hour, local.tm_min,
                  local.tm_sec, static_cast<int>(millis));
    return text;
}

} // namespace

int32_t LinkPort::IsLogClassEnabled(int32_t log_class) const {
    if (log_flags_ == 0) {
        return 0;
    }
    if (log_class < kLogReceived || log_class > kLogVersion) {
        return 1;
    }
    return (log_flags_ & (0x10 << log_class)) == 0 ? 1 : 0;
}

int32_t LinkPort::SetCommandLog(int32_t flags, const char* file_name) {
    std::lock_guard lock(log_lock_);
    const int32_t previous = log_flags_;
    log_flags_ = flags;
    if (flags == 0) {
        return previous;
    }
    const char* name = (file_name != nullptr && file_name[0] != '\0') ? file_name : kDefaultLogFile;
    std::snprintf(log_file_.data(), log_file_.size(), "%s", name);
    const bool append =
        (flags & kFlagAppend) != 0 || session_.OtherLinkLogsTo(this, log_file_.data());
    std::FILE* file = std::fopen(log_file_.data(), append ? "ab" : "wb");
    if (file == nullptr) {
        return rc::kLogFileError;
    }
    std::fclose(file);
    return previous;
}

int32_t LinkPort::WriteLogPrefix(int32_t log_class, std::FILE* file) {
    if (kind_ != kKindSerial && kind_ != kKindTcp) {
        return 0;
    }
    std::string prefix;
    if ((log_flags_ & kFlagTimeStamp) != 0) {
        prefix += TimeStamp();
    }
    const bool several_links = session_.TotalLinks() > 1;
    if ((log_flags_ & kFlagAlwaysLinkPrefix) != 0 ||
        (several_links && (log_flags_ & kFlagNoLinkPrefix) == 0)) {
        char link_prefix[48];
        if (kind_ == kKindTcp) {
            std::snprintf(link_prefix, sizeof link_prefix, "(%s) ", host_name_.data());
        } else {
            std::snprintf(link_prefix, sizeof link_prefix, "(COM%d) ", com_port_ + 1);
        }
        prefix += link_prefix;
    }
    if ((log_flags_ & kFlagDirection) != 0) {
        const char letter = (log_class >= kLogReceived && log_class <= kLogVersion)
                                ? kDirectionLetters[log_class]
                                : '?';
        prefix += letter;
        prefix += ": ";
    }
    MirrorToWindow(prefix.c_str());
    if (!prefix.empty()) {
        WriteTextMode(file, prefix.c_str());
        std::fflush(file);
    }
    return static_cast<int32_t>(prefix.size());
}

int32_t LinkPort::WriteLog(int32_t log_class, const char* text) {
    std::lock_guard lock(log_lock_);
    if (IsLogClassEnabled(log_class) == 0) {
        return 0;
    }
    std::FILE* file = std::fopen(log_file_.data(), "ab");
    if (file == nullptr) {
        return rc::kLogFileError;
    }
    int32_t count = WriteLogPrefix(log_class, file);
    if ((log_flags_ & kFlagTexts) != 0) {
        MirrorToWindow(text);
        WriteTextMode(file, text);
        std::fflush(file);
        count += static_cast<int32_t>(std::strlen(text));
    }
    std::fclose(file);
    return count;
}

int32_t LinkPort::LogComment(const char* text) { return WriteLog(kLogComment, text); }

int32_t LinkPort::LogLibraryVersion() {
    if (IsLogClassEnabled(kLogVersion) == 0) {
        return 0;
    }
    const std::string line = std::string(kLibraryTitle) + " " + kLibraryVersion + "\n";
    return WriteLog(kLogVersion, line.c_str());
}

int32_t LinkPort::SetCommandWindow(int32_t window, int32_t message) {
    std::lock_guard lock(log_lock_);
    log_window_ = window;
    log_window_message_ = message;
    return 0;
}

// Called with the log lock held.
void LinkPort::MirrorToWindow(const char* text) {
    if (log_window_ == 0 || log_window_message_ == 0) {
        return;
    }
    if (InKeepAliveQuery()) {
        deferred_mirror_.emplace_back(text);
        return;
    }
    SendWindowMessage(log_window_, log_window_message_, 0, reinterpret_cast<uintptr_t>(text));
}

void LinkPort::DeliverDeferredMirror() {
    std::vector<std::string> texts;
    int32_t window = 0;
    int32_t message = 0;
    {
        std::lock_guard lock(log_lock_);
        texts.swap(deferred_mirror_);
        window = log_window_;
        message = log_window_message_;
    }
    for (const std::string& text : texts) {
        SendWindowMessage(window, message, 0, reinterpret_cast<uintptr_t>(text.c_str()));
    }
}

} // namespace qvtbx
