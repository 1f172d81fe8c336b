// Names copied into the fixed text fields of result rows.

#pragma once

#include <cstddef>
#include <cstring>

namespace RillwayApi {

// Copies a zero-terminated name into a row's text field; a longer name keeps as many leading
// characters as the field holds before its terminator.
template <size_t N> void CopyRowName(char (&field)[N], const char* name) {
    static_assert(N > 0);
    const size_t length = name != nullptr ? strnlen(name, N - 1) : 0;
    std::memcpy(field, name, length);
    field[length] = '\0';
}

} // namespace RillwayApi
