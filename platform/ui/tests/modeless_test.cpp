#include "ui/core/modeless.h"

#include <gtest/gtest.h>

using namespace tbxui;

namespace {

// A status panel: fields set by the program, a Stop button that ends the run.
struct StatusPanel : Dialog {
    static constexpr ControlId kFrames = 105;
    static constexpr ControlId kStop = 998;
    int inits = 0;
    int stops = 0;
    StatusPanel() {
        setTitle("DefaultStatusPanel");
        controls().add(kFrames, ControlKind::Static);
        controls().add(kStop, ControlKind::Button, "Abort");
        setButtons({.cancel = kStop}); // its own button stops the run
    }
    void onInit() override { ++inits; }
    void onCancel() override { ++stops; }
};

} // namespace

TEST(ModelessDialogs, ShownWithoutWaitingAndInitialisedOnlyWhenNew) {
    MemoryModelessDialogs windows;
    StatusPanel panel;
    EXPECT_FALSE(windows.visible(panel));
    windows.show(panel, {.frameless = false, .toolWindow = true});
    EXPECT_TRUE(windows.visible(panel));
    panel.controls().setText(StatusPanel::kFrames, "1024");
    windows.hide(panel);
    EXPECT_FALSE(windows.visible(panel));
    windows.show(panel); // the same window again: no second initialisation
    EXPECT_EQ(panel.inits, 1);

    panel.controls().userClick(StatusPanel::kStop);
    EXPECT_EQ(panel.stops, 1);
    EXPECT_FALSE(windows.visible(panel)); // closed by the user
    EXPECT_TRUE(windows.exists(panel));
    windows.show(panel); // a closed dialog starts over
    EXPECT_EQ(panel.inits, 2);
    windows.destroy(panel);
    windows.destroy(panel);
    EXPECT_FALSE(windows.exists(panel));
    EXPECT_EQ(panel.controls().text(StatusPanel::kFrames), "1024"); // the presenter stays
    EXPECT_EQ(windows.steps,
              (std::vector<std::string>{"init DefaultStatusPanel", "show DefaultStatusPanel",
                                        "hide DefaultStatusPanel", "show DefaultStatusPanel",
                                        "init DefaultStatusPanel", "show DefaultStatusPanel",
                                        "destroy DefaultStatusPanel"}));
}
