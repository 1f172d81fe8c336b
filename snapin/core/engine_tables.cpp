// The engine tables of the set-up that need nothing but the set-up's values: the jitter test's
// bucket tail.
#include "core/engine_tables.h"

namespace wickmere {

namespace {

// The engine takes the latency bounds in tenths of microseconds.
constexpr double kTenthsPerMicrosecond = 10.0;

} // namespace

std::array<int32_t, 16> JitterTail(const std::array<double, 8>& buckets) {
    std::array<int32_t, 16> tail{};
    for (size_t i = 0; i < buckets.size(); ++i) {
        tail[i] = int32_t(buckets[i] * kTenthsPerMicrosecond);
    }
    for (size_t i = buckets.size(); i < tail.size(); ++i) {
        tail[i] = tail[i - 1] + 1;
    }
    return tail;
}

} // namespace wickmere
