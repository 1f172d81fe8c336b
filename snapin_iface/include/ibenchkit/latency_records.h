// The result records of the latency test: one per iteration total, group and flow (kind 1),
// and one per stray stream a port received (kind 2). Latencies are microseconds; a record whose
// received count is 0 carries cut-through values of -1 and store-and-forward values of 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ibenchkit {

struct LatencyResultRecord {
    uint64_t txFrames = 0;
    uint64_t rxFrames = 0;
    int32_t reserved = 0; // the runner's own, not read by the host
    int32_t id = 0;       // iteration
    int32_t time = 0;     // seconds since 1970
    std::string name;
    int32_t type = 0;       // 0 iteration total, 1 group, 2 flow
    int32_t frameSize = -1; // -1 unknown
    double load = -1;       // percent; -1 when the test does not step the load
    double minLatency = 0;
    double maxLatency = 0;
    double aveLatency = 0;
    double sfMinLatency = 0;
    double sfMaxLatency = 0;
    double sfAveLatency = 0;
    double txFps = 0;
    double txBps = 0;
    double rxFps = 0;
    double rxBps = 0;
};
static_assert(offsetof(LatencyResultRecord, rxFrames) == 8 &&
              offsetof(LatencyResultRecord, id) == 20 &&
              offsetof(LatencyResultRecord, time) == 24 &&
              offsetof(LatencyResultRecord, name) == 32);
static_assert(offsetof(LatencyResultRecord, load) == 32 + sizeof(std::string) + 8 &&
              offsetof(LatencyResultRecord, rxBps) == offsetof(LatencyResultRecord, load) + 80);

struct LatencyRogueResultRecord {
    uint64_t rxFrames = 0;
    int32_t reserved = 0; // the runner's own, not read by the host
    int32_t id = 0;       // iteration
    int32_t time = 0;     // seconds since 1970
    std::string portName;
    std::string flowName;
    std::string sourceAddress; // dotted IPv4, or eight groups of four hex digits for IPv6
    std::string destAddress;
    int32_t frameSize = -1; // negative: not known
    double load = -1;       // negative: not known
    double minLatency = 0;
    double maxLatency = 0;
    double aveLatency = 0;
    double sfMinLatency = 0;
    double sfMaxLatency = 0;
    double sfAveLatency = 0;
};
static_assert(offsetof(LatencyRogueResultRecord, id) == 12 &&
              offsetof(LatencyRogueResultRecord, time) == 16 &&
              offsetof(LatencyRogueResultRecord, portName) == 24 &&
              offsetof(LatencyRogueResultRecord, frameSize) == 24 + 4 * sizeof(std::string) &&
              offsetof(LatencyRogueResultRecord, sfAveLatency) ==
                  offsetof(LatencyRogueResultRecord, load) + 48);

} // namespace ibenchkit
