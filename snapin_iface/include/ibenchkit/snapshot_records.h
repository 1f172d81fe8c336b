// The result records of the latency snapshot test: one per stream and snapshot (kind 1, the
// whole block is committed at once) with the latencies of the stream's consecutive frames, and
// one per stray stream a port received (kind 2). The sample arrays are allocated with new[] by
// the runner and freed by the host with the record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ibenchkit {

struct SnapshotResult {
    int32_t reserved = 0; // the runner's own, not read by the host
    int32_t id = 0;       // snapshot number
    int32_t time = 0;     // seconds since 1970
    std::string name;     // stream name
    int32_t frameSize = -1;
    double load = 0;
    int32_t sampleCount = 0;
    double* samples = nullptr; // sampleCount latencies, microseconds
};
static_assert(offsetof(SnapshotResult, id) == 4 && offsetof(SnapshotResult, time) == 8 &&
              offsetof(SnapshotResult, name) == 16 &&
              offsetof(SnapshotResult, frameSize) == 16 + sizeof(std::string) &&
              offsetof(SnapshotResult, load) == offsetof(SnapshotResult, frameSize) + 8 &&
              offsetof(SnapshotResult, samples) == offsetof(SnapshotResult, sampleCount) + 8);

struct SnapshotRogueResult {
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
    int32_t sampleCount = 0;
    double* samples = nullptr; // not stored by the host
};
static_assert(offsetof(SnapshotRogueResult, iteration) == 12 &&
              offsetof(SnapshotRogueResult, time) == 16 &&
              offsetof(SnapshotRogueResult, portName) == 24 &&
              offsetof(SnapshotRogueResult, frameSize) == 24 + 4 * sizeof(std::string) &&
              offsetof(SnapshotRogueResult, samples) ==
                  offsetof(SnapshotRogueResult, sampleCount) + 8);

} // namespace ibenchkit
