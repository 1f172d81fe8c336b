// Version texts the host shows and compares: profile versions, controller firmware codes and
// the key firmware codes are ordered by.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace host {

// 560005 gives "5.60.005. 1".
std::string FormatProfileVersion(int32_t version);
// A firmware code is a letter followed by digits: "A0050640" gives "6.40.050"; empty stays empty.
std::string FormatFirmwareVersion(std::string_view code);
// The key firmware codes are compared by: the build number above the minor and major numbers.
int64_t FirmwareCodeKey(std::string_view code);

} // namespace host
