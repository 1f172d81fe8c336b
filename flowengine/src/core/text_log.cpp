#include "core/text_log.h"

#include <charconv>
#include <cinttypes>
#include <vector>

namespace RillwayApi {
namespace {

inline constexpr char kArpLogName[] = "ArpLog.txt";
inline constexpr int kMacBytes = 6;
inline constexpr int kHexGroupBytes = 8;
inline constexpr int kHex64Groups = 8;
inline constexpr int kHex128Groups = 16;
inline constexpr size_t kNumberTextSize = 64;
// Wide enough for the largest double in fixed notation.
inline constexpr size_t kDoubleTextSize = 400;

bool EndsWithSeparator(std::string_view directory) {
    return !directory.empty() && (directory.back() == '/' || directory.back() == '\\');
}

std::vector<CTextLog*>& ProtocolLogs() {
    static std::vector<CTextLog*> logs;
    return logs;
}

} // namespace

CTextLog::~CTextLog() { Close(); }

bool CTextLog::Open(const std::string& path) {
    Close();
    if (path.empty()) {
        return false;
    }
    file_ = std::fopen(path.c_str(), "wb");
    return file_ != nullptr;
}

void CTextLog::Close() {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

void CTextLog::Flush() {
    if (file_ != nullptr) {
        std::fflush(file_);
    }
}

// The logs are text files with the line ends of the platform the results are read on: every
// newline written becomes CR LF.
CTextLog& CTextLog::WriteText(std::string_view text) {
    if (file_ == nullptr) {
        return *this;
    }
    size_t start = 0;
    for (size_t newline = text.find('\n'); newline != std::string_view::npos;
         newline = text.find('\n', start)) {
        std::fwrite(text.data() + start, 1, newline - start, file_);
        std::fwrite("\r\n", 1, 2, file_);
        start = newline + 1;
    }
    std::fwrite(text.data() + start, 1, text.size() - start, file_);
    return *this;
}

namespace {
template <typename... Args> std::string Format(const char* format, Args... args) {
    char text[kNumberTextSize];
    const int length = std::snprintf(text, sizeof(text), format, args...);
    return std::string(text, length > 0 ? static_cast<size_t>(length) : 0);
}
} // namespace

CTextLog& CTextLog::WriteChar(char character) {
    if (numberMode_ == kDecimal) {
        return WriteText(std::string_view(&character, 1));
    }
    if (numberMode_ == kHexadecimal) {
        return WriteText(Format("%x", static_cast<int>(static_cast<signed char>(character))));
    }
    return *this;
}

CTextLog& CTextLog::WriteByte(uint8_t byte) {
    if (numberMode_ == kDecimal) {
        const char character = static_cast<char>(byte);
        return WriteText(std::string_view(&character, 1));
    }
    if (numberMode_ == kHexadecimal) {
        return WriteText(Format("%x", static_cast<unsigned>(byte)));
    }
    return *this;
}

CTextLog& CTextLog::WriteUnsigned(uint32_t value) {
    if (numberMode_ == kDecimal) {
        return WriteText(Format("%" PRIu32, value));
    }
    if (numberMode_ == kHexadecimal) {
        return WriteText(Format("%" PRIx32, value));
    }
    return *this;
}

CTextLog& CTextLog::WriteInt(int32_t value) {
    if (numberMode_ == kDecimal) {
        return WriteText(Format("%" PRId32, value));
    }
    if (numberMode_ == kHexadecimal) {
        return WriteText(Format("%" PRIx32, static_cast<uint32_t>(value)));
    }
    return *this;
}

// Six decimals and a blank, in the C locale whatever the process's locale is.
CTextLog& CTextLog::WriteDouble(double value) {
    char text[kDoubleTextSize];
    const auto result =
        std::to_chars(text, text + sizeof(text) - 1, value, std::chars_format::fixed, 6);
    *result.ptr = ' ';
    return WriteText(std::string_view(text, static_cast<size_t>(result.ptr + 1 - text)));
}

CTextLog& CTextLog::WriteU64(uint64_t value) { return WriteText(Format("%" PRIu64 " ", value)); }

CTextLog& CTextLog::WriteMac(const uint8_t* bytes) {
    std::string text;
    for (int i = 0; i < kMacBytes; ++i) {
        text += Format(i == 0 ? "%x" : ":%x", static_cast<unsigned>(bytes[i]));
    }
    return WriteText(text);
}

CTextLog& CTextLog::WriteIPv4(const uint8_t* bytes) {
    return WriteText(Format("%u.%u.%u.%u", static_cast<unsigned>(bytes[0]),
                            static_cast<unsigned>(bytes[1]), static_cast<unsigned>(bytes[2]),
                            static_cast<unsigned>(bytes[3])));
}

CTextLog& CTextLog::WriteHexGroups(const uint8_t* bytes, int groups) {
    std::string text;
    for (int group = 0; group < groups; ++group) {
        for (int i = 0; i < kHexGroupBytes; ++i) {
            text += Format(i == 0 ? "%x" : ":%x",
                           static_cast<unsigned>(bytes[group * kHexGroupBytes + i]));
        }
    }
    return WriteText(text);
}

CTextLog& CTextLog::WriteHex64(const uint8_t* bytes) { return WriteHexGroups(bytes, kHex64Groups); }

CTextLog& CTextLog::WriteHex128(const uint8_t* bytes) {
    return WriteHexGroups(bytes, kHex128Groups);
}

CTextLog& TestLog() {
    static CTextLog log;
    return log;
}

CTextLog& DebugLog() {
    static CTextLog log;
    return log;
}

CTextLog& MessageLog() {
    static CTextLog log;
    return log;
}

CTextLog& ArpFailureLog() {
    static CTextLog log;
    return log;
}

void AddProtocolLog(CTextLog& log) { ProtocolLogs().push_back(&log); }

void CloseProtocolLogs() {
    for (CTextLog* log : ProtocolLogs()) {
        log->Close();
    }
}

void CloseEngineLogs() {
    TestLog().Close();
    DebugLog().Close();
    MessageLog().Close();
    ArpFailureLog().Close();
}

ArpLog& ArpLog::Instance() {
    static ArpLog log;
    return log;
}

void ArpLog::AddLine(std::string_view text) {
    text_.append(text);
    text_.push_back('\n');
    ++lineCount_;
}

void ArpLog::Clear() {
    text_.clear();
    lineCount_ = 0;
}

void ArpLog::Open(CTextLog& writer, std::string_view resultsDirectory) {
    if (!writer.IsOpen()) {
        writer.Open(JoinEnginePath(resultsDirectory, kArpLogName));
        open_ = true;
    }
}

void ArpLog::Close(CTextLog& writer) {
    if (writer.IsOpen()) {
        writer.Close();
        open_ = false;
    }
}

std::string JoinEnginePath(std::string_view directory, std::string_view name) {
    std::string path(directory);
    if (!path.empty() && !EndsWithSeparator(directory)) {
        path.push_back('/');
    }
    path.append(name);
    return path;
}

} // namespace RillwayApi
