#include "shown_form.h"
#include "ui/core/desktop.h"
#include "ui/core/edit_filters.h"
#include "ui/core/key_code_filters.h"
#include "ui/qt/control_binder.h"
#include "ui/qt/qt_text.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>
#include <memory>

using namespace tbxui;
using namespace tbxui::qt;

namespace {

struct Beeps {
    MemoryDesktop d;
    Beeps() { installDesktop(&d); }
    ~Beeps() { installDesktop(nullptr); }
};

// A press on the check box of a row, or on its text.
void pressRow(QListWidget* list, int row, bool onCheck) {
    const QRect r = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      QPoint(onCheck ? r.left() + 3 : r.right() - 3, r.center().y()));
}

} // namespace

TEST(QtFilteredControls, OverwriteHexEditWorksAtTheCaretTheUserPlaced) {
    Beeps beeps;
    ControlSet c;
    c.add(1, ControlKind::Edit, "00FF");
    c.setMaxLength(1, 4);
    c.setEditFilter(1, std::make_shared<OverwriteHexFilter>());
    ShownForm form(c);
    auto* edit = form.host.findChild<QLineEdit*>(controlName(1));
    ASSERT_NE(edit, nullptr);
    edit->setCursorPosition(0); // the user's click, unknown to the model
    QTest::keyClick(edit, Qt::Key_A);
    EXPECT_EQ(edit->text(), QStringLiteral("A0FF"));
    EXPECT_EQ(edit->cursorPosition(), 1);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->text(), QStringLiteral("00FF"));
    EXPECT_EQ(c.text(1), "00FF");
    EXPECT_EQ(edit->cursorPosition(), 0);
    EXPECT_TRUE(beeps.d.beeps.empty());
    QTest::keyClick(edit, Qt::Key_G);
    EXPECT_EQ(c.text(1), "00FF");
    EXPECT_EQ(beeps.d.beeps, std::vector<BeepKind>{BeepKind::Exclamation});
}

TEST(QtFilteredControls, ALockedFormsBoxTakesNoCharacter) {
    Beeps beeps;
    ControlSet c(Regime::Forms);
    c.add(1, ControlKind::Edit);
    c.setKeyFilter(1, [&c](ControlId id, const KeyPress& k) {
        filterKeyCode(c, id, kDigitKeyCodes, k.vk);
        return true; // the lock keeps the character out
    });
    ShownForm form(c);
    auto* edit = form.host.findChild<QLineEdit*>(controlName(1));
    QTest::keyClicks(edit, QStringLiteral("4g2"));
    EXPECT_EQ(edit->text(), QStringLiteral("42"));
    EXPECT_EQ(c.text(1), "42");
    EXPECT_EQ(beeps.d.beeps.size(), 1U);
    EXPECT_FALSE(c.isLocked(1));
}

TEST(QtFilteredControls, CheckListPressesAndSpaceGoThroughTheModel) {
    ControlSet c;
    ControlState& s = c.add(1, ControlKind::List);
    s.checkList = true;
    s.multiSelect = true;
    s.extendedSelect = true;
    for (const char* t : {"Port 1", "Port 2", "Port 3", "Port 4"}) {
        c.addItem(1, t);
    }
    c.setItemEnabled(1, 3, false);
    c.userSelectItems(1, {0, 1, 2});
    ShownForm form(c);
    auto* list = form.host.findChild<QListWidget*>(controlName(1));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);

    pressRow(list, 1, true); // a selected item: the whole selection, which stays
    for (int row : {0, 1, 2}) {
        EXPECT_EQ(c.state(1).items[size_t(row)].check, 1) << row;
        EXPECT_EQ(list->item(row)->checkState(), Qt::Checked) << row;
    }
    EXPECT_EQ(c.selectedItems(1), (std::vector<int32_t>{0, 1, 2}));

    pressRow(list, 3, true); // disabled: nothing, not even the selection
    pressRow(list, 3, false);
    EXPECT_EQ(c.state(1).items[3].check, 0);
    EXPECT_EQ(c.selectedItems(1), (std::vector<int32_t>{0, 1, 2}));

    pressRow(list, 2, false); // beside the box: an ordinary selection click
    EXPECT_EQ(c.selectedItems(1), std::vector<int32_t>{2});
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(c.state(1).items[2].check, 0);
    EXPECT_EQ(c.state(1).items[0].check, 1);

    // Multiple selection: Space checks a selected caret item and unselects it.
    ControlSet m;
    ControlState& ms = m.add(1, ControlKind::List);
    ms.checkList = true;
    ms.multiSelect = true;
    m.addItem(1, "a");
    m.addItem(1, "b");
    m.userSelectItems(1, {1});
    ShownForm multiple(m);
    auto* mlist = multiple.host.findChild<QListWidget*>(controlName(1));
    EXPECT_EQ(mlist->selectionMode(), QAbstractItemView::MultiSelection);
    mlist->setCurrentRow(1, QItemSelectionModel::NoUpdate);
    QTest::keyClick(mlist, Qt::Key_Space);
    EXPECT_EQ(m.state(1).items[1].check, 1);
    EXPECT_TRUE(m.selectedItems(1).empty());
    EXPECT_FALSE(mlist->item(1)->isSelected());
}
