#include "samples/sample_count_form.h"

#include <gtest/gtest.h>

using namespace tbxui;

TEST(SpinButton, RaisesOnlyItsUpAndDownPressesAndHoldsNoValue) {
    ControlSet c(Regime::Forms);
    c.add(1, ControlKind::SpinButton);
    std::vector<std::string> log;
    for (Notify n : {Notify::SpinUp, Notify::SpinDown, Notify::Change, Notify::Click}) {
        c.on(1, n, [&log, n](const ControlEvent&) {
            log.push_back(n == Notify::SpinUp ? "up" : n == Notify::SpinDown ? "down" : "other");
        });
    }
    for (int64_t press : {1, 1, -1, 1, -1, -1}) {
        c.userSpin(1, press);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"up", "up", "down", "up", "down", "down"}));
    EXPECT_EQ(c.value(1), 0);
    c.setEnabled(1, false);
    c.userSpin(1, 1);
    EXPECT_EQ(log.size(), 6u);
}

TEST(SpinButton, TheFormsCodeStepsTheFieldBesideIt) {
    struct Case {
        const char* before;
        int64_t press;
        const char* after;
    };
    constexpr Case cases[] = {
        {"7", 1, "8"}, {"7", -1, "6"}, {"25", 1, "25"},  {"1", -1, "1"},
        {"", 1, "1"},  {"x", -1, "1"}, {"30", -1, "25"},
    };
    for (const Case& k : cases) {
        samples::CountForm form;
        form.show();
        form.controls().setText(samples::IDC_COUNT, k.before);
        form.controls().userSpin(samples::IDC_COUNT_ARROWS, k.press);
        EXPECT_EQ(form.controls().text(samples::IDC_COUNT), k.after) << k.before << " " << k.press;
    }
}
