/*
 * Types, pastes and moves the focus in the cell editors of a grid view, then compares the editor's
 * text with the model's. Each accepted key reaches the grid's editor text at once, while the
 * cell's value changes only when the edit ends. The shared fixture gives each column its own kind
 * of cell, and its editors need an active window and a focused view to take keys. The last two
 * tests use models of their own, whose validation cancels or refuses an edit.
 */
#include "ui/core/desktop.h"
#include "ui/qt/grid_view.h"
#include "ui/qt/qt_text.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace tbxui;
using namespace tbxui::qt;

namespace {

// Columns 1 to 4: an IPv4 cell, an IPv6 cell, a numeric edit cell and a plain edit cell.
struct QtGridEditors : ::testing::Test {
    // Members are destroyed in reverse order, so the window, which owns the view, goes before the
    // grid and the clipboard that the view uses.
    MemoryDesktop desktop;
    GridModel grid;
    MemoryClipboard clipboard;
    QWidget window;
    GridView* view = nullptr;

    void SetUp() override {
        installDesktop(&desktop);
        grid.setRowCount(3);
        grid.setColCount(4);
        constexpr int32_t kControls[]{kCellIpv4, kCellIpv6, kCellNumericEdit, kCellEdit};
        // Grid columns count from 1 and the array from 0, so column 1 takes kControls[0].
        for (int32_t c = 1; c <= 4; ++c) {
            CellStyle s;
            s.control = kControls[c - 1];
            grid.setColStyle(c, s);
        }
        view = new GridView(grid, &clipboard, &window);
        view->resize(500, 200);
        window.show();
        QApplication::setActiveWindow(&window);
    }
    // The desktop is a member of the fixture, so the global pointer to it is cleared before it is
    // destroyed.
    void TearDown() override { installDesktop(nullptr); }

    // Opens the editor of row 1 in column c. The result is null when the cell has no line edit, so
    // callers test it before typing.
    QLineEdit* openEditor(int32_t c) {
        grid.setCurrentCell(1, c);
        view->setFocus();
        view->edit(view->model()->index(1, c));
        auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(view->model()->index(1, c)));
        if (editor != nullptr) {
            editor->setFocus();
        }
        return editor;
    }
};

} // namespace

TEST_F(QtGridEditors, AddressCellEditorsTakeKeysAsTheGridsFilterDoes) {
    QLineEdit* v4 = openEditor(1);
    ASSERT_NE(v4, nullptr);
    // The "g" is dropped. The digits 2 and 5 then arrive with the keypad modifier and must be
    // taken like those of the main keys.
    QTest::keyClicks(v4, "192.168.1.g");
    QTest::keyClick(v4, Qt::Key_2, Qt::KeypadModifier);
    QTest::keyClick(v4, Qt::Key_5, Qt::KeypadModifier);
    EXPECT_EQ(v4->text(), QStringLiteral("192.168.1.25"));
    EXPECT_EQ(grid.editorText(), "192.168.1.25");
    QTest::keyClicks(v4, "4.1"); // a fourth period and a fourth digit in a run are refused
    EXPECT_EQ(v4->text(), QStringLiteral("192.168.1.254"));
    // "192.168.1." is 10 characters long, so the selection covers exactly "254".
    v4->setSelection(10, 3); // a selection is replaced even in a full run
    QTest::keyClick(v4, Qt::Key_9);
    EXPECT_EQ(grid.editorText(), "192.168.1.9");
    QTest::keyClick(v4, Qt::Key_Return);
    EXPECT_EQ(grid.value(1, 1), "192.168.1.9");

    QLineEdit* v6 = openEditor(2);
    ASSERT_NE(v6, nullptr);
    // The third colon and the "g" are dropped, which leaves "fe80::1".
    QTest::keyClicks(v6, "fe80:::g1");
    EXPECT_EQ(v6->text(), QStringLiteral("fe80::1"));
    QTest::keyClick(v6, Qt::Key_Return);
    EXPECT_EQ(grid.value(1, 2), "fe80::1");

    // A plain cell's editor takes every key.
    QLineEdit* plain = openEditor(4);
    ASSERT_NE(plain, nullptr);
    QTest::keyClicks(plain, "any g");
    EXPECT_EQ(plain->text(), QStringLiteral("any g"));
    EXPECT_TRUE(desktop.beeps.empty()); // refused silently
}

TEST_F(QtGridEditors, AnAddressEditorKeepsItsTextWhenAPasteWouldSpoilIt) {
    QLineEdit* v4 = openEditor(1);
    ASSERT_NE(v4, nullptr);
    QTest::keyClicks(v4, "10.1");
    QApplication::clipboard()->setText(QStringLiteral(".2.3.4"));
    QTest::keyClick(v4, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(v4->text(), QStringLiteral("10.1"));
    EXPECT_EQ(grid.editorText(), "10.1");
    QApplication::clipboard()->setText(QStringLiteral(".2.3"));
    QTest::keyClick(v4, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(v4->text(), QStringLiteral("10.1.2.3"));
    EXPECT_EQ(grid.editorText(), "10.1.2.3");
}

TEST_F(QtGridEditors, TheKeyThatOpensAnAddressEditorIsFilteredToo) {
    grid.setCurrentCell(1, 1);
    view->setFocus();
    // The key goes to the view and not to an editor. It still opens the editor, but the letter is
    // filtered out, so the edit starts empty.
    QTest::keyClick(view, Qt::Key_G);
    ASSERT_TRUE(grid.editorActive());
    EXPECT_EQ(grid.editorText(), "");
    EXPECT_TRUE(desktop.beeps.empty());
}

TEST_F(QtGridEditors, PasswordCellsMaskTheirEditorAsWellAsTheirText) {
    CellStyle password;
    password.control = kCellPassword;
    // The cell's own style takes precedence over the plain edit style of column 4.
    grid.setCellStyle(1, 4, password);
    QLineEdit* editor = openEditor(4);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->echoMode(), QLineEdit::Password);
    QTest::keyClicks(editor, "secret");
    EXPECT_EQ(grid.editorText(), "secret");
    EXPECT_NE(editor->displayText(), QStringLiteral("secret"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(grid.value(1, 4), "secret");
    EXPECT_EQ(grid.displayText(1, 4), "******");
    EXPECT_EQ(openEditor(3)->echoMode(), QLineEdit::Normal); // other cells type in plain
}

TEST_F(QtGridEditors, NumericEditCellsTakeDigitsAndOneDecimalPoint) {
    QLineEdit* rate = openEditor(3);
    ASSERT_NE(rate, nullptr);
    // The letter, the second period and the minus are dropped, leaving "12.5"; the keypad's 3
    // makes it "12.53".
    QTest::keyClicks(rate, "12a.5.-");
    QTest::keyClick(rate, Qt::Key_3, Qt::KeypadModifier);
    EXPECT_EQ(rate->text(), QStringLiteral("12.53"));
    EXPECT_TRUE(desktop.beeps.empty()); // refused silently
    QTest::keyClick(rate, Qt::Key_Return);
    EXPECT_EQ(grid.value(1, 3), "12.53");
}

TEST_F(QtGridEditors, MacCellsOverwriteTheirPlacesInUpperCaseHexAndKeepTheBlankOnes) {
    CellStyle mac;
    mac.control = kCellMacMask;
    mac.mask = "AA-AA-AA-AA-AA-AA";
    mac.maskPrompt = ' ';
    grid.setColStyle(4, mac);
    // The value is stored without dashes, one character for each place of the mask. The two spaces
    // are the unfilled second pair, and they must survive so that later digits keep their places.
    grid.setValue(1, 4, "0A  0C0D0E0F");
    QLineEdit* address = openEditor(4);
    ASSERT_NE(address, nullptr);
    // In a Qt input mask ">" turns letters to upper case, "h" allows a hex digit without requiring
    // it, and the backslash makes the dash a literal.
    EXPECT_EQ(address->inputMask(), QStringLiteral(">hh\\-hh\\-hh\\-hh\\-hh\\-hh"));
    EXPECT_EQ(address->displayText(), QStringLiteral("0A-  -0C-0D-0E-0F"));
    address->setCursorPosition(0);
    // "b" and "c" overwrite the first pair, the cursor passes the dash, "g" is refused, and "1"
    // fills the first blank of the second pair.
    QTest::keyClicks(address, "bcg1");
    EXPECT_EQ(address->displayText(), QStringLiteral("BC-1 -0C-0D-0E-0F"));
    EXPECT_EQ(grid.editorText(), "BC-1 -0C-0D-0E-0F");
    QTest::keyClick(address, Qt::Key_Return);
    // Storing takes the dashes out but keeps the place that is still blank, hence the space after
    // "BC1".
    EXPECT_EQ(grid.value(1, 4), "BC1 0C0D0E0F");
}

TEST_F(QtGridEditors, CutEmptiesTheCellsOntoTheClipboardAsOneUndoStep) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    for (const Case& c :
         {Case{Qt::Key_X, Qt::ControlModifier}, Case{Qt::Key_Delete, Qt::ShiftModifier}}) {
        grid.setValue(1, 3, "1.5");
        grid.setValue(1, 4, "a");
        grid.setValue(2, 3, "2");
        grid.setValue(2, 4, "b");
        grid.setCurrentCell(1, 3);
        // The range is given as top, left, bottom, right: rows 1 to 2 of columns 3 to 4.
        grid.select({1, 3, 2, 4});
        view->setFocus();
        QTest::keyClick(view, c.key, c.modifiers);
        EXPECT_EQ(clipboard.text(), "1.5\ta\r\n2\tb\r\n") << c.key;
        EXPECT_EQ(grid.value(1, 3), "");
        EXPECT_EQ(grid.value(2, 4), "");
        EXPECT_EQ(view->model()->data(view->model()->index(2, 4)).toString(), QString());
        ASSERT_TRUE(grid.undo());
        EXPECT_EQ(grid.value(1, 3), "1.5");
        EXPECT_EQ(grid.value(1, 4), "a");
        EXPECT_EQ(grid.value(2, 3), "2");
        EXPECT_EQ(grid.value(2, 4), "b");
        // One undo has restored all four cells and no step remains, so the cut was a single step
        // and the values set by code added none.
        EXPECT_EQ(grid.undoName(), "");
    }
}

TEST(QtGridEditing, AValidationThatCancelsTheEditClosesTheEditorAndKeepsTheCell) {
    struct CancellingGrid : GridModel {
        // Returns true although it has cancelled the edit: the approval must not store the "9"
        // after all.
        bool validateCell(int32_t, int32_t) override {
            if (editorText() == "9") {
                cancelEdit();
            }
            return true;
        }
    } grid;
    grid.setRowCount(2);
    grid.setColCount(2);
    grid.setValue(1, 1, "56");
    GridView view(grid, nullptr);
    view.resize(300, 200);
    view.show();
    QApplication::setActiveWindow(&view);
    grid.setCurrentCell(1, 1);
    view.setFocus();
    view.edit(view.model()->index(1, 1));
    auto* editor = qobject_cast<QLineEdit*>(view.indexWidget(view.model()->index(1, 1)));
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "9");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(grid.editorActive());
    EXPECT_EQ(view.indexWidget(view.model()->index(1, 1)), nullptr);
    EXPECT_EQ(grid.value(1, 1), "56");
    EXPECT_EQ(view.model()->data(view.model()->index(1, 1)).toString(), QStringLiteral("56"));
}

TEST(QtGridEditing, LeavingTheGridForAnotherWindowEndsTheEditAsLosingTheFocus) {
    struct CheckedGrid : GridModel {
        std::vector<bool> losing;
        // Refuses "200" only while the focus stays in the grid, and notes for each call whether
        // the focus was being lost.
        bool validateCell(int32_t, int32_t) override {
            losing.push_back(losingFocus());
            return losingFocus() || editorText() != "200";
        }
    } grid;
    grid.setRowCount(2);
    grid.setColCount(2);
    QWidget window;
    GridView view(grid, nullptr, &window);
    auto* other = new QLineEdit(&window);
    other->move(0, 220);
    view.resize(300, 200);
    window.show();
    QApplication::setActiveWindow(&window);
    grid.setCurrentCell(1, 1);
    view.setFocus();
    view.edit(view.model()->index(1, 1));
    auto* editor = qobject_cast<QLineEdit*>(view.indexWidget(view.model()->index(1, 1)));
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    QTest::keyClicks(editor, "200");
    QTest::keyClick(editor, Qt::Key_Tab); // within the grid: checked and refused
    EXPECT_TRUE(grid.editorActive());
    other->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(grid.editorActive());
    EXPECT_EQ(grid.value(1, 1), "200");
    // The Tab was validated as a move within the grid and the change of focus as leaving it, with
    // one call for each.
    EXPECT_EQ(grid.losing, (std::vector<bool>{false, true}));
}
