// The rows of the QoS tracker, which the caller receives with status codes 1 (one row per
// total, active group and flow, each pointing at its per-key arrays), 6 (stray streams) and 15
// (one entry per port, the first being the total of all ports). The arrays belong to the
// engine's database and live until its next step.
#pragma once

#include <cstddef>
#include <cstdint>

namespace RillwayApi {

inline constexpr size_t kQosRowNameSize = 80;

// One result row; the arrays hold one entry per key (keys ascending) and belong to the database.
struct tagQoSTrackerResult {
    uint8_t reserved1[80];       // 0: not written by this test
    uint32_t mOwnerId;           // 80
    uint8_t reserved2[68];       // 84: not written by this test
    char mName[kQosRowNameSize]; // 152
    double mOfferedLoad;         // 232
    uint32_t mFrameLength;       // 240
    uint32_t mCrcSize;           // 244
    uint32_t mAdjustedLength;    // 248
    uint64_t* mTxFrames;         // transmitted frames per key
    double* mTxFrameRate;        // per second
    double* mTxBitRate;          // bits per second, -1 without a fixed length
    double* mTxShare;            // percent of the transmitted total
    uint8_t mKeyed;              // the result recorded received keys
    uint64_t* mRxFrames;         // received frames per key
    double* mRxFrameRate;        // per second
    double* mRxBitRate;          // bits per second, -1 without a fixed length
    double* mRxShare;            // percent of the received total
    int64_t* mDelta;             // received less transmitted
    uint32_t* mKeys;             // the key values, ascending
    uint32_t mKeyCount;          // entries of every array
    uint8_t reserved3[4];        // not written
};
static_assert(offsetof(tagQoSTrackerResult, mOwnerId) == 80 &&
              offsetof(tagQoSTrackerResult, mName) == 152 &&
              offsetof(tagQoSTrackerResult, mOfferedLoad) == 232 &&
              offsetof(tagQoSTrackerResult, mFrameLength) == 240 &&
              offsetof(tagQoSTrackerResult, mAdjustedLength) == 248 &&
              offsetof(tagQoSTrackerResult, mTxFrames) == 256 &&
              offsetof(tagQoSTrackerResult, mKeyed) == 256 + 4 * sizeof(void*) &&
              offsetof(tagQoSTrackerResult, mKeys) == 256 + 10 * sizeof(void*) &&
              offsetof(tagQoSTrackerResult, mKeyCount) == 256 + 11 * sizeof(void*) &&
              sizeof(tagQoSTrackerResult) == 256 + 11 * sizeof(void*) + 8);

// The stray-stream row: a stream that arrived where no flow expects it, with its key.
struct tagQoSTrackerRogueStreamResult {
    uint32_t streamIndex;           // 0: only with flow-based results
    char flowName[80];              // 4
    uint8_t sourceAddress[16];      // 84: 4 or 16 bytes
    uint8_t destinationAddress[16]; // 100
    char txPortName[80];            // 116
    int16_t hub;                    // 196: the transmitting port
    int16_t slot;                   // 198
    int16_t port;                   // 200
    uint8_t reserved1[6];           // 202
    uint64_t rxFrames;              // 208
    uint32_t frameLength;           // 216
    uint32_t crcSize;               // 220
    uint16_t addressLength;         // 224: 4 or 16
    uint8_t reserved2[6];           // 226
    uint32_t key;                   // 232
    uint8_t reserved3[4];           // 236
};
static_assert(sizeof(tagQoSTrackerRogueStreamResult) == 240 &&
              offsetof(tagQoSTrackerRogueStreamResult, sourceAddress) == 84 &&
              offsetof(tagQoSTrackerRogueStreamResult, txPortName) == 116 &&
              offsetof(tagQoSTrackerRogueStreamResult, hub) == 196 &&
              offsetof(tagQoSTrackerRogueStreamResult, rxFrames) == 208 &&
              offsetof(tagQoSTrackerRogueStreamResult, frameLength) == 216 &&
              offsetof(tagQoSTrackerRogueStreamResult, addressLength) == 224 &&
              offsetof(tagQoSTrackerRogueStreamResult, key) == 232);

// One table of the per-port key report: a port's frames per key (entry 0 holds all ports). The
// status callback receives the array of these; the arrays belong to the test.
struct QosPortKeyEntry {
    char portName[80];         // 0: "Totals (All Ports)" for entry 0
    int16_t hub;               // 80
    int16_t slot;              // 82
    int16_t port;              // 84
    uint8_t unused1[2];        // 86
    uint32_t* keys;            // key values, ascending
    uint32_t keyCount;         // entries of every array
    uint64_t* received;        // frames per key
    double* receivedRate;      // frames per second
    double* receivedShare;     // percent of the received total
    uint64_t receivedTotal;    //
    double receivedRateSum;    //
    uint64_t* transmitted;     // frames per key
    double* transmittedRate;   // frames per second
    double* transmittedShare;  // percent of the transmitted total
    uint64_t transmittedTotal; //
    double transmittedRateSum; //
};
static_assert(offsetof(QosPortKeyEntry, hub) == 80 && offsetof(QosPortKeyEntry, port) == 84 &&
              offsetof(QosPortKeyEntry, keys) == 88 &&
              offsetof(QosPortKeyEntry, keyCount) == 88 + sizeof(void*) &&
              offsetof(QosPortKeyEntry, received) == 96 + sizeof(void*) &&
              sizeof(QosPortKeyEntry) == 136 + 6 * sizeof(void*));

} // namespace RillwayApi
