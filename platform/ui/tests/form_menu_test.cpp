/*
 * Checks a form's menu bar whose items are addressed by name and index. FormMenuBar shows a
 * top-level menu as a popup or takes a choice directly, and hands a choice it accepts to onClick.
 * ScriptedFormMenuPopup plays the user: it returns the prepared answers in order and records each
 * menu it was shown, with the state the items had at that moment.
 */
#include "ui/core/form_menu.h"

#include <gtest/gtest.h>

using namespace tbxui;

namespace {

std::vector<FormMenuItem> popupMenus() {
    std::vector<FormMenuItem> protocol;
    for (int32_t i = 0; i < 8; ++i) {
        protocol.push_back(
            formMenuItem("mnuProtocol", i, i == 7 ? "IPX" : "P" + std::to_string(i)));
    }
    std::vector<FormMenuItem> incr;
    for (int32_t i = 0; i < 6; ++i) {
        incr.push_back(formMenuItem("mnuIncr", i, "0.0.0.x"));
    }
    // Position and index are different things: Edit has index 7 but stands at position 3, and
    // popupAt takes the position.
    return {formMenuItem("mnuBar", 0, "Media"), formMenuItem("mnuBar", 1, "Speed"),
            formMenuItem("mnuBar", 2, "Protocol", protocol),
            formMenuItem("mnuBar", 7, "Edit",
                         {formMenuItem("mnuEdit", 0, "Cu&t"), formMenuItem("mnuEdit", 3, "-"),
                          formMenuItem("mnuEdit", 6, "Fill &Increment", incr)})};
}

struct FormMenuFixture : ::testing::Test {
    FormMenuBar bar{popupMenus()};
    ScriptedFormMenuPopup popups;
    std::vector<FormMenuChoice> clicked;
    FormMenuFixture() {
        bar.onClick = [this](const FormMenuChoice& c) { clicked.push_back(c); };
    }
};

} // namespace

TEST_F(FormMenuFixture, TopLevelMenusShowAsPopupsAndRunTheChosenItem) {
    // Each popup shown uses up one answer, so the order has to match the calls below.
    popups.answers = {FormMenuChoice{"mnuProtocol", 3},
                      FormMenuChoice{"mnuIncr", 2},
                      std::nullopt,
                      FormMenuChoice{"mnuEdit", 3},
                      FormMenuChoice{"mnuEdit", 6},
                      FormMenuChoice{"mnuProtocol", 1}};
    EXPECT_TRUE(bar.popupAt(2, popups));
    EXPECT_TRUE(bar.popupAt(3, popups));  // an item of a sub-menu
    EXPECT_FALSE(bar.popupAt(3, popups)); // dismissed
    EXPECT_FALSE(bar.popupAt(3, popups)); // the separator
    EXPECT_FALSE(bar.popupAt(3, popups)); // the sub-menu's own entry
    // The answer names an existing item, but one that belongs to the Protocol menu and not to the
    // one shown.
    EXPECT_FALSE(bar.popupAt(3, popups)); // not an item of this menu
    EXPECT_FALSE(bar.popupAt(9, popups));
    EXPECT_EQ(clicked, (std::vector<FormMenuChoice>{{"mnuProtocol", 3}, {"mnuIncr", 2}}));
    // Seven calls show six popups, because position 9 holds no menu and nothing is shown for it.
    ASSERT_EQ(popups.shown.size(), 6u);
    EXPECT_EQ(popups.shown[0].caption, "Protocol");
}

TEST_F(FormMenuFixture, ItemsByPositionAndByNameKeepTheirStateUntilTheNextLoad) {
    EXPECT_TRUE(bar.setEnabledAt(2, 7, false));
    // The Protocol menu has eight items at positions 0 to 7, so 8 is past the end and is reported
    // as false.
    EXPECT_FALSE(bar.setEnabledAt(2, 8, false));
    EXPECT_FALSE(bar.find("mnuProtocol", 7)->enabled);
    popups.answers = {FormMenuChoice{"mnuProtocol", 7}};
    // The popup answers with the disabled item, and the bar still refuses to run it.
    EXPECT_FALSE(bar.popupAt(2, popups));
    EXPECT_TRUE(popups.shown[0].items[7].caption == "IPX" && !popups.shown[0].items[7].enabled);

    EXPECT_TRUE(bar.setCaption("mnuIncr", 0, "00 00 00 00 00 xx"));
    EXPECT_TRUE(bar.setVisible("mnuIncr", 5, false));
    // The array has indexes 0 to 5, so there is no item 6 to change.
    EXPECT_FALSE(bar.setVisible("mnuIncr", 6, false));
    EXPECT_FALSE(bar.choose("mnuIncr", 5)); // hidden
    EXPECT_TRUE(bar.choose("mnuIncr", 4));
    bar.setEnabled("mnuBar", 7, false); // a disabled menu disables what it holds on the bar
    // The item itself is still enabled and worked a moment ago; it is refused because of the menu
    // above it.
    EXPECT_FALSE(bar.choose("mnuIncr", 4));

    // Brings back the menus as they were given at construction, captions, visibility and enabled
    // state alike.
    bar.reset();
    EXPECT_EQ(bar.find("mnuIncr", 0)->caption, "0.0.0.x");
    EXPECT_TRUE(bar.find("mnuIncr", 5)->visible && bar.find("mnuProtocol", 7)->enabled);
    // The refused choices raised no click, and the reset did not raise one either.
    EXPECT_EQ(clicked, (std::vector<FormMenuChoice>{{"mnuIncr", 4}}));
}

TEST(FormMenuBar, RecentEntriesAreAControlArrayWithShortcutsOnNamedItems) {
    // Index -1 marks an item that stands alone, which can be found by its name without an index.
    std::vector<FormMenuItem> file{formMenuItem("mnuOpen", -1, "&Open"),
                                   formMenuItem("separator6", -1, "-")};
    for (int32_t i = 1; i <= 4; ++i) {
        file.push_back(formMenuItem("Recent", i, "Recent"));
    }
    FormMenuBar bar({formMenuItem("mnuFile", -1, "&File", file),
                     formMenuItem("mnuRun", -1, "&Run", {formMenuItem("mnuStart", -1, "Start")})});
    std::vector<FormMenuChoice> clicked;
    bar.onClick = [&](const FormMenuChoice& c) { clicked.push_back(c); };
    EXPECT_TRUE(bar.setShortcut("mnuStart", -1, "Shift+F8"));
    EXPECT_EQ(bar.find("mnuStart")->shortcut, "Shift+F8");
    EXPECT_TRUE(bar.setCaption("Recent", 2, "/data/a.cfg"));
    // Elements share the name but not their state: changing the caption of 2 leaves 1 as it was.
    EXPECT_EQ(bar.find("Recent", 1)->caption, "Recent");
    EXPECT_EQ(bar.find("Recent"), nullptr); // the array needs its index
    EXPECT_TRUE(bar.choose("Recent", 2));
    EXPECT_EQ(clicked, (std::vector<FormMenuChoice>{{"Recent", 2}}));
}
