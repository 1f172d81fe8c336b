#include "structure_records.h"

#include <cstdio>

namespace chassis_sim {
namespace {

bool ReadHex(const std::string& text, size_t at, size_t digits, uint32_t& value) {
    if (at + digits > text.size()) {
        return false;
    }
    value = 0;
    for (size_t i = at; i < at + digits; ++i) {
        const char c = text[i];
        const int nibble = c >= '0' && c <= '9'   ? c - '0'
                           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                           : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                  : -1;
        if (nibble < 0) {
            return false;
        }
        value = value * 16 + static_cast<uint32_t>(nibble);
    }
    return true;
}

uint32_t CharacterSum(const std::string& text, size_t count) {
    uint32_t sum = 0;
    for (size_t i = 0; i < count; ++i) {
        sum += static_cast<unsigned char>(text[i]);
    }
    return sum & 0xFFu;
}

} // namespace

namespace {

struct HeaderForm {
    size_t code_at;
    size_t code_digits;
    size_t length; // characters of code, flag and length
};

// "%02X1%04X", and the multi-layer cards' "A" with the code in one digit or more.
constexpr HeaderForm kHeaderForms[] = {{0, 2, 7}, {1, 2, 8}, {1, 1, 7}};

std::optional<StructureRecord> ParseWithHeader(const std::string& text, const HeaderForm& form) {
    uint32_t code = 0, flag = 0, length = 0;
    const size_t body = text.size() - 2;
    if (text.size() < form.length + 2 || (form.code_at == 1 && text[0] != 'A') ||
        !ReadHex(text, form.code_at, form.code_digits, code) ||
        !ReadHex(text, form.length - 5, 1, flag) || !ReadHex(text, form.length - 4, 4, length)) {
        return std::nullopt;
    }
    StructureRecord record;
    record.code = static_cast<int32_t>(code);
    uint32_t bits = 0;
    int held = 0;
    for (size_t i = form.length; i < body; ++i) {
        const int six = text[i] - 0x30;
        if (six < 0 || six > 0x3F) {
            return std::nullopt;
        }
        bits = (bits << 6) | static_cast<uint32_t>(six);
        held += 6;
        if (held >= 8) {
            held -= 8;
            record.data.push_back(static_cast<uint8_t>(bits >> held));
            bits &= (1u << held) - 1u;
        }
    }
    if (record.data.size() != length) {
        return std::nullopt;
    }
    return record;
}

} // namespace

std::optional<StructureRecord> ParseStructureRecord(const std::string& text) {
    uint32_t value = 0;
    if (text.size() == 2) {
        if (!ReadHex(text, 0, 2, value)) {
            return std::nullopt;
        }
        return StructureRecord{static_cast<int32_t>(value), {}};
    }
    uint32_t checksum = 0;
    if (text.size() < 9 || !ReadHex(text, text.size() - 2, 2, checksum) ||
        ((~CharacterSum(text, text.size() - 2)) & 0xFFu) != checksum) {
        return std::nullopt;
    }
    for (const HeaderForm& form : kHeaderForms) {
        if (auto record = ParseWithHeader(text, form)) {
            return record;
        }
    }
    return std::nullopt;
}

std::string FormatStructureRecord(int32_t code, const std::vector<uint8_t>& data) {
    char header[16];
    std::snprintf(header, sizeof header, "%02X1%04X", static_cast<unsigned>(code & 0xFF),
                  static_cast<unsigned>(data.size()));
    std::string text = header;
    uint32_t bits = 0;
    int held = 0;
    for (const uint8_t byte : data) {
        bits = (bits << 8) | byte;
        held += 8;
        while (held >= 6) {
            held -= 6;
            text += static_cast<char>(((bits >> held) & 0x3Fu) + 0x30);
        }
    }
    if (held > 0) {
        text += static_cast<char>(((bits << (6 - held)) & 0x3Fu) + 0x30);
    }
    char checksum[4];
    std::snprintf(checksum, sizeof checksum, "%02X",
                  static_cast<unsigned>((~CharacterSum(text, text.size())) & 0xFFu));
    return text + checksum;
}

} // namespace chassis_sim
