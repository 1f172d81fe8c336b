// The packet-rate record of a test (kind 4): one sample block with the transmit and receive
// rate of every port in use. The snap-in allocates the entries with new[] and the record with
// new; the host frees both after the commit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ibenchkit {

struct PacketRatePortEntry {
    std::string portName;
    uint32_t txRate = 0;
    uint32_t rxRate = 0;
};
static_assert(offsetof(PacketRatePortEntry, txRate) == sizeof(std::string) &&
              offsetof(PacketRatePortEntry, rxRate) == sizeof(std::string) + 4);

// Iteration of a test that steps the frame size: the step (from 1) in the upper 16 bits.
constexpr int32_t PacketRateIteration(int32_t frameSizeStep, int32_t iteration) {
    return frameSizeStep * 0x10000 + iteration;
}

struct PacketRateRecord {
    int32_t time = 0;       // seconds since 1970, when the block was built
    int32_t frameSize = -1; // -1 when the test does not step the frame size
    int32_t iteration = 0;  // see PacketRateIteration
    int32_t elapse = 0;
    int32_t count = 0;
    PacketRatePortEntry* entries = nullptr; // count elements
};
static_assert(offsetof(PacketRateRecord, frameSize) == 4 &&
              offsetof(PacketRateRecord, iteration) == 8 &&
              offsetof(PacketRateRecord, elapse) == 12 && offsetof(PacketRateRecord, count) == 16 &&
              offsetof(PacketRateRecord, entries) == 24);

} // namespace ibenchkit
