/*
 * Converts IPv4 and MAC addresses between bytes and fixed-width text, and derives default
 * addresses from a port number. The readers find each byte by its position in the text and report
 * no error for short or odd input. Default host and MAC addresses are built as bytes and then
 * formatted. The functions keep no state, so they can be called in any order.
 */
#include "core/address_text.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

namespace wickmere {

namespace {
constexpr int32_t kFirstNetByte = 192;
constexpr int32_t kSecondNetBase = 85;
constexpr int32_t kPortsPerNet = 256;
constexpr int32_t kHostAddress = 2;
constexpr int32_t kGatewayAddress = 1;
constexpr size_t kDigitsPerByte = 3;
constexpr size_t kHexPerByte = 2;
constexpr const char* kDefaultMask = "255255255000";
} // namespace

std::string ipv4Text(const Ipv4Bytes& b, bool dots) {
    // Three digits a byte, as "%03d" writes them (the archive writes many of these).
    constexpr int32_t kHundreds = 100;
    constexpr int32_t kTens = 10;
    std::string text;
    // Sixteen characters hold the twelve digits and three dots without growing the string.
    text.reserve(b.size() * (kDigitsPerByte + 1));
    for (size_t k = 0; k < b.size(); ++k) {
        if (dots && k > 0) {
            text.push_back('.');
        }
        // 85 gives 0, 8 and 5; 192 gives 1, then 19 % 10 = 9, then 2. The first digit needs no
        // remainder, since a byte is at most 255.
        text.push_back(char('0' + b[k] / kHundreds));
        text.push_back(char('0' + b[k] / kTens % kTens));
        text.push_back(char('0' + b[k] % kTens));
    }
    return text;
}

// `mac` must point to six readable bytes.
std::string macText(const uint8_t* mac) {
    constexpr const char* kHexDigits = "0123456789ABCDEF";
    constexpr size_t kMacBytes = 6;
    constexpr uint8_t kLowNibble = 0x0F;
    std::string text;
    text.reserve(kMacBytes * kHexPerByte);
    for (size_t k = 0; k < kMacBytes; ++k) {
        text.push_back(kHexDigits[mac[k] >> 4]);
        text.push_back(kHexDigits[mac[k] & kLowNibble]);
    }
    return text;
}

namespace {

// The `Width` characters of the text at `at` as a terminated piece, without an allocation.
template <size_t Width> std::array<char, Width + 1> Piece(const std::string& text, size_t at) {
    // Zero-filled and one character longer than Width, so the piece is terminated even when all of
    // Width is copied.
    std::array<char, Width + 1> piece{};
    text.copy(piece.data(), Width, at);
    return piece;
}

int32_t MacHexDigit(char c) {
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                  : -1;
}

// A byte of digits as the C library reads it: plain digits at once, anything else (blanks,
// signs, other characters) through the library.
uint8_t AddressDecimalByte(const std::string& text, size_t at) {
    int32_t value = 0;
    for (size_t i = 0; i < kDigitsPerByte; ++i) {
        const char c = text[at + i];
        if (c < '0' || c > '9') {
            // Reads the whole piece again from its start: " 85" gives 85 and "1.2" gives 1.
            return uint8_t(std::atoi(Piece<kDigitsPerByte>(text, at).data()));
        }
        value = value * 10 + (c - '0');
    }
    // The cast keeps the low eight bits, so "300" comes out as 44.
    return uint8_t(value);
}

// Both characters must lie within the text, which macFromText checks. One bad digit sends the pair
// through the library: "5G" gives 5 and "G5" gives 0.
uint8_t MacHexByte(const std::string& text, size_t at) {
    const int32_t high = MacHexDigit(text[at]);
    const int32_t low = MacHexDigit(text[at + 1]);
    if (high < 0 || low < 0) {
        return uint8_t(std::strtoul(Piece<kHexPerByte>(text, at).data(), nullptr, 16));
    }
    return uint8_t(high << 4 | low);
}

} // namespace

Ipv4Bytes ipv4FromDigits(const std::string& text) {
    Ipv4Bytes bytes{};
    for (size_t k = 0; k < bytes.size(); ++k) {
        const size_t at = k * kDigitsPerByte;
        if (at + kDigitsPerByte <= text.size()) {
            bytes[k] = AddressDecimalByte(text, at);
        }
    }
    return bytes;
}

MacBytes macFromText(const std::string& text) {
    MacBytes bytes{};
    for (size_t k = 0; k < bytes.size(); ++k) {
        const size_t at = k * kHexPerByte;
        if (at + kHexPerByte <= text.size()) {
            bytes[k] = MacHexByte(text, at);
        }
    }
    return bytes;
}

PortAddresses DefaultPortAddress(int32_t n) {
    const Ipv4Bytes host{uint8_t(kFirstNetByte), uint8_t(kSecondNetBase + n / kPortsPerNet),
                         uint8_t(n % kPortsPerNet), uint8_t(kHostAddress)};
    Ipv4Bytes gateway = host;
    gateway[3] = kGatewayAddress;
    Ipv4Bytes network = host;
    network[3] = 0;
    return {ipv4Text(host, false), ipv4Text(gateway, false), ipv4Text(network, false),
            kDefaultMask};
}

// Only the low 16 bits of n count: 258 is 0x0102 and gives the bytes 0, 1, 2, 0, 0, 1.
MacBytes MakeMacBytes(int32_t n) {
    const auto number = unsigned(n) & 0xFFFFu;
    return {0, uint8_t(number >> 8), uint8_t(number), 0, 0, 1};
}

// With the overwrite off, FormatPortMac does not use the number, so n matters only for the bytes.
std::string MakeMacText(int32_t n) { return FormatPortMac(MakeMacBytes(n), false, n, false); }

MacBytes PortMacBytes(const MacBytes& mac, bool overwriteBytes4and5, int32_t n) {
    MacBytes b = mac;
    // The name counts bytes from 1, so these are indices 3 and 4. Byte 5 takes the low eight bits
    // of n: 257 gives 1.
    if (overwriteBytes4and5) {
        b[3] = 0;
        b[4] = uint8_t(n);
    }
    return b;
}

std::string FormatPortMac(const MacBytes& mac, bool overwriteBytes4and5, int32_t n, bool dashes) {
    const MacBytes b = PortMacBytes(mac, overwriteBytes4and5, n);
    char text[24];
    std::snprintf(text, sizeof text,
                  dashes ? "%02X-%02X-%02X-%02X-%02X-%02X" : "%02X%02X%02X%02X%02X%02X", b[0], b[1],
                  b[2], b[3], b[4], b[5]);
    return text;
}

namespace {

constexpr int32_t kMaxHostBits = 16;
constexpr int32_t kAddressBits = 32;

uint32_t AddressValue(const Ipv4Bytes& b) {
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
}

Ipv4Bytes AddressBytes(uint32_t v) {
    return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}

int32_t HostBits(uint32_t mask) {
    int32_t ones = 0;
    while (ones < kAddressBits && (mask & (1u << (kAddressBits - 1 - ones))) != 0) {
        ++ones;
    }
    return ones == kAddressBits ? 1 : std::min(kAddressBits - ones, kMaxHostBits);
}

} // namespace

Ipv4Bytes NextHostAddress(const Ipv4Bytes& portAddress, const Ipv4Bytes& reference,
                          const Ipv4Bytes& mask) {
    const uint32_t span = 1u << HostBits(AddressValue(mask));
    const uint32_t hostMask = span - 1;
    const uint32_t own = AddressValue(portAddress) & hostMask;
    const uint32_t ref = AddressValue(reference) & hostMask;
    uint32_t host = own;
    // The remainder makes the search wrap before the all-ones host: with 8 host bits, 254 is
    // followed by 255 % 255 = 0, which is skipped, and then by 1.
    uint32_t candidate = (own + 1) % hostMask;
    // These tries cover the full cycle of candidates at least once, so running out means that none
    // is free.
    for (uint32_t tries = 0; tries <= span; ++tries) {
        if (candidate != ref && candidate != own && candidate != 0 && candidate != hostMask) {
            host = candidate;
            break;
        }
        candidate = (candidate + 1) % hostMask;
    }
    return AddressBytes((AddressValue(reference) & ~hostMask) | host);
}

} // namespace wickmere
