#include "latency_intervals.h"

#include <algorithm>

namespace chassis_sim {
namespace {

constexpr int64_t kNsPerMs = 1000000;

void Put32(LatencyIntervals::Bytes& bytes, size_t at, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    }
}

} // namespace

std::optional<int64_t> LatencyIntervals::FirstArrival(const LatencyIntervalSource& source,
                                                      int64_t since, int64_t now) {
    const uint64_t before = source.received(since);
    if (now <= since || source.received(now) == before) {
        return std::nullopt;
    }
    // received(low) == before < received(high)
    int64_t low = since;
    int64_t high = now;
    while (high - low > 1) {
        const int64_t middle = low + (high - low) / 2;
        (source.received(middle) > before ? high : low) = middle;
    }
    return high;
}

uint32_t LatencyIntervals::Count(const LatencyIntervalSource& source, int64_t since, int64_t now,
                                 uint32_t interval_ms) {
    const std::optional<int64_t> origin = FirstArrival(source, since, now);
    if (!origin || interval_ms == 0) {
        return 0;
    }
    return static_cast<uint32_t>((now - *origin) / (int64_t{interval_ms} * kNsPerMs));
}

LatencyIntervals::Bytes LatencyIntervals::Records(const LatencyIntervalSource& source,
                                                  int64_t since, int64_t now, uint32_t interval_ms,
                                                  uint32_t first, uint32_t count) {
    const uint32_t held = Count(source, since, now, interval_ms);
    if (first >= held) {
        return {};
    }
    const int64_t origin = *FirstArrival(source, since, now);
    const int64_t length = int64_t{interval_ms} * kNsPerMs;
    const int64_t tick = std::max<int64_t>(source.tick_ns, 1);
    const int64_t base = source.latency_ns / tick;
    const int64_t jitter = source.jitter_ns / tick;
    const uint32_t last = std::min(held, first + count);
    Bytes reply(kRecordSize * (last - first));
    for (uint32_t k = first; k < last; ++k) {
        // The frames that arrived from the bucket's start up to its end.
        const int64_t start = origin + length * k;
        const uint64_t frames = source.received(start + length - 1) - source.received(start - 1);
        const size_t at = kRecordSize * (k - first);
        if (frames != 0) {
            const uint64_t sum = frames * static_cast<uint64_t>(base);
            Put32(reply, at, static_cast<uint32_t>(std::max<int64_t>(0, base - jitter)));
            Put32(reply, at + 4, static_cast<uint32_t>(base + jitter));
            Put32(reply, at + 8, static_cast<uint32_t>(sum >> 32));
            Put32(reply, at + 12, static_cast<uint32_t>(sum));
        }
        Put32(reply, at + 16, static_cast<uint32_t>(frames));
    }
    return reply;
}

} // namespace chassis_sim
