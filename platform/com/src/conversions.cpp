/*
 * Converts between numbers and text and searches text. Decimal parsing goes through numberPrefix:
 * val accepts whatever number leads the text and gives 0 when there is none, while parseNumber
 * demands that the number fill the trimmed text. The narrowing conversions share roundedInto,
 * which raises Overflow instead of wrapping. Letter case is folded for ASCII alone, and the
 * decimal point is a '.' in any locale.
 */
#include "tbx/ck/conversions.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <limits>

#include "tbx/ck/error.h"

namespace tbx::ck {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Counts the digits from `pos` on; a `pos` at the end of the text gives 0.
std::size_t digitsFrom(std::string_view text, std::size_t pos) {
    std::size_t end = pos;
    while (end < text.size() && isDigit(text[end])) {
        ++end;
    }
    return end - pos;
}

// The longest number at the start of `text`: its length and value (0 length: no number).
struct Prefix {
    std::size_t length = 0;
    double value = 0;
};

// Scans sign, digits, fraction and exponent, then converts a cleaned copy. "-1.5d+2x" becomes
// "1.5e+2" and gives length 7 and value -150. Leading blanks are not skipped, so callers strip
// them first.
Prefix numberPrefix(std::string_view text) {
    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    // The sign stays out of the copy and is applied at the end, because std::from_chars rejects a
    // leading '+'.
    const std::size_t mantissaStart = pos;
    const std::size_t intDigits = digitsFrom(text, pos);
    pos += intDigits;
    std::size_t fracDigits = 0;
    if (pos < text.size() && text[pos] == '.') {
        fracDigits = digitsFrom(text, pos + 1);
        // A point needs a digit on at least one side: "5." and ".5" are numbers, "." is not.
        if (intDigits + fracDigits > 0) {
            pos += 1 + fracDigits;
        }
    }
    if (intDigits + fracDigits == 0) {
        return {};
    }
    std::string number(text.substr(mantissaStart, pos - mantissaStart));
    if (pos < text.size() && (lower(text[pos]) == 'e' || lower(text[pos]) == 'd')) {
        std::size_t expPos = pos + 1;
        if (expPos < text.size() && (text[expPos] == '+' || text[expPos] == '-')) {
            ++expPos;
        }
        // An exponent letter without digits is not part of the number: "2e" has length 1 and value
        // 2, so val gives 2 and parseNumber nothing.
        if (const std::size_t expDigits = digitsFrom(text, expPos); expDigits > 0) {
            // The letter is written as 'e' in the copy, since std::from_chars does not know 'd'.
            number += 'e';
            number.append(text.substr(pos + 1, expPos + expDigits - pos - 1));
            pos = expPos + expDigits;
        }
    }
    Prefix prefix{pos, 0};
    const auto [end, ec] =
        std::from_chars(number.data(), number.data() + number.size(), prefix.value);
    if (ec == std::errc::result_out_of_range) {
        prefix.value = std::numeric_limits<double>::infinity();
    }
    if (negative) {
        prefix.value = -prefix.value;
    }
    return prefix;
}

template <class T> T roundedInto(double value) {
    const double r = std::nearbyint(value); // the default rounding mode: half to even
    // The range is tested after rounding, so 32767.4 fits int16_t and 32767.5, which rounds to
    // 32768, does not. The negated form also catches NaN, for which both comparisons are false.
    if (!(r >= static_cast<double>(std::numeric_limits<T>::min()) &&
          r <= static_cast<double>(std::numeric_limits<T>::max()))) {
        raise(Overflow);
    }
    return static_cast<T>(r);
}

} // namespace

double val(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    return numberPrefix(text).value;
}

std::optional<double> parseNumber(std::string_view text) {
    text = trimmed(text);
    const Prefix prefix = numberPrefix(text);
    if (prefix.length == 0 || prefix.length != text.size()) {
        return std::nullopt;
    }
    return prefix.value;
}

bool isNumeric(std::string_view text) { return parseNumber(text).has_value(); }

int16_t cInt(double value) { return roundedInto<int16_t>(value); }
int32_t cLng(double value) { return roundedInto<int32_t>(value); }
uint8_t cByte(double value) { return roundedInto<uint8_t>(value); }

// Accepts the two words in any case or a complete number, where nonzero means true; anything else,
// empty text included, raises TypeMismatch.
bool cBool(std::string_view text) {
    const std::string_view t = trimmed(text);
    auto equalsWord = [t](std::string_view word) {
        return t.size() == word.size() &&
               std::equal(t.begin(), t.end(), word.begin(),
                          [](char a, char b) { return lower(a) == lower(b); });
    };
    if (equalsWord("true")) {
        return true;
    }
    if (equalsWord("false")) {
        return false;
    }
    const auto number = parseNumber(t);
    if (!number) {
        raise(TypeMismatch, text);
    }
    return *number != 0;
}

// Zeros before the point set the minimum of integer digits, and each character after it adds a
// decimal. With "0.00", 3.14159 is scaled to 314 and shown as "3.14".
std::string format(double value, std::string_view pattern) {
    const std::size_t point = pattern.find('.');
    const std::string_view intPart = pattern.substr(0, point);
    const int minDigits = static_cast<int>(std::count(intPart.begin(), intPart.end(), '0'));
    const int decimals =
        point == std::string_view::npos ? 0 : static_cast<int>(pattern.size() - point - 1);
    // Halves round away from zero here, unlike in cInt: 2.5 with "0" shows "3", while cInt(2.5) is
    // 2.
    const double scaled = std::round(std::fabs(value) * std::pow(10.0, decimals));
    char digits[400];
    const auto end =
        std::to_chars(digits, digits + sizeof digits, scaled, std::chars_format::fixed, 0).ptr;
    std::string text(digits, end);
    // Pad so that the integer part has at least `minDigits` digits.
    const auto frac = static_cast<std::size_t>(decimals);
    const std::size_t needed = static_cast<std::size_t>(std::max(minDigits, 0)) + frac;
    // For 0.05 with "0.00" the digits are "5", padded to "005" and split into "0.05". The padding
    // also ensures there are `frac` digits to cut off below.
    if (text.size() < needed) {
        text.insert(0, needed - text.size(), '0');
    }
    // A negative value that rounds to zero loses its sign: -0.001 with "0.00" shows "0.00".
    std::string shown = value < 0 && scaled != 0 ? "-" : "";
    shown.append(text, 0, text.size() - frac);
    if (frac > 0) {
        shown.append(1, '.').append(text, text.size() - frac, frac);
    }
    return shown;
}

std::string hex(int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%" PRIX32, static_cast<uint32_t>(value));
    return text;
}

std::string hex(int16_t value) {
    char text[8];
    // Going through uint16_t prevents sign extension, so -1 gives "FFFF" and not "FFFFFFFF".
    std::snprintf(text, sizeof text, "%X", unsigned{static_cast<uint16_t>(value)});
    return text;
}

// Positions count from 1 and 0 means not found. Searching "abcabc" for "bc" from 3 looks in
// "cabc", finds offset 2 and gives 5.
int32_t inStr(int32_t start, std::string_view text, std::string_view find, Compare compare) {
    if (start < 1) {
        raise(InvalidCall);
    }
    const auto from = static_cast<std::size_t>(start - 1);
    // A start just past the end is still valid: an empty `find` in "abc" gives 4 for start 4, but
    // 0 for start 5.
    if (from > text.size()) {
        return 0;
    }
    if (find.empty()) {
        return start;
    }
    const auto haystack = text.substr(from);
    const auto it = compare == Compare::Binary
                        ? std::search(haystack.begin(), haystack.end(), find.begin(), find.end())
                        : std::search(haystack.begin(), haystack.end(), find.begin(), find.end(),
                                      [](char a, char b) { return lower(a) == lower(b); });
    return it == haystack.end() ? 0 : start + static_cast<int32_t>(it - haystack.begin());
}

std::string doubleText(double value) {
    char text[40];
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 shows as "0.3".
    const auto end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15).ptr;
    std::string shown(text, end);
    std::replace(shown.begin(), shown.end(), 'e', 'E');
    return shown;
}

std::string numberText(double value) {
    std::string shown = doubleText(value);
    const bool negative = !shown.empty() && shown.front() == '-';
    if (negative) {
        shown.erase(0, 1);
    }
    if (shown.size() > 1 && shown[0] == '0' && shown[1] == '.') {
        shown.erase(0, 1);
    }
    return (negative ? "-" : " ") + shown;
}

double valWithHex(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    if (text.size() < 2 || text[0] != '&' || lower(text[1]) != 'h') {
        return numberPrefix(text).value;
    }
    constexpr std::size_t kShortDigits = 4;
    constexpr std::size_t kLongDigits = 8;
    uint32_t bits = 0;
    std::size_t digits = 0;
    // Reading stops after eight digits or at the first other character, so `bits` cannot overflow;
    // "&H" without digits gives 0.
    for (std::size_t pos = 2; pos < text.size() && digits < kLongDigits; ++pos, ++digits) {
        const char c = lower(text[pos]);
        const int digit = isDigit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
        if (digit < 0) {
            break;
        }
        bits = (bits << 4) | static_cast<uint32_t>(digit);
    }
    // The number of digits written, leading zeros included, picks the width and thus the sign:
    // "&HFFFF" is -1, "&H0FFFF" is 65535 and "&HFFFFFFFF" is -1.
    if (digits <= kShortDigits) {
        return static_cast<int16_t>(static_cast<uint16_t>(bits));
    }
    return static_cast<int32_t>(bits);
}

} // namespace tbx::ck
