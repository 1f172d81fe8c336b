// IPv6 address text: parsing into eight 16-bit words with the style the text was written in,
// and formatting words in a chosen style. Neither keeps state or allocates.
#pragma once

#include <cstdint>

namespace wickmere {

// Style flags, as the parser reports them and the formatter takes them.
inline constexpr uint8_t kIPv6Compressed = 0x01;  // "::"
inline constexpr uint8_t kIPv6ShortGroups = 0x02; // some group below 4 digits (parser only)
inline constexpr uint8_t kIPv6FullGroups = 0x04;  // every group in 4 digits
inline constexpr uint8_t kIPv6DottedTail = 0x08;  // IPv4 tail, some octet below 3 digits
inline constexpr uint8_t kIPv6PaddedTail = 0x10;  // IPv4 tail, every octet in 3 digits
inline constexpr int kIPv6TextMax = 45;           // characters of a valid text
inline constexpr int kIPv6TextBuffer = 46;        // the formatter's buffer, at least
inline constexpr int kIPv6Words = 8;

// 0 for an invalid text (the words may be partly written), else the style flags.
uint8_t ParseIPv6Address(const char* text, uint16_t* words);
// Writes the address into `buffer` (at least kIPv6TextBuffer bytes) and returns it.
char* FormatIPv6AddressByFlags(char* buffer, const uint16_t* words, uint8_t flags);

} // namespace wickmere
