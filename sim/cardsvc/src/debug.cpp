// Debug output by class, last-error record, function tracing and the stack console.
#include "cardsvc/brannock.h"
#include "cardsvc/observe.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace {

constexpr uint32_t kLibraryInfoClass = 0x1; // the libraries' own lines, function trace included

struct DebugState {
    std::mutex mutex;
    uint32_t mask = 0;
    FILE* out = nullptr; // nullptr: standard error
    uint32_t errorFilter = 0;
    std::string lastError;
    std::string tag;
    bool printStack = false;
    cardsvc::DebugObserver observer;
};

DebugState& State() {
    static DebugState state;
    return state;
}

std::string Format(const char* fmt, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n < 0)
        return {};
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), fmt, args);
    text.resize(static_cast<std::size_t>(n));
    return text;
}

void WriteLine(DebugState& s, const char* pos, const std::string& text) {
    FILE* out = s.out ? s.out : stderr;
    if (pos && *pos)
        std::fprintf(out, "%s: %s", pos, text.c_str());
    else
        std::fputs(text.c_str(), out);
    std::fflush(out);
}

} // namespace

namespace cardsvc {
void SetDebugObserver(DebugObserver observer) {
    std::lock_guard lock(State().mutex);
    State().observer = std::move(observer);
}
} // namespace cardsvc

extern "C" {

int lib_debug_flags_set(uint32_t mask) {
    std::lock_guard lock(State().mutex);
    State().mask = mask;
    return 0;
}

int lib_debug_file_setup(const char* file) {
    if (!file)
        return -1;
    FILE* f = std::fopen(file, "w");
    if (!f)
        return -1;
    std::lock_guard lock(State().mutex);
    if (State().out)
        std::fclose(State().out);
    State().out = f;
    return 0;
}

int lib_debug_printf(uint32_t cls, const char* pos, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string text = Format(fmt, args);
    va_end(args);
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.observer)
        s.observer(cls, text);
    if (cls & s.mask)
        WriteLine(s, pos, text);
    return 0;
}

int lib_debug_hexdump(uint32_t cls, const char* title, const void* bytes, uint32_t len) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (!(cls & s.mask) || !bytes)
        return 0;
    std::string text = std::string(title ? title : "") + "\n";
    const auto* p = static_cast<const uint8_t*>(bytes);
    char hex[4];
    for (uint32_t i = 0; i < len; ++i) {
        std::snprintf(hex, sizeof hex, "%02x", p[i]);
        text += hex;
        text += (i % 16 == 15 || i + 1 == len) ? '\n' : ' ';
    }
    WriteLine(s, nullptr, text);
    return 0;
}

int set_last_error_msg(uint32_t cls, const char* pos, const char* fmt, ...) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (!(cls & s.errorFilter))
        return 0;
    va_list args;
    va_start(args, fmt);
    std::string text = Format(fmt, args);
    va_end(args);
    s.lastError = (pos && *pos) ? std::string(pos) + ": " + text : text;
    return 0;
}

int set_last_error_filter(uint32_t classes) {
    std::lock_guard lock(State().mutex);
    State().errorFilter = classes;
    return 0;
}

int get_last_error_msg(char* out, uint32_t out_len) {
    if (!out || out_len == 0)
        return -1;
    std::lock_guard lock(State().mutex);
    std::snprintf(out, out_len, "%s", State().lastError.c_str());
    return 0;
}

int set_func_tag(const char* tag) {
    std::lock_guard lock(State().mutex);
    State().tag = tag ? tag : "";
    return 0;
}

int func_enter(const char* unit, const char* function) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.mask & kLibraryInfoClass)
        WriteLine(s, nullptr,
                  s.tag + " enter " + (unit ? unit : "") + ":" + (function ? function : "") + "\n");
    return 0;
}

int func_exit(const char* unit) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.mask & kLibraryInfoClass)
        WriteLine(s, nullptr, s.tag + " exit " + (unit ? unit : "") + "\n");
    return 0;
}

int enable_print_stack(void) {
    std::lock_guard lock(State().mutex);
    State().printStack = true;
    return 0;
}

int print_protocol_stack(const char* fmt, ...) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.printStack)
        return 0;
    va_list args;
    va_start(args, fmt);
    std::string text = Format(fmt, args);
    va_end(args);
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
    return 0;
}

} // extern "C"
