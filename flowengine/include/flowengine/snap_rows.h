// The rows of the latency snapshot test, which the caller receives with status codes 1 (one row
// per received stream) and 6 (stray streams). Each row points at its three sample arrays, owned
// by the database that holds the row: latencies in microseconds, the same in tenths of a
// microsecond, and the frame ids.
#pragma once

#include "flowengine/rx_test_rows.h"

#include <cstddef>
#include <cstdint>

namespace RillwayApi {

// The leading fields of the snapshot row, shared with the rows of the voice tests.
struct SnapResultRowHead {
    RxResultRowHead head;
    int32_t adjustedLength;
    uint8_t notWritten[4];
};
static_assert(sizeof(SnapResultRowHead) == 152 &&
              offsetof(SnapResultRowHead, adjustedLength) == 144);

struct tagSnapResult {
    SnapResultRowHead head;
    double* latencies; // samples-per-row values, -1.0 unset
    int32_t* tenths;   // the latencies x 10 cut toward zero
    int32_t* frameIds; // -1 unset
};
static_assert(offsetof(tagSnapResult, latencies) == 152);

struct tagSnapRogueStreamResult {
    uint32_t streamId; // low 28 bits of the received id
    char flowName[kRxRowNameSize];
    uint8_t sourceAddress[kRxRowAddressSize];
    uint8_t destinationAddress[kRxRowAddressSize];
    char txPortName[kRxRowNameSize];
    int16_t port;
    int16_t slot;
    int16_t hub;
    uint8_t zero1[6];
    uint32_t captureCount; // entries of each sample array
    uint8_t zero2[4];
    int32_t frameLength;
    int32_t crcSize;
    uint16_t addressLength; // 4 or 16; 0 without addresses
    uint8_t zero3[6];
    double* latencies;
    int32_t* tenths;
    int32_t* frameIds;
};
static_assert(offsetof(tagSnapRogueStreamResult, flowName) == 4 &&
              offsetof(tagSnapRogueStreamResult, sourceAddress) == 84 &&
              offsetof(tagSnapRogueStreamResult, destinationAddress) == 100 &&
              offsetof(tagSnapRogueStreamResult, txPortName) == 116 &&
              offsetof(tagSnapRogueStreamResult, port) == 196 &&
              offsetof(tagSnapRogueStreamResult, hub) == 200 &&
              offsetof(tagSnapRogueStreamResult, captureCount) == 208 &&
              offsetof(tagSnapRogueStreamResult, frameLength) == 216 &&
              offsetof(tagSnapRogueStreamResult, crcSize) == 220 &&
              offsetof(tagSnapRogueStreamResult, addressLength) == 224 &&
              offsetof(tagSnapRogueStreamResult, latencies) == 232);

} // namespace RillwayApi
