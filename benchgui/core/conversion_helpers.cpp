#include "benchgui/core/conversion_helpers.h"

#include "tbx/ck/conversions.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace benchgui {

namespace {

constexpr int32_t kIpParts = 4;
constexpr size_t kPartChars = 3;
constexpr double kByteMax = 255;
constexpr size_t kIpxChars = 8;
constexpr size_t kFixedBytes = 32;
constexpr size_t kFixedChars = 30;

// Part i of the text, or nothing when a separator is missing or a part is empty.
std::optional<std::array<std::string_view, kIpParts>> splitAddress(std::string_view text) {
    const char sep = text.find('.') != std::string_view::npos   ? '.'
                     : text.find(',') != std::string_view::npos ? ','
                                                                : '.';
    std::array<std::string_view, kIpParts> parts;
    size_t start = 0;
    for (int32_t i = 0; i < kIpParts - 1; ++i) {
        const size_t found = text.find(sep, start);
        if (found == std::string_view::npos || found == start) {
            return std::nullopt;
        }
        parts[size_t(i)] = text.substr(start, found - start);
        start = found + 1;
    }
    parts[kIpParts - 1] = text.substr(start);
    return parts;
}

uint8_t partByte(std::string_view part) {
    if (part.size() > kPartChars) {
        part.remove_prefix(part.size() - kPartChars);
    }
    const double v = tbx::ck::val(part);
    if (!(v <= kByteMax)) {
        return uint8_t(kByteMax);
    }
    const double r = std::nearbyint(v);
    return r < 0 ? 0 : uint8_t(r);
}

std::string hexDigits(uint32_t value, int32_t minDigits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", minDigits, value);
    return text;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = char(std::toupper(static_cast<unsigned char>(c)));
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// The value of the leading hexadecimal digits of a two-character pair.
uint8_t pairByte(std::string_view pair) {
    uint32_t v = 0;
    for (const char c : pair) {
        const int d = hexValue(c);
        if (d < 0) {
            break;
        }
        v = v * 16 + uint32_t(d);
    }
    return uint8_t(v);
}

} // namespace

std::optional<std::array<uint8_t, 4>> ParseIPAddressText(std::string_view text) {
    const auto parts = splitAddress(text);
    if (!parts) {
        return std::nullopt;
    }
    std::array<uint8_t, 4> bytes{};
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = partByte((*parts)[i]);
    }
    return bytes;
}

std::string IPAddressText(std::span<const uint8_t, 4> bytes) {
    char text[20];
    std::snprintf(text, sizeof text, "%03u.%03u.%03u.%03u", bytes[0], bytes[1], bytes[2], bytes[3]);
    return text;
}

std::optional<std::string> StoreIPAddressText(PortSetup& data, const PortInfoList& ports,
                                              std::string_view text, int32_t portIndex,
                                              bool isSource) {
    const auto bytes = ParseIPAddressText(text);
    if (!bytes) {
        return std::nullopt;
    }
    PortStructure* row = data.portRow(portIndex);
    if (row == nullptr) {
        return IPAddressText(*bytes);
    }
    uint8_t* target = isSource ? row->IPSourceAddr : row->IPRouterAddr;
    std::copy(bytes->begin(), bytes->end(), target);
    const bool frameRelay = portIndex <= int32_t(ports.size()) &&
                            ports[size_t(portIndex - 1)].cardType == kCardTypeWanFrameRelay;
    if (isSource && frameRelay) {
        static_assert(sizeof row->FR.Card.ucIPAddress == 4);
        std::copy(bytes->begin(), bytes->end(), row->FR.Card.ucIPAddress);
    }
    return IPAddressText(std::span<const uint8_t, 4>(target, 4));
}

std::string StoreIPXNetworkText(PortSetup& data, std::string_view text, int32_t portIndex,
                                bool isSource) {
    std::string digits(text);
    if (digits.size() >= kIpxChars) {
        digits.erase(0, digits.size() - kIpxChars);
    } else {
        digits.insert(0, kIpxChars - digits.size(), '0');
    }
    std::array<uint8_t, 4> bytes{};
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = pairByte(std::string_view(digits).substr(2 * i, 2));
    }
    if (PortStructure* row = data.portRow(portIndex)) {
        std::copy(bytes.begin(), bytes.end(),
                  isSource ? row->IPXNetworkSource : row->IPXNetworkDestination);
    }
    std::string shown;
    for (const uint8_t b : bytes) {
        shown += ByteToHex2(b);
    }
    return shown;
}

std::string IntToHex4(int16_t value) { return hexDigits(uint16_t(value), 4); }
std::string ByteToHex2(uint8_t value) { return hexDigits(value, 2); }
std::string LongToHex4(int32_t value) { return hexDigits(uint32_t(value), 4); }

std::string ByteStringToText(std::span<const uint8_t> bytes) {
    const auto end = std::find(bytes.begin(), bytes.end(), uint8_t{0});
    return std::string(bytes.begin(), end);
}

std::string FixedBytesToText(std::span<const uint8_t> bytes) {
    return ByteStringToText(bytes.first(std::min(bytes.size(), kFixedBytes)));
}

void TextToFixedBytes(std::span<uint8_t, 32> bytes, std::string_view text) {
    std::fill(bytes.begin(), bytes.end(), uint8_t{0});
    const size_t n = std::min(text.size(), kFixedChars);
    std::memcpy(bytes.data(), text.data(), n);
}

} // namespace benchgui
