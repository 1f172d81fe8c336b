// A result pool reset for the same stream count keeps its room, yet hands out only objects made
// anew: nothing of a trial's results reaches the next trial's.
#include "flowtests/result_chunk_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using RillwayApi::ResultChunkPool;

struct Marked {
    int value = 0;
    std::string name;
};

// Hands out `count` objects and marks each.
std::vector<Marked*> TakeMarked(ResultChunkPool<Marked>& pool, uint32_t count) {
    std::vector<Marked*> taken;
    for (uint32_t i = 0; i < count; ++i) {
        Marked* object = pool.Next();
        EXPECT_EQ(object->value, 0) << i;
        EXPECT_TRUE(object->name.empty()) << i;
        object->value = 7;
        object->name = "used";
        taken.push_back(object);
    }
    return taken;
}

TEST(ResultChunkPoolTest, AResetForTheSameCountKeepsTheRoomAndMakesEachObjectAnew) {
    const struct {
        const char* name;
        std::vector<uint32_t> takenPerTrial; // objects handed out in each trial
    } cases[] = {
        {"every trial takes the same", {10, 10, 10}},
        {"a trial takes fewer than the last", {10, 3, 10}},
        {"a trial overflows into a later chunk", {13, 10, 13}},
        {"a trial takes none", {6, 0, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResultChunkPool<Marked> pool;
        pool.Reset(10);
        const Marked* first = nullptr;
        for (const uint32_t taken : c.takenPerTrial) {
            const std::vector<Marked*> objects = TakeMarked(pool, taken);
            if (first == nullptr && !objects.empty()) {
                first = objects.front();
            } else if (!objects.empty()) {
                EXPECT_EQ(objects.front(), first) << "the first chunk's room is kept";
            }
            pool.Reset(10);
            EXPECT_EQ(pool.ChunkSizes(), std::vector<uint32_t>{10});
        }
    }
}

TEST(ResultChunkPoolTest, AResetForAnotherCountStartsAFreshChunk) {
    ResultChunkPool<Marked> pool;
    pool.Reset(4);
    TakeMarked(pool, 4);
    pool.Reset(6);
    EXPECT_EQ(pool.ChunkSizes(), std::vector<uint32_t>{6});
    TakeMarked(pool, 6);
    pool.Release();
    pool.Reset(6);
    TakeMarked(pool, 6);
}

} // namespace
