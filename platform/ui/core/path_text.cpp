/*
 * Converts text between UTF-8 and the code page, and checks bytes for well-formed UTF-8. The
 * display conversion and the check walk their input with the same strict decoder, which yields a
 * character with its byte length, or nothing. On a failure the check stops, while the conversion
 * copies one byte and goes on. The way back encodes each code-page byte separately.
 */
#include "ui/core/path_text.h"

#include "ui/core/code_page.h"

#include <cstdint>
#include <optional>

namespace tbxui {
namespace {

constexpr char32_t kLargestCodePoint = 0x10FFFF;
constexpr char32_t kFirstSurrogate = 0xD800;
constexpr char32_t kLastSurrogate = 0xDFFF;

struct Decoded {
    char32_t code;
    size_t length;
};

// The well-formed UTF-8 character at `at`, if one starts there (no overlong forms, no
// surrogates).
std::optional<Decoded> decodeAt(std::string_view bytes, size_t at) {
    // Lead-byte mask, its value, the length and the smallest code point of each form.
    struct Form {
        // The mask selects the marker bits of the lead byte; its complement selects the bits that
        // carry the code.
        uint8_t mask, value;
        size_t length;
        char32_t smallest;
    };
    constexpr Form kForms[] = {{0x80, 0x00, 1, 0},
                               {0xE0, 0xC0, 2, 0x80},
                               {0xF0, 0xE0, 3, 0x800},
                               {0xF8, 0xF0, 4, 0x10000}};
    const auto lead = uint8_t(bytes[at]);
    const Form* form = nullptr;
    for (const Form& f : kForms) {
        if ((lead & f.mask) == f.value) {
            form = &f;
            break;
        }
    }
    if (form == nullptr) {
        return std::nullopt;
    }
    const size_t length = form->length;
    const char32_t smallest = form->smallest;
    // For C3 A9 the lead leaves 3, and the loop makes (3 << 6) | 0x29 = 0xE9.
    char32_t code = lead & uint8_t(~form->mask);
    // A character cut off by the end of the input must be refused before the loop reads past it.
    if (at + length > bytes.size()) {
        return std::nullopt;
    }
    for (size_t i = 1; i < length; ++i) {
        const auto next = uint8_t(bytes[at + i]);
        if ((next & 0xC0) != 0x80) {
            return std::nullopt;
        }
        code = (code << 6) | (next & 0x3F);
    }
    // The smallest value catches overlong forms: C0 AF decodes to 0x2F, below 0x80.
    if (code < smallest || code > kLargestCodePoint ||
        (code >= kFirstSurrogate && code <= kLastSurrogate)) {
        return std::nullopt;
    }
    return Decoded{code, length};
}

// Writes at most three bytes, so the code must lie below 0x10000; 0x20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

} // namespace

std::string pathDisplayText(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (size_t at = 0; at < path.size();) {
        if (const std::optional<Decoded> d = decodeAt(path, at)) {
            out += char(unicodeToCodePage(d->code));
            at += d->length;
        } else {
            out += path[at++];
        }
    }
    return out;
}

std::string codePageToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, the cast keeps byte 0xE9 at 233 instead of -23.
        appendUtf8(out, codePageToUnicode(uint8_t(c)));
    }
    return out;
}

bool isUtf8(std::string_view bytes) {
    for (size_t at = 0; at < bytes.size();) {
        const std::optional<Decoded> d = decodeAt(bytes, at);
        if (!d) {
            return false;
        }
        at += d->length;
    }
    return true;
}

} // namespace tbxui
