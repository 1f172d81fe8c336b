// The result records of the latency-over-time test: one per sample of a flow (kind 1) and one
// per sample of a receiving port that saw stray frames (kind 2). Both share one layout; a port
// sample names the port, carries no frame size or load and counts its offset in whole seconds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ibenchkit {

struct LatencyOverTimeResultRecord {
    uint64_t rxFrames = 0;
    int32_t reserved1 = 0; // the runner's own, not read by the host
    int32_t id = 0;        // iteration
    int32_t time = 0;      // seconds since 1970
    std::string name;
    int32_t frameSize = -1; // -1 unknown
    int32_t reserved2 = 0;  // the runner's own, not read by the host
    double load = -1;       // percent; -1 when the test does not step the load
    int32_t delta = 0;      // offset of the sample: milliseconds (flows), seconds (ports)
    int32_t reserved3 = 0;  // the runner's own, not read by the host
    double minLatency = 0;
    double maxLatency = 0;
    double aveLatency = 0;
};
static_assert(offsetof(LatencyOverTimeResultRecord, id) == 12 &&
              offsetof(LatencyOverTimeResultRecord, time) == 16 &&
              offsetof(LatencyOverTimeResultRecord, name) == 24);
static_assert(offsetof(LatencyOverTimeResultRecord, load) == 24 + sizeof(std::string) + 8 &&
              offsetof(LatencyOverTimeResultRecord, delta) ==
                  offsetof(LatencyOverTimeResultRecord, load) + 8 &&
              offsetof(LatencyOverTimeResultRecord, aveLatency) ==
                  offsetof(LatencyOverTimeResultRecord, load) + 32);

struct LatencyOverTimeRogueResultRecord : LatencyOverTimeResultRecord {};
static_assert(sizeof(LatencyOverTimeRogueResultRecord) == sizeof(LatencyOverTimeResultRecord));

} // namespace ibenchkit
