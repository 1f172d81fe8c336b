// Line-oriented reader of "key: value" text files grouped into records (the structure defaults
// file, and underneath every settings file). No file stays open between calls: each lookup opens
// the file read-only, reads it as text (CR LF taken as one line end, lines in pieces of at most
// 199 characters) and closes it, so an edited file is read afresh.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace qvtbx {

class RecordFile {
public:
    static constexpr std::size_t kMaxPath = 255;
    // Longest separator, value and line piece; a longer line reads as several lines.
    static constexpr std::size_t kMaxText = 199;

    // Tries to open `path` (cut to 255 characters): *opened is 1 and the whole file becomes the
    // selected record, or *opened is 0 and both bounds are 0. A null path does not open.
    RecordFile(const char* path, int32_t* opened);
    virtual ~RecordFile() = default;
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // Every character of the key separator splits a key from its value (default ":"). A line
    // that, trimmed, equals the record separator ends a record (default "": an empty line).
    // Both answer 1, or 0 for a null text (nothing changes); texts are cut to 199 characters.
    int32_t SetKeySeparator(const char* text);
    int32_t SetRecordSeparator(const char* text);

    // The value of the first line of the selected record whose key equals `key` (exactly):
    // 1 with the value, or 0 with an empty value (key absent, file gone, null key).
    int32_t GetValue(const char* key, std::string& value) const;

    // The same lookup over the lines that start in [start, end) (byte offsets of the file).
    int32_t GetValueBetween(int32_t start, int32_t end, const char* key, std::string& value) const;

    // Scores every record against the wanted key values (keys[i] wants values[i]) and selects
    // the best: 1 when one scored, else 0 with the earlier selection kept. Values compare from
    // their fourth character on; a record lacking a key keeps the score counted so far, a
    // differing value scores the record 0; the first of equal records wins.
    int32_t SelectRecord(const char* const* keys, const char* const* values, int32_t count);

    const std::string& Path() const { return path_; }
    int32_t RecordStart() const { return recordStart_; }
    int32_t RecordEnd() const { return recordEnd_; }

private:
    std::string path_;
    std::string keySeparator_ = ":";
    std::string recordSeparator_;
    int32_t recordStart_ = 0;
    int32_t recordEnd_ = 0;
};

// Text rules shared by the record and settings readers.
namespace record_text {

// Removes leading white space and trailing white space and bytes above 127.
void Trim(std::string& text);

// Splits a line at the first key-separator character (separator characters at the very start
// are skipped); key and value are trimmed. A line without a separator is a key with no value.
void SplitLine(const std::string& line, const std::string& separators, std::string& key,
               std::string& value);

// Reads a file as Windows text mode does: CR LF is one line end '\n'; a line comes in pieces of
// at most 199 characters (line end included). Positions are byte offsets of the file.
class LineReader {
public:
    explicit LineReader(const std::string& path);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    bool IsOpen() const { return file_ != nullptr; }
    bool Seek(int32_t offset);
    // Length of the file in bytes (the reader is left at the start); -1 when it cannot be had.
    int32_t Length();
    // Offset of the next unread byte; -1 on a file error.
    int32_t Tell() const;
    // The next line piece, line end included; false at the end of the file or on an error.
    bool ReadLine(std::string& line);

private:
    std::FILE* file_ = nullptr;
};

} // namespace record_text

} // namespace qvtbx
