#include "cards/layer3/layer3_srecords.h"

#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace qvtbx {
namespace {

constexpr int32_t kMaskBits = 80;

uint8_t Complement(uint32_t sum) { return static_cast<uint8_t>(~sum & 0xFFu); }

int32_t HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// The value of n hexadecimal digits at the text; -1 when one is missing or not a digit.
int64_t ReadHex(const char* text, int32_t n) {
    int64_t value = 0;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t digit = HexDigit(text[i]);
        if (digit < 0) {
            return -1;
        }
        value = value * 16 + digit;
    }
    return value;
}

// After "S3": hexadecimal digits, then nothing but white space.
bool IsHexBody(const char* text) {
    const char* p = text;
    while (HexDigit(*p) >= 0) {
        ++p;
    }
    for (; *p != '\0'; ++p) {
        if (std::isspace(static_cast<unsigned char>(*p)) == 0) {
            return false;
        }
    }
    return true;
}

} // namespace

void SetMaskBit(uint8_t* mask, int32_t bit, bool set) {
    if (bit < 0 || bit >= kMaskBits) {
        return;
    }
    const auto bit_mask = static_cast<uint8_t>(0x80u >> (bit % 8));
    if (set) {
        mask[bit / 8] = static_cast<uint8_t>(mask[bit / 8] | bit_mask);
    } else {
        mask[bit / 8] = static_cast<uint8_t>(mask[bit / 8] & ~bit_mask);
    }
}

HubSlotMask MaskOfCard(int32_t hub, int32_t slot) {
    HubSlotMask mask{};
    SetMaskBit(mask.data(), 79 - 20 * hub - slot, true);
    return mask;
}

std::string BuildHeaderRecord(uint16_t model_word, uint8_t record_type, const HubSlotMask& mask) {
    uint32_t sum = 0x25u + (model_word >> 8) + (model_word & 0xFFu) + record_type + 0x00 + 0x01;
    char text[64];
    int32_t at = std::snprintf(text, sizeof text, "S000%04X%02X0001", model_word, record_type);
    for (const uint8_t byte : mask) {
        at += std::snprintf(text + at, sizeof text - static_cast<size_t>(at), "%02X", byte);
        sum += byte;
    }
    std::snprintf(text + at, sizeof text - static_cast<size_t>(at), "%02X\r\n", Complement(sum));
    return text;
}

std::string BuildDataRecord(uint32_t offset, const uint8_t* data, int32_t count) {
    const auto length = static_cast<uint32_t>(count + 5);
    uint32_t sum = length + (offset >> 24) + ((offset >> 16) & 0xFFu) + ((offset >> 8) & 0xFFu) +
                   (offset & 0xFFu);
    char text[2 * kSRecordDataBytes + 32];
    int32_t at = std::snprintf(text, sizeof text, "S3%02" PRIX32 "%08" PRIX32, length, offset);
    for (int32_t i = 0; i < count; ++i) {
        at += std::snprintf(text + at, sizeof text - static_cast<size_t>(at), "%02X", data[i]);
        sum += data[i];
    }
    std::snprintf(text + at, sizeof text - static_cast<size_t>(at), "%02X\r\n", Complement(sum));
    return text;
}

bool AcceptDataRecordLine(const char* line, uint32_t base, uint32_t length, UploadSink& sink) {
    if (line == nullptr || std::strlen(line) < 14 || !IsHexBody(line + 2)) {
        return false;
    }
    const int64_t count = ReadHex(line + 2, 2);
    const int64_t offset = ReadHex(line + 4, 8);
    if (count < 0 || offset < 0) {
        return false;
    }
    uint32_t sum = static_cast<uint32_t>(count) + static_cast<uint32_t>(offset >> 24) +
                   static_cast<uint32_t>((offset >> 16) & 0xFF) +
                   static_cast<uint32_t>((offset >> 8) & 0xFF) +
                   static_cast<uint32_t>(offset & 0xFF);
    const char* at = line + 12;
    int64_t highest = -1;
    for (int64_t i = 0; i + 6 <= count; ++i) {
        int64_t where = offset + i;
        if (where >= base && where < static_cast<int64_t>(base) + length) {
            where -= base;
        }
        if (where >= sink.capacity) {
            return false;
        }
        const int64_t byte = ReadHex(at, 2);
        if (byte < 0) {
            return false;
        }
        at += 2;
        sink.buffer[where] = static_cast<uint8_t>(byte);
        sum += static_cast<uint32_t>(byte);
        highest = where > highest ? where : highest;
    }
    const int64_t checksum = ReadHex(at, 2);
    if (checksum < 0 || static_cast<uint8_t>(checksum) != Complement(sum)) {
        return false;
    }
    if (highest + 1 > sink.received) {
        sink.received = static_cast<int32_t>(highest + 1);
    }
    return true;
}

int32_t ParseUploadProbe(const char* text, uint32_t* base, uint32_t* available) {
    char word[16] = {};
    uint32_t hub = 0, slot = 0, port = 0, count = 0, model = 0, type = 0;
    return std::sscanf(text,
                       "%15s %2" SCNx32 " %2" SCNx32 " %2" SCNx32 " S0%2" SCNx32 "%4" SCNx32
                       "%2" SCNx32 "%8" SCNx32 "%8" SCNx32,
                       word, &hub, &slot, &port, &count, &model, &type, base, available);
}

} // namespace qvtbx
