// The shared conversions of the program's windows: IPv4 addresses and IPX network numbers typed
// into a box and stored in a port record, hexadecimal text with leading zeros, and fixed byte
// arrays as text.
#pragma once

#include "benchgui/core/module_data.h"
#include "benchgui/core/port_names.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace benchgui {

inline constexpr char kWrongIpFormat[] = "Wrong IP address format! (255.255.255.255)";
inline constexpr int32_t kCardTypeWanFrameRelay = 10;
inline constexpr int32_t kCardTypeAtmSignaling = 9;

// The address typed as text: its four parts (the separator "." or ","), each cut to its last
// three characters and clamped to 255. Nothing when the text does not have four parts.
std::optional<std::array<uint8_t, 4>> ParseIPAddressText(std::string_view text);
// Each byte as three decimal digits, joined by ".".
std::string IPAddressText(std::span<const uint8_t, 4> bytes);

// Stores the typed address into IPSourceAddr (isSource) or IPRouterAddr of port n's row (and,
// for a source address of a frame relay port, into its card's IP address). The answer is the
// box's new text, or nothing when the format is wrong (the caller shows kWrongIpFormat).
std::optional<std::string> StoreIPAddressText(PortSetup& data, const PortInfoList& ports,
                                              std::string_view text, int32_t portIndex,
                                              bool isSource);
// The IPX network number: the last 8 characters, or the text with leading zeros to 8; the
// answer is the box's new text (two upper-case hexadecimal digits per stored byte).
std::string StoreIPXNetworkText(PortSetup& data, std::string_view text, int32_t portIndex,
                                bool isSource);

std::string IntToHex4(int16_t value);
std::string ByteToHex2(uint8_t value);
std::string LongToHex4(int32_t value);

// The characters up to the first 0 byte, at most 32 of them.
std::string FixedBytesToText(std::span<const uint8_t> bytes);
// The same without the limit of 32 (still never past the array).
std::string ByteStringToText(std::span<const uint8_t> bytes);
// Bytes 0 to 31 cleared, then at most 30 characters of the text.
void TextToFixedBytes(std::span<uint8_t, 32> bytes, std::string_view text);

} // namespace benchgui
