#include "ui/core/status_panel.h"

#include <gtest/gtest.h>

using namespace tbxui;

namespace {

StatusPanelLayout benchPanel() {
    return {"DefaultStatusPanel",
            "Status Panel",
            {{"Packet Size:", 113}, {"Activity:", 105}, {"Last Failed :", 107}},
            998,
            "&Abort"};
}

} // namespace

TEST(StatusPanels, WithoutAProgramTheyAreRecorded) {
    MemoryStatusPanels& panels = static_cast<MemoryStatusPanels&>(statusPanels());
    int stops = 0;
    ASSERT_TRUE(panels.open(benchPanel(), [&] { ++stops; }));
    EXPECT_FALSE(panels.open(benchPanel(), [] {})); // at most one
    panels.setText(105, "Running");
    EXPECT_EQ(panels.text(105), "Running");
    EXPECT_EQ(panels.text(998), "&Abort");
    panels.userClose();
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(panels.isOpen());
    panels.setText(105, "late"); // no panel: nothing
    ASSERT_TRUE(panels.open(benchPanel(), [&] { ++stops; }));
    panels.destroy(); // the library closes it: no handler
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(panels.opened.size(), 2u);
}

TEST(StatusPanels, TheProgramShowsThemAsModelessDialogs) {
    MemoryModelessDialogs windows;
    DialogStatusPanels panels(windows);
    installStatusPanels(&panels);
    int stops = 0;
    ASSERT_TRUE(statusPanels().open(benchPanel(), [&] {
        ++stops;
        statusPanels().destroy(); // the handler may close what is closed already
    }));
    Dialog& shown = *panels.panel();
    EXPECT_TRUE(windows.visible(shown));
    EXPECT_EQ(shown.title(), "Status Panel");
    EXPECT_EQ(shown.controls().text(-2), "Activity:");
    statusPanels().setText(105, "Learning");
    statusPanels().setText(998, "Close");
    EXPECT_EQ(shown.controls().text(105), "Learning");

    shown.controls().userClick(998);
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(statusPanels().isOpen());
    EXPECT_FALSE(windows.visible(shown));
    shown.pressClose(); // closed already: nothing more
    EXPECT_EQ(stops, 1);

    ASSERT_TRUE(statusPanels().open(benchPanel(), [&] { ++stops; }));
    statusPanels().destroy();
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(windows.visible(*panels.panel()));
    installStatusPanels(nullptr);
}

TEST(StatusPanels, APanelLaysItsFieldsOutByRowsWithTheButtonBelow) {
    StatusPanelLayout layout = benchPanel();
    layout.fields.insert(layout.fields.begin() + 1, {"Rep:", 114, true});
    layout.size = DialogUnits{149, 138};
    const std::unique_ptr<Dialog> panel = makeStatusPanel(layout);
    const WindowLayout shown = panel->controls().layout();
    EXPECT_EQ(shown.size, layout.size);
    EXPECT_EQ(labelOf(shown, panel->controls(), 113), "Packet Size:");
    EXPECT_EQ(labelOf(shown, panel->controls(), 114), "Rep:");
    const LayoutNode* size = findControl(shown.root, 113);
    const LayoutNode* rep = findControl(shown.root, 114);
    const LayoutNode* activity = findControl(shown.root, 105);
    EXPECT_EQ(rep->row, size->row); // beside the field before it
    EXPECT_GT(rep->column, size->column);
    EXPECT_EQ(activity->row, size->row + 1);
    EXPECT_EQ(findControl(shown.root, 998)->kind, LayoutKind::Control);
}
