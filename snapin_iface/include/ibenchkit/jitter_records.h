// The result records of the jitter test: one per iteration total, group and flow (kind 1) with
// the frames of each of the eight latency buckets, and one per stray stream a port received
// (kind 2).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ibenchkit {

inline constexpr int32_t kJitterBuckets = 8;

struct JitterResultRecord {
    uint64_t txFrames = 0;
    uint64_t rxFrames = 0;                 // the sum of the bucket counts
    uint64_t history[kJitterBuckets] = {}; // the eighth holds every frame above the seventh bound
    int32_t reserved = 0;                  // the runner's own, not read by the host
    int32_t id = 0;                        // iteration
    int32_t time = 0;                      // seconds since 1970
    std::string name;
    int32_t type = 0;        // 0 iteration total, 1 group, 2 flow
    int32_t frameSize = -1;  // -1 when none
    double load = -1;        // percent; -1 when the test does not step the load
    double stdDeviation = 0; // microseconds
    double txFps = 0;
    double txBps = 0;
    double rxFps = 0;
    double rxBps = 0;
};
static_assert(offsetof(JitterResultRecord, history) == 16 &&
              offsetof(JitterResultRecord, id) == 84 && offsetof(JitterResultRecord, time) == 88 &&
              offsetof(JitterResultRecord, name) == 96);
static_assert(offsetof(JitterResultRecord, load) == 96 + sizeof(std::string) + 8 &&
              offsetof(JitterResultRecord, rxBps) == offsetof(JitterResultRecord, load) + 40);

struct JitterStrayRecord {
    uint64_t rxFrames = 0;
    uint64_t history[kJitterBuckets] = {};
    int32_t reserved1 = 0; // the runner's own, not read by the host
    int32_t id = 0;        // iteration
    int32_t time = 0;      // seconds since 1970
    std::string portName;
    std::string flowName;
    std::string sourceAddress; // dotted IPv4, or eight groups of four hex digits for IPv6
    std::string destAddress;
    int32_t reserved2 = 0;  // the runner's own, not read by the host
    double load = -1;       // negative: not known
    int32_t frameSize = -1; // negative: not known
    int32_t reserved3 = 0;  // the runner's own, not read by the host
    double stdDeviation = 0;
};
static_assert(offsetof(JitterStrayRecord, reserved1) == 72 &&
              offsetof(JitterStrayRecord, id) == 76 && offsetof(JitterStrayRecord, time) == 80 &&
              offsetof(JitterStrayRecord, portName) == 88);
static_assert(offsetof(JitterStrayRecord, load) == 88 + 4 * sizeof(std::string) + 8 &&
              offsetof(JitterStrayRecord, stdDeviation) == offsetof(JitterStrayRecord, load) + 16);

} // namespace ibenchkit
