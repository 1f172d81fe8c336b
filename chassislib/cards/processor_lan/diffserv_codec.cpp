#include "cards/processor_lan/diffserv_codec.h"

#include "base/byte_order.h"
#include "base/record_bytes.h"
#include "base/result_codes.h"
#include "catalogue/qvtbx_constants.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace qvtbx {
namespace {

constexpr int32_t kCounterWords = 256;
constexpr int32_t kConfigAreaSize = 800;
// The offset mode the card takes for an enabled, IP-relative offset.
constexpr uint32_t kModeIpRelative = 3;

// --- Requests: record R to body D, the body's length -----------------------------------------

int32_t EncodeDiffServ(uint8_t* d, const uint8_t* r) {
    PutByte(d, 0, r[0]);
    PutByte(d, 1, 0);
    WriteU16BE(d, 2, ReadHostU16(r, 2));
    CopyBytes(d, 4, r, 4, 4);
    std::memset(d + 8, 0, 16);
    return 24;
}

int32_t EncodeConfig(uint8_t* d, const uint8_t* r) {
    WriteF32BE(d, 0, 5.0f);
    WriteU32BE(d, 4, r[0] != 0 && r[1] == 1 ? kModeIpRelative : r[0]);
    WriteU32BE(d, 8, 10);
    WriteU32BE(d, 12, ReadHostU32(r, 4));
    CopyBytes(d, 16, r, 8, 4); // byte 8 most significant
    std::memset(d + 20, 0, kConfigAreaSize);
    return 20 + kConfigAreaSize;
}

int32_t EncodeRateInfo(uint8_t* d, const uint8_t* r) {
    WriteF32BE(d, 0, 1.0f);
    WriteU32BE(d, 4, 1);
    WriteU32BE(d, 8, 2);
    WriteU32BE(d, 12, 5);
    CopyBytes(d, 16, r, 1024, 76);
    return 92;
}

// --- Replies: body S to record R -------------------------------------------------------------

void DecodeDiffServInfo(uint8_t* r, const uint8_t* s) {
    r[0] = s[0];
    WriteHostU16(r, 2, ReadU16BE(s, 2));
    CopyBytes(r, 4, s, 4, 4);
    std::memset(r + 8, 0, 20);
}

void DecodeCounterInfo(uint8_t* r, const uint8_t* s) {
    for (int32_t i = 0; i < kCounterWords; ++i) {
        WriteHostU32(r, 4 * i, ReadU32BE(s, 4 * i));
    }
}

// The reply mirrors the request: mode at 4, offset at 12, address at 16, the area from 20.
void DecodeConfigInfo(uint8_t* r, const uint8_t* s) {
    const uint32_t mode = ReadU32BE(s, 4);
    if (mode == 1) {
        r[0] = 1;
        r[1] = 0;
    } else {
        r[0] = r[1] = mode == kModeIpRelative ? 1 : 0;
    }
    WriteHostU32(r, 4, ReadU32BE(s, 12));
    CopyBytes(r, 8, s, 16, 4);
    CopyBytes(r, 12, s, 20, kConfigAreaSize);
}

void DecodeRateInfo(uint8_t* r, const uint8_t* s) {
    const uint32_t announced = ReadU32BE(s, 4);
    const int32_t count = static_cast<int32_t>(std::min<uint32_t>(announced, kCounterWords));
    for (int32_t i = 0; i < count; ++i) {
        WriteHostU32(r, 4 * i, ReadU32BE(s, 20 + 4 * i));
    }
}

struct DiffServEntry {
    int32_t iType;
    int32_t message_code;
    int32_t record_size;
    int32_t (*encode)(uint8_t*, const uint8_t*); // null: the request has no body
    void (*decode)(uint8_t*, const uint8_t*);    // null: the reply fills nothing
};

constexpr DiffServEntry kEntries[] = {
    {BK_DIFF_SERV, 0x1073, 28, EncodeDiffServ, nullptr},
    {BK_DIFF_SERV_INFO, 0x1072, 28, nullptr, DecodeDiffServInfo},
    {BK_DIFF_SERV_COUNTER_INFO, 0x1074, 1024, nullptr, DecodeCounterInfo},
    {BK_DIFF_SERV_CONFIG, 0x1082, 912, EncodeConfig, nullptr},
    {BK_DIFF_SERV_CONFIG_INFO, 0x1083, 912, nullptr, DecodeConfigInfo},
    {BK_DIFF_SERV_RATE_INFO, 0x1081, 1124, EncodeRateInfo, DecodeRateInfo},
};

const DiffServEntry* Find(int32_t iType) {
    const auto* found = std::find_if(std::begin(kEntries), std::end(kEntries),
                                     [&](const DiffServEntry& e) { return e.iType == iType; });
    return found == std::end(kEntries) ? nullptr : found;
}

} // namespace

int32_t DiffServMessageCodec::MapStructureToMessage(int32_t iType, int32_t* message_code) const {
    const DiffServEntry* entry = Find(iType);
    if (entry == nullptr) {
        return rc::kUnsupported;
    }
    *message_code = entry->message_code;
    return 0;
}

int32_t DiffServMessageCodec::GetSharedStructureSize(int32_t iType) const {
    const DiffServEntry* entry = Find(iType);
    return entry == nullptr ? 0 : entry->record_size;
}

int32_t DiffServMessageCodec::EncodeSharedStructure(int32_t* length, uint8_t* body,
                                                    const void* record, int32_t iType) const {
    *length = 0;
    const DiffServEntry* entry = Find(iType);
    if (entry == nullptr) {
        return rc::kUnsupported;
    }
    if (entry->encode == nullptr) {
        return 0;
    }
    if (record == nullptr || body == nullptr) {
        return rc::kBadArgument;
    }
    *length = entry->encode(body, static_cast<const uint8_t*>(record));
    return *length;
}

int32_t DiffServMessageCodec::DecodeSharedStructure(void* record, const uint8_t* body,
                                                    int32_t body_length, int32_t iType) const {
    const DiffServEntry* entry = Find(iType);
    if (entry == nullptr) {
        return rc::kUnsupported;
    }
    if (entry->decode == nullptr) {
        return 0;
    }
    if (body_length != entry->record_size || record == nullptr || body == nullptr) {
        return rc::kBadArgument;
    }
    entry->decode(static_cast<uint8_t*>(record), body);
    return entry->record_size;
}

} // namespace qvtbx
