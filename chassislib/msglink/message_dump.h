// Text dumps of binary messages for the logs: upper-case hexadecimal with every secret replaced,
// and the field-by-field form of the command log's message parsing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qvtbx {

// Two upper-case hexadecimal digits per byte.
std::string HexText(const uint8_t* bytes, int32_t length);

// Sets to zero, in a message (or in the header-led part of a received message that follows its
// routing part), every secret that it carries: the super-user
// password of the log-in (0x8801) and of the flash record (0x8004 read, 0x8204 write), and the
// guard text of the NTP mode command (0x8831).
void RedactSecrets(uint8_t* message, int32_t length);

// A copy of the message with its secrets redacted: what every log and dump shows.
std::vector<uint8_t> RedactedCopy(const uint8_t* message, int32_t length);

// The hexadecimal text of a message with its secrets redacted.
std::string MessageDumpText(const uint8_t* message, int32_t length);

// The routing part of a dump text, one labelled field a line; false when the text is too short
// for the destination count it holds. *consumed is the number of digits used.
bool ParseRoutingDump(std::string_view hex, std::string& out, size_t* consumed);
// The header part and the data of a dump text; false when the text is shorter than a header.
bool ParseHeaderDump(std::string_view hex, std::string& out);
// A text that neither form fits.
std::string UnknownDump(std::string_view hex);

// The parsed form of a dump text: a received part is a routing part when it starts with
// "BIN " and a header part otherwise; a sent message is its routing part, then its header.
std::string FormatMessageDump(std::string_view hex, bool received);

} // namespace qvtbx
