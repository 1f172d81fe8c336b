// Random values: the module's 15-bit generator, the shuffled range of RandGenerator, and the two
// range dialogs.
#include "core/rand15.h"
#include "records/recording_host.h"
#include "test_setup/rand_dialogs.h"
#include "test_setup/rand_generator.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace wickmere_test {
namespace {

using namespace wickmere;

std::vector<int32_t> Draw(RandGenerator& g, size_t count) {
    std::vector<int32_t> drawn;
    for (size_t i = 0; i < count; ++i) {
        drawn.push_back(g.Next());
    }
    return drawn;
}

std::vector<int32_t> Sorted(std::vector<int32_t> v) {
    std::sort(v.begin(), v.end());
    return v;
}

TEST(ModuleRandom, SeedOneGivesTheRunTimesSequence) {
    wickmere::srand(1);
    std::vector<int32_t> first;
    first.reserve(5);
    for (int i = 0; i < 5; ++i) {
        first.push_back(wickmere::rand());
    }
    EXPECT_EQ(first, (std::vector<int32_t>{41, 18467, 6334, 26500, 19169}));
    Rand15 own(1);
    EXPECT_EQ(own.Next(), 41);
}

TEST(RandGeneratorTest, HandsOutEveryValueOnceThenAFreshOrder) {
    wickmere::srand(7);
    RandGenerator g(5, 7, false, 1, 1);
    const std::vector<int32_t> round1 = Draw(g, 3);
    const std::vector<int32_t> round2 = Draw(g, 3);
    EXPECT_EQ(Sorted(round1), (std::vector<int32_t>{5, 6, 7}));
    EXPECT_EQ(Sorted(round2), (std::vector<int32_t>{5, 6, 7}));
    // Reshuffles draw on the running generator: over a few rounds the order changes.
    bool changed = false;
    std::vector<int32_t> previous = round2;
    for (int round = 0; round < 8 && !changed; ++round) {
        const std::vector<int32_t> next = Draw(g, 3);
        EXPECT_EQ(Sorted(next), (std::vector<int32_t>{5, 6, 7}));
        changed = next != previous;
        previous = next;
    }
    EXPECT_TRUE(changed);
}

TEST(RandGeneratorTest, AFixedSequenceRepeatsForItsSeedWhateverRandDid) {
    wickmere::srand(99);
    RandGenerator a(1, 50, true, 1, 1234);
    const std::vector<int32_t> first = Draw(a, 120);
    wickmere::srand(5);
    for (int i = 0; i < 37; ++i) {
        wickmere::rand();
    }
    RandGenerator b(1, 50, true, 1, 1234);
    EXPECT_EQ(Draw(b, 120), first);
    RandGenerator other(1, 50, true, 1, 4321);
    EXPECT_NE(Draw(other, 120), first);
}

TEST(RandGeneratorTest, RangesStepsAndDegenerateRanges) {
    EXPECT_EQ(Sorted(RandGenerator(10, 15, false, 2, 0).Values()),
              (std::vector<int32_t>{10, 12, 14}));
    EXPECT_EQ(Sorted(RandGenerator(0, 255, false, 1, 0).Values()).size(), 256u);
    // min >= max holds the one value min, never a wrapped count.
    RandGenerator same(9, 9, false, 1, 0);
    EXPECT_EQ(same.Values(), (std::vector<int32_t>{9}));
    EXPECT_EQ(same.Next(), 9);
    EXPECT_EQ(same.Next(), 9);
    EXPECT_EQ(RandGenerator(20, 3, true, 1, 1).Values(), (std::vector<int32_t>{20}));
    EXPECT_EQ(RandGenerator(1, 4, false, 0, 0).Values().size(), 4u); // a step of 0 counts as 1
}

// A range too wide to list whole is listed with a stride over all of it, never billions of values.
TEST(RandGeneratorTest, AWholeThirtyTwoBitRangeIsListedSpread) {
    const struct {
        int32_t min, max, step;
        uint64_t size;
        uint32_t last;
    } cases[] = {{0, -1, 1, RandGenerator::kMaxValues, 0xFFFFF000u},
                 {100, 100 + int32_t(RandGenerator::kMaxValues) - 1, 1, RandGenerator::kMaxValues,
                  100 + uint32_t(RandGenerator::kMaxValues) - 1},
                 {0, -1, 1 << 16, 1u << 16, 0xFFFF0000u}};
    for (const auto& c : cases) {
        std::vector<int32_t> values =
            Sorted(RandGenerator(c.min, c.max, false, c.step, 0).Values());
        ASSERT_EQ(values.size(), c.size) << c.max;
        std::vector<uint32_t> unsignedValues(values.begin(), values.end());
        std::sort(unsignedValues.begin(), unsignedValues.end());
        EXPECT_EQ(unsignedValues.front(), uint32_t(c.min)) << c.max;
        EXPECT_EQ(unsignedValues.back(), c.last) << c.max;
    }
}

// Where each position's value came from, between two orders of distinct values.
std::vector<size_t> PermutationBetween(const std::vector<int32_t>& before,
                                       const std::vector<int32_t>& after) {
    std::vector<size_t> from;
    from.reserve(after.size());
    for (int32_t v : after) {
        from.push_back(size_t(std::find(before.begin(), before.end(), v) - before.begin()));
    }
    return from;
}

TEST(RandGeneratorTest, TheFixedFractionsAreTheSeedsRandValuesAndWrap) {
    RandGenerator g(0, 2, true, 1, 1);
    ASSERT_EQ(g.Fractions().size(), size_t(RandGenerator::kFractionCount));
    EXPECT_DOUBLE_EQ(g.Fractions()[0], 41.0 / 32767.0);
    EXPECT_DOUBLE_EQ(g.Fractions()[1], 18467.0 / 32767.0);
    // Three values take two fractions a shuffle: after 5000 shuffles the fractions start over,
    // so shuffle s and shuffle s + 5000 make the same exchanges.
    constexpr size_t kPeriod = RandGenerator::kFractionCount / 2;
    std::vector<std::vector<size_t>> perms;
    Draw(g, 3); // the constructor's order used up
    for (size_t s = 0; s < kPeriod + 40; ++s) {
        const std::vector<int32_t> before = g.Values();
        g.Next(); // the list is shuffled before this value
        perms.push_back(PermutationBetween(before, g.Values()));
        Draw(g, 2);
    }
    bool varied = false;
    for (size_t s = 0; s + kPeriod < perms.size(); ++s) {
        EXPECT_EQ(perms[s], perms[s + kPeriod]) << s;
        varied = varied || perms[s] != perms[0];
    }
    EXPECT_TRUE(varied);
}

TEST(RandGeneratorTest, ReshufflesInOneClockSecondReseedIdentically) {
    FakeWallClock clock(1'700'000'000);
    wickmere::srand(3);
    RandGenerator a(1, 30, false, 1, 0, clock);
    RandGenerator b(1, 30, false, 1, 0, clock); // another start order
    ASSERT_NE(a.Values(), b.Values());
    const std::vector<int32_t> aBefore = a.Values();
    const std::vector<int32_t> bBefore = b.Values();
    a.NextReshuffled();
    wickmere::rand(); // whatever happens in between
    b.NextReshuffled();
    const std::vector<size_t> applied = PermutationBetween(aBefore, a.Values());
    EXPECT_EQ(PermutationBetween(bBefore, b.Values()), applied);

    clock.Advance(1);
    const std::vector<int32_t> again = a.Values();
    a.NextReshuffled();
    EXPECT_NE(PermutationBetween(again, a.Values()), applied);
}

TEST(RandGeneratorTest, NextReshuffledHandsOutFromTheRunningPosition) {
    RandGenerator g(1, 5, true, 1, 8);
    for (int i = 0; i < 5; ++i) {
        const int32_t v = g.NextReshuffled();
        EXPECT_EQ(v, g.Values()[size_t(i)]);
    }
    EXPECT_EQ(g.NextReshuffled(), g.Values()[0]); // the position wraps
}

class RangeDialogs : public ::testing::Test {
protected:
    tbx::com::Ref<RecordingHost> keep = tbx::com::Ref<RecordingHost>::adopt(new RecordingHost);
    RecordingHost& host = *keep;
};

TEST_F(RangeDialogs, RandomLoadRangeUnitsCaptionsAndItsCheck) {
    randdlg d(10, 20, randdlg::kPosFlags, 0, &host);
    d.begin();
    tbxui::ControlSet& c = d.controls();
    EXPECT_EQ(d.title(), "Random Rate Setup");
    ASSERT_EQ(c.itemCount(IDC_RAND_UNIT), 2);
    EXPECT_EQ(c.itemText(IDC_RAND_UNIT, 0), "1 (Ethernet Bit Time)");
    EXPECT_EQ(c.itemText(IDC_RAND_UNIT, 1), "2 (POS Flags)");
    EXPECT_EQ(c.selection(IDC_RAND_UNIT), 1);
    EXPECT_FALSE(c.isVisible(IDC_RAND_SEED));

    c.userType(IDC_RAND_MIN, "30");
    c.userSelect(IDC_RAND_UNIT, 0);
    d.pressOk();
    EXPECT_TRUE(d.isOpen());
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].first, "Maximum random IFG must greater  than Minimum random IFG!");
    EXPECT_EQ(host.boxes[0].second, 48);

    c.userType(IDC_RAND_MAX, "30"); // equal values are accepted
    d.pressOk();
    EXPECT_FALSE(d.isOpen());
    EXPECT_EQ(d.result(), tbxui::IDOK);
    EXPECT_EQ(d.min, 30);
    EXPECT_EQ(d.max, 30);
    EXPECT_EQ(d.unit, randdlg::kEthernetBitTime);

    randdlg tables(1, 2, 7, 0, &host);
    tables.SetCaption("True Random (R) Rate Range");
    tables.begin();
    EXPECT_EQ(tables.title(), "True Random (R) Rate Range");
    EXPECT_EQ(tables.controls().selection(IDC_RAND_UNIT), 0);
}

TEST_F(RangeDialogs, RandomFrameSizeRangeShowsTheMediaAndRefusesBadRanges) {
    randtype d(&host, 64, 1518);
    d.begin();
    tbxui::ControlSet& c = d.controls();
    EXPECT_EQ(d.title(), "Random Frame Sizes (with CRC)");
    EXPECT_EQ(c.text(IDC_RANDTYPE_MIN), "64");
    EXPECT_EQ(c.text(IDC_RANDTYPE_MAX), "1518");
    const std::pair<tbxui::ControlId, const char*> ranges[] = {{IDC_RANGE_ETHERNET, "64 -- 1518"},
                                                               {IDC_RANGE_POS, "46 -- 16384"},
                                                               {IDC_RANGE_WAN, "80 -- 8192"},
                                                               {IDC_RANGE_ATM, "38 -- 32767"}};
    for (const auto& [id, text] : ranges) {
        EXPECT_EQ(c.text(id), text);
    }
    c.userType(IDC_RANDTYPE_MAX, "64");
    d.pressOk();
    c.userType(IDC_RANDTYPE_MAX, "");
    d.pressOk();
    EXPECT_TRUE(d.isOpen());
    ASSERT_EQ(host.boxes.size(), 2u);
    EXPECT_EQ(host.boxes[0].first, "Minimum Frame Size should be less than Maximum.");
    EXPECT_EQ(host.boxes[1].first, "Both values have to be defined!");
    EXPECT_EQ(host.boxes[1].second, 48);
    c.userType(IDC_RANDTYPE_MAX, "9000");
    d.pressOk();
    EXPECT_FALSE(d.isOpen());
    EXPECT_EQ(d.maxText, "9000");
}

} // namespace
} // namespace wickmere_test
