// The rows of the VoIP test, which the caller receives with status codes 1 (one row per group,
// flow and stream) and 6 (stray streams): latencies in microseconds, the PSQM voice-quality
// summary and the 15 latency buckets.
#pragma once

#include "flowengine/rx_test_rows.h"

#include <cstddef>
#include <cstdint>

namespace RillwayApi {

inline constexpr size_t kVoipBuckets = 15;

struct tagVoIPResult {
    RxResultRowHead head;
    int32_t adjustedLength;
    uint8_t notWritten1[4];
    uint32_t psqmFlag; // 0 or 1
    uint8_t notWritten2[4];
    double averagePsqm;
    double minimumPsqm;
    double maximumPsqm;
    double psqmDeviation;
    double minimumLatency;
    double maximumLatency;
    double averageLatency;
    uint64_t rxFrames;
    uint64_t expectedFrames;
    uint64_t lostFrames;
    uint64_t buckets[kVoipBuckets];
    double averageJitter;       // microseconds, -1.0 when none
    double averageJitterTenths; // tenths of a microsecond, -10.0 when none
    uint8_t notWritten3[16];
};
static_assert(sizeof(tagVoIPResult) == 392 && offsetof(tagVoIPResult, adjustedLength) == 144 &&
              offsetof(tagVoIPResult, psqmFlag) == 152 &&
              offsetof(tagVoIPResult, averagePsqm) == 160 &&
              offsetof(tagVoIPResult, psqmDeviation) == 184 &&
              offsetof(tagVoIPResult, minimumLatency) == 192 &&
              offsetof(tagVoIPResult, averageLatency) == 208 &&
              offsetof(tagVoIPResult, rxFrames) == 216 &&
              offsetof(tagVoIPResult, lostFrames) == 232 &&
              offsetof(tagVoIPResult, buckets) == 240 &&
              offsetof(tagVoIPResult, averageJitter) == 360 &&
              offsetof(tagVoIPResult, averageJitterTenths) == 368);

#pragma pack(push, 4)
struct tagVoIPRogueStreamResult {
    int32_t streamId; // low 28 bits
    char flowName[kRxRowNameSize];
    uint8_t sourceAddress[kRxRowAddressSize];
    uint8_t destinationAddress[kRxRowAddressSize];
    char txPortName[kRxRowNameSize];
    int16_t txPort;
    int16_t txSlot;
    int16_t txHub;
    uint8_t zero1[6];
    uint64_t rxFrames;
    int32_t frameLength;
    int32_t crcSize;
    uint16_t addressLength; // 4 or 16; 0 when no addresses were filled
    uint8_t zero2[6];
    double psqm; // -1.0 when not computed
    double minimumLatency;
    double maximumLatency;
    double averageLatency; // -1.0 when not available
    uint32_t buckets[kVoipBuckets];
    uint32_t zero3;
    double averageJitter; // microseconds, -1.0 when not computed
    double jitterTicks;   // -1.0 when not computed
};
#pragma pack(pop)
static_assert(sizeof(tagVoIPRogueStreamResult) == 344 &&
              offsetof(tagVoIPRogueStreamResult, flowName) == 4 &&
              offsetof(tagVoIPRogueStreamResult, sourceAddress) == 84 &&
              offsetof(tagVoIPRogueStreamResult, destinationAddress) == 100 &&
              offsetof(tagVoIPRogueStreamResult, txPortName) == 116 &&
              offsetof(tagVoIPRogueStreamResult, txPort) == 196 &&
              offsetof(tagVoIPRogueStreamResult, txHub) == 200 &&
              offsetof(tagVoIPRogueStreamResult, rxFrames) == 208 &&
              offsetof(tagVoIPRogueStreamResult, frameLength) == 216 &&
              offsetof(tagVoIPRogueStreamResult, addressLength) == 224 &&
              offsetof(tagVoIPRogueStreamResult, psqm) == 232 &&
              offsetof(tagVoIPRogueStreamResult, averageLatency) == 256 &&
              offsetof(tagVoIPRogueStreamResult, buckets) == 264 &&
              offsetof(tagVoIPRogueStreamResult, averageJitter) == 328 &&
              offsetof(tagVoIPRogueStreamResult, jitterTicks) == 336);

} // namespace RillwayApi
