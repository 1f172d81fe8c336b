// The reader of controller replies: one pass over a reply's bytes, without copies. A reply is
// read either field by field (fields split at separator characters, each then read as a
// number) or like a scan format (white space, then a number or a word, from where the last item
// ended). Numbers read exactly as the C library's "%x" and "%u" conversions read them: leading
// white space, an optional sign, for hexadecimal an optional "0x", then the digits up to the
// first character that is not one; a value too large for 64 bits becomes all ones, and the
// 32-bit result keeps the low 32 bits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace qvtbx {

// The C library's white space: blank, tab, line feed, vertical tab, form feed, carriage return.
constexpr bool IsReplySpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The characters that separate the fields of a reply, as a set that answers in one look-up.
class FieldSeparators {
public:
    constexpr explicit FieldSeparators(std::string_view characters) {
        for (const char c : characters) {
            const auto code = static_cast<unsigned char>(c);
            bits_[code / kWordBits] |= uint64_t{1} << (code % kWordBits);
        }
    }
    constexpr bool Has(char c) const {
        const auto code = static_cast<unsigned char>(c);
        return ((bits_[code / kWordBits] >> (code % kWordBits)) & 1u) != 0;
    }

private:
    static constexpr unsigned kWordBits = 64;
    std::array<uint64_t, 256 / kWordBits> bits_{};
};

// Reads the field as "%x" (base 16) or "%u" (base 10) would; false when it holds no digit.
bool ReadNumberField(std::string_view field, int32_t base, uint32_t& value);
inline bool ReadHexField(std::string_view field, uint32_t& value) {
    return ReadNumberField(field, 16, value);
}

// True when the field equals the word, letters compared without regard to case.
bool EqualsNoCase(std::string_view field, std::string_view word);

// Stores the text's first fields between separators, at most as many as there are places;
// returns how many it stored.
size_t ReadFields(std::string_view text, const FieldSeparators& separators,
                  std::span<std::string_view> fields);

class ReplyReader {
public:
    explicit ReplyReader(std::string_view text)
        : next_(text.data()), end_(text.data() + text.size()) {}
    // Reads up to the NUL.
    explicit ReplyReader(const char* text) : ReplyReader(std::string_view(text)) {}

    // The next field between separators; empty when only separators are left.
    std::string_view NextField(const FieldSeparators& separators);

    static constexpr int32_t kNoWidth = -1;
    // As the conversion "%x" (base 16) or "%u" (base 10) of a scan format, with a field width
    // when given ("%02x"): white space, then a number of at most width characters (sign and
    // "0x" count); the reader stays after its last character. False when there is no digit.
    bool ScanNumber(int32_t base, uint32_t& value, int32_t width = kNoWidth);
    bool ScanHex(uint32_t& value, int32_t width = kNoWidth) { return ScanNumber(16, value, width); }
    // ScanHex into every place in turn; false at the first number missing.
    bool ScanHexFields(std::span<uint32_t* const> values, int32_t width = kNoWidth);
    // As "%d": white space, then a signed decimal number; beyond 64 bits it becomes the largest
    // or smallest 64-bit value, and the result keeps the low 32 bits.
    bool ScanSigned(int32_t& value);
    // As "%c": the next character, white space included; false at the end of the text.
    bool ScanChar(char& c);
    // As a blank of a scan format: any white space, also none.
    void SkipSpace();
    // As the literal characters of a scan format, letters compared without regard to case when
    // asked (as on a reply turned to lower case); the reader stays after the match. False, with
    // the reader after the characters that matched, when one differs.
    bool ScanLiteral(std::string_view literal, bool fold_case = false);
    // As " %Ns" with N the capacity less one: white space, then at most capacity - 1 characters
    // up to the next white space, NUL-terminated; the reader stays after the last one taken.
    // False when the text has ended.
    bool ScanWord(char* word, size_t capacity);

    std::string_view Rest() const { return {next_, static_cast<size_t>(end_ - next_)}; }

private:
    const char* next_;
    const char* end_;
};

} // namespace qvtbx
