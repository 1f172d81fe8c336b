#include "core/string_table.h"

#include <cstdarg>
#include <cstdio>
#include <map>
#include <mutex>

namespace wickmere {

namespace {

struct Table {
    std::mutex lock;
    std::map<int32_t, std::string> texts;
};

Table& table() {
    static Table t;
    return t;
}

} // namespace

void AddStrings(std::span<const StringEntry> entries) {
    Table& t = table();
    const std::lock_guard guard(t.lock);
    for (const StringEntry& e : entries) {
        t.texts.emplace(e.id, e.text);
    }
}

std::string LoadString(int32_t id) {
    Table& t = table();
    const std::lock_guard guard(t.lock);
    const auto it = t.texts.find(id);
    return it == t.texts.end() ? std::string() : it->second;
}

namespace detail {

std::string formatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int size = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text;
    if (size > 0) {
        text.resize(size_t(size) + 1);
        std::vsnprintf(text.data(), text.size(), format, again);
        text.resize(size_t(size));
    }
    va_end(again);
    return text;
}

} // namespace detail

} // namespace wickmere
