// The result records of the throughput test: one per iteration total, group and flow (kind 1),
// and one per stray stream a port received (kind 2). The snap-in's runner fills them; the host
// turns each into a row of its result table and frees it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ibenchkit {

// Loads of throughput records count in steps of 0.00001 percent.
inline constexpr double kThroughputLoadSteps = 100000.0;

struct ThroughputResult {
    uint64_t txFrames = 0;
    uint64_t rxFrames = 0;
    uint64_t lostFrames = 0;
    int32_t reserved1 = 0; // the runner's own, not read by the host
    int32_t iteration = 0;
    int32_t time = 0; // seconds since 1970
    std::string name;
    int32_t type = 0;           // 0 iteration total, 1 group, 2 flow
    int32_t frameSize = -1;     // 0 or less: not applicable
    double load = 0;            // whole steps of 0.00001 percent; 0 or less: not known
    int32_t reserved2 = 0;      // the runner's own, not read by the host
    double throughput = 0;      // percent of the maximum rate; -1 on flow rows
    double loss = 0;            // percent
    uint8_t reserved3[16] = {}; // the runner's own, not read by the host
    double txFps = 0;
    double txBps = 0;
    double rxFps = 0;
    double rxBps = 0; // layer 3
};
static_assert(offsetof(ThroughputResult, rxFrames) == 8 &&
              offsetof(ThroughputResult, lostFrames) == 16 &&
              offsetof(ThroughputResult, iteration) == 28 &&
              offsetof(ThroughputResult, time) == 32 && offsetof(ThroughputResult, name) == 40);
static_assert(offsetof(ThroughputResult, type) == 40 + sizeof(std::string) &&
              offsetof(ThroughputResult, load) == offsetof(ThroughputResult, type) + 8 &&
              offsetof(ThroughputResult, throughput) == offsetof(ThroughputResult, load) + 16 &&
              offsetof(ThroughputResult, txFps) == offsetof(ThroughputResult, loss) + 24 &&
              offsetof(ThroughputResult, rxBps) == offsetof(ThroughputResult, txFps) + 24);

struct ThroughputRogueResult {
    uint64_t rxFrames = 0;
    int32_t reserved = 0; // the runner's own, not read by the host
    int32_t iteration = 0;
    int32_t time = 0;          // seconds since 1970
    std::string portName;      // "Port " and the port's name
    std::string flowName;      // "Flow " and the flow's name
    std::string sourceAddress; // dotted IPv4, or eight groups of four hex digits for IPv6
    std::string destAddress;
    int32_t frameSize = -1; // negative: not known
    double load = -1;       // negative: not known
};
static_assert(offsetof(ThroughputRogueResult, reserved) == 8 &&
              offsetof(ThroughputRogueResult, iteration) == 12 &&
              offsetof(ThroughputRogueResult, time) == 16 &&
              offsetof(ThroughputRogueResult, portName) == 24 &&
              offsetof(ThroughputRogueResult, frameSize) == 24 + 4 * sizeof(std::string));

} // namespace ibenchkit
