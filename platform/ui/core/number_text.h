// Numbers as text in the C locale, whatever the process locale says.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tbxui {

std::string formatInt(int64_t v);
// printf("%.<digits>g") in the C locale: "%.15g" for doubles, "%.6g" for floats.
std::string formatGeneral(double v, int32_t digits);
// printf("%.<decimals>f") in the C locale.
std::string formatFixed(double v, int32_t decimals);

// Whole text must be the number; blanks around it are allowed.
std::optional<int64_t> parseInt(std::string_view text);
std::optional<double> parseDouble(std::string_view text);

std::string_view trimBlanks(std::string_view text);

} // namespace tbxui
