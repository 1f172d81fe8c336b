// A stand-in for the card driver that owns a message card codec, and byte helpers for the
// codec tests.
#pragma once

#include "cards/message/message_codec.h"
#include "cards/message/message_map.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace message_card_test {

using Bytes = std::vector<uint8_t>;

// "00 01 0A0B": two hexadecimal digits a byte, blanks ignored.
inline Bytes Hex(const std::string& text) {
    Bytes out;
    std::string digits;
    for (char c : text) {
        if (c != ' ') {
            digits += c;
        }
    }
    for (size_t i = 0; i + 1 < digits.size(); i += 2) {
        out.push_back(static_cast<uint8_t>(std::stoul(digits.substr(i, 2), nullptr, 16)));
    }
    return out;
}

inline void PutWord(Bytes& bytes, size_t word, uint32_t value) {
    if (bytes.size() < 4 * word + 4) {
        bytes.resize(4 * word + 4);
    }
    bytes[4 * word] = static_cast<uint8_t>(value >> 24);
    bytes[4 * word + 1] = static_cast<uint8_t>(value >> 16);
    bytes[4 * word + 2] = static_cast<uint8_t>(value >> 8);
    bytes[4 * word + 3] = static_cast<uint8_t>(value);
}

template <typename Record> uint32_t HostWord(const Record& record, size_t word) {
    uint32_t value;
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(&record) + 4 * word, sizeof value);
    return value;
}

struct FakeHost final : qvtbx::MessageCodecHost {
    int32_t port = 0;
    int32_t model = 12;
    int32_t jumbo = 0;
    uint16_t igmp_table = 256;
    int32_t scale = 100;
    int32_t requested = 0;
    std::map<int32_t, int32_t> sizes; // caller-record sizes the multi-layer family would give
    // Answers further structure reads; none: -5.
    std::function<int32_t(int32_t, int32_t, int32_t, void*, int32_t)> read;
    int32_t other_encodes = 0;
    int32_t other_decodes = 0;

    int32_t CurrentPort() const override { return port; }
    int32_t ModelCode() const override { return model; }
    int32_t JumboFrames() const override { return jumbo; }
    uint16_t IgmpTableSize() override { return igmp_table; }
    int32_t TimestampScale() override { return scale; }
    int32_t RequestedReplySize() const override { return requested; }
    int32_t RecordSize(int32_t iType, int32_t, int32_t, int32_t) override {
        const auto found = sizes.find(iType);
        return found != sizes.end() ? found->second : qvtbx::MessageCardRecordSize(iType);
    }
    int32_t ReadStructure(int32_t iType, int32_t iType2, int32_t iType3, int32_t, void* record,
                          int32_t size, int32_t) override {
        return read ? read(iType, iType2, iType3, record, size) : -5;
    }
    int32_t EncodeOther(int32_t* body_length, uint8_t*, const void*, int32_t, int32_t, int32_t,
                        int32_t, int32_t) override {
        ++other_encodes;
        *body_length = 0;
        return -777;
    }
    int32_t DecodeOther(int32_t, void*, const uint8_t*, int32_t, int32_t, int32_t, int32_t,
                        int32_t) override {
        ++other_decodes;
        return -778;
    }
};

} // namespace message_card_test
