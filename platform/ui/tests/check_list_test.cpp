#include "ui/core/control_set.h"

#include <gtest/gtest.h>

using namespace tbxui;

namespace {

// A check list of four items; with `several`, items 0, 1 and 3 are selected.
struct CheckList {
    ControlSet c;
    std::vector<int32_t> notified;

    CheckList(bool several, bool extended, bool tristate = false) {
        ControlState& s = c.add(1, ControlKind::List);
        s.checkList = true;
        s.multiSelect = several;
        s.extendedSelect = extended;
        s.tristate = tristate;
        for (const char* name : {"a", "b", "c", "d"}) {
            c.addItem(1, name);
        }
        if (several) {
            c.userSelectItems(1, {0, 1, 3});
        }
        c.on(1, Notify::CheckChange,
             [this](const ControlEvent& e) { notified.push_back(e.other); });
    }
    std::vector<int32_t> checks() const {
        std::vector<int32_t> out;
        for (const ListItem& item : c.state(1).items) {
            out.push_back(item.check);
        }
        return out;
    }
};

} // namespace

TEST(CheckList, ClicksOnTheCheckBoxCycle) {
    CheckList two(false, false);
    EXPECT_TRUE(two.c.userCheckClick(1, 2, true)); // the view still selects the item
    EXPECT_TRUE(two.c.userCheckClick(1, 2, true));
    EXPECT_EQ(two.checks(), (std::vector<int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(two.notified, (std::vector<int32_t>{2, 2}));
    two.c.setItemCheck(1, 1, 1);
    two.c.setItemCheck(1, 1, 2); // refused: no third state
    EXPECT_EQ(two.c.state(1).items[1].check, 1);

    CheckList three(false, false, true);
    for (int32_t want : {1, 2, 0}) {
        three.c.userCheckClick(1, 0, true);
        EXPECT_EQ(three.c.state(1).items[0].check, want);
    }
    EXPECT_EQ(three.notified.size(), 3U);
    three.c.setItemCheck(1, 3, 2);
    EXPECT_EQ(three.c.state(1).items[3].check, 2);
    three.c.setItemCheck(1, 3, 0);

    EXPECT_TRUE(three.c.userCheckClick(1, 1, false)); // beside the box: a selection click only
    three.c.setReadOnly(1, true);
    EXPECT_TRUE(three.c.userCheckClick(1, 1, true)); // checks the user cannot change
    EXPECT_EQ(three.checks(), (std::vector<int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(three.notified.size(), 3U);
}

TEST(CheckList, AClickOnASelectedItemChecksTheWholeSelection) {
    for (bool extended : {true, false}) {
        CheckList l(true, extended);
        l.c.setItemEnabled(1, 1, false);
        EXPECT_FALSE(l.c.userCheckClick(1, 3, true)); // the selection stays as it is
        EXPECT_EQ(l.checks(), (std::vector<int32_t>{1, 0, 0, 1})) << extended; // 1 disabled
        EXPECT_EQ(l.c.selectedItems(1), (std::vector<int32_t>{0, 1, 3}));
        EXPECT_EQ(l.notified, std::vector<int32_t>{3});
        EXPECT_TRUE(l.c.userCheckClick(1, 2, true)); // not selected: that item only
        EXPECT_EQ(l.checks(), (std::vector<int32_t>{1, 0, 1, 1}));
    }
}

TEST(CheckList, ADisabledItemSwallowsClicks) {
    CheckList l(false, false);
    l.c.setItemEnabled(1, 1, false);
    EXPECT_FALSE(l.c.userCheckClick(1, 1, true));
    EXPECT_FALSE(l.c.userCheckClick(1, 1, false)); // not even selected
    EXPECT_EQ(l.checks(), (std::vector<int32_t>{0, 0, 0, 0}));
    EXPECT_TRUE(l.notified.empty());
}

TEST(CheckList, SpaceKeyRules) {
    // Multiple selection: a selected caret item changes its check and is unselected; an
    // unselected one is only selected.
    CheckList multiple(true, false);
    EXPECT_TRUE(multiple.c.userCheckSpace(1, 0));
    EXPECT_EQ(multiple.checks(), (std::vector<int32_t>{1, 0, 0, 0}));
    EXPECT_EQ(multiple.c.selectedItems(1), (std::vector<int32_t>{1, 3}));
    EXPECT_TRUE(multiple.c.userCheckSpace(1, 2));
    EXPECT_EQ(multiple.checks(), (std::vector<int32_t>{1, 0, 0, 0}));
    EXPECT_EQ(multiple.c.selectedItems(1), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(multiple.notified, std::vector<int32_t>{0});

    // Extended selection: the caret item's new check goes to every selected item; the
    // selection stays.
    CheckList extended(true, true);
    extended.c.userCheckSpace(1, 2);
    EXPECT_EQ(extended.checks(), (std::vector<int32_t>{1, 1, 1, 1}));
    EXPECT_EQ(extended.c.selectedItems(1), (std::vector<int32_t>{0, 1, 3}));

    // Single selection: the caret item only.
    CheckList single(false, false);
    single.c.setSelection(1, 1);
    single.c.userCheckSpace(1, 1);
    EXPECT_EQ(single.checks(), (std::vector<int32_t>{0, 1, 0, 0}));

    // A disabled caret item is unselected and keeps its check.
    single.c.setItemEnabled(1, 1, false);
    EXPECT_TRUE(single.c.userCheckSpace(1, 1));
    EXPECT_EQ(single.c.selection(1), -1);
    multiple.c.setItemEnabled(1, 3, false);
    multiple.c.userCheckSpace(1, 3);
    EXPECT_EQ(multiple.c.selectedItems(1), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(multiple.checks(), (std::vector<int32_t>{1, 0, 0, 0}));

    // No caret, or checks the user cannot change: the list handles Space itself.
    EXPECT_FALSE(single.c.userCheckSpace(1, -1));
    extended.c.setReadOnly(1, true);
    EXPECT_FALSE(extended.c.userCheckSpace(1, 0));
}
