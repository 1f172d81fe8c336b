// The snap-in's string table: texts by resource number, which each window adds for its own
// messages. `LoadFormattedString` takes a text as a printf format for its further arguments; a
// number the table lacks gives an empty text.
#pragma once

#include <cstdint>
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

// printf of a table text (never of outside input) with the arguments that follow it.
std::string formatText(const char* format, ...);

inline const char* formatArgument(const std::string& text) { return text.c_str(); }
template <class T>
requires std::is_arithmetic_v<T> || std::is_pointer_v<T> T formatArgument(T value) { return value; }

} // namespace detail

template <class... Args> std::string LoadFormattedString(int32_t id, const Args&... args) {
    const std::string format = LoadString(id);
    return format.empty() ? format
                          : detail::formatText(format.c_str(), detail::formatArgument(args)...);
}

} // namespace wickmere
