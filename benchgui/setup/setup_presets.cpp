#include "benchgui/setup/setup_presets.h"

namespace benchgui {

namespace {

struct TestPreset {
    int16_t duration;
    int16_t trials;
    double initialRate;
    double stepPercent;
    double minRate;
    double maxRate;
};
using PresetTable = TestPreset[kTestTypes];

constexpr PresetTable kRfcTests = {
    {60, 1, 100.0, 1.0, 1.0, 100.0},
    {120, 20, 100.0, 10.0, 1.0, 100.0},
    {60, 1, 10.0, 10.0, 1.0, 100.0},
    {2, 50, 10.0, 10.0, 1.0, 100.0},
};
constexpr double kRfcTolerance = 0.0;
constexpr int16_t kRfcCustomSizes = 7;

constexpr PresetTable kQuickTests = {
    {10, 1, 100.0, 1.0, 1.0, 100.0},
    {10, 1, 100.0, 10.0, 1.0, 100.0},
    {10, 1, 100.0, 10.0, 1.0, 100.0},
    {10, 1, 100.0, 10.0, 1.0, 100.0},
};
constexpr double kQuickTolerance = 1.0;
constexpr double kBackOff = 50.0;

void apply(TestSetup& data, const PresetTable& tests, double tolerance) {
    for (int32_t t = kThroughput; t <= kBack2Back; ++t) {
        const TestPreset& p = tests[t - 1];
        const auto n = size_t(t);
        data.TestDuration[n] = p.duration;
        data.TestNoOfTrials[n] = p.trials;
        data.TestInitialRate[n] = p.initialRate;
        data.TestStepPercent[n] = p.stepPercent;
        data.TestMinRate[n] = p.minRate;
        data.TestMaxRate[n] = p.maxRate;
    }
    data.TestTolerance = tolerance;
    data.TestBackOff = kBackOff;
}

} // namespace

void LoadRFCSetup(TestSetup& data) {
    apply(data, kRfcTests, kRfcTolerance);
    data.UseCustomSizes = 1;
    data.CustomNumberSizes = kRfcCustomSizes;
}

void LoadQuickSetup(TestSetup& data) { apply(data, kQuickTests, kQuickTolerance); }

} // namespace benchgui
