// Conversions between values and declared column types, in the C locale.
#pragma once

#include "db/schema_types.h"

#include <optional>
#include <string>
#include <string_view>

namespace tbx::db {

constexpr char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Nearest whole number, halves to the even neighbour (the engine's conversion to integers).
double roundHalfEven(double v);

// The whole text (blanks around it allowed) as a number; nothing when it is not one.
std::optional<double> parseNumber(std::string_view text);

// Shortest text that reads back as the same double.
std::string formatReal(double v);

// Leading number of a text: blanks skipped, optional sign, digits, decimals and exponent;
// 0 when the text does not start with a number.
double leadingNumber(std::string_view text);

// The value converted to what a column of that declaration stores: whole numbers for the
// integer types (overflow: DbError kNumericOverflow), float precision for Single, -1/0 for
// yes/no, text unchanged whatever the declared width. A text that is not a number for a numeric
// column raises kTypeMismatch. Null stays null.
Value toColumnType(const Value& v, const ColumnInfo& column);

} // namespace tbx::db
