#include "ui/core/scripted_popup_menus.h"

#include <gtest/gtest.h>

using namespace tbxui;

TEST(ScriptedPopupMenus, ShowsTheTableStatesAndAnswersOnlyWhatCanBeChosen) {
    CommandTable table;
    bool running = true;
    table.add({33290, "", "", [] {}, [&] { return !running; }, nullptr, nullptr});
    table.add({33289, "", "", [] {}, nullptr, [] { return true; }, nullptr});
    ScriptedPopupMenus menus(&table);
    menus.answers = {33290, 33289, 4711, 0};
    const MenuTemplate find{menuPopup("&Find", {menuCommand(33290, "Go to &Previous Iteration"),
                                                menuCommand(33289, "Go to &Next Iteration")})};

    EXPECT_EQ(menus.popup(find), 0u); // greyed while running
    EXPECT_EQ(menus.popupAt(find, {12, 40}), 33289u);
    EXPECT_EQ(menus.popup(find), 0u); // not in the menu
    EXPECT_EQ(menus.popup(find), 0u); // dismissed
    EXPECT_EQ(menus.popup(find), 0u); // the script ran out: dismissed

    ASSERT_EQ(menus.shown.size(), 5u);
    const MenuTemplate& first = menus.shown[0].menu;
    EXPECT_TRUE(first.at(0).submenu.at(0).greyed);
    EXPECT_TRUE(first.at(0).submenu.at(1).checked);
    EXPECT_EQ(menus.shown[0].at, std::nullopt);
    EXPECT_EQ(menus.shown[1].at, (ScreenPoint{12, 40}));

    running = false;
    menus.answers = {33290};
    EXPECT_EQ(menus.popup(find), 33290u);
}
