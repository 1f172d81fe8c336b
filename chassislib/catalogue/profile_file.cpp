#include "catalogue/profile_file.h"

#include "folders/user_folders.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace qvtbx {

namespace {

void UpperCase(std::string& text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
}

// Removes the leading and the trailing run of one character.
void TrimChar(char quote, std::string& text) {
    const std::size_t first = text.find_first_not_of(quote);
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    const std::size_t last = text.find_last_not_of(quote);
    text = text.substr(first, last - first + 1);
}

// strtol with the result held to 32 bits; false when the text does not start a number.
bool ParseInteger(const std::string& text, int base, int32_t& result) {
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(begin, &end, base);
    if (end == begin) {
        return false;
    }
    result = static_cast<int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
    return true;
}

} // namespace

std::string SystemDirectory() { return tbx::folders::SystemDirectory().string(); }

std::string InSystemDirectory(const std::string& name) {
    return tbx::folders::SystemFileForReading(name).string();
}

ProfileFile::ProfileFile(const char* name, int32_t* opened) {
    int32_t ok = 0;
    if (name != nullptr) {
        const std::string given(name, strnlen(name, kMaxPath));
        const std::string inSystem = InSystemDirectory(given).substr(0, kMaxPath);
        for (const std::string& candidate : {given, inSystem}) {
            if (candidate.empty()) {
                continue;
            }
            auto file = std::make_unique<RecordFile>(candidate.c_str(), &ok);
            if (ok != 0) {
                file->SetKeySeparator("=");
                file->SetRecordSeparator("[");
                file_ = std::move(file);
                path_ = candidate;
                break;
            }
        }
    }
    if (opened != nullptr) {
        *opened = ok;
    }
}

void ProfileFile::Close() { file_.reset(); }

bool ProfileFile::FindValue(const char* section, const char* key, std::string& value) const {
    if (file_ == nullptr || section == nullptr || key == nullptr) {
        return false;
    }
    std::string wanted = section;
    record_text::Trim(wanted);
    UpperCase(wanted);

    record_text::LineReader reader(file_->Path());
    if (!reader.IsOpen()) {
        return false;
    }
    int32_t start = -1;
    int32_t end = -1;
    std::string line;
    while (true) {
        const int32_t position = reader.Tell();
        if (!reader.ReadLine(line)) {
            end = position;
            break;
        }
        if (start >= 0) {
            if (line.find('[') != std::string::npos) {
                end = position;
                break;
            }
            continue;
        }
        record_text::Trim(line);
        if (line.empty() || line[0] != '[') {
            continue; // also skips comment lines
        }
        std::erase(line, '[');
        std::erase(line, ']');
        UpperCase(line);
        if (line == wanted) {
            start = reader.Tell();
        }
    }
    if (start < 0 || end < 0 || file_->GetValueBetween(start, end, key, value) == 0) {
        return false;
    }
    const std::size_t comment = value.find(';');
    if (comment != std::string::npos) {
        value.resize(comment);
        record_text::Trim(value);
    }
    return true;
}

int32_t ProfileFile::GetNumber(const char* section, const char* key, int32_t fallback,
                               int base) const {
    std::string value;
    int32_t result = fallback;
    if (FindValue(section, key, value) && ParseInteger(value, base, result)) {
        return result;
    }
    return fallback;
}

int32_t ProfileFile::GetInt(const char* section, const char* key, int32_t fallback) const {
    return GetNumber(section, key, fallback, 0);
}

int32_t ProfileFile::GetLong(const char* section, const char* key, int32_t fallback) const {
    return GetNumber(section, key, fallback, 10);
}

std::string ProfileFile::GetString(const char* section, const char* key,
                                   const std::string& fallback) const {
    std::string value;
    if (!FindValue(section, key, value)) {
        return fallback;
    }
    if (!value.empty() && value[0] == '"') {
        TrimChar('"', value);
    } else if (!value.empty() && value[0] == '\'') {
        TrimChar('\'', value);
    }
    return value;
}

int32_t ProfileFile::GetString(const char* section, const char* key, const char* fallback,
                               char* out, int32_t size) const {
    if (out == nullptr || size <= 0) {
        return 0;
    }
    const std::string value = GetString(section, key, fallback == nullptr ? "" : fallback);
    const std::size_t length =
        std::min(std::strlen(value.c_str()), static_cast<std::size_t>(size - 1));
    std::memcpy(out, value.data(), length);
    out[length] = '\0';
    return static_cast<int32_t>(length);
}

} // namespace qvtbx
