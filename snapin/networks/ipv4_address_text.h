// Dotted IPv4 texts and 32-bit address values (the first octet in the most significant byte).
#pragma once

#include <cstdint>
#include <string>

namespace wickmere {

// "a.b.c.d" without leading zeros; "0.0.0.0" for 0.
void IPv4ToText(uint32_t value, std::string& text);
// The first four dotted parts, each read as a decimal number and cut to its low 8 bits; 0 when
// the text has fewer than three dots.
void TextToIPv4(const std::string& text, uint32_t& value);
// The same parts into four bytes, first part first; all four 0 when a dot is missing.
void TextToIPv4Bytes(const std::string& text, uint8_t bytes[4]);

} // namespace wickmere
