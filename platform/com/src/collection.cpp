/*
 * Compares collection keys without regard to ASCII case, so "Ab" equals "aB", while other bytes
 * must match exactly.
 */
#include "tbx/ck/collection.h"

#include <algorithm>

namespace tbx::ck::detail {

bool sameKey(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // The size test must come first, since std::equal reads as many characters of b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

} // namespace tbx::ck::detail
