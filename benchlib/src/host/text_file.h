// The library's report, log and index files. A file opened in text mode (a mode without "b")
// stores every line feed written as carriage return plus line feed and reads every carriage
// return plus line feed back as one line feed, so a "\r\n" line end written arrives on disk as
// CR CR LF. Numbers are formatted in the C locale.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace benchlib {

class BenchTextFile {
public:
    // Opens `path` with a C stream mode: "w", "a", "r" with optional "+", and "t" or "b"
    // ("wt", "a+", "r+", "rb"). Null when it cannot be opened.
    static std::unique_ptr<BenchTextFile> Open(const std::string& path, std::string_view mode);
    ~BenchTextFile();
    BenchTextFile(const BenchTextFile&) = delete;
    BenchTextFile& operator=(const BenchTextFile&) = delete;

    // Writes at the current position; false when not every byte was written.
    bool Write(std::string_view text);
    // Formats like printf (C locale) and writes the result.
    bool Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The file's size in bytes.
    int64_t Size();
    // Places the position `bytes` before the end.
    bool SeekFromEnd(int64_t bytes);
    // Reads from the current position to the end.
    std::string ReadAll();
    bool Close();

private:
    BenchTextFile(std::FILE* file, bool text) : file_(file), text_(text) {}
    std::FILE* file_;
    bool text_;
};

// Formats like printf in the C locale, whatever the process locale.
std::string BenchFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string BenchFormatV(const char* format, va_list args);

} // namespace benchlib
