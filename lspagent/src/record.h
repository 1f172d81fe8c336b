// Recording of failures and progress: every line goes to the card services' last-error record
// and to their debug output, with the source unit and line as its position.
#pragma once

#include <cstdint>

namespace lspagent {

inline constexpr std::uint32_t kDetail = 0x2;
inline constexpr std::uint32_t kMsgIn = 0x800;
inline constexpr std::uint32_t kReplyOut = 0x2000;
inline constexpr std::uint32_t kTeardown = 0x4000;
inline constexpr std::uint32_t kFailure = 0x40000;

void RecordAt(std::uint32_t cls, const char* unit, int line, const char* fmt, ...)
    __attribute__((format(printf, 4, 5)));

// While on, failure records also go to standard error, whatever the debug mask: start-up turns
// it on so that a daemon that cannot start always says why.
void EchoFailuresToStderr(bool on);

// Brackets a function with the card services' function trace.
class FuncTrace {
public:
    FuncTrace(const char* unit, const char* function);
    ~FuncTrace();
    FuncTrace(const FuncTrace&) = delete;
    FuncTrace& operator=(const FuncTrace&) = delete;

private:
    const char* unit_;
};

} // namespace lspagent

// Each source file names its unit as kUnit.
#define LSP_RECORD(cls, ...) ::lspagent::RecordAt((cls), kUnit, __LINE__, __VA_ARGS__)
#define LSP_TRACE() ::lspagent::FuncTrace lspTrace_(kUnit, __func__)
