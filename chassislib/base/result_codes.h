// Result codes of the library's exported calls: zero or more is success (often a count, a mode
// or a value), a negative value says what went wrong.
#pragma once

#include <cstdint>

namespace qvtbx::rc {

constexpr int32_t kOk = 0;
constexpr int32_t kFull = -1;              // a full queue or table, or an unidentified item
constexpr int32_t kNoLink = -2;            // no usable link, or a link that could not be opened
constexpr int32_t kLocalOperation = -4;    // controller not in remote operation
constexpr int32_t kBadArgument = -5;       // out of range, null pointer, unknown code
constexpr int32_t kBadReply = -7;          // a reply lacked the expected fields
constexpr int32_t kLineNotQuiet = -8;      // the serial line kept talking during log-in
constexpr int32_t kAborted = -10;          // "FUNCTION_ABORT": the caller ended a wait early
constexpr int32_t kNotDiscovered = -11;    // cards not discovered yet
constexpr int32_t kNotSupported = -13;     // card or controller family does not offer it
constexpr int32_t kNoMemory = -14;         // out of memory
constexpr int32_t kAlreadyLinked = -16;    // COM port linked, or next row still in use
constexpr int32_t kNoSuchPort = -17;       // no card at hub and slot, or no such port
constexpr int32_t kGroupRefused = -18;     // a group addition or removal that the group refuses
constexpr int32_t kBusy = -19;             // another exported call is inside the library
constexpr int32_t kInvalidBanner = -21;    // the controller answered its "Invalid Command" banner
constexpr int32_t kCardUnusable = -25;     // card present but reported no ports
constexpr int32_t kSocketError = -26;      // socket could not be made or connect failed
constexpr int32_t kSocketTimeout = -27;    // "SOCKET_TIMEOUT"
constexpr int32_t kCommandResponse = -28;  // "COMMAND_RESPONSE_ERROR"
constexpr int32_t kNoTransport = -30;      // no transport, or service not offered by this link
constexpr int32_t kNoData = -34;           // no data, or a reply that announces none
constexpr int32_t kLogFileError = -36;     // the command log file could not be opened
constexpr int32_t kFileIoError = -36;      // a file that could not be written, or a copy cut short
constexpr int32_t kLengthMismatch = -38;   // a record length that does not match the structure
constexpr int32_t kNotMultiUser = -41;     // slot release on a chassis not in multi-user mode
constexpr int32_t kSerialTimeout = -98;    // no reply before the time-out (serial line)
constexpr int32_t kReplyCut = -128;        // the reply reader stopped without the terminator
constexpr int32_t kUnsupported = -1001;    // the link or card does not offer the operation
constexpr int32_t kFirmwareTooOld = -1002; // the card's firmware does not take the request

} // namespace qvtbx::rc
