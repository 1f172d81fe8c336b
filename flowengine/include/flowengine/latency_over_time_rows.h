// The rows of the latency over time test: one row per receiving port and one per port that only
// received stray frames, each pointing at its array of time buckets ("intervals"). Rows hold
// native pointers; the interval arrays belong to the database that holds the row.
#pragma once

#include <cstddef>
#include <cstdint>

namespace RillwayApi {

inline constexpr size_t kLatencyOverTimeNameSize = 80;
// A row lists at most this many intervals.
inline constexpr uint32_t kMostRowIntervals = 32000;

// One time bucket of a row, the same in result rows and stray-port rows.
struct LatencyOverTimeRowInterval {
    uint32_t endTime; // ms after the start of transmission
    uint32_t unused;
    double minimumLatency; // microseconds, -1.0 when not measured
    double maximumLatency;
    double averageLatency;
    uint64_t zero; // zero in result rows
    uint64_t rxFrames;
};
static_assert(sizeof(LatencyOverTimeRowInterval) == 48 &&
              offsetof(LatencyOverTimeRowInterval, minimumLatency) == 8 &&
              offsetof(LatencyOverTimeRowInterval, maximumLatency) == 16 &&
              offsetof(LatencyOverTimeRowInterval, averageLatency) == 24 &&
              offsetof(LatencyOverTimeRowInterval, zero) == 32 &&
              offsetof(LatencyOverTimeRowInterval, rxFrames) == 40);

struct tagLatencyOverTimeResult {
    char portName[kLatencyOverTimeNameSize]; // zero-terminated, at most 79 characters
    uint32_t hub;
    uint32_t slot;
    uint32_t port;
    LatencyOverTimeRowInterval* intervals; // null without intervals
    uint32_t intervalCount;
};
static_assert(offsetof(tagLatencyOverTimeResult, hub) == 80 &&
              offsetof(tagLatencyOverTimeResult, port) == 88 &&
              offsetof(tagLatencyOverTimeResult, intervals) == 96 &&
              offsetof(tagLatencyOverTimeResult, intervalCount) == 104);

struct tagLatencyOverTimeRoguePortResult {
    char portName[kLatencyOverTimeNameSize];
    LatencyOverTimeRowInterval* intervals;
    uint32_t intervalCount;
};
static_assert(offsetof(tagLatencyOverTimeRoguePortResult, intervals) == 80 &&
              offsetof(tagLatencyOverTimeRoguePortResult, intervalCount) == 88);

} // namespace RillwayApi
