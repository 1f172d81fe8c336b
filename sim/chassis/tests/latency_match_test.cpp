// The latency register's search for the frames matching its pattern steps over the frames whose
// compared bytes cannot change: whatever the counting fields, tables and fill under the pattern,
// it finds the same first frame, and counts the same frames, as a look at every frame does.
#include "frame_contents.h"
#include "latency_register.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace chassis_sim;

namespace {

constexpr size_t kPatternBytes = 12;

// A counting field of `range` bytes at byte `at`, counting from `start`.
CountingField Counting(char mode, uint32_t range, uint32_t at, uint64_t start, uint32_t cycle = 0) {
    CountingField field;
    field.mode = mode;
    field.range = range;
    field.offset_bits = at * 8;
    field.cycle = cycle;
    for (size_t i = 0; i < field.start.size(); ++i) {
        field.start[field.start.size() - 1 - i] = static_cast<uint8_t>(start >> (8 * i));
    }
    return field;
}

// A register comparing `range` bytes from byte `at` with the bytes frame `frame` has there.
LatencyRegister RegisterFor(const FrameContents& contents, uint32_t at, uint32_t range,
                            uint64_t frame) {
    LatencyRegister latency;
    latency.on_transmit = true;
    latency.offset_bits = at * 8;
    latency.range = range;
    for (uint32_t i = 0; i < range; ++i) {
        latency.pattern[kPatternBytes - range + i] = contents.Byte(frame, at + i);
    }
    return latency;
}

std::optional<uint64_t> FirstByLooking(const LatencyRegister& latency,
                                       const FrameContents& contents, uint64_t from, uint64_t to) {
    for (uint64_t frame = from; frame < to; ++frame) {
        if (latency.Matches(contents, frame)) {
            return frame;
        }
    }
    return std::nullopt;
}

uint64_t CountByLooking(const LatencyRegister& latency, const FrameContents& contents,
                        uint64_t from, uint64_t to) {
    uint64_t matched = 0;
    for (uint64_t frame = from; frame < to; ++frame) {
        matched += latency.Matches(contents, frame) ? 1 : 0;
    }
    return matched;
}

TEST(LatencyMatch, SteppingFindsAndCountsWhatLookingAtEveryFrameDoes) {
    FrameContents table;
    table.vfd3_on = true;
    table.vfd3_offset_bits = 8 * 8;
    table.vfd3_range = 1;
    table.vfd3_table = {1, 2, 3};
    struct Case {
        const char* what;
        FrameContents contents;
        uint32_t at;     // the register's first compared byte
        uint32_t range;  // and its compared bytes
        uint64_t target; // the frame whose bytes it looks for
    };
    const auto with = [](FrameContents contents, CountingField first, CountingField second = {}) {
        contents.fill.assign(16, 0xA5);
        contents.counting = {first, second};
        return contents;
    };
    const Case cases[] = {
        {"a two-byte count up", with({}, Counting('I', 2, 4, 1)), 4, 2, 40000},
        {"its high byte only", with({}, Counting('I', 2, 4, 7)), 4, 1, 30000},
        {"its low byte and the fill after", with({}, Counting('I', 2, 4, 7)), 5, 3, 300},
        {"a count down through 0", with({}, Counting('D', 3, 2, 100)), 2, 3, 5000},
        {"a count that starts again", with({}, Counting('I', 2, 4, 0, 777)), 4, 2, 700},
        {"a count that wraps", with({}, Counting('I', 1, 4, 250)), 4, 1, 10},
        {"two counts side by side", with({}, Counting('I', 1, 4, 0), Counting('D', 1, 5, 0, 300)),
         4, 2, 2000},
        {"a count beside a table", with(table, Counting('I', 2, 6, 3)), 6, 3, 12345},
        {"a static field", with({}, Counting('S', 2, 4, 9)), 4, 2, 3},
    };
    constexpr uint64_t kFrames = 70000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LatencyRegister latency = RegisterFor(c.contents, c.at, c.range, c.target);
        for (const uint64_t from : {uint64_t{0}, c.target / 2, c.target + 1}) {
            EXPECT_EQ(latency.FirstMatch(c.contents, from, kFrames),
                      FirstByLooking(latency, c.contents, from, kFrames))
                << "from " << from;
            EXPECT_EQ(latency.CountMatches(c.contents, from, kFrames),
                      CountByLooking(latency, c.contents, from, kFrames))
                << "from " << from;
        }
        // Not past the frames looked at.
        EXPECT_EQ(latency.FirstMatch(c.contents, 0, c.target),
                  FirstByLooking(latency, c.contents, 0, c.target));
    }
}

} // namespace
