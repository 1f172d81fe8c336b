#include "msglink/log_file.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <ctime>

namespace qvtbx {
namespace {

// Bytes written per print of a dump: 998 digits stay inside a 1000-character working line.
constexpr int32_t kDumpPieceBytes = 499;

bool Wants(const LogFile& log, uint32_t level) { return log.IsOpen() && (log.Mask() & level) != 0; }

} // namespace

LogFile::~LogFile() { Close(); }

void LogFile::Open(const char* path, const char* mode) {
    if (path == nullptr || path[0] == '\0') {
        return;
    }
    std::lock_guard lock(mutex_);
    if (file_ != nullptr) {
        std::fclose(file_);
    }
    file_ = std::fopen(path, mode);
}

void LogFile::Close() {
    std::lock_guard lock(mutex_);
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

void LogFile::Flush() {
    std::lock_guard lock(mutex_);
    if (file_ != nullptr) {
        std::fflush(file_);
    }
}

void LogFile::SetMask(uint32_t mask) {
    std::lock_guard lock(mutex_);
    mask_ = mask;
}

void LogFile::SetTimeStamp(bool on) {
    std::lock_guard lock(mutex_);
    time_stamp_ = on;
}

void LogFile::WriteTimeStamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    std::lock_guard lock(mutex_);
    if (file_ != nullptr) {
        std::fprintf(file_, "%02d:%02d:%02d.%03d ", local.tm_hour, local.tm_min, local.tm_sec,
                     static_cast<int>(millis));
    }
}

void LogPrint(LogFile& log, uint32_t level, const char* format, ...) {
    std::lock_guard lock(log.LineMutex());
    if (!Wants(log, level)) {
        return;
    }
    if (log.TimeStamp()) {
        log.WriteTimeStamp();
    }
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(log.File(), format, arguments);
    va_end(arguments);
    log.Flush();
}

void LogHexDump(LogFile& log, uint32_t level, const uint8_t* bytes, int32_t length) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::lock_guard lock(log.LineMutex());
    log.SetTimeStamp(false);
    char text[2 * kDumpPieceBytes + 1];
    for (int32_t start = 0; start < length; start += kDumpPieceBytes) {
        const int32_t count = std::min(kDumpPieceBytes, length - start);
        for (int32_t i = 0; i < count; ++i) {
            text[2 * i] = kDigits[bytes[start + i] >> 4];
            text[2 * i + 1] = kDigits[bytes[start + i] & 0x0F];
        }
        text[2 * count] = '\0';
        LogPrint(log, level, "%s", text);
    }
    LogPrint(log, level, "\n");
    log.SetTimeStamp(true);
}

} // namespace qvtbx
