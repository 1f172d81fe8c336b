#include "latency_buckets.h"

#include <algorithm>

namespace chassis_sim {

size_t LatencyBucketOf(const LatencyBounds& bounds, int64_t ticks) {
    size_t last = 0;
    for (size_t i = 0; i < bounds.size(); ++i) {
        if (bounds[i] == 0 && i > 0) {
            continue;
        }
        last = i;
        if (ticks < static_cast<int64_t>(bounds[i])) {
            return i;
        }
    }
    return last;
}

std::array<uint64_t, 16> SpreadOverBuckets(const LatencyBounds& bounds, uint64_t frames,
                                           int64_t base_ticks, int64_t jitter_ticks) {
    std::array<uint64_t, 16> counts{};
    if (frames == 0) {
        return counts;
    }
    const uint64_t quarter = frames / 4;
    counts[LatencyBucketOf(bounds, std::max<int64_t>(0, base_ticks - jitter_ticks))] += quarter;
    counts[LatencyBucketOf(bounds, base_ticks + jitter_ticks)] += quarter;
    counts[LatencyBucketOf(bounds, base_ticks)] += frames - 2 * quarter;
    return counts;
}

} // namespace chassis_sim
