// The two set-up presets: their values per test, what they leave alone, and the quick preset
// after the recommended one.
#include "benchgui/setup/setup_presets.h"

#include <gtest/gtest.h>

namespace benchgui {
namespace {

struct Expected {
    int16_t duration;
    int16_t trials;
    double initial;
    double step;
    double min;
    double max;
};

// The arrays in ModuleData are indexed by test number, counted from 1, while the rows of tests
// start at 0, so test t is held against row t - 1. Slot 0 of the arrays is not looked at. A call
// with fewer than kTestTypes rows still compiles and fills the rest with zeros, which then fail
// against the preset's durations.
void expectTests(const ModuleData& d, const Expected (&tests)[kTestTypes], const char* preset) {
    for (int32_t t = kThroughput; t <= kBack2Back; ++t) {
        const Expected& e = tests[t - 1];
        const auto n = size_t(t);
        EXPECT_EQ(d.TestDuration[n], e.duration) << preset << " test " << t;
        EXPECT_EQ(d.TestNoOfTrials[n], e.trials) << preset << " test " << t;
        EXPECT_EQ(d.TestInitialRate[n], e.initial) << preset << " test " << t;
        EXPECT_EQ(d.TestStepPercent[n], e.step) << preset << " test " << t;
        EXPECT_EQ(d.TestMinRate[n], e.min) << preset << " test " << t;
        EXPECT_EQ(d.TestMaxRate[n], e.max) << preset << " test " << t;
    }
}

// Starts from values unlike those the presets write, so a field left alone can be told from one
// that was set: 3 custom sizes against the 7 of the recommended preset, a tolerance of 2 against 0
// and 1.
ModuleData configured() {
    ModuleData d;
    d.UseCustomSizes = 0;
    d.CustomNumberSizes = 3;
    d.MinPacketSize = 64;
    d.MaxPacketSize = 1518;
    d.TestAcceptableLoss = 0.5;
    d.TestTolerance = 2;
    d.customTable(kLatency)[0].FrameSize = 128;
    return d;
}

TEST(SetupPresets, TheRecommendedPresetSetsLongTrialsAndSevenCustomSizes) {
    ModuleData d = configured();
    LoadRFCSetup(d);
    expectTests(d,
                {{60, 1, 100, 1, 1, 100},
                 {120, 20, 100, 10, 1, 100},
                 {60, 1, 10, 10, 1, 100},
                 {2, 50, 10, 10, 1, 100}},
                "recommended");
    EXPECT_EQ(d.TestTolerance, 0.0);
    EXPECT_EQ(d.TestBackOff, 50.0);
    EXPECT_EQ(d.UseCustomSizes, 1);
    EXPECT_EQ(d.CustomNumberSizes, 7);
    EXPECT_EQ(d.customTable(kLatency)[0].FrameSize, 128); // the tables keep their rows
    EXPECT_EQ(d.MaxPacketSize, 1518);
    EXPECT_EQ(d.TestAcceptableLoss, 0.5);
    EXPECT_EQ(d.ConfigModified, kFalse);
}

TEST(SetupPresets, TheQuickPresetSetsSingleTenSecondTrialsAndKeepsTheSizes) {
    ModuleData d = configured();
    LoadQuickSetup(d);
    expectTests(d,
                {{10, 1, 100, 1, 1, 100},
                 {10, 1, 100, 10, 1, 100},
                 {10, 1, 100, 10, 1, 100},
                 {10, 1, 100, 10, 1, 100}},
                "quick");
    EXPECT_EQ(d.TestTolerance, 1.0);
    EXPECT_EQ(d.TestBackOff, 50.0);
    EXPECT_EQ(d.UseCustomSizes, 0);
    EXPECT_EQ(d.CustomNumberSizes, 3);
    EXPECT_EQ(d.ConfigModified, kFalse);
    // The quick preset writes neither the size switch nor the size count, so after the recommended
    // one they stay at 1 and 7 instead of returning to the 0 and 3 of configured().
    LoadRFCSetup(d);
    LoadQuickSetup(d);
    EXPECT_EQ(d.UseCustomSizes, 1);
    EXPECT_EQ(d.CustomNumberSizes, 7);
}

} // namespace
} // namespace benchgui
