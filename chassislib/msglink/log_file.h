// Leveled text logs of a message controller: each line carries one level bit, and a line is
// written only when its level is in the log's mask, behind a time of day and followed by a
// flush. Messages are written as upper-case hexadecimal on one line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <mutex>

namespace qvtbx {

// Levels of a log line; the text itself starts with the matching letter.
enum LogLevel : uint32_t {
    kLogDebug = 1,        // "d:" course of events
    kLogError = 2,        // "e:" failures
    kLogCommentLevel = 4, // "c:" the comment attached to a message
    kLogMessage = 8,      // "o:" / "i:" message bytes sent or received
    kLogStatistics = 16   // "s:" queue statistics
};

class LogFile {
public:
    LogFile() = default;
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Opens `path` with the C mode given ("w" truncates, "a" appends), closing an open file
    // first; a missing or empty path changes nothing. A failure leaves no file open.
    void Open(const char* path, const char* mode);
    void Close();
    void Flush();
    void SetMask(uint32_t mask);
    void SetTimeStamp(bool on);
    // Writes the local time of day as "HH:MM:SS.mmm ".
    void WriteTimeStamp();

    bool IsOpen() const { return file_ != nullptr; }
    uint32_t Mask() const { return mask_; }
    bool TimeStamp() const { return time_stamp_; }
    std::FILE* File() const { return file_; }

    // Held by a writer whose line takes several calls (a letter, then a hexadecimal dump), so
    // that another thread's line cannot come between them.
    std::recursive_mutex& LineMutex() { return mutex_; }

private:
    std::FILE* file_ = nullptr;
    uint32_t mask_ = 0xFFFFFFFFu;
    bool time_stamp_ = true;
    std::recursive_mutex mutex_;
};

// Writes the formatted text (printf rules; the text supplies its own line end) when `level` is
// in the log's mask and a file is open: time stamp (when on), text, flush.
void LogPrint(LogFile& log, uint32_t level, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Writes the bytes as two upper-case hexadecimal digits each, then a line end, with no time
// stamp inside the line; the time stamp is switched on again afterwards.
void LogHexDump(LogFile& log, uint32_t level, const uint8_t* bytes, int32_t length);

} // namespace qvtbx
