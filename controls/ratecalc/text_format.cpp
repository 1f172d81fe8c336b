/*
 * Turns numbers and messages into text, reads numbers back from text and converts line ends; the
 * functions keep no state between calls.
 */
#include "ratecalc/text_format.h"

#include "ui/core/number_text.h"

#include <charconv>

namespace ratecalc {

std::string formatText(std::string_view format, const std::vector<FormatArg>& args) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%' || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        const char shape = format[++i];
        if (shape == '%') {
            out += '%';
            continue;
        }
        // A specifier with no argument left writes nothing; surplus arguments are ignored.
        if (next >= args.size()) {
            continue;
        }
        const FormatArg& a = args[next++];
        // The argument's own type picks the format, not the letter after the percent sign: a
        // double given to "%d" still gets six decimals.
        if (const auto* n = std::get_if<int64_t>(&a)) {
            out += tbxui::formatInt(*n);
        } else if (const auto* d = std::get_if<double>(&a)) {
            out += tbxui::formatFixed(*d, 6);
        } else {
            out += std::get<std::string_view>(a);
        }
    }
    return out;
}

std::string tableNumber(double v) { return tbxui::formatGeneral(v, 13); }

double readNumber(std::string_view text) {
    std::string clean;
    for (char c : text) {
        if (c != ',') {
            clean += c;
        }
    }
    const std::string_view t = tbxui::trimBlanks(clean);
    double v = 0;
    // from_chars leaves v untouched when it fails, which yields the 0; "1,250.5 x" gives 1250.5.
    std::from_chars(t.data(), t.data() + t.size(), v);
    return v;
}

std::string crlf(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

} // namespace ratecalc
