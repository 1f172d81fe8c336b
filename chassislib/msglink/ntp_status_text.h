// The status texts of the controller's NTP client and of its peers: "name=value" lines, which
// the library hands to its caller as records of two 100-byte texts, name and value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qvtbx {

inline constexpr int32_t kNtpStatusRecordSize = 200;
inline constexpr int32_t kNtpStatusFieldSize = 100;

// The lines of the text that are not empty, up to its length or a zero byte.
std::vector<std::string> NtpStatusLines(const char* text, int32_t length);
// A zeroed record with the name before the first "=" and the value after it, each cut to 99
// characters.
void FillNtpStatusRecord(const std::string& line, uint8_t* record);
// Without records: the number of lines. Else fills a record for each line, at most count: the
// number filled, or -5 when count is not above 0 or the text has no line.
int32_t ParseNtpStatusText(const char* text, int32_t length, void* records, int32_t count);

} // namespace qvtbx
