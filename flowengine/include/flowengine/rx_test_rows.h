// The rows of the frame loss, latency, jitter and jumbo tests, which the caller receives with
// status codes 1 (one row per group, flow and stream) and 6 (stray streams). Every result row
// begins with the same fields up to the transmit bit rate; every stray-stream row with the stream's
// id, its flow, addresses, received frames and lengths.
#pragma once

#include <cstddef>
#include <cstdint>

namespace RillwayApi {

inline constexpr size_t kRxRowNameSize = 80;
inline constexpr size_t kRxRowAddressSize = 16;
inline constexpr size_t kJitterRowBuckets = 16;
inline constexpr size_t kLatencyStatistics = 6;

struct RxResultRowHead {
    char name[kRxRowNameSize];
    uint32_t flowId;
    int32_t txStreamCount;
    uint64_t txFrames;
    double offeredLoad;
    int32_t frameLength;
    int32_t crcSize;
    double rxFrameRate;
    double rxBitRate;
    double txFrameRate;
    double txBitRate;
};
static_assert(sizeof(RxResultRowHead) == 144 && offsetof(RxResultRowHead, flowId) == 80 &&
              offsetof(RxResultRowHead, txFrames) == 88 &&
              offsetof(RxResultRowHead, offeredLoad) == 96 &&
              offsetof(RxResultRowHead, frameLength) == 104 &&
              offsetof(RxResultRowHead, rxFrameRate) == 112 &&
              offsetof(RxResultRowHead, txBitRate) == 136);

struct tagFrameLossResult {
    RxResultRowHead head;
    uint64_t rxFrames;
    uint64_t duplicated; // the third frame counter
    uint64_t lostFrames;
    uint64_t inSequence; // all ones: not measured
    uint64_t expectedFrames;
    double lossPercent;
    int32_t adjustedLength;
    uint8_t reserved[60];
};
static_assert(sizeof(tagFrameLossResult) == 256 && offsetof(tagFrameLossResult, rxFrames) == 144 &&
              offsetof(tagFrameLossResult, lostFrames) == 160 &&
              offsetof(tagFrameLossResult, inSequence) == 168 &&
              offsetof(tagFrameLossResult, lossPercent) == 184 &&
              offsetof(tagFrameLossResult, adjustedLength) == 192);

// The six latency statistics in microseconds: minimum, maximum and average (-1.0 without frames),
// then the spread (maximum less minimum) and the average's distances from the minimum and to the
// maximum (0.0 without frames).
struct LatencyStatistics {
    double minimum;
    double maximum;
    double average;
    double spread;
    double belowAverage;
    double aboveAverage;
};
static_assert(sizeof(LatencyStatistics) == kLatencyStatistics * sizeof(double));

struct tagLatencyResult {
    RxResultRowHead head;
    uint64_t rxFrames;
    LatencyStatistics latency;
    int32_t adjustedLength;
    uint8_t reserved[4];
};
static_assert(sizeof(tagLatencyResult) == 208 && offsetof(tagLatencyResult, rxFrames) == 144 &&
              offsetof(tagLatencyResult, latency) == 152 &&
              offsetof(tagLatencyResult, adjustedLength) == 200);

struct tagJitterResult {
    RxResultRowHead head;
    uint64_t buckets[kJitterRowBuckets];
    uint32_t deviationTenths; // the standard deviation in tenths of a microsecond
    int32_t adjustedLength;
    uint64_t rxFrames;
    uint64_t expectedFrames;
    uint64_t lostFrames;
};
static_assert(sizeof(tagJitterResult) == 304 && offsetof(tagJitterResult, buckets) == 144 &&
              offsetof(tagJitterResult, deviationTenths) == 272 &&
              offsetof(tagJitterResult, rxFrames) == 280 &&
              offsetof(tagJitterResult, lostFrames) == 296);

// A standard deviation that was not measured.
inline constexpr uint32_t kDeviationNotMeasured = 0xFFFFFFFFu;

struct tagJumboResult {
    RxResultRowHead head;
    LatencyStatistics latency;
    uint64_t inSequence;
    uint64_t duplicated; // the third frame counter
    uint64_t rxFrames;
    uint64_t lostFrames;
    uint64_t buckets[kJitterRowBuckets];
    uint32_t deviationTenths;
    uint32_t secondDeviationTenths; // kDeviationNotMeasured
    uint64_t expectedFrames;
    double lossPercent;
    int32_t adjustedLength;
    uint8_t reserved[20];
};
static_assert(sizeof(tagJumboResult) == 400 && offsetof(tagJumboResult, latency) == 144 &&
              offsetof(tagJumboResult, inSequence) == 192 &&
              offsetof(tagJumboResult, rxFrames) == 208 &&
              offsetof(tagJumboResult, lostFrames) == 216 &&
              offsetof(tagJumboResult, buckets) == 224 &&
              offsetof(tagJumboResult, deviationTenths) == 352 &&
              offsetof(tagJumboResult, expectedFrames) == 360 &&
              offsetof(tagJumboResult, adjustedLength) == 376);

// The leading fields of every stray-stream row; the test core describes the stream's flow.
struct RxRogueRowHead {
    int32_t streamId;
    char flowName[kRxRowNameSize];
    uint8_t sourceAddress[kRxRowAddressSize];
    uint8_t destinationAddress[kRxRowAddressSize];
    uint8_t reserved1[4];
    uint64_t rxFrames;
    int32_t frameLength;
    int32_t crcSize;
    uint16_t addressLength; // 16: IPv6 addresses, else IPv4 in the first 4 bytes
    int16_t hub;
    int16_t slot;
    int16_t port;
};
static_assert(sizeof(RxRogueRowHead) == 144 && offsetof(RxRogueRowHead, flowName) == 4 &&
              offsetof(RxRogueRowHead, sourceAddress) == 84 &&
              offsetof(RxRogueRowHead, destinationAddress) == 100 &&
              offsetof(RxRogueRowHead, rxFrames) == 120 &&
              offsetof(RxRogueRowHead, frameLength) == 128 &&
              offsetof(RxRogueRowHead, addressLength) == 136 &&
              offsetof(RxRogueRowHead, port) == 142);

struct tagFrameLossRogueStreamResult {
    RxRogueRowHead head;
    char txPortName[kRxRowNameSize];
    double load;
    uint64_t inSequence;
    uint64_t duplicated;
};
static_assert(sizeof(tagFrameLossRogueStreamResult) == 248 &&
              offsetof(tagFrameLossRogueStreamResult, txPortName) == 144 &&
              offsetof(tagFrameLossRogueStreamResult, load) == 224 &&
              offsetof(tagFrameLossRogueStreamResult, duplicated) == 240);

struct tagLatencyRogueStreamResult {
    RxRogueRowHead head;
    char txPortName[kRxRowNameSize];
    double load;
    LatencyStatistics latency;
};
static_assert(sizeof(tagLatencyRogueStreamResult) == 280 &&
              offsetof(tagLatencyRogueStreamResult, txPortName) == 144 &&
              offsetof(tagLatencyRogueStreamResult, load) == 224 &&
              offsetof(tagLatencyRogueStreamResult, latency) == 232);

struct tagJitterRogueStreamResult {
    RxRogueRowHead head;
    char txPortName[kRxRowNameSize];
    double load;
    uint64_t buckets[kJitterRowBuckets];
    uint32_t deviationTenths;
    uint8_t reserved[12];
};
static_assert(sizeof(tagJitterRogueStreamResult) == 376 &&
              offsetof(tagJitterRogueStreamResult, load) == 224 &&
              offsetof(tagJitterRogueStreamResult, buckets) == 232 &&
              offsetof(tagJitterRogueStreamResult, deviationTenths) == 360);

struct tagJumboRogueStreamResult {
    RxRogueRowHead head;
    char txPortName[kRxRowNameSize];
    double load;
    LatencyStatistics latency;
    uint64_t buckets[kJitterRowBuckets];
    uint32_t deviationTenths;
    uint8_t reserved1[4];
    uint64_t inSequence;
    uint64_t duplicated;
    uint8_t reserved2[24];
};
static_assert(sizeof(tagJumboRogueStreamResult) == 456 &&
              offsetof(tagJumboRogueStreamResult, load) == 224 &&
              offsetof(tagJumboRogueStreamResult, latency) == 232 &&
              offsetof(tagJumboRogueStreamResult, buckets) == 280 &&
              offsetof(tagJumboRogueStreamResult, deviationTenths) == 408 &&
              offsetof(tagJumboRogueStreamResult, inSequence) == 416);

} // namespace RillwayApi
