// The latency buckets of the per-stream histograms: a card counts each received frame in the
// first bucket whose bound (in ticks) lies above its latency; bounds of 0 behind the others mark
// buckets not in use, and a latency beyond the last bucket in use is counted there.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace chassis_sim {

using LatencyBounds = std::array<uint32_t, 16>;

size_t LatencyBucketOf(const LatencyBounds& bounds, int64_t ticks);

// A stream's frames over the buckets: a quarter at the shortest latency (base - jitter), a
// quarter at the longest (base + jitter), the rest at the mean.
std::array<uint64_t, 16> SpreadOverBuckets(const LatencyBounds& bounds, uint64_t frames,
                                           int64_t base_ticks, int64_t jitter_ticks);

} // namespace chassis_sim
