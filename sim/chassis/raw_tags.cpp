#include "raw_tags.h"

#include <algorithm>
#include <initializer_list>

namespace chassis_sim {
namespace {

struct CapacityRow {
    std::initializer_list<int32_t> models;
    uint32_t capacity;
};

// The capture capacity of each card model with raw tags.
const CapacityRow kCapacities[] = {
    {{23, 24, 40, 68}, 131070},
    {{30, 32, 35, 36, 38, 9876}, 8192},
    {{34, 43, 44}, 8000},
    {{41, 42, 47, 48, 49, 50, 57, 58, 63, 69, 70, 71, 72, 73, 74}, 104448},
    {{56, 65, 66, 67, 75, 76}, 65536},
    {{59, 60, 61, 62}, 98304},
};

// Transmit stamps of consecutive tags lie this many ticks apart.
constexpr uint32_t kTagSpacingTicks = 1000;

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    }
}

// The latency of a stream's k-th captured frame.
int64_t LatencyOf(const CapturedStream& stream, uint64_t k) {
    constexpr int64_t kRound[] = {-1, 0, 1, 0};
    return std::max<int64_t>(0, stream.latency_ticks + kRound[k % 4] * stream.jitter_ticks);
}

} // namespace

uint32_t RawTagCapacity(int32_t model) {
    for (const CapacityRow& row : kCapacities) {
        if (std::find(row.models.begin(), row.models.end(), model) != row.models.end()) {
            return row.capacity;
        }
    }
    return 0;
}

uint32_t RawTagCount(const std::vector<CapturedStream>& streams, uint32_t capacity) {
    uint64_t frames = 0;
    for (const CapturedStream& stream : streams) {
        frames += stream.frames;
    }
    return static_cast<uint32_t>(std::min<uint64_t>(frames, capacity));
}

std::vector<uint8_t> RawTagRecords(const std::vector<CapturedStream>& streams, uint32_t capacity,
                                   uint32_t first, uint32_t count) {
    const uint64_t held = RawTagCount(streams, capacity);
    const uint64_t end = std::min<uint64_t>(held, uint64_t{first} + count);
    std::vector<uint8_t> records;
    if (first >= end) {
        return records;
    }
    records.reserve((end - first) * kRawTagRecord);
    uint64_t index = 0;
    for (uint64_t k = 0; index < end; ++k) {
        for (const CapturedStream& stream : streams) {
            if (k >= stream.frames || index >= end) {
                continue;
            }
            if (index++ < first) {
                continue;
            }
            const auto sent = static_cast<uint32_t>((index - 1) * kTagSpacingTicks);
            std::vector<uint8_t> tag(kRawTagRecord);
            Put32(tag, 0, stream.id);
            Put32(tag, 4, static_cast<uint32_t>(stream.first_frame_id + k));
            Put32(tag, 8, sent);
            Put32(tag, 12, sent + static_cast<uint32_t>(LatencyOf(stream, k)));
            records.insert(records.end(), tag.begin(), tag.end());
        }
    }
    return records;
}

} // namespace chassis_sim
