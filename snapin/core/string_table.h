// The snap-in's string table: texts by resource number, which each window adds for its own
// messages. `LoadFormattedString` takes a text as a printf format for its further arguments; a
// number the table lacks gives an empty text.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <type_traits>

namespace wickmere {

struct StringEntry {
    int32_t id;
    const char* text;
};

// Adds texts to the table; a number already there keeps its first text.
void AddStrings(std::span<const StringEntry> entries);
// The text of a number; empty when the table lacks it.
std::string LoadString(int32_t id);

namespace detail {

inline const char* formatArgument(const std::string& text) { return text.c_str(); }
template <class T>
requires std::is_arithmetic_v<T> || std::is_pointer_v<T> T formatArgument(T value) { return value; }

} // namespace detail

template <class... Args> std::string LoadFormattedString(int32_t id, const Args&... args) {
    const std::string format = LoadString(id);
    if (format.empty() || sizeof...(Args) == 0) {
        return format;
    }
    const int size = std::snprintf(nullptr, 0, format.c_str(), detail::formatArgument(args)...);
    if (size <= 0) {
        return {};
    }
    std::string text(size_t(size) + 1, '\0');
    std::snprintf(text.data(), text.size(), format.c_str(), detail::formatArgument(args)...);
    text.resize(size_t(size));
    return text;
}

} // namespace wickmere
