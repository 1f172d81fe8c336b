#include "ui/core/number_text.h"

#include <array>
#include <charconv>

namespace tbxui {

std::string formatInt(int64_t v) {
    std::array<char, 24> buf{};
    auto res = std::to_chars(buf.data(), buf.data() + buf.size(), v);
    return std::string(buf.data(), res.ptr);
}

std::string formatGeneral(double v, int32_t digits) {
    std::array<char, 64> buf{};
    auto res =
        std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::general, digits);
    return std::string(buf.data(), res.ptr);
}

std::string formatFixed(double v, int32_t decimals) {
    std::array<char, 400> buf{};
    auto res =
        std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed, decimals);
    std::string out(buf.data(), res.ptr);
    if (out.starts_with('-') && out.find_first_not_of("-0.") == std::string::npos) {
        out.erase(0, 1); // "-0.00" reads as "0.00"
    }
    return out;
}

std::string_view trimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

namespace {

// The whole text (blanks around it allowed, a leading '+' too) must be the number.
template <typename T> std::optional<T> parseWhole(std::string_view text) {
    text = trimBlanks(text);
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-')) {
            return std::nullopt; // one sign only
        }
    }
    T v{};
    auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || res.ec != std::errc{} || res.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return v;
}

} // namespace

std::optional<int64_t> parseInt(std::string_view text) { return parseWhole<int64_t>(text); }

std::optional<double> parseDouble(std::string_view text) { return parseWhole<double>(text); }

} // namespace tbxui
