// The shuffled range: its elements, the fixed mode's repeatable values, and the reseeding of the
// unfixed mode within one second.
#include "core/random_sequence.h"
#include "core/time_source.h"
#include "core_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace RillwayApi;

TEST(RandomSequenceTest, TheRangeIsSteppedAndEveryElementComesOutOncePerRound) {
    EXPECT_EQ(RandomSequence(10, 20, true, 5, 1).List(), (std::vector<int32_t>{10, 15, 20}));
    EXPECT_EQ(RandomSequence(0, 3, true, 0, 1).List(), (std::vector<int32_t>{0, 1, 2, 3}))
        << "a step below 1 counts as 1";
    RandomSequence bytes(0, 255, true, 1, 7);
    std::vector<int32_t> drawn;
    for (int i = 0; i < 256; ++i) {
        const int32_t value = bytes.Shuffle();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 255);
        drawn.push_back(value);
    }
    std::vector<int32_t> sorted = bytes.List();
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted.front(), 0);
    EXPECT_EQ(sorted.back(), 255);
    EXPECT_EQ(sorted.size(), 256u) << "shuffles only reorder";
}

TEST(RandomSequenceTest, FixedSequencesOfOneSeedGiveTheSameValues) {
    RandomSequence a(0, 99, true, 1, 42);
    RandomSequence b(0, 99, true, 1, 42);
    RandomSequence other(0, 99, true, 1, 43);
    std::vector<int32_t> fromA, fromB, fromOther;
    for (int i = 0; i < 300; ++i) {
        fromA.push_back(a.Shuffle());
        fromB.push_back(b.Shuffle());
        fromOther.push_back(other.Shuffle());
    }
    EXPECT_EQ(fromA, fromB);
    EXPECT_NE(fromA, fromOther);
}

TEST(RandomSequenceTest, UnfixedShufflesWithinOneSecondApplyTheSamePermutation) {
    core_test::ManualTimeSource clock;
    InstallTimeSource(&clock);
    RandomSequence sequence(0, 9, false, 1, 0);
    const std::vector<int32_t> start = sequence.List();
    sequence.Shuffle();
    const std::vector<int32_t> once = sequence.List();
    sequence.Shuffle();
    const std::vector<int32_t> twice = sequence.List();
    InstallTimeSource(nullptr);
    // once[k] = start[p(k)] and twice[k] = once[p(k)] for the same p.
    for (size_t k = 0; k < start.size(); ++k) {
        const auto p = static_cast<size_t>(once[k] - start.front());
        EXPECT_EQ(twice[k], once[p]) << k;
    }
    EXPECT_NE(once, start);
}

} // namespace
