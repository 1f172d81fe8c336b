// The per-stream histogram records the cards hand back, as the test core's dump writers read them
// (little-endian, packed).
#pragma once

#include <cstddef>
#include <cstdint>

namespace RillwayApi {

inline constexpr size_t kLatencyDistributionCounts = 16;
inline constexpr size_t kVoiceDistributionCountsWritten = 15;

#pragma pack(push, 1)
struct JumboHistogramRecord {
    uint32_t streamId;
    uint64_t latencySum;
    uint32_t minimumLatency;
    uint32_t maximumLatency;
    uint32_t receivedCount;
    uint32_t sequenced;
    uint32_t duplicated;
    uint32_t lost;
    uint32_t distribution[kLatencyDistributionCounts];
};
static_assert(sizeof(JumboHistogramRecord) == 100 &&
              offsetof(JumboHistogramRecord, latencySum) == 4 &&
              offsetof(JumboHistogramRecord, receivedCount) == 20 &&
              offsetof(JumboHistogramRecord, lost) == 32 &&
              offsetof(JumboHistogramRecord, distribution) == 36);

struct FrameLossHistogramRecord {
    uint32_t streamId;
    uint32_t receivedCount;
    uint32_t sequenced;
    uint32_t duplicated;
    uint32_t lost;
};
static_assert(sizeof(FrameLossHistogramRecord) == 20 &&
              offsetof(FrameLossHistogramRecord, lost) == 16);

struct LatencyHistogramRecord {
    uint32_t streamId;
    uint32_t receivedCount;
    uint64_t latencySum;
    uint32_t minimumLatency;
    uint32_t maximumLatency;
};
static_assert(sizeof(LatencyHistogramRecord) == 24 &&
              offsetof(LatencyHistogramRecord, latencySum) == 8 &&
              offsetof(LatencyHistogramRecord, maximumLatency) == 20);

struct LatencyDistributionRecord {
    uint32_t streamId;
    uint32_t distribution[kLatencyDistributionCounts];
};
static_assert(sizeof(LatencyDistributionRecord) == 68 &&
              offsetof(LatencyDistributionRecord, distribution) == 4);

struct LatencySnapshotRecord {
    uint32_t streamId;
    uint32_t frameId;
    uint32_t txStamp;
    uint32_t rxStamp;
};
static_assert(sizeof(LatencySnapshotRecord) == 16 &&
              offsetof(LatencySnapshotRecord, rxStamp) == 12);

struct LatencyOverTimeRecord {
    uint32_t minimumLatency;
    uint32_t maximumLatency;
    uint64_t latencySum;
    uint32_t receivedCount;
};
static_assert(sizeof(LatencyOverTimeRecord) == 20 &&
              offsetof(LatencyOverTimeRecord, latencySum) == 8 &&
              offsetof(LatencyOverTimeRecord, receivedCount) == 16);

struct VoiceHistogramRecord {
    uint32_t streamId;
    uint64_t latencySum;
    uint32_t minimumLatency;
    uint32_t maximumLatency;
    uint32_t receivedCount;
    uint64_t jitterSum;
    uint32_t notRead;
    uint32_t distribution[kLatencyDistributionCounts];
};
static_assert(sizeof(VoiceHistogramRecord) == 100 &&
              offsetof(VoiceHistogramRecord, receivedCount) == 20 &&
              offsetof(VoiceHistogramRecord, jitterSum) == 24 &&
              offsetof(VoiceHistogramRecord, distribution) == 36);

struct Jumbo64HistogramRecord {
    uint32_t streamId;
    uint64_t latencySum;
    uint32_t minimumLatency;
    uint32_t maximumLatency;
    uint64_t receivedCount;
    uint64_t sequenced;
    uint64_t notRead1;
    uint64_t lost;
    uint64_t distribution[kLatencyDistributionCounts];
    uint8_t notRead2[128];
};
static_assert(sizeof(Jumbo64HistogramRecord) == 308 &&
              offsetof(Jumbo64HistogramRecord, receivedCount) == 20 &&
              offsetof(Jumbo64HistogramRecord, sequenced) == 28 &&
              offsetof(Jumbo64HistogramRecord, lost) == 44 &&
              offsetof(Jumbo64HistogramRecord, distribution) == 52 &&
              offsetof(Jumbo64HistogramRecord, notRead2) == 180);
#pragma pack(pop)

} // namespace RillwayApi
