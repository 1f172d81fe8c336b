#include "link/reply_reader.h"

#include <algorithm>
#include <array>
#include <limits>

namespace qvtbx {
namespace {

constexpr uint64_t kAllOnes = std::numeric_limits<uint64_t>::max();

// The value of every character as a digit (up to base 16), or -1 for one that is none.
constexpr std::array<int8_t, 256> kDigitValues = [] {
    std::array<int8_t, 256> values{};
    values.fill(-1);
    for (int digit = 0; digit < 10; ++digit) {
        values['0' + digit] = static_cast<int8_t>(digit);
    }
    for (int digit = 10; digit < 16; ++digit) {
        values['a' + digit - 10] = static_cast<int8_t>(digit);
        values['A' + digit - 10] = static_cast<int8_t>(digit);
    }
    return values;
}();

// The value of a digit in the base, or -1 when the character is not one.
int32_t DigitValue(char c, int32_t base) {
    const int32_t digit = kDigitValues[static_cast<unsigned char>(c)];
    return digit < base ? digit : -1;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A number as the scan conversions read it: its sign, its magnitude (all ones past 64 bits)
// and where it stopped; stop is null when there was no digit.
struct ScannedNumber {
    bool negative = false;
    bool overflow = false;
    uint64_t magnitude = 0;
    const char* stop = nullptr;
};

// Width counts the characters taken after the white space (sign and "0x" included); a
// negative width is no limit.
ScannedNumber ScanNumberAt(const char* p, const char* end, int32_t base, int32_t width) {
    ScannedNumber scanned;
    while (p < end && IsReplySpace(*p)) {
        ++p;
    }
    if (width < 0) {
        width = std::numeric_limits<int32_t>::max();
    }
    if (width > 0 && p < end && (*p == '-' || *p == '+')) {
        scanned.negative = *p == '-';
        ++p;
        --width;
    }
    bool any_digit = false;
    if (width > 0 && p < end && *p == '0') {
        any_digit = true;
        ++p;
        --width;
        if (base == 16 && width > 0 && p < end && Lower(*p) == 'x') {
            ++p;
            --width;
        }
    }
    uint64_t number = 0;
    bool overflow = false;
    // So many digits cannot overflow 64 bits: they need no check.
    const int32_t safe_digits = base == 16 ? 15 : 19;
    for (int32_t digits = 0; digits < safe_digits && width > 0 && p < end; ++digits, ++p, --width) {
        const int32_t digit = DigitValue(*p, base);
        if (digit < 0) {
            break;
        }
        any_digit = true;
        number = number * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    }
    for (; width > 0 && p < end; ++p, --width) {
        const int32_t digit = DigitValue(*p, base);
        if (digit < 0) {
            break;
        }
        any_digit = true;
        uint64_t next = 0;
        if (overflow || __builtin_mul_overflow(number, static_cast<uint64_t>(base), &next) ||
            __builtin_add_overflow(next, static_cast<uint64_t>(digit), &next)) {
            overflow = true;
        } else {
            number = next;
        }
    }
    if (any_digit) {
        scanned.overflow = overflow;
        scanned.magnitude = overflow ? kAllOnes : number;
        scanned.stop = p;
    }
    return scanned;
}

// "%x" and "%u": an unsigned 64-bit value (all ones past 64 bits, negated after a minus sign),
// of which the low 32 bits are kept.
const char* ReadNumberAt(const char* p, const char* end, int32_t base, uint32_t& value,
                         int32_t width) {
    const ScannedNumber scanned = ScanNumberAt(p, end, base, width);
    if (scanned.stop != nullptr) {
        const uint64_t number =
            scanned.negative && !scanned.overflow ? 0 - scanned.magnitude : scanned.magnitude;
        value = static_cast<uint32_t>(number);
    }
    return scanned.stop;
}

} // namespace

bool ReadNumberField(std::string_view field, int32_t base, uint32_t& value) {
    return ReadNumberAt(field.data(), field.data() + field.size(), base, value,
                        ReplyReader::kNoWidth) != nullptr;
}

bool EqualsNoCase(std::string_view field, std::string_view word) {
    return field.size() == word.size() &&
           std::equal(field.begin(), field.end(), word.begin(),
                      [](char a, char b) { return Lower(a) == Lower(b); });
}

std::string_view ReplyReader::NextField(const FieldSeparators& separators) {
    const char* p = next_;
    while (p < end_ && separators.Has(*p)) {
        ++p;
    }
    const char* start = p;
    while (p < end_ && !separators.Has(*p)) {
        ++p;
    }
    next_ = p;
    return {start, static_cast<size_t>(p - start)};
}

void ReplyReader::SkipSpace() {
    while (next_ < end_ && IsReplySpace(*next_)) {
        ++next_;
    }
}

size_t ReadFields(std::string_view text, const FieldSeparators& separators,
                  std::span<std::string_view> fields) {
    ReplyReader reader(text);
    size_t count = 0;
    while (count < fields.size()) {
        const std::string_view field = reader.NextField(separators);
        if (field.empty()) {
            break;
        }
        fields[count++] = field;
    }
    return count;
}

bool ReplyReader::ScanNumber(int32_t base, uint32_t& value, int32_t width) {
    const char* after = ReadNumberAt(next_, end_, base, value, width);
    if (after == nullptr) {
        return false;
    }
    next_ = after;
    return true;
}

bool ReplyReader::ScanHexFields(std::span<uint32_t* const> values, int32_t width) {
    for (uint32_t* value : values) {
        if (!ScanHex(*value, width)) {
            return false;
        }
    }
    return true;
}

bool ReplyReader::ScanSigned(int32_t& value) {
    constexpr int32_t kDecimal = 10;
    const ScannedNumber scanned = ScanNumberAt(next_, end_, kDecimal, kNoWidth);
    if (scanned.stop == nullptr) {
        return false;
    }
    // The largest and smallest 64-bit values bound the number before it is cut to 32 bits.
    constexpr uint64_t kLargest = std::numeric_limits<int64_t>::max();
    uint64_t number = 0;
    if (scanned.negative) {
        number = scanned.magnitude > kLargest + 1 ? kLargest + 1 : scanned.magnitude;
        number = 0 - number;
    } else {
        number = std::min(scanned.magnitude, kLargest);
    }
    value = static_cast<int32_t>(static_cast<uint32_t>(number));
    next_ = scanned.stop;
    return true;
}

bool ReplyReader::ScanChar(char& c) {
    if (next_ == end_) {
        return false;
    }
    c = *next_++;
    return true;
}

bool ReplyReader::ScanLiteral(std::string_view literal, bool fold_case) {
    for (const char expected : literal) {
        if (next_ == end_ || (fold_case ? Lower(*next_) != Lower(expected) : *next_ != expected)) {
            return false;
        }
        ++next_;
    }
    return true;
}

bool ReplyReader::ScanWord(char* word, size_t capacity) {
    SkipSpace();
    if (next_ == end_ || capacity == 0) {
        return false;
    }
    size_t length = 0;
    while (next_ < end_ && !IsReplySpace(*next_) && length + 1 < capacity) {
        word[length++] = *next_++;
    }
    word[length] = '\0';
    return true;
}

} // namespace qvtbx
