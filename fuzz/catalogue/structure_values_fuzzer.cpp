// The value texts of the structure defaults file read by every parser code, as one value and as
// blank-separated arrays, into fields exactly as wide as the code says. Integer and decimal
// values are checked against the C library's readers where both define the result.
//
// Input: the parser code (byte 0, codes above 9 included), the array length (bytes 1-2), then the
// value text.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "catalogue/structure_defaults.h"
#include "catalogue/structure_layouts.h"
#include "fuzz_support.h"

namespace {

constexpr std::size_t kHeader = 3;
constexpr uint8_t kFill = 0xCC;
constexpr uint32_t kCodes = 12;

bool Unchanged(const uint8_t* field, uint32_t width) {
    for (uint32_t i = 0; i < width; ++i) {
        if (field[i] != kFill) {
            return false;
        }
    }
    return true;
}

bool HoldsLowBits(const uint8_t* field, uint32_t width, uint64_t bits) {
    uint64_t stored = 0;
    std::memcpy(&stored, field, width); // little-endian host
    const uint64_t mask = width == 8 ? ~0ULL : (1ULL << (8 * width)) - 1;
    return stored == (bits & mask);
}

// The C library's reading of an integer value text: false when it defines no single result
// (no number, or one beyond 64 bits).
bool LibraryInteger(const std::string& text, uint32_t code, uint64_t& bits, bool& number) {
    const bool hexULong =
        code == qvtbx::kParseULong && text.size() > 2 && text[0] == '0' && text[1] == 'x';
    if (hexULong) {
        return false; // hexadecimal unsigned longs take no sign or blanks: not strtoull's rule
    }
    char* end = nullptr;
    errno = 0;
    bits = std::strtoull(text.c_str(), &end, code == qvtbx::kParseULong ? 10 : 0);
    number = end != text.c_str();
    return errno == 0;
}

// Plain decimal texts (sign, digits, point, exponent), on which strtod and the reader agree.
bool IsPlainDecimal(const std::string& text) {
    const std::size_t start = text.find_first_not_of(" \t\n\v\f\r");
    return start != std::string::npos &&
           text.find_first_not_of("0123456789.eE+-", start) == std::string::npos;
}

void CheckScalar(const std::string& text, uint32_t code) {
    const uint32_t width = qvtbx::ParserWidth(code);
    fuzz::ExactBuffer field(width == 0 ? 1 : width, kFill);
    const int32_t result = qvtbx::StructureDefaults::ParseScalar(text.c_str(), field.data(), code);
    fuzz::Check(result == (code <= qvtbx::kParseDouble ? 1 : 0), "ParseScalar's answer");
    if (width == 0) {
        fuzz::Check(Unchanged(field.data(), 1), "an unknown code writes nothing");
        return;
    }
    if (code == qvtbx::kParseFloat || code == qvtbx::kParseDouble) {
        if (!IsPlainDecimal(text)) {
            return;
        }
        char* end = nullptr;
        errno = 0;
        const double expected = std::strtod(text.c_str(), &end);
        if (end == text.c_str()) {
            fuzz::Check(Unchanged(field.data(), width), "a text without a number writes nothing");
        } else if (errno == 0 && code == qvtbx::kParseDouble) {
            fuzz::Check(std::memcmp(field.data(), &expected, sizeof expected) == 0,
                        "a decimal value reads as strtod reads it");
        }
        return;
    }
    uint64_t bits = 0;
    bool number = false;
    if (LibraryInteger(text, code, bits, number)) {
        fuzz::Check(number ? HoldsLowBits(field.data(), width, bits)
                           : Unchanged(field.data(), width),
                    "an integer value reads as strtoull reads it, cut to the field");
    }
}

void CheckArray(const std::string& text, uint32_t code, uint32_t count) {
    const uint32_t width = qvtbx::ParserWidth(code);
    fuzz::ExactBuffer values(static_cast<std::size_t>(width) * count, kFill);
    const int32_t result =
        qvtbx::StructureDefaults::ParseArray(text.c_str(), values.data(), code, count);
    fuzz::Check(result == 0 || result == 1, "ParseArray answers 0 or 1");
    fuzz::Check(code <= qvtbx::kParseDouble || result == 0, "an unknown code is refused");
    if (text.find_first_not_of(' ') == std::string::npos) {
        fuzz::Check(result == 0 || Unchanged(values.data(), width * count),
                    "a blank text writes nothing");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < kHeader) {
        return 0;
    }
    const uint32_t code = data[0] % kCodes;
    const uint32_t count = data[1] | (data[2] & 0x03) << 8;
    const std::string text(reinterpret_cast<const char*>(data + kHeader), size - kHeader);
    CheckScalar(text, code);
    CheckArray(text, code, count);
    return 0;
}
