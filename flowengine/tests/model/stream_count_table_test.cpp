// The table of transmit counts by stream id answers as an ordered map does, whatever the pattern
// of the ids: runs of one port's streams, several ports' runs whose ids differ only above the
// stream index, ids eight apart (one per run of slots), scattered ids, and id 0.
#include "model/stream_count_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

using RillwayApi::StreamCountTable;

std::vector<uint32_t> PortRuns(uint32_t ports, uint32_t streams) {
    std::vector<uint32_t> ids;
    for (uint32_t port = ports; port-- > 0;) { // the later ports' ids first
        for (uint32_t index = 1; index <= streams; ++index) {
            ids.push_back((port + 0x10) << 16 | index);
        }
    }
    return ids;
}

std::vector<uint32_t> Strided(uint32_t count, uint32_t stride) {
    std::vector<uint32_t> ids;
    for (uint32_t i = 0; i < count; ++i) {
        ids.push_back(i * stride);
    }
    return ids;
}

std::vector<uint32_t> Scattered(uint32_t count) {
    std::mt19937 random(47);
    std::vector<uint32_t> ids;
    for (uint32_t i = 0; i < count; ++i) {
        ids.push_back(static_cast<uint32_t>(random()));
    }
    return ids;
}

struct IdPattern {
    const char* name;
    std::vector<uint32_t> ids;
};

// Every id stored (repeats overwrite), read back, iterated once each; a missing id is missing;
// after clear the table is empty and takes the ids again.
TEST(StreamCountTableTest, AnswersAsAnOrderedMapForEveryIdPattern) {
    const IdPattern patterns[] = {
        {"one port's run", PortRuns(1, 65535)}, {"four ports' runs", PortRuns(4, 3000)},
        {"ids eight apart", Strided(5000, 8)},  {"ids a run apart", Strided(5000, 65536)},
        {"scattered ids", Scattered(20000)},    {"id 0 and the largest", {0, 0xFFFFFFFFU, 0, 7}},
    };
    for (const IdPattern& pattern : patterns) {
        SCOPED_TRACE(pattern.name);
        StreamCountTable table;
        std::map<uint32_t, uint64_t> expected;
        for (int pass = 0; pass < 2; ++pass) {
            for (size_t i = 0; i < pattern.ids.size(); ++i) {
                const uint64_t count = i * 3 + pass;
                table[pattern.ids[i]] = count;
                expected[pattern.ids[i]] = count;
            }
            ASSERT_EQ(table.size(), expected.size());
            for (const auto& [id, count] : expected) {
                ASSERT_TRUE(table.contains(id)) << id;
                ASSERT_EQ(table.at(id), count) << id;
                const auto found = table.find(id);
                ASSERT_NE(found, table.end()) << id;
                ASSERT_EQ(found->first, id);
            }
            std::map<uint32_t, uint64_t> visited;
            for (const auto& entry : table) {
                EXPECT_TRUE(visited.emplace(entry.first, entry.second).second) << entry.first;
            }
            EXPECT_EQ(visited, expected);
            const uint32_t absent = expected.rbegin()->first == 0xFFFFFFFFU
                                        ? expected.begin()->first + 1
                                        : expected.rbegin()->first + 1;
            EXPECT_FALSE(table.contains(absent));
            EXPECT_EQ(table.find(absent), table.end());
            EXPECT_THROW((void)table.at(absent), std::out_of_range);

            table.clear();
            expected.clear();
            EXPECT_TRUE(table.empty());
            EXPECT_EQ(table.begin(), table.end());
            EXPECT_FALSE(table.contains(pattern.ids.front()));
        }
    }
}

TEST(StreamCountTableTest, ReadingAMissingIdAddsNothingAndIndexingAddsZero) {
    StreamCountTable table = {{7, 60}, {8, 40}};
    EXPECT_FALSE(table.contains(9));
    EXPECT_EQ(table.size(), 2U);
    EXPECT_EQ(table[9], 0U);
    EXPECT_EQ(table.size(), 3U);
    table[7] += 1;
    EXPECT_EQ(table.at(7), 61U);
    EXPECT_EQ(table.at(8), 40U);
}

} // namespace
