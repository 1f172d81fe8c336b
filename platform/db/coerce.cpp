/*
 * Turns values into what a declared column stores and reads numbers from text. toColumnType passes
 * null through, sends the integer types through a range check with rounding, and takes a number
 * for the others from numericOf. Text is read in two ways: parseNumber demands that the whole text
 * is a number, while leadingNumber cuts off the longest numeric start and hands that to
 * parseNumber. Failed conversions raise instead of storing a substitute.
 */
#include "db/coerce.h"

#include "db/db_error.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace tbx::db {
namespace {

// Limits are inclusive. Doubles hold each of these whole numbers exactly, so the comparisons lose
// nothing.
struct IntegerRange {
    FieldType type;
    double low;
    double high;
};

constexpr std::array kIntegerRanges{
    IntegerRange{FieldType::Byte, 0.0, 255.0},
    IntegerRange{FieldType::Short, -32768.0, 32767.0},
    IntegerRange{FieldType::Long, -2147483648.0, 2147483647.0},
};

const IntegerRange* integerRange(FieldType type) {
    for (const IntegerRange& r : kIntegerRanges) {
        if (r.type == type) {
            return &r;
        }
    }
    // Null tells toColumnType that the type is not one of the whole-number types.
    return nullptr;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

double numericOf(const Value& v) {
    switch (v.kind()) {
    case Value::Kind::Integer:
        return static_cast<double>(v.asInteger());
    case Value::Kind::Real:
        return v.asReal();
    case Value::Kind::Text:
        if (const auto n = parseNumber(v.asText())) {
            return *n;
        }
        // Raised only when the text as a whole is no number: "12" passes, "12 pcs" does not.
        raise(err::kTypeMismatch);
    case Value::Kind::Null:
        break;
    }
    return 0.0;
}

Value toWhole(const Value& v, const IntegerRange& range) {
    if (v.kind() == Value::Kind::Integer) {
        // The value may need 64 bits; the double serves only the range test, and the original
        // integer is returned.
        const auto n = static_cast<double>(v.asInteger());
        if (n < range.low || n > range.high) {
            raise(err::kNumericOverflow);
        }
        return v;
    }
    // Rounding comes before the range test, so for Byte 254.5 becomes 254 and fits, while 255.5
    // becomes 256 and overflows.
    const double rounded = roundHalfEven(numericOf(v));
    if (!(rounded >= range.low && rounded <= range.high)) { // NaN fails both tests
        raise(err::kNumericOverflow);
    }
    return Value::integer(static_cast<int64_t>(rounded));
}

} // namespace

double roundHalfEven(double v) {
    // floor goes towards minus infinity, so diff is never negative for finite input, even below
    // zero: -2.5 gives floor -3 and diff 0.5.
    const double floor = std::floor(v);
    const double diff = v - floor;
    if (diff > 0.5) {
        return floor + 1.0;
    }
    if (diff < 0.5) {
        return floor;
    }
    // Exactly half: 2.5 has the even floor 2 and stays there, 3.5 goes from 3 to 4, and -2.5 goes
    // from -3 to -2.
    return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
}

std::optional<double> parseNumber(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    // from_chars does not accept a leading plus sign.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    double out = 0.0;
    const auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), out, std::chars_format::general);
    // All of the text must be consumed, and "inf" or "nan", which from_chars accepts, are turned
    // away here.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(out)) {
        return std::nullopt;
    }
    return out;
}

std::string formatReal(double v) {
    std::array<char, 32> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v);
    return ec == std::errc() ? std::string(buffer.data(), end) : std::string();
}

double leadingNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isBlank(text[i])) {
        ++i;
    }
    const size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    const auto digitsFrom = [&](size_t at) {
        size_t j = at;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9') {
            ++j;
        }
        return j;
    };
    const size_t intEnd = digitsFrom(i);
    size_t end = intEnd;
    if (end < text.size() && text[end] == '.') {
        // Digits after the point are optional: "5." and ".5" both count as numbers.
        end = digitsFrom(end + 1);
    }
    if (end == i || (end == i + 1 && text[i] == '.')) {
        return 0.0; // no digit at all
    }
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        size_t exp = end + 1;
        if (exp < text.size() && (text[exp] == '+' || text[exp] == '-')) {
            ++exp;
        }
        // The exponent is taken only with at least one digit: "3e5" is read whole, but "3e+" gives
        // 3.
        if (const size_t expEnd = digitsFrom(exp); expEnd > exp) {
            end = expEnd;
        }
    }
    return parseNumber(text.substr(start, end - start)).value_or(0.0);
}

Value toColumnType(const Value& v, const ColumnInfo& column) {
    if (v.isNull()) {
        return v;
    }
    if (const IntegerRange* range = integerRange(column.type)) {
        return toWhole(v, *range);
    }
    switch (column.type) {
    case FieldType::YesNo:
        // Any non-zero number is yes, so 0.25 and 7 both become -1.
        return Value::integer(numericOf(v) != 0.0 ? -1 : 0);
    case FieldType::Single: {
        const double n = numericOf(v);
        // Tested before the cast, because converting a double beyond float's range is undefined.
        // Infinities skip the test and stay infinite.
        if (std::isfinite(n) && std::fabs(n) > std::numeric_limits<float>::max()) {
            raise(err::kNumericOverflow);
        }
        return Value::real(static_cast<double>(static_cast<float>(n)));
    }
    case FieldType::Double:
    case FieldType::DateTime:
        return Value::real(numericOf(v));
    case FieldType::Text:
        return v.kind() == Value::Kind::Text ? v : Value::text(v.toString());
    default:
        break;
    }
    return v;
}

} // namespace tbx::db
