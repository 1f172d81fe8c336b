// The rows of the throughput tests: the 240-byte result row of a group, flow or stream and the
// 256-byte row of a stray stream, which the caller receives with status codes 1 and 6.
#pragma once

#include <cstddef>
#include <cstdint>

namespace RillwayApi {

inline constexpr size_t kResultRowNameSize = 80;
inline constexpr size_t kRogueRowTextSize = 80;
inline constexpr size_t kRogueRowAddressSize = 16;

struct tagThroughputResult {
    char name[kResultRowNameSize];
    uint32_t ownerId;
    int32_t txStreamCount;
    uint64_t txFrames;
    double offeredLoad;
    int32_t frameLength;
    int32_t crcSize;
    double rxFrameRate;
    double rxBitRate;
    double txFrameRate;
    double txBitRate;
    int32_t adjustedLength;
    uint8_t reserved[12];
    double foundLoad;
    double foundThroughput;
    double foundRxFrameRate;
    double foundRxBitRate;
    uint64_t rxFrames;
    uint64_t expectedFrames;
    uint64_t lostFrames;
    double lossPercent;
    uint64_t rxDuplicates;
    uint64_t inSequence;
};
static_assert(sizeof(tagThroughputResult) == 240 && offsetof(tagThroughputResult, ownerId) == 80 &&
              offsetof(tagThroughputResult, txStreamCount) == 84 &&
              offsetof(tagThroughputResult, txFrames) == 88 &&
              offsetof(tagThroughputResult, offeredLoad) == 96 &&
              offsetof(tagThroughputResult, frameLength) == 104 &&
              offsetof(tagThroughputResult, crcSize) == 108 &&
              offsetof(tagThroughputResult, rxFrameRate) == 112 &&
              offsetof(tagThroughputResult, rxBitRate) == 120 &&
              offsetof(tagThroughputResult, txFrameRate) == 128 &&
              offsetof(tagThroughputResult, txBitRate) == 136 &&
              offsetof(tagThroughputResult, adjustedLength) == 144 &&
              offsetof(tagThroughputResult, foundLoad) == 160 &&
              offsetof(tagThroughputResult, foundThroughput) == 168 &&
              offsetof(tagThroughputResult, foundRxFrameRate) == 176 &&
              offsetof(tagThroughputResult, foundRxBitRate) == 184 &&
              offsetof(tagThroughputResult, rxFrames) == 192 &&
              offsetof(tagThroughputResult, expectedFrames) == 200 &&
              offsetof(tagThroughputResult, lostFrames) == 208 &&
              offsetof(tagThroughputResult, lossPercent) == 216 &&
              offsetof(tagThroughputResult, rxDuplicates) == 224 &&
              offsetof(tagThroughputResult, inSequence) == 232);

// A stray stream: the stream id and its counts; the test core fills the owning flow's name,
// addresses, transmit port and lengths.
struct tagThroughputRogueStreamResult {
    uint32_t streamId;
    char flowName[kRogueRowTextSize];
    uint8_t sourceAddress[kRogueRowAddressSize];
    uint8_t destinationAddress[kRogueRowAddressSize];
    char txPortName[kRogueRowTextSize];
    int16_t hub;
    int16_t slot;
    int16_t port;
    uint8_t reserved1[6];
    uint64_t rxFrames;
    uint32_t frameLength;
    uint32_t crcSize;
    uint16_t addressLength;
    uint8_t reserved2[6];
    uint64_t inSequence;
    uint64_t rxDuplicates;
    double load;
};
static_assert(sizeof(tagThroughputRogueStreamResult) == 256 &&
              offsetof(tagThroughputRogueStreamResult, flowName) == 4 &&
              offsetof(tagThroughputRogueStreamResult, sourceAddress) == 84 &&
              offsetof(tagThroughputRogueStreamResult, destinationAddress) == 100 &&
              offsetof(tagThroughputRogueStreamResult, txPortName) == 116 &&
              offsetof(tagThroughputRogueStreamResult, hub) == 196 &&
              offsetof(tagThroughputRogueStreamResult, port) == 200 &&
              offsetof(tagThroughputRogueStreamResult, rxFrames) == 208 &&
              offsetof(tagThroughputRogueStreamResult, frameLength) == 216 &&
              offsetof(tagThroughputRogueStreamResult, addressLength) == 224 &&
              offsetof(tagThroughputRogueStreamResult, inSequence) == 232 &&
              offsetof(tagThroughputRogueStreamResult, load) == 248);

} // namespace RillwayApi
