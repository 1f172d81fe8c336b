// The engine's plain text logs: one small writer class and its four process-wide instances (the
// test log, the debug file, the message log and the ARP failure log). A writer without a file
// swallows every write, so every part of the engine may log unconditionally.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace RillwayApi {

class CTextLog {
public:
    // Number modes: decimal characters and numbers, hexadecimal ones; any other value prints
    // neither.
    static constexpr int32_t kHexadecimal = 0;
    static constexpr int32_t kDecimal = 1;

    CTextLog() = default;
    ~CTextLog();
    CTextLog(const CTextLog&) = delete;
    CTextLog& operator=(const CTextLog&) = delete;

    // Closes the current file, then opens path for writing when it is not empty. False when the
    // path is empty or cannot be opened.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return file_ != nullptr; }

    void SetNumberMode(int32_t mode) { numberMode_ = mode; }
    int32_t NumberMode() const { return numberMode_; }

    CTextLog& WriteText(std::string_view text);
    CTextLog& WriteChar(char character);
    CTextLog& WriteByte(uint8_t byte);
    CTextLog& WriteUnsigned(uint32_t value);
    CTextLog& WriteInt(int32_t value);
    CTextLog& WriteDouble(double value);         // "%f " with a trailing blank
    CTextLog& WriteU64(uint64_t value);          // decimal with a trailing blank
    CTextLog& WriteMac(const uint8_t* bytes);    // six bytes "%x:%x:%x:%x:%x:%x"
    CTextLog& WriteIPv4(const uint8_t* bytes);   // four bytes "%u.%u.%u.%u"
    CTextLog& WriteHex64(const uint8_t* bytes);  // 8 groups of 8 bytes
    CTextLog& WriteHex128(const uint8_t* bytes); // 16 groups of 8 bytes
    void Flush();

private:
    CTextLog& WriteHexGroups(const uint8_t* bytes, int groups);

    int32_t numberMode_ = kDecimal;
    std::FILE* file_ = nullptr;
};

// The four writers, alive for the whole life of the library.
CTextLog& TestLog();
CTextLog& DebugLog();
CTextLog& MessageLog();
CTextLog& ArpFailureLog();

// Closes the test log, the debug log, the message log and the ARP log (FlowClear).
void CloseEngineLogs();

// The logs a pre-test protocol keeps open over the runs of a test (the DHCP lease log): the
// protocol hands its log down once, and the test closes every one with its report.
void AddProtocolLog(CTextLog& log);
void CloseProtocolLogs();

// The collected lines of one address-resolution pass, written to the ARP failure log.
class ArpLog {
public:
    static ArpLog& Instance();

    void AddLine(std::string_view text);
    void Clear();
    // Opens the writer on "ArpLog.txt" in the results directory when it has no file (in the
    // current directory when the directory is empty); an open writer stays on its file.
    void Open(CTextLog& writer, std::string_view resultsDirectory);
    void Close(CTextLog& writer);

    const std::string& Text() const { return text_; }
    int32_t LineCount() const { return lineCount_; }
    bool IsOpen() const { return open_; }

private:
    ArpLog() = default;

    std::string text_;
    int32_t lineCount_ = 0;
    bool open_ = false;
};

// Engine paths: a directory joined with a file name by "/" (none after a trailing "/" or "\"),
// the name alone when the directory is empty.
std::string JoinEnginePath(std::string_view directory, std::string_view name);
// The longest path the engine accepts.
inline constexpr size_t kMaxEnginePath = 260;

} // namespace RillwayApi
