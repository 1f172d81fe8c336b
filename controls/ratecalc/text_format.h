// printf-style formatting of the calculator's messages and file lines, always in the C locale:
// each "%d", "%u", "%s", "%f" and "%%" of a format is replaced in order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ratecalc {

using FormatArg = std::variant<int64_t, double, std::string_view>;

std::string formatText(std::string_view format, const std::vector<FormatArg>& args);
// A number as the table writes it ("%.13g").
std::string tableNumber(double v);
// A number read from a cell or a file: thousands commas removed, the leading number; 0 when
// there is none.
double readNumber(std::string_view text);
// Text with each "\n" as CR LF, as a text-mode file stores it.
std::string crlf(std::string_view text);

} // namespace ratecalc
