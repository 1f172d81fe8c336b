// The text form of a typed structure on the controller's text protocol: the BIN encoding (three
// bytes to four characters from "0" to "o"), the structure record (code, flag, length, data,
// checksum) and its checksum.
#pragma once

#include <cstdint>
#include <string>

namespace qvtbx {

// Largest structure a text transfer carries.
inline constexpr int32_t kStructureBufferSize = 102400;
// Bytes in one data line of a download.
inline constexpr int32_t kBytesPerLine = 90;

// Characters written to the text for the bytes (4 per 3 bytes, 3 for 2, 2 for 1).
int32_t BinEncode(char* text, const uint8_t* bytes, int32_t count);
// Characters a BIN encoding of count bytes takes.
int32_t BinEncodedLength(int32_t count);
// Bytes a BIN text of that many characters gives; -1 for a count no encoding produces.
int32_t BinDecodedLength(int32_t characters);
// Bytes written (BinDecodedLength of the count); -1 for a character outside "0" to "o".
int32_t BinDecode(uint8_t* bytes, const char* text, int32_t characters);
// The bitwise complement of the 8-bit sum of the characters.
uint8_t TextChecksum(const char* text, int32_t count);

// The whole record of a structure as one line: "%02X1%04X", the BIN data and the checksum.
std::string BuildStructureRecord(int32_t code, const uint8_t* data, int32_t length);

} // namespace qvtbx
