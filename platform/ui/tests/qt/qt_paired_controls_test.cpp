// Spins paired with an edit, statics that take clicks and greyed check-list items.
#include "regime_cases.h"
#include "shown_form.h"
#include "ui/qt/widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace tbxui;
using namespace tbxui::qt;

namespace {

// Selecting everything first makes the typed keys replace the old text. Real key events are used
// so that the bound control follows as it would for a user.
void retype(QLineEdit* edit, const char* text) {
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

} // namespace

TEST(QtPairedControls, BuddySpinStepsTheEditsNumberAndStopsAtTheTopOfItsRange) {
    ControlSet c;
    c.add(1, ControlKind::Edit, "1");
    c.add(2, ControlKind::Spin);
    c.setBuddy(2, 1);
    // The top of the range is beyond what an int holds, so the spin cannot reach it; the cases
    // below pin down what happens there.
    c.setRange(2, 1, 4294967295LL);
    c.setValue(2, 1);
    ShownForm form(c);
    auto* edit = find<QLineEdit>(form.host, 1);
    auto* spin = find<WideSpinBox>(form.host, 2);
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(spin, nullptr);
    EXPECT_TRUE(spin->arrowsOnly());
    struct Case {
        const char* typed;
        Qt::Key key;
        const char* shown;
    };
    const Case cases[] = {
        {"50", Qt::Key_Down, "49"},                 // the spin's own value sits at the bottom
        {"2147483647", Qt::Key_Up, "2147483647"},   // the spin stops at INT_MAX
        {"3000000000", Qt::Key_Down, "2147483647"}, // the edit holds more than the spin
    };
    // Each step starts from the number in the edit. Down from 3000000000 would be 2999999999,
    // which is cut to 2147483647.
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.typed);
        retype(edit, tc.typed);
        EXPECT_EQ(c.text(1), tc.typed);
        spin->setFocus();
        QTest::keyClick(spin, tc.key);
        EXPECT_EQ(edit->text(), QString::fromLatin1(tc.shown));
        EXPECT_EQ(c.text(1), tc.shown);
    }
    // The int limit applies to stepping, not to typing: the full 32-bit number stays in the edit
    // and in the control.
    retype(edit, "4294967295");
    EXPECT_EQ(c.text(1), "4294967295");
}

TEST(QtPairedControls, AStaticThatNotifiesReportsClicksAndAPlainOneDoesNot) {
    ControlSet c;
    c.add(1, ControlKind::Static, "0").notify = true;
    c.add(2, ControlKind::Static, "bits used");
    std::vector<ControlId> clicked;
    // Both ids get a handler, so the notify flag is the difference that keeps id 2 out of the
    // list.
    for (ControlId id : {1, 2}) {
        c.on(id, Notify::Click, [&](const ControlEvent& e) { clicked.push_back(e.id); });
    }
    ShownForm form(c);
    auto* cell = find<ClickLabel>(form.host, 1);
    ASSERT_NE(cell, nullptr);
    QTest::mouseClick(cell, Qt::LeftButton);
    QTest::mouseClick(find<QLabel>(form.host, 2), Qt::LeftButton);
    QTest::mouseClick(cell, Qt::RightButton);
    // Three clicks leave one entry: the plain label and the right button add nothing.
    EXPECT_EQ(clicked, std::vector<ControlId>{1});
}

TEST(QtPairedControls, ADisabledCheckListItemShowsGreyed) {
    ControlSet c;
    regime::declarePortCheckList(c, 1); // its second item is disabled
    ShownForm form(c);
    auto* list = find<QListWidget>(form.host, 1);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->item(0)->flags() & Qt::ItemIsEnabled);
    EXPECT_FALSE(list->item(1)->flags() & Qt::ItemIsEnabled);
    // The arguments are the control's id, then the item counted from zero, so this enables the
    // second item while the form is already showing.
    c.setItemEnabled(1, 1, true);
    EXPECT_TRUE(list->item(1)->flags() & Qt::ItemIsEnabled);
}
