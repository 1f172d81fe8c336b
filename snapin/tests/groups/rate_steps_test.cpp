// The "Steps" dialog of the fill commands: titles and limits by unit, the values as entered.
#include "groups/rate_steps_dialog.h"

#include <gtest/gtest.h>

namespace wickmere_test {
namespace {

using namespace wickmere;

struct Entry {
    int32_t unit;
    const char* start;
    const char* step;
    bool accepted;
};

bool Accepts(const Entry& e) {
    CRateStepsDlg d;
    d.SetUnits(e.unit, true);
    d.begin();
    d.controls().userType(IDC_STEPS_START, e.start);
    d.controls().userType(IDC_STEPS_STEP, e.step);
    d.pressOk();
    return !d.isOpen() && d.result() == tbxui::IDOK;
}

TEST(RateStepsDialog, TitlesByUnitAndMode) {
    struct Case {
        int32_t unit;
        bool increment;
        const char* title;
    };
    const Case cases[] = {{-1, true, "Rate % Increment"},
                          {0, false, "Rate % of Port Load Decrement"},
                          {1, true, "Mbps Increment"},
                          {4, true, "fps Increment"},
                          {9, false, "Rate % Decrement"}};
    for (const Case& c : cases) {
        CRateStepsDlg d;
        d.SetUnits(c.unit, c.increment);
        d.begin();
        EXPECT_EQ(d.title(), c.title) << c.unit;
    }
}

TEST(RateStepsDialog, ValuesWithinTheUnitsLimitOnly) {
    const Entry entries[] = {
        {-1, "100", "0", true},         {-1, "100.5", "1", false},
        {-1, "1", "100.5", false},      {3, "10000000000", "10000000000", true},
        {3, "10000000001", "1", false}, {2, "5", "-1", false},
        {4, "250000000", "1", true},
    };
    for (const Entry& e : entries) {
        EXPECT_EQ(Accepts(e), e.accepted) << e.unit << " " << e.start << " " << e.step;
    }
}

TEST(RateStepsDialog, TheRunnerPresetsAndAnswers) {
    tbxui::MemoryDialogRunner runner;
    runner
        .then([](tbxui::Dialog& d) {
            EXPECT_EQ(d.controls().text(IDC_STEPS_START), "10");
            d.controls().userType(IDC_STEPS_STEP, "4");
            d.pressOk();
        })
        .then([](tbxui::Dialog& d) { d.pressCancel(); });
    const RateStepsRunner steps = RateStepsThrough(runner);
    const auto first = steps(kUnitPercent, false, 10);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->start, 10);
    EXPECT_EQ(first->step, 4) << "the sign is the caller's";
    EXPECT_EQ(runner.titlesShown, (std::vector<std::string>{"Rate % of Port Load Decrement"}));
    EXPECT_FALSE(steps(kUnitMbps, true, 1));
}

} // namespace
} // namespace wickmere_test
