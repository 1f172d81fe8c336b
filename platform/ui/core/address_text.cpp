#include "ui/core/address_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace tbxui {

namespace {

constexpr size_t kMaxGroup = 4;       // hexadecimal digits of an IPv6 group
constexpr size_t kMaxDecimalRun = 3;  // digits of an IPv4 piece
constexpr size_t kMaxPeriods = 3;     // an IPv4 address has four pieces
constexpr size_t kMaxIpv4Digits = 12; // four pieces of three digits
constexpr int kMaxByte = 255;

bool isDigit(char ch) { return std::isdigit(static_cast<unsigned char>(ch)) != 0; }

bool isHexDigit(char ch) { return std::isxdigit(static_cast<unsigned char>(ch)) != 0; }

// Whether every piece of text between separators has at most max (and at least min) characters.
bool piecesFit(std::string_view text, char separator, size_t max, size_t min = 0) {
    for (size_t start = 0;;) {
        const size_t end = text.find(separator, start);
        const size_t length = std::min(end, text.size()) - start;
        if (length > max || length < min) {
            return false;
        }
        if (end == std::string_view::npos) {
            return true;
        }
        start = end + 1;
    }
}

// The colon limit of an IPv6 text (the two colons of "::" not counted).
size_t colonLimit(std::string_view text, size_t doubleColon, size_t periods) {
    if (doubleColon == std::string_view::npos) {
        return periods > 0 ? 6 : 7;
    }
    const bool atStart = doubleColon == 0;
    if (periods > 0) {
        return atStart ? 5 : 4;
    }
    return atStart || doubleColon + 2 == text.size() ? 6 : 5;
}

// The dotted IPv4 part ending an IPv6 text: decimal pieces of at most 255 (empty pieces
// skipped), at least as many as the text has periods.
bool isDottedPart(std::string_view part, size_t periods) {
    size_t pieces = 0;
    for (size_t start = 0; start <= part.size();) {
        const size_t end = std::min(part.find('.', start), part.size());
        const std::string_view piece = part.substr(start, end - start);
        start = end + 1;
        if (piece.empty()) {
            continue;
        }
        int value = 0;
        if (piece.size() > kMaxDecimalRun || !std::ranges::all_of(piece, isDigit) ||
            std::from_chars(piece.data(), piece.data() + piece.size(), value).ec != std::errc{} ||
            value > kMaxByte) {
            return false;
        }
        ++pieces;
    }
    return pieces >= periods;
}

} // namespace

bool IsValidIPv4Text(std::string_view text) {
    size_t periods = 0;
    size_t digits = 0;
    size_t run = 0;
    for (char ch : text) {
        if (ch == '.') {
            ++periods;
            run = 0;
        } else if (isDigit(ch)) {
            ++digits;
            ++run;
        } else {
            return false;
        }
        if (periods > kMaxPeriods || digits > kMaxIpv4Digits || run > kMaxDecimalRun) {
            return false;
        }
    }
    return true;
}

bool IsValidIPv6Text(std::string_view text) {
    constexpr auto npos = std::string_view::npos;
    if (!std::ranges::all_of(text,
                             [](char ch) { return isHexDigit(ch) || ch == ':' || ch == '.'; })) {
        return false;
    }
    const size_t doubleColon = text.find("::");
    if (doubleColon != npos && text.find("::", doubleColon + 1) != npos) {
        return false;
    }
    const size_t firstPeriod = text.find('.');
    const auto periods = size_t(std::ranges::count(text, '.'));
    if (firstPeriod != npos && (text.find(':', firstPeriod) != npos || periods > kMaxPeriods)) {
        return false;
    }
    const std::string_view head =
        doubleColon == npos ? std::string_view{} : text.substr(0, doubleColon);
    const std::string_view tail = doubleColon == npos ? text : text.substr(doubleColon + 2);
    const auto colons = size_t(std::ranges::count(head, ':') + std::ranges::count(tail, ':'));
    // The groups before "::" are whole: none of them is empty.
    if (colons > colonLimit(text, doubleColon, periods) ||
        (!head.empty() && !piecesFit(head, ':', kMaxGroup, 1))) {
        return false;
    }
    if (tail.empty()) {
        return true;
    }
    // A tail that begins with its only colon keeps it in the last group.
    const size_t lastColon = tail.rfind(':');
    const size_t split = lastColon == npos || lastColon == 0 ? 0 : lastColon;
    const std::string_view leading = tail.substr(0, split);
    const std::string_view last = split == 0 ? tail : tail.substr(split + 1);
    if (!piecesFit(leading, ':', kMaxGroup)) {
        return false;
    }
    if (last.empty()) {
        return true;
    }
    return periods > 0 ? isDottedPart(last, periods) : last.size() <= kMaxGroup;
}

} // namespace tbxui
