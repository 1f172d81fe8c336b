// Address texts of the set-up: IPv4 as twelve digits (three per byte) or dotted, MAC addresses
// as twelve hexadecimal digits, and the default addresses of a port.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace wickmere {

using Ipv4Bytes = std::array<uint8_t, 4>;
using MacBytes = std::array<uint8_t, 6>;

// "%03d%03d%03d%03d", or "%03d.%03d.%03d.%03d" with dots.
std::string ipv4Text(const Ipv4Bytes& bytes, bool dots);
// The six bytes as twelve upper-case hexadecimal digits.
std::string macText(const uint8_t* mac);
// Byte k from characters 3k to 3k+2; a byte whose digits lie past the end is 0.
Ipv4Bytes ipv4FromDigits(const std::string& text);
// Byte k from characters 2k and 2k+1 (hexadecimal); a byte past the end is 0.
MacBytes macFromText(const std::string& text);

// The default addresses of the port with sequence number n (from 1), as twelve-digit texts.
struct PortAddresses {
    std::string address;
    std::string gateway;
    std::string network;
    std::string mask;
};
PortAddresses DefaultPortAddress(int32_t n);
// A default host address on the reference address's network: from the port's host part plus
// one upwards, skipping the reference's and the port's host parts, 0 and all ones; the port's
// own host part when none is free.
Ipv4Bytes NextHostAddress(const Ipv4Bytes& portAddress, const Ipv4Bytes& reference,
                          const Ipv4Bytes& mask);
// "00", the four hex digits of n, "000001": the text of the bytes 0, n (two bytes), 0, 0, 1.
MacBytes MakeMacBytes(int32_t n);
std::string MakeMacText(int32_t n);
// The port's MAC bytes; with the overwrite rule on, byte 4 becomes 0 and byte 5 n. And as text.
MacBytes PortMacBytes(const MacBytes& mac, bool overwriteBytes4and5, int32_t n);
std::string FormatPortMac(const MacBytes& mac, bool overwriteBytes4and5, int32_t n, bool dashes);

} // namespace wickmere
