#include "networks/ipv4_address_text.h"

#include <array>
#include <cctype>

namespace wickmere {

namespace {

constexpr int kOctets = 4;
constexpr int kByteBits = 8;
constexpr uint32_t kByteMask = 0xFF;
constexpr uint32_t kDecimalBase = 10;

// A decimal part as the standard conversion reads it: leading blanks, a sign, digits up to the
// first other character; no digits read as 0. Only the low 8 bits are kept, so long digit runs
// cannot overflow.
uint32_t ReadPart(const std::string& text, size_t from, size_t to) {
    size_t i = from;
    while (i < to && std::isspace(static_cast<unsigned char>(text[i])) != 0) {
        ++i;
    }
    bool negative = false;
    if (i < to && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    uint32_t value = 0;
    for (; i < to && std::isdigit(static_cast<unsigned char>(text[i])) != 0; ++i) {
        value = (value * kDecimalBase + uint32_t(text[i] - '0')) & kByteMask;
    }
    return (negative ? uint32_t(0) - value : value) & kByteMask;
}

// The four parts, or nothing when a dot is missing.
bool SplitParts(const std::string& text, std::array<uint32_t, kOctets>& parts) {
    size_t start = 0;
    for (int k = 0; k < kOctets - 1; ++k) {
        const size_t dot = text.find('.', start);
        if (dot == std::string::npos) {
            return false;
        }
        parts[size_t(k)] = ReadPart(text, start, dot);
        start = dot + 1;
    }
    parts[kOctets - 1] = ReadPart(text, start, text.size());
    return true;
}

} // namespace

void IPv4ToText(uint32_t value, std::string& text) {
    text.clear();
    for (int k = 0; k < kOctets; ++k) {
        text.insert(0, std::to_string(value & kByteMask) + ".");
        value >>= kByteBits;
    }
    text.pop_back();
}

void TextToIPv4(const std::string& text, uint32_t& value) {
    std::array<uint32_t, kOctets> parts{};
    value = 0;
    if (SplitParts(text, parts)) {
        for (uint32_t part : parts) {
            value = value << kByteBits | part;
        }
    }
}

void TextToIPv4Bytes(const std::string& text, uint8_t bytes[4]) {
    std::array<uint32_t, kOctets> parts{};
    const bool whole = SplitParts(text, parts);
    for (size_t k = 0; k < kOctets; ++k) {
        bytes[k] = whole ? uint8_t(parts[k]) : uint8_t{0};
    }
}

} // namespace wickmere
