// The latency over time histogram of a stream card's port. From the first frame the port receives
// after the histogram started, the card cuts the time into buckets of the set-up's interval (in
// ms) and keeps one 20-byte record for every whole bucket elapsed: the shortest and the longest
// latency, the latency sum (64 bits, upper word first) in timestamp ticks and the frames that
// arrived in the bucket, each a big-endian word on the wire.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace chassis_sim {

struct LatencyIntervalSource {
    // Frames the port has received by the instant (ns on the traffic's clock).
    std::function<uint64_t(int64_t at)> received;
    // The delay of the path the frames take, give or take the jitter.
    int64_t latency_ns = 0;
    int64_t jitter_ns = 0;
    int64_t tick_ns = 100;
};

class LatencyIntervals {
public:
    using Bytes = std::vector<uint8_t>;
    static constexpr size_t kRecordSize = 20;

    // The instant the first frame arrived after `since`; none when none arrived by `now`.
    static std::optional<int64_t> FirstArrival(const LatencyIntervalSource& source, int64_t since,
                                               int64_t now);
    // The records the card holds at `now` for a histogram started at `since`.
    static uint32_t Count(const LatencyIntervalSource& source, int64_t since, int64_t now,
                          uint32_t interval_ms);
    // Records first to first + count - 1 (as many of them as it holds).
    static Bytes Records(const LatencyIntervalSource& source, int64_t since, int64_t now,
                         uint32_t interval_ms, uint32_t first, uint32_t count);
};

} // namespace chassis_sim
