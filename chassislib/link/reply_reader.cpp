#include "link/reply_reader.h"

#include <algorithm>
#include <limits>

namespace qvtbx {
namespace {

constexpr uint64_t kAllOnes = std::numeric_limits<uint64_t>::max();

// The value of a digit in the base, or -1 when the character is not one.
int32_t DigitValue(char c, int32_t base) {
    int32_t digit = -1;
    if (c >= '0' && c <= '9') {
        digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
        digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
        digit = c - 'A' + 10;
    }
    return digit < base ? digit : -1;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Reads a number from p as the scan conversions do; returns where it stopped, or null when
// there was no digit.
const char* ReadNumberAt(const char* p, const char* end, int32_t base, uint32_t& value) {
    while (p < end && IsReplySpace(*p)) {
        ++p;
    }
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    bool any_digit = false;
    if (p < end && *p == '0') {
        any_digit = true;
        ++p;
        if (base == 16 && p < end && Lower(*p) == 'x') {
            ++p;
        }
    }
    uint64_t number = 0;
    bool overflow = false;
    for (; p < end; ++p) {
        const int32_t digit = DigitValue(*p, base);
        if (digit < 0) {
            break;
        }
        any_digit = true;
        const auto wide_base = static_cast<uint64_t>(base);
        const auto wide_digit = static_cast<uint64_t>(digit);
        if (number > (kAllOnes - wide_digit) / wide_base) {
            overflow = true;
        } else {
            number = number * wide_base + wide_digit;
        }
    }
    if (!any_digit) {
        return nullptr;
    }
    if (overflow) {
        number = kAllOnes;
    } else if (negative) {
        number = 0 - number;
    }
    value = static_cast<uint32_t>(number);
    return p;
}

} // namespace

bool ReadNumberField(std::string_view field, int32_t base, uint32_t& value) {
    return ReadNumberAt(field.data(), field.data() + field.size(), base, value) != nullptr;
}

bool EqualsNoCase(std::string_view field, std::string_view word) {
    return field.size() == word.size() &&
           std::equal(field.begin(), field.end(), word.begin(),
                      [](char a, char b) { return Lower(a) == Lower(b); });
}

std::string_view ReplyReader::NextField(std::string_view separators) {
    while (next_ < end_ && separators.find(*next_) != std::string_view::npos) {
        ++next_;
    }
    const char* start = next_;
    while (next_ < end_ && separators.find(*next_) == std::string_view::npos) {
        ++next_;
    }
    return {start, static_cast<size_t>(next_ - start)};
}

void ReplyReader::SkipSpace() {
    while (next_ < end_ && IsReplySpace(*next_)) {
        ++next_;
    }
}

bool ReplyReader::ScanNumber(int32_t base, uint32_t& value) {
    const char* after = ReadNumberAt(next_, end_, base, value);
    if (after == nullptr) {
        return false;
    }
    next_ = after;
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
