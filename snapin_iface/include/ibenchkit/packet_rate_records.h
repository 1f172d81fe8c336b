// The packet-rate record: one sample of the transmit and receive rates of every port in use
// (kind 4 blocks of every test). The snap-in allocates the record and its entry array (with
// new[], so the array carries its element count before the first element); the host stores the
// sample and frees both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ibenchkit {

// Iteration numbers of a test that steps the frame size: the step (from 1) in the upper half.
inline constexpr int32_t kFrameSizeStepShift = 16;

struct PacketRatePortEntry {
    std::string portName;
    uint32_t txRate = 0;
    uint32_t rxRate = 0;
};
static_assert(offsetof(PacketRatePortEntry, txRate) == sizeof(std::string) &&
              offsetof(PacketRatePortEntry, rxRate) == sizeof(std::string) + 4);

struct PacketRateRecord {
    int32_t time = 0;       // seconds since 1970, when the block was built
    int32_t frameSize = -1; // -1 when the test does not step the frame size
    int32_t iteration = 0;  // see kFrameSizeStepShift
    int32_t elapse = 0;     // elapsed time of the sample
    int32_t count = 0;      // entries in `entries`
    PacketRatePortEntry* entries = nullptr;
};
static_assert(offsetof(PacketRateRecord, frameSize) == 4 &&
              offsetof(PacketRateRecord, iteration) == 8 &&
              offsetof(PacketRateRecord, elapse) == 12 && offsetof(PacketRateRecord, count) == 16 &&
              offsetof(PacketRateRecord, entries) == 24 && sizeof(PacketRateRecord) == 32);

} // namespace ibenchkit
