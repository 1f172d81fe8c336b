// Byte-string helpers shared by the profile engine and the settings store: names compare
// without regard to ASCII case, and blanks (space, tab, stray CR) are trimmed.
#pragma once

#include <cstddef>
#include <string_view>

namespace tbx::settings::detail {

constexpr char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

// The line end every written line gets.
inline constexpr std::string_view kLineEnd = "\r\n";

// FNV-1a over a name's bytes in lower case: names that differ in case alone hash alike.
constexpr std::size_t foldedHash(std::string_view name) {
    constexpr std::size_t kBasis = 14695981039346656037ULL;
    constexpr std::size_t kPrime = 1099511628211ULL;
    std::size_t hash = kBasis;
    for (const char c : name) {
        hash = (hash ^ static_cast<unsigned char>(asciiLower(c))) * kPrime;
    }
    return hash;
}

constexpr bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

constexpr std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && isBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// A C string ends at its first NUL: callers handing such text to the settings see it cut there.
constexpr std::string_view cutAtNul(std::string_view s) { return s.substr(0, s.find('\0')); }

} // namespace tbx::settings::detail
