#include "catalogue/record_file.h"

#include <sys/stat.h>

#include <climits>
#include <cstring>
#include <utility>
#include <vector>

namespace qvtbx {

namespace record_text {

namespace {

// The C library's white-space test in the C locale: bytes above 127 are never white space.
bool IsSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

} // namespace

void Trim(std::string& text) {
    std::size_t first = 0;
    while (first < text.size() && IsSpace(static_cast<unsigned char>(text[first]))) {
        ++first;
    }
    std::size_t last = text.size();
    while (last > first) {
        const auto c = static_cast<unsigned char>(text[last - 1]);
        if (!IsSpace(c) && c <= 127) {
            break;
        }
        --last;
    }
    text = text.substr(first, last - first);
}

void SplitLine(const std::string& line, const std::string& separators, std::string& key,
               std::string& value) {
    const std::size_t begin = line.find_first_not_of(separators);
    if (begin == std::string::npos) {
        key.clear();
        value.clear();
        return;
    }
    const std::size_t split = line.find_first_of(separators, begin);
    if (split == std::string::npos) {
        key = line.substr(begin);
        value.clear();
    } else {
        key = line.substr(begin, split - begin);
        value = line.substr(split + 1);
    }
    Trim(key);
    Trim(value);
}

LineReader::LineReader(const std::string& path) {
    file_ = std::fopen(path.c_str(), "rb");
    struct stat status {};
    if (file_ != nullptr && (fstat(fileno(file_), &status) != 0 || S_ISDIR(status.st_mode))) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

LineReader::~LineReader() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

bool LineReader::Seek(int32_t offset) {
    return file_ != nullptr && std::fseek(file_, offset, SEEK_SET) == 0;
}

int32_t LineReader::Length() {
    if (file_ == nullptr || std::fseek(file_, 0, SEEK_END) != 0) {
        return -1;
    }
    const int32_t length = Tell();
    return Seek(0) ? length : -1;
}

int32_t LineReader::Tell() const {
    if (file_ == nullptr) {
        return -1;
    }
    const long position = std::ftell(file_);
    if (position < 0 || position > INT32_MAX) {
        return -1;
    }
    return static_cast<int32_t>(position);
}

bool LineReader::ReadLine(std::string& line) {
    line.clear();
    if (file_ == nullptr) {
        return false;
    }
    while (line.size() < RecordFile::kMaxText) {
        int c = std::fgetc(file_);
        if (c == EOF) {
            break;
        }
        if (c == '\r') {
            const int next = std::fgetc(file_);
            if (next == '\n') {
                c = '\n';
            } else if (next != EOF) {
                std::ungetc(next, file_);
            }
        }
        line.push_back(static_cast<char>(c));
        if (c == '\n') {
            break;
        }
    }
    return !line.empty();
}

} // namespace record_text

namespace {

std::string CutText(const char* text, std::size_t limit) {
    return std::string(text, strnlen(text, limit));
}

// Values compare from their fourth character on; three characters or fewer count as empty.
bool ValuesMatch(const std::string& found, const char* wanted) {
    const char* a = found.size() > 3 ? found.c_str() + 3 : "";
    const char* b = std::strlen(wanted) > 3 ? wanted + 3 : "";
    return std::strcmp(a, b) == 0;
}

struct KeyLine {
    std::string key;
    std::string value;
};

int32_t ScoreRecord(const std::vector<KeyLine>& lines, const char* const* keys,
                    const char* const* values, int32_t count) {
    int32_t score = 0;
    for (int32_t i = 0; i < count; ++i) {
        const KeyLine* match = nullptr;
        for (const KeyLine& line : lines) {
            if (line.key == keys[i]) {
                match = &line;
                break;
            }
        }
        if (match == nullptr) {
            return score;
        }
        if (!ValuesMatch(match->value, values[i])) {
            return 0;
        }
        ++score;
    }
    return score;
}

} // namespace

RecordFile::RecordFile(const char* path, int32_t* opened) {
    int32_t ok = 0;
    if (path != nullptr) {
        path_ = CutText(path, kMaxPath);
        record_text::LineReader reader(path_);
        const int32_t length = reader.Length();
        if (length >= 0) {
            ok = 1;
            recordEnd_ = length;
        }
    }
    if (opened != nullptr) {
        *opened = ok;
    }
}

int32_t RecordFile::SetKeySeparator(const char* text) {
    if (text == nullptr) {
        return 0;
    }
    keySeparator_ = CutText(text, kMaxText);
    return 1;
}

int32_t RecordFile::SetRecordSeparator(const char* text) {
    if (text == nullptr) {
        return 0;
    }
    recordSeparator_ = CutText(text, kMaxText);
    return 1;
}

int32_t RecordFile::GetValue(const char* key, std::string& value) const {
    return GetValueBetween(recordStart_, recordEnd_, key, value);
}

int32_t RecordFile::GetValueBetween(int32_t start, int32_t end, const char* key,
                                    std::string& value) const {
    value.clear();
    if (key == nullptr) {
        return 0;
    }
    record_text::LineReader reader(path_);
    if (!reader.Seek(start)) {
        return 0;
    }
    std::string line;
    std::string lineKey;
    std::string lineValue;
    while (true) {
        const int32_t position = reader.Tell();
        if (position < 0 || position >= end || !reader.ReadLine(line)) {
            return 0;
        }
        record_text::SplitLine(line, keySeparator_, lineKey, lineValue);
        if (lineKey == key) {
            value = std::move(lineValue);
            return 1;
        }
    }
}

int32_t RecordFile::SelectRecord(const char* const* keys, const char* const* values,
                                 int32_t count) {
    if (keys == nullptr || values == nullptr) {
        return 0;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (keys[i] == nullptr || values[i] == nullptr) {
            return 0;
        }
    }
    record_text::LineReader reader(path_);
    if (!reader.IsOpen()) {
        return 0;
    }
    int32_t bestScore = 0;
    int32_t bestStart = 0;
    int32_t bestEnd = 0;
    std::vector<KeyLine> lines;
    std::string line;
    int32_t start = 0;
    bool more = true;
    while (more) {
        lines.clear();
        while (true) {
            more = reader.ReadLine(line);
            if (!more) {
                break;
            }
            KeyLine entry;
            record_text::SplitLine(line, keySeparator_, entry.key, entry.value);
            lines.push_back(std::move(entry));
            std::string trimmed = line;
            record_text::Trim(trimmed);
            if (trimmed == recordSeparator_) {
                break;
            }
        }
        const int32_t end = reader.Tell();
        if (end < 0) {
            return 0;
        }
        const int32_t score = ScoreRecord(lines, keys, values, count);
        if (score > bestScore) {
            bestScore = score;
            bestStart = start;
            bestEnd = end;
        }
        start = end;
    }
    if (bestScore == 0) {
        return 0;
    }
    recordStart_ = bestStart;
    recordEnd_ = bestEnd;
    return 1;
}

} // namespace qvtbx
