// The entries the flow engine attaches to its stray-stream, port-error and packet-rate status
// reports: a receiving port with its stray-stream rows (code 6), a port's error counters per
// iteration (code 11), and the packet-rate samples of the monitored ports (code 12).
#pragma once

#include <cstddef>
#include <cstdint>

namespace RillwayApi {

inline constexpr size_t kRoguePortNameSize = 80;

// One receiving port of a step: its name, position, first row and row count.
struct RoguePortEntry {
    char portName[kRoguePortNameSize];
    int16_t port;
    int16_t slot;
    int16_t hub;
    int16_t zero;
    const void* firstRow;
    int32_t rowCount;
};
static_assert(offsetof(RoguePortEntry, port) == 80 && offsetof(RoguePortEntry, slot) == 82 &&
              offsetof(RoguePortEntry, hub) == 84 && offsetof(RoguePortEntry, zero) == 86 &&
              offsetof(RoguePortEntry, firstRow) == 88 &&
              offsetof(RoguePortEntry, rowCount) == 88 + sizeof(void*));

// The port error record a test keeps per port and iteration.
struct PortErrorCounts {
    int32_t iteration;
    int16_t hub;
    int16_t slot;
    int16_t port;
    int16_t reserved1;
    uint32_t crcErrors;
    uint32_t undersize;
    uint32_t oversize;
    uint32_t alignmentErrors;
    uint32_t collisions;
    uint32_t sectionBipErrors;
    uint32_t pathBipErrors;
    uint32_t lineBipErrors;
    uint32_t lineFebe;
    uint32_t pathFebe;
    uint8_t reserved2[32];
    uint32_t ipChecksumErrors;
    uint32_t dataIntegrityErrors;
};
static_assert(sizeof(PortErrorCounts) == 92 && offsetof(PortErrorCounts, crcErrors) == 12 &&
              offsetof(PortErrorCounts, sectionBipErrors) == 32 &&
              offsetof(PortErrorCounts, pathFebe) == 48 &&
              offsetof(PortErrorCounts, ipChecksumErrors) == 84 &&
              offsetof(PortErrorCounts, dataIntegrityErrors) == 88);

// One monitored port's rates in a packet-rate sample (both -1 when they were not read).
struct PacketRateSample {
    char portName[80];
    uint16_t hub;
    uint16_t slot;
    uint32_t port;
    uint32_t txRate;
    uint32_t rxRate;
};
static_assert(sizeof(PacketRateSample) == 96 && offsetof(PacketRateSample, hub) == 80 &&
              offsetof(PacketRateSample, port) == 84 && offsetof(PacketRateSample, rxRate) == 92);
inline constexpr uint32_t kRatesNotRead = 0xFFFFFFFFu;

// The attachment of the status code 12 posts: the last sample's elapsed seconds, the sample
// buffer and the number of monitored ports.
struct PacketRateSampleBlock {
    uint32_t elapsedSeconds = 0;
    void* buffer = nullptr;
    uint32_t portCount = 0;
};
static_assert(offsetof(PacketRateSampleBlock, buffer) == sizeof(void*) &&
              offsetof(PacketRateSampleBlock, portCount) == 2 * sizeof(void*));

} // namespace RillwayApi
