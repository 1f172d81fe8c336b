#include "host/text_file.h"

#include <clocale>
#include <cstdarg>
#include <locale.h>

namespace benchlib {
namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';

// The C locale for the duration of a formatting call.
class CLocaleScope {
public:
    CLocaleScope() {
        static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", nullptr);
        previous_ = c_locale != nullptr ? uselocale(c_locale) : nullptr;
    }
    ~CLocaleScope() {
        if (previous_ != nullptr) {
            uselocale(previous_);
        }
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t previous_;
};

} // namespace

std::string BenchFormatV(const char* format, va_list args) {
    CLocaleScope c_locale;
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0) {
        return {};
    }
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<size_t>(length));
    return text;
}

std::string BenchFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = BenchFormatV(format, args);
    va_end(args);
    return text;
}

std::unique_ptr<BenchTextFile> BenchTextFile::Open(const std::string& path, std::string_view mode) {
    std::string stream_mode;
    bool text = true;
    for (const char c : mode) {
        if (c == 'b') {
            text = false;
        } else if (c != 't') {
            stream_mode += c;
        }
    }
    stream_mode += 'b'; // the translation is ours
    std::FILE* file = std::fopen(path.c_str(), stream_mode.c_str());
    if (file == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<BenchTextFile>(new BenchTextFile(file, text));
}

BenchTextFile::~BenchTextFile() { Close(); }

bool BenchTextFile::Close() {
    if (file_ == nullptr) {
        return true;
    }
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return closed;
}

bool BenchTextFile::Write(std::string_view text) {
    if (!text_) {
        return std::fwrite(text.data(), 1, text.size(), file_) == text.size();
    }
    std::string stored;
    stored.reserve(text.size() + text.size() / 8);
    for (const char c : text) {
        if (c == kLineFeed) {
            stored += kCarriageReturn;
        }
        stored += c;
    }
    // A file opened for update must be positioned between a read and a write.
    std::fseek(file_, 0, SEEK_CUR);
    return std::fwrite(stored.data(), 1, stored.size(), file_) == stored.size();
}

bool BenchTextFile::Printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = BenchFormatV(format, args);
    va_end(args);
    return Write(text);
}

int64_t BenchTextFile::Size() {
    const long position = std::ftell(file_);
    std::fseek(file_, 0, SEEK_END);
    const long size = std::ftell(file_);
    std::fseek(file_, position, SEEK_SET);
    return size;
}

bool BenchTextFile::SeekFromEnd(int64_t bytes) {
    return std::fseek(file_, static_cast<long>(-bytes), SEEK_END) == 0;
}

std::string BenchTextFile::ReadAll() {
    std::fseek(file_, 0, SEEK_CUR);
    std::string raw;
    char block[4096];
    for (size_t got; (got = std::fread(block, 1, sizeof block, file_)) > 0;) {
        raw.append(block, got);
    }
    if (!text_) {
        return raw;
    }
    std::string text;
    text.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == kCarriageReturn && i + 1 < raw.size() && raw[i + 1] == kLineFeed) {
            continue;
        }
        text += raw[i];
    }
    return text;
}

} // namespace benchlib
