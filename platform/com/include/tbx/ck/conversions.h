// Number and text conversions of the forms run time, always in the C locale.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tbx::ck {

// Val: leading blanks (spaces, tabs, line ends) skipped, then the longest prefix that reads as
// a decimal number (sign, digits, one point, exponent E or D); 0 when there is none.
double val(std::string_view text);

// The whole text (blanks around it allowed) as a number: sign, digits with at most one point,
// optional exponent. Nothing otherwise.
std::optional<double> parseNumber(std::string_view text);
bool isNumeric(std::string_view text);

// Rounds half to even; Error 6 (overflow) when the result lies outside the type.
int16_t cInt(double value);
int32_t cLng(double value);
uint8_t cByte(double value);

// "True" or "False" in any case, or a number (0 is false); Error 13 otherwise.
bool cBool(std::string_view text);

// Format of a number with a pattern of '#' and '0' digit places and an optional point:
// "000" (at least three digits), "00", "#0", "#0.00" (two decimals). Halves round away from
// zero; a negative value keeps its minus sign.
std::string format(double value, std::string_view pattern);

// Upper-case hexadecimal of the value's two's complement in its own width.
std::string hex(int32_t value);
std::string hex(int16_t value);

enum class Compare { Binary, Text };

// 1-based position of `find` in `text` at or after `start`, 0 when absent; `start` beyond the
// text gives 0, an empty `find` gives `start`. Error 5 when `start` < 1. Text comparison
// ignores ASCII case.
int32_t inStr(int32_t start, std::string_view text, std::string_view find,
              Compare compare = Compare::Binary);

// Decimal text of a double as the run time shows it (up to 15 significant digits).
std::string doubleText(double value);

// Number text as the run time's Str writes it: a blank before a value of zero or more, a minus
// sign before a negative one, at most 15 significant digits, no trailing zeros and no zero
// before the point (3023 gives " 3023", 0.5 gives " .5", 100.0 gives " 100", -0.25 "-.25").
std::string numberText(double value);

// Val that also reads "&H" and hexadecimal digits: at most four digits give a 16-bit signed
// value ("&HFFFF" is -1), more give a 32-bit signed value ("&H10000" is 65536); "&H" without a
// digit gives 0. Leading blanks are skipped as by val.
double valWithHex(std::string_view text);

} // namespace tbx::ck
