// The capture replies of the 10/100 stream cards, decoded into the caller's records. The reply
// bodies are big-endian; every decoder fills no more than the reply holds and the caller's record
// can take.
#include "cards/ethernet/capture_codec.h"

#include "base/byte_order.h"
#include "base/u64_arith.h"
#include "catalogue/qvtbx_constants.h"

#include <algorithm>
#include <cstring>

namespace qvtbx {
namespace {

constexpr int32_t kEntryBytes = 12, kStatsRecordBytes = 44;
constexpr int32_t kFrameBytes = 2048;
constexpr int32_t kFstDataRecordBytes = 4 + kFrameBytes;
// BKCaptureDataInfo: frame number, start, length asked, length given, then the data.
constexpr int32_t kBkDataHeader = 32, kBkDataRecordBytes = kBkDataHeader + kFrameBytes;

struct StatusBit {
    uint8_t card;
    uint32_t library;
};

// Capture status bits of the card and the library's bits they stand for.
constexpr StatusBit kCaptureStatusBits[] = {
    {FST_CAPTURE_STATUS_CRC, BK_CAPTURE_STATUS_CRC_ERROR},
    {FST_CAPTURE_STATUS_ALIGNMENT, BK_CAPTURE_STATUS_ALIGNMENT_ERROR},
    {FST_CAPTURE_STATUS_UNDERSIZE, BK_CAPTURE_STATUS_UNDERSIZE},
    {FST_CAPTURE_STATUS_OVERSIZE, BK_CAPTURE_STATUS_OVERSIZE},
    {FST_CAPTURE_STATUS_TRIGGER, BK_CAPTURE_STATUS_TRIGGER},
};

void PutU32(uint8_t* record, int32_t offset, uint32_t value) {
    std::memcpy(record + offset, &value, sizeof value);
}

uint32_t GetU32(const uint8_t* record, int32_t offset) {
    uint32_t value = 0;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

} // namespace

uint32_t MapFastCaptureStatus(uint8_t status) {
    uint32_t bits = 0;
    for (const StatusBit& bit : kCaptureStatusBits) {
        if ((status & bit.card) != 0) {
            bits |= bit.library;
        }
    }
    return bits;
}

int32_t DecodeCaptureReply(int32_t iType, const uint8_t* reply, int32_t body, int32_t stated_length,
                           uint8_t* out, int32_t capacity, int32_t timestamp_scale) {
    if (reply == nullptr || out == nullptr || body < 0 || capacity < 0) {
        return 0;
    }
    switch (iType) {
    case BK_CAPTURE_DATA_INFO: {
        if (capacity < kBkDataRecordBytes || body < 4) {
            return 0;
        }
        const int32_t data = body - 4;
        uint32_t start = GetU32(out, 4);
        const uint32_t asked = GetU32(out, 8);
        if (start >= static_cast<uint32_t>(data)) {
            start = 0;
        }
        // What is left of the reply after the start; a length asked beyond it (however
        // large) gives what is left.
        const uint32_t left = static_cast<uint32_t>(data) - start;
        uint32_t given = asked != 0 && asked <= left ? asked : left;
        given = std::min<uint32_t>(given, kFrameBytes);
        PutU32(out, 0, ReadU32BE(reply, 0));
        PutU32(out, 4, start);
        PutU32(out, 12, given);
        std::memset(out + kBkDataHeader, 0, kFrameBytes);
        std::memcpy(out + kBkDataHeader, reply + 4 + start, given);
        return 0;
    }
    case BK_CAPTURE_STATS_INFO:
    case FST_CAPTURE_INFO: {
        if (stated_length % kEntryBytes != 0) {
            return 0;
        }
        const bool stats = iType == BK_CAPTURE_STATS_INFO;
        const int32_t record_bytes = stats ? kStatsRecordBytes : kEntryBytes;
        const int32_t entries = std::min(body / kEntryBytes, capacity / record_bytes);
        for (int32_t i = 0; i < entries; ++i) {
            const uint8_t* entry = reply + kEntryBytes * i;
            uint8_t* to = out + record_bytes * i;
            if (stats) {
                std::memset(to, 0, kStatsRecordBytes);
                const uint32_t status = MapFastCaptureStatus(entry[4]);
                PutU32(to, 0, ReadU32BE(entry, 0));
                PutU32(to, 4, ReadU16BE(entry, 6));
                PutU32(to, 8, status);
                U64 time{};
                U64FromProduct(&time, ReadU32BE(entry, 8), static_cast<uint32_t>(timestamp_scale));
                std::memcpy(to + 12, &time, sizeof time);
                to[20] = entry[5];
            } else {
                PutU32(to, 0, ReadU32BE(entry, 0));
                to[4] = entry[4];
                to[5] = entry[5];
                const uint16_t length = ReadU16BE(entry, 6);
                std::memcpy(to + 6, &length, sizeof length);
                PutU32(to, 8, ReadU32BE(entry, 8));
            }
        }
        return kEntryBytes * entries;
    }
    case FST_CAPTURE_DATA_INFO: {
        if (capacity < kFstDataRecordBytes || body < 4) {
            return 0;
        }
        PutU32(out, 0, ReadU32BE(reply, 0));
        const int32_t data = std::min(body - 4, kFrameBytes);
        std::memset(out + 4, 0, kFrameBytes);
        std::memcpy(out + 4, reply + 4, static_cast<size_t>(data));
        return kFstDataRecordBytes;
    }
    default:
        std::memcpy(out, reply, static_cast<size_t>(std::min(body, capacity)));
        return 0;
    }
}

} // namespace qvtbx
