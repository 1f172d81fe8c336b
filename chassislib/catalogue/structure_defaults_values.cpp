// How the structure defaults reader turns value texts into field values: the ten parser codes,
// the C integer and unsigned-long forms, decimal floating point and blank-separated lists.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/constant_table.h"
#include "catalogue/structure_defaults.h"
#include "catalogue/structure_layouts.h"

namespace qvtbx {
namespace {

// Only the first 199 characters of an array value are split into values.
constexpr std::size_t kMaxArrayText = 199;
constexpr char kArraySeparator = ' ';

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool StartsNumeric(std::string_view text) {
    return !text.empty() && (IsDigit(text.front()) || text.front() == '-');
}

// Above every base the readers use.
constexpr uint32_t kNotADigit = 99;

uint32_t DigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return static_cast<uint32_t>(c - '0');
    }
    if (c >= 'a' && c <= 'f') {
        return static_cast<uint32_t>(c - 'a' + 10);
    }
    if (c >= 'A' && c <= 'F') {
        return static_cast<uint32_t>(c - 'A' + 10);
    }
    return kNotADigit;
}

// Digits of `base` from `p` on, as far as they go. The value wraps modulo 2^64, so its low bits
// are exactly those of the written number whatever its length. Null when no digit stands at `p`.
std::optional<uint64_t> ReadDigits(const char* p, uint32_t base) {
    if (DigitValue(*p) >= base) {
        return std::nullopt;
    }
    uint64_t value = 0;
    for (; DigitValue(*p) < base; ++p) {
        value = value * base + DigitValue(*p);
    }
    return value;
}

const char* SkipSpace(const char* p) {
    while (std::isspace(static_cast<unsigned char>(*p))) {
        ++p;
    }
    return p;
}

// An optional sign applied to the digits that follow it (two's complement for a minus).
template <class ReadMagnitude>
std::optional<uint64_t> ReadSigned(const char* text, ReadMagnitude readMagnitude) {
    const char* p = SkipSpace(text);
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') {
        ++p;
    }
    const std::optional<uint64_t> magnitude = readMagnitude(p);
    if (!magnitude) {
        return std::nullopt;
    }
    return negative ? 0 - *magnitude : *magnitude;
}

// A C integer: optional sign, then hexadecimal digits after 0x, octal digits after a leading 0,
// or decimal digits.
std::optional<uint64_t> ReadCInteger(const char* text) {
    return ReadSigned(text, [](const char* p) {
        if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && DigitValue(p[2]) < 16) {
            return ReadDigits(p + 2, 16);
        }
        return ReadDigits(p, p[0] == '0' ? 8 : 10);
    });
}

// An unsigned long: hexadecimal when the text is longer than two characters and begins with
// "0x" (lower-case x only), otherwise unsigned decimal (a leading 0 stays decimal).
std::optional<uint64_t> ReadULongText(const char* text) {
    if (std::strlen(text) > 2 && text[0] == '0' && text[1] == 'x') {
        return ReadDigits(text + 2, 16);
    }
    return ReadSigned(text, [](const char* p) { return ReadDigits(p, 10); });
}

// A decimal floating-point number with optional sign, fraction and exponent, read as far as it
// goes, in the C locale whatever the process locale; no hexadecimal, infinity or NaN forms.
std::optional<double> ReadDecimalFloat(const char* text) {
    const char* p = SkipSpace(text);
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') {
        ++p;
    }
    if (!IsDigit(*p) && !(*p == '.' && IsDigit(p[1]))) {
        return std::nullopt;
    }
    double value = 0;
    std::from_chars(p, p + std::strlen(p), value, std::chars_format::general);
    return negative ? -value : value;
}

template <class T> void Store(void* field, T value) { std::memcpy(field, &value, sizeof value); }

void StoreLowBits(void* field, uint64_t bits, uint32_t width) {
    switch (width) {
    case 1:
        Store(field, static_cast<uint8_t>(bits));
        break;
    case 2:
        Store(field, static_cast<uint16_t>(bits));
        break;
    default:
        Store(field, static_cast<uint32_t>(bits));
        break;
    }
}

// A value of an array: a number stands as written, a constant's name for its value.
std::optional<std::string> ArrayValueText(std::string_view token) {
    if (StartsNumeric(token)) {
        return std::string(token);
    }
    if (const std::optional<int32_t> value = FindConstant(token)) {
        return std::to_string(*value);
    }
    return std::nullopt;
}

} // namespace

bool IsNumericText(const char* text) { return text != nullptr && StartsNumeric(text); }

int32_t StructureDefaults::ParseScalar(const char* text, void* field, uint32_t code) {
    if (text == nullptr || code > kParseDouble) {
        return 0;
    }
    if (code == kParseFloat || code == kParseDouble) {
        if (const std::optional<double> value = ReadDecimalFloat(text)) {
            if (code == kParseFloat) {
                Store(field, static_cast<float>(*value));
            } else {
                Store(field, *value);
            }
        }
        return 1;
    }
    const std::optional<uint64_t> bits =
        code == kParseULong ? ReadULongText(text) : ReadCInteger(text);
    if (bits) {
        StoreLowBits(field, *bits, ParserWidth(code));
    }
    return 1;
}

int32_t StructureDefaults::ParseArray(const char* text, void* first, uint32_t code,
                                      uint32_t count) {
    if (text == nullptr || code > kParseDouble) {
        return 0;
    }
    const uint32_t width = ParserWidth(code);
    const uint32_t elements = static_cast<uint16_t>(count);
    auto* element = static_cast<uint8_t*>(first);
    std::string_view rest(text, std::min(std::strlen(text), kMaxArrayText));
    uint32_t filled = 0;
    while (filled < elements) {
        rest.remove_prefix(std::min(rest.find_first_not_of(kArraySeparator), rest.size()));
        if (rest.empty()) {
            break;
        }
        const std::size_t end = std::min(rest.find(kArraySeparator), rest.size());
        const std::optional<std::string> value = ArrayValueText(rest.substr(0, end));
        if (!value) {
            return 0;
        }
        ParseScalar(value->c_str(), element + filled * width, code);
        ++filled;
        rest.remove_prefix(end);
    }
    for (uint32_t i = filled; filled > 0 && i < elements; ++i) {
        std::memcpy(element + i * width, element + (filled - 1) * width, width);
    }
    return 1;
}

} // namespace qvtbx
