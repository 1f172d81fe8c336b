// The raw-tag capture of the stream cards: the card's capacity by model, the tags it holds and
// the windows it hands over, in arrival order.
#include "raw_tags.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace chassis_sim;

namespace {

struct Tag {
    uint32_t id;
    uint32_t frame;
    uint32_t sent;
    uint32_t received;
};

uint32_t Word(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 |
           uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

std::vector<Tag> Tags(const std::vector<uint8_t>& bytes) {
    std::vector<Tag> tags;
    for (size_t at = 0; at + kRawTagRecord <= bytes.size(); at += kRawTagRecord) {
        tags.push_back(
            {Word(bytes, at), Word(bytes, at + 4), Word(bytes, at + 8), Word(bytes, at + 12)});
    }
    return tags;
}

TEST(RawTags, CapacityFollowsTheCardModel) {
    const struct {
        int32_t model;
        uint32_t capacity;
    } cases[] = {{40, 131070}, {23, 131070}, {47, 104448}, {66, 65536}, {60, 98304},
                 {32, 8192},   {9876, 8192}, {34, 8000},   {10, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(RawTagCapacity(c.model), c.capacity) << c.model;
    }
}

// Stream 1 delivered 3 frames, stream 2 one, after 10 and 0 before the capture: they arrive
// in turn, each frame id continuing its stream's count, the latency going round shortest, mean,
// longest, mean.
TEST(RawTags, StreamsArriveInTurnWithTheirFrameIds) {
    const std::vector<CapturedStream> streams = {{1, 3, 10, 400, 40}, {2, 1, 0, 100, 0}};
    EXPECT_EQ(RawTagCount(streams, 100), 4u);
    const std::vector<Tag> tags = Tags(RawTagRecords(streams, 100, 0, 100));
    ASSERT_EQ(tags.size(), 4u);
    const uint32_t ids[] = {1, 2, 1, 1};
    const uint32_t frames[] = {10, 0, 11, 12};
    const uint32_t delays[] = {360, 100, 400, 440};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(tags[i].id, ids[i]) << i;
        EXPECT_EQ(tags[i].frame, frames[i]) << i;
        EXPECT_EQ(tags[i].received - tags[i].sent, delays[i]) << i;
    }
    EXPECT_LT(tags[0].sent, tags[1].sent);
}

// The card holds no more than its capacity; a window past what it holds is cut.
TEST(RawTags, TheCaptureStopsAtTheCapacity) {
    const std::vector<CapturedStream> streams = {{7, 500, 0, 400, 0}};
    EXPECT_EQ(RawTagCount(streams, 400), 400u);
    const std::vector<Tag> last = Tags(RawTagRecords(streams, 400, 360, 180));
    ASSERT_EQ(last.size(), 40u);
    EXPECT_EQ(last.front().frame, 360u);
    EXPECT_EQ(last.back().frame, 399u);
    EXPECT_TRUE(RawTagRecords(streams, 400, 400, 10).empty());
    EXPECT_EQ(RawTagCount({}, 400), 0u);
}

} // namespace
