// The latency over time buckets of a stream card's port, worked out from what the port received:
// the buckets start with the first frame after the histogram started, only whole buckets are
// held, and each record carries its own frames with the path's latency in ticks.
#include "latency_intervals.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace chassis_sim;

namespace {

constexpr int64_t kMs = 1000000;

uint32_t Word(const LatencyIntervals::Bytes& bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at]) << 24 | static_cast<uint32_t>(bytes[at + 1]) << 16 |
           static_cast<uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

// 300 frames before the histogram started, then none until 2.5 s, then one a ms until 5.5 s.
LatencyIntervalSource Source() {
    LatencyIntervalSource source;
    source.received = [](int64_t at) -> uint64_t {
        const int64_t from = 2500 * kMs;
        const int64_t until = 5500 * kMs;
        const int64_t sending = std::clamp(at, from - kMs, until) - (from - kMs);
        return 300 + static_cast<uint64_t>(sending / kMs);
    };
    source.latency_ns = 40000;
    source.jitter_ns = 4000;
    return source;
}

TEST(LatencyIntervalsTest, BucketsStartWithTheFirstFrameAndOnlyWholeOnesAreHeld) {
    const LatencyIntervalSource source = Source();
    EXPECT_EQ(LatencyIntervals::FirstArrival(source, kMs, 2000 * kMs), std::nullopt);
    EXPECT_EQ(LatencyIntervals::FirstArrival(source, kMs, 9000 * kMs), 2500 * kMs);
    EXPECT_EQ(LatencyIntervals::Count(source, kMs, 3499 * kMs, 1000), 0u);
    EXPECT_EQ(LatencyIntervals::Count(source, kMs, 3500 * kMs, 1000), 1u);
    EXPECT_EQ(LatencyIntervals::Count(source, kMs, 9000 * kMs, 1000), 6u);
    EXPECT_EQ(LatencyIntervals::Count(source, kMs, 9000 * kMs, 0), 0u);
}

TEST(LatencyIntervalsTest, EachRecordHoldsItsBucketsFramesAndThePathsLatencyInTicks) {
    // Records 2 to 5 of the six held: 1000 frames, 1000, the last frame (at 5.5 s) and an
    // empty bucket.
    const LatencyIntervals::Bytes reply =
        LatencyIntervals::Records(Source(), kMs, 9000 * kMs, 1000, 1, 4);
    ASSERT_EQ(reply.size(), 4 * LatencyIntervals::kRecordSize);
    const uint32_t frames[] = {1000, 1000, 1, 0};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const size_t at = i * LatencyIntervals::kRecordSize;
        EXPECT_EQ(Word(reply, at + 16), frames[i]);
        const bool any = frames[i] != 0;
        EXPECT_EQ(Word(reply, at), any ? 360u : 0u);
        EXPECT_EQ(Word(reply, at + 4), any ? 440u : 0u);
        EXPECT_EQ(Word(reply, at + 8), 0u); // the sum's upper word
        EXPECT_EQ(Word(reply, at + 12), frames[i] * 400);
    }
    // Asking past what is held gives nothing.
    EXPECT_TRUE(LatencyIntervals::Records(Source(), kMs, 9000 * kMs, 1000, 6, 2).empty());
}

} // namespace
