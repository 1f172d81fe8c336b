// The one single-byte code page every stored text uses (Windows-1252): bytes below 0x80 and
// from 0xA0 up are the same code points; 0x80-0x9F carry the euro sign, curly quotes, dashes and
// a few letters, and the five bytes that code page leaves free keep their own code points, so
// every byte survives a round trip. A character outside the code page becomes '?'.
#pragma once

#include <array>
#include <cstdint>

namespace tbxui {

inline constexpr std::array<char16_t, 32> kCodePageHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char16_t codePageToUnicode(uint8_t byte) {
    return byte >= 0x80 && byte < 0xA0 ? kCodePageHighControls[byte - 0x80] : char16_t(byte);
}

constexpr uint8_t unicodeToCodePage(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return uint8_t(c);
    }
    for (uint8_t i = 0; i < kCodePageHighControls.size(); ++i) {
        if (kCodePageHighControls[i] == c) {
            return uint8_t(0x80 + i);
        }
    }
    return '?';
}

} // namespace tbxui
