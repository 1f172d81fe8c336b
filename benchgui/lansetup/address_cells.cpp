#include "benchgui/lansetup/address_cells.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace benchgui {

namespace {

constexpr size_t kMacDigits = 12;
constexpr size_t kIpxDigits = 8;
constexpr size_t kIpPartMax = 3;
constexpr int32_t kOctetMax = 255;
constexpr int32_t kIpParts = 4;

bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

int32_t hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    return (c >= 'a' ? c - 'a' : c - 'A') + 10;
}

std::string padLeft(std::string_view text, size_t width) {
    std::string out(text);
    if (out.size() < width) {
        out.insert(0, width - out.size(), '0');
    }
    return out;
}

// The slice of `count` characters from `at` (0-based), shorter or empty past the end.
std::string_view slice(std::string_view text, size_t at, size_t count) {
    return at < text.size() ? text.substr(at, count) : std::string_view{};
}

uint8_t hexSlice(std::string_view text, size_t at, size_t count) {
    return uint8_t(LeadingHex(slice(text, at, count)));
}

std::string hexByte(uint8_t b) {
    char out[3];
    std::snprintf(out, sizeof out, "%02X", b);
    return out;
}

} // namespace

uint32_t LeadingHex(std::string_view text) {
    uint32_t v = 0;
    for (const char c : text.substr(0, std::min(text.size(), kIpxDigits))) {
        if (!isHex(c)) {
            break;
        }
        v = (v << 4) | uint32_t(hexValue(c));
    }
    return v;
}

double LeadingNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    const size_t start = i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        ++i;
    }
    bool digits = false;
    bool dot = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9') {
            digits = true;
        } else if (text[i] == '.' && !dot) {
            dot = true;
        } else {
            break;
        }
    }
    if (!digits) {
        return 0;
    }
    const double v = std::strtod(std::string(text.substr(start, i - start)).c_str(), nullptr);
    return std::nearbyint(v); // the default rounding: halves to even
}

std::string MacCellText(std::span<const uint8_t, 6> bytes) {
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        out += (i == 0 ? "" : " ") + hexByte(bytes[i]);
    }
    return out;
}

std::string IPCellText(std::span<const uint8_t, 4> bytes) {
    char out[16];
    std::snprintf(out, sizeof out, "%03u.%03u.%03u.%03u", bytes[0], bytes[1], bytes[2], bytes[3]);
    return out;
}

std::string IPXCellText(std::span<const uint8_t, 4> bytes) {
    std::string out;
    for (const uint8_t b : bytes) {
        out += hexByte(b);
    }
    return out;
}

std::string AddressCellText(int16_t protocol, uint32_t value) {
    const NetBytes b = AddressBytes(value);
    return protocol > kProtocolUdp ? IPXCellText(b) : IPCellText(b);
}

MacBytes ParseMacCellText(std::string_view text) {
    const std::string padded = padLeft(text, kMacDigits);
    MacBytes out{};
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = hexSlice(padded, 3 * i, 2);
    }
    return out;
}

void ParseIPCellText(std::string_view text, NetBytes& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
        const double v = LeadingNumber(slice(text, 4 * i, kIpPartMax));
        if (v < 0 || v > kOctetMax) {
            return;
        }
        bytes[i] = uint8_t(v);
    }
}

NetBytes ParseIPXCellText(std::string_view text) {
    const std::string padded = padLeft(text, kIpxDigits);
    NetBytes out{};
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = hexSlice(padded, 2 * i, 2);
    }
    return out;
}

uint32_t AddressNumber(std::span<const uint8_t, 4> bytes) {
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 |
           uint32_t(bytes[3]);
}

NetBytes AddressBytes(uint32_t value) {
    return {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
}

MacBytes NormaliseMacEntry(std::string_view text) {
    std::string compact;
    std::ranges::copy_if(text, std::back_inserter(compact), [](char c) { return c != ' '; });
    compact = padLeft(compact, kMacDigits);
    MacBytes out{};
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = hexSlice(compact, 2 * i, 2);
    }
    return out;
}

std::optional<NetBytes> NormaliseIPEntry(std::string_view text) {
    const char sep =
        text.find('.') == std::string_view::npos && text.find(',') != std::string_view::npos ? ','
                                                                                             : '.';
    std::array<std::string_view, kIpParts> parts;
    size_t start = 0;
    for (int32_t k = 0; k < kIpParts - 1; ++k) {
        const size_t at = text.find(sep, start);
        if (at == std::string_view::npos || at == start) {
            return std::nullopt;
        }
        parts[size_t(k)] = text.substr(start, at - start);
        start = at + 1;
    }
    parts[kIpParts - 1] = text.substr(start);
    NetBytes out{};
    for (size_t i = 0; i < out.size(); ++i) {
        std::string_view p = parts[i];
        if (p.size() > kIpPartMax) {
            p = p.substr(p.size() - kIpPartMax);
        }
        const double v = LeadingNumber(p);
        if (v < 0) {
            return std::nullopt; // a negative octet is no address
        }
        out[i] = uint8_t(std::min<double>(v, kOctetMax));
    }
    return out;
}

bool NormaliseIPXEntry(std::string_view text, std::string& digits, NetBytes& bytes) {
    digits.clear();
    std::ranges::copy_if(text, std::back_inserter(digits), isHex);
    if (digits.size() != text.size()) {
        return false;
    }
    digits = padLeft(digits, kIpxDigits);
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = hexSlice(digits, 2 * i, 2);
    }
    return true;
}

} // namespace benchgui
