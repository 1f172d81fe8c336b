// The searches of the back-to-back and peak rate tests and the division of a target rate among
// the source ports by their cards' call limits.
#include "signal/sig_search.h"

#include <gtest/gtest.h>

namespace {

using namespace benchlib;

TEST(SignalSearchTest, BackToBackSteps) {
    struct Case {
        BenchSigRateRange before;
        bool passed;
        BenchSigRateRange after;
        bool ended;
    };
    const Case cases[] = {
        {{10, 20, 41}, true, {20, 31, 41}, false},  {{10, 20, 41}, false, {10, 15, 20}, false},
        {{10, 40, 41}, true, {10, 40, 41}, true},  // within the resolution of the last failed
        {{19, 20, 41}, false, {19, 20, 41}, true}, // and of the last passed
        {{10, 12, 15}, false, {10, 11, 12}, false},
    };
    for (const Case& c : cases) {
        BenchSigRateRange r = c.before;
        EXPECT_EQ(SigBackToBackStep(r, c.passed, 1, 0.5, false), c.ended) << c.before.Current;
        EXPECT_EQ(r.LastPassed, c.after.LastPassed) << c.before.Current;
        EXPECT_EQ(r.Current, c.after.Current) << c.before.Current;
        EXPECT_EQ(r.LastFailed, c.after.LastFailed) << c.before.Current;
    }
    BenchSigRateRange r{10, 20, 41};
    EXPECT_TRUE(SigBackToBackStep(r, true, 1, 0.5, true)) << "a failed run ends the search";
}

TEST(SignalSearchTest, PeakStepsByBisectionAndSteps) {
    const SigPeakSearch steps{false, 1, 0.5, 10, 1, 400};
    BenchSigRateRange r{0, 50, 401};
    EXPECT_FALSE(SigPeakStep(r, true, steps, false));
    EXPECT_EQ(r.LastPassed, 50);
    EXPECT_EQ(r.Current, 60);
    EXPECT_TRUE(SigPeakStep(r, false, steps, false)) << "the first failure ends a step search";
    EXPECT_EQ(r.LastFailed, 60);
    r = {390, 400, 401};
    EXPECT_TRUE(SigPeakStep(r, true, steps, false)) << "the maximum reached";

    const SigPeakSearch bisection{true, 1, 0.5, 0, 60, 400};
    r = {50, 100, 401};
    EXPECT_FALSE(SigPeakStep(r, true, bisection, false));
    EXPECT_EQ(r.Current, 251);
    r = {100, 101, 401};
    EXPECT_FALSE(SigPeakStep(r, false, bisection, false))
        << "done but not below the minimum: one more trial";
    EXPECT_EQ(r.Current, 100);
    EXPECT_EQ(r.LastFailed, 101);
    r = {20, 100, 401};
    EXPECT_FALSE(SigPeakStep(r, false, bisection, false));
    EXPECT_EQ(r.Current, 60) << "60 from the bisection, 60 the minimum";
    r = {0, 1, 401};
    EXPECT_TRUE(SigPeakStep(r, false, bisection, false)) << "below the minimum and done";
    EXPECT_EQ(r.Current, 60);
}

TEST(SignalSearchTest, RateDivisionByCardLimits) {
    const uint32_t limits[] = {100, 300};
    const SigRateShare twoGroups = SigDivideRate(limits, 200, 0);
    EXPECT_DOUBLE_EQ(twoGroups.LowRate, 50);
    EXPECT_DOUBLE_EQ(twoGroups.HighRate, 150);
    EXPECT_EQ(twoGroups.LowExtra + twoGroups.HighExtra, 0u);
    const SigRateShare oneGroup = SigDivideRate(limits, 200, 1);
    EXPECT_EQ(oneGroup.LowCount, 2u);
    EXPECT_EQ(oneGroup.HighCount, 0u);
    EXPECT_DOUBLE_EQ(oneGroup.LowRate, 100);

    // A lower limit later in the list moves the earlier sources to the high group.
    const uint32_t falling[] = {300, 300, 100};
    const SigRateShare moved = SigDivideRate(falling, 700, 0);
    EXPECT_EQ(moved.Low, 100u);
    EXPECT_EQ(moved.LowCount, 1u);
    EXPECT_EQ(moved.HighCount, 2u);
    EXPECT_DOUBLE_EQ(moved.LowRate, 100);
    EXPECT_DOUBLE_EQ(moved.HighRate, 300);

    // Shares that do not divide evenly give whole calls per second to the first sources.
    const uint32_t even[] = {100, 100, 100};
    const SigRateShare odd = SigDivideRate(even, 100, 0);
    EXPECT_EQ(static_cast<uint32_t>(odd.LowRate), 33u);
    EXPECT_EQ(odd.LowExtra + odd.HighExtra, 1u);
}

TEST(SignalSearchTest, SlowRatesSpreadTheTrialsCallsOverTheGroup) {
    // C = 3 over four sources in a 10-second trial: 30 calls, the first two place 8, the
    // others 7, each on one connection.
    const uint32_t limits[] = {100, 100, 100, 100};
    const SigRateShare share = SigDivideRate(limits, 3, 0);
    EXPECT_DOUBLE_EQ(share.LowRate, 0.75);
    uint32_t extras = share.LowExtra;
    uint32_t total = 0;
    const uint32_t expected[] = {8, 8, 7, 7};
    for (uint32_t i = 0; i < 4; ++i) {
        const SigSourceCalls calls =
            SigPeakSourceCalls(share.LowRate, share.LowRate, 4, i, true, extras, 10, 1000);
        EXPECT_EQ(calls.Connections, 1u);
        EXPECT_EQ(calls.CallCountLimit, expected[i]) << i;
        EXPECT_EQ(calls.CallLength, 10000000u / expected[i] - 1000) << i;
        total += calls.CallCountLimit;
    }
    EXPECT_EQ(total, 30u);
    // 75.5 calls per second on one source: 75 connections, one more for the extra call
    uint32_t one = 1;
    const SigSourceCalls fast = SigPeakSourceCalls(75.5, 75.5, 1, 0, true, one, 10, 1000);
    EXPECT_EQ(fast.Connections, 76u);
    EXPECT_EQ(fast.CallCountLimit, 10u);
    EXPECT_EQ(fast.CallLength, 999000u);
    EXPECT_EQ(one, 0u);
}

} // namespace
