#include "record.h"

#include "cardsvc/brannock.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace lspagent {
namespace {

std::atomic<bool> echoFailures{false};

} // namespace

void EchoFailuresToStderr(bool on) { echoFailures = on; }

void RecordAt(std::uint32_t cls, const char* unit, int line, const char* fmt, ...) {
    char pos[96];
    std::snprintf(pos, sizeof pos, "%s:%d", unit, line);
    va_list args;
    va_start(args, fmt);
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string text(n > 0 ? static_cast<std::size_t>(n) + 1 : 1, '\0');
    if (n > 0)
        std::vsnprintf(text.data(), text.size(), fmt, args);
    va_end(args);
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    set_last_error_msg(cls, pos, "%s", text.c_str());
    lib_debug_printf(cls, pos, "%s", text.c_str());
    if ((cls & kFailure) && echoFailures)
        std::fprintf(stderr, "%s: %s", pos, text.c_str());
}

FuncTrace::FuncTrace(const char* unit, const char* function) : unit_(unit) {
    func_enter(unit, function);
}
FuncTrace::~FuncTrace() { func_exit(unit_); }

} // namespace lspagent
