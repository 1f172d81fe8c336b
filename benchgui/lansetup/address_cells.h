// The text forms of the all-cards grid's address cells: a MAC address as six spaced hexadecimal
// bytes, an IP address as four three-digit octets, an IPX network as eight hexadecimal digits,
// their readers and the 32-bit address number (first byte most significant).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace benchgui {

using MacBytes = std::array<uint8_t, 6>;
using NetBytes = std::array<uint8_t, 4>;

inline constexpr int16_t kProtocolIp = 5;
inline constexpr int16_t kProtocolUdp = 6;
inline constexpr int16_t kProtocolIpx = 7;

std::string MacCellText(std::span<const uint8_t, 6> bytes);    // "00 0A 1B 2C 3D 4E"
std::string IPCellText(std::span<const uint8_t, 4> bytes);     // "192.168.001.010"
std::string IPXCellText(std::span<const uint8_t, 4> bytes);    // "0000FF01"
std::string AddressCellText(int16_t protocol, uint32_t value); // IPX form above 6, else IP

// The write-back readers: the padded text read at its fixed positions.
MacBytes ParseMacCellText(std::string_view text);
// Reads the octets in order until one lies outside 0 to 255; the rest keep their values.
void ParseIPCellText(std::string_view text, NetBytes& bytes);
NetBytes ParseIPXCellText(std::string_view text);

uint32_t AddressNumber(std::span<const uint8_t, 4> bytes);
NetBytes AddressBytes(uint32_t value);

// The leading hexadecimal digits of a text, at most eight, as a number (0 when none).
uint32_t LeadingHex(std::string_view text);
// The leading decimal number of a text, rounded halves to even (0 when none).
double LeadingNumber(std::string_view text);

// What a typed or pasted entry becomes in a cell.
// MAC: spaces removed, left-padded to 12, six pairs read as hexadecimal.
MacBytes NormaliseMacEntry(std::string_view text);
// IP: "," as separator when there is no "."; none when the entry has fewer than four parts or an
// empty one among the first three.
std::optional<NetBytes> NormaliseIPEntry(std::string_view text);
// IPX: true when every character is a hexadecimal digit; digits receives the digits of the entry
// (left-padded to 8 when accepted).
bool NormaliseIPXEntry(std::string_view text, std::string& digits, NetBytes& bytes);

} // namespace benchgui
