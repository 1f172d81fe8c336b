// Checks of address text while it is being typed: a partial address passes, text that can no
// longer become an address does not.
#pragma once

#include <string_view>

namespace tbxui {

// IPv4: decimal digits and "." only, at most 3 periods, at most 12 digits, no run of more than
// 3 digits. Values are not range-checked.
bool IsValidIPv4Text(std::string_view text);

// IPv6: hexadecimal digit groups separated by ":", at most one "::", and an optional dotted
// IPv4 part at the end (each piece decimal, at most 255).
bool IsValidIPv6Text(std::string_view text);

} // namespace tbxui
