// What the user types into combos, edits and date fields reaches the model as typed.
#include "shown_form.h"
#include "ui/qt/qt_text.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace tbxui;
using namespace tbxui::qt;

TEST(QtTypedControls, TypingInsideAnEditableComboKeepsTheCaretWhereTheUserPutIt) {
    ControlSet c;
    c.add(1, ControlKind::Combo);
    c.addItem(1, "100");
    c.addItem(1, "200");
    ShownForm form(c);
    auto* combo = find<QComboBox>(form.host, 1);
    combo->setFocus();
    QTest::keyClicks(combo->lineEdit(), "15");
    QTest::keyClick(combo->lineEdit(), Qt::Key_Home);
    QTest::keyClicks(combo->lineEdit(), "23");
    EXPECT_EQ(c.text(1), "2315");
    EXPECT_EQ(fromQt(combo->lineEdit()->text()), "2315");
}

TEST(QtTypedControls, TypingInsideAnEditKeepsTheCaret) {
    ControlSet c;
    c.add(1, ControlKind::Edit);
    c.on(1, Notify::Change, [&](const ControlEvent&) {});
    ShownForm form(c);
    auto* edit = find<QLineEdit>(form.host, 1);
    edit->setFocus();
    QTest::keyClicks(edit, "15");
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClicks(edit, "23");
    EXPECT_EQ(c.text(1), "2315");
}

TEST(QtTypedControls, TypingInsideAMultiLineEditKeepsTheCaret) {
    ControlSet c;
    c.add(1, ControlKind::Edit).multiLine = true;
    ShownForm form(c);
    auto* lines = find<QPlainTextEdit>(form.host, 1);
    lines->setFocus();
    QTest::keyClicks(lines, "ab");
    QTest::keyClick(lines, Qt::Key_Return);
    QTest::keyClicks(lines, "cd");
    QTest::keyClick(lines, Qt::Key_Home);
    QTest::keyClicks(lines, "xy");
    EXPECT_EQ(c.text(1), "ab\r\nxycd");
}

TEST(QtTypedControls, ShiftClickExtendsTheSelectionOfAList) {
    ControlSet c(Regime::Forms);
    auto& s = c.add(1, ControlKind::List);
    s.multiSelect = true;
    s.extendedSelect = true;
    for (const char* t : {"a", "b", "c", "d"}) {
        c.addItem(1, t);
    }
    ShownForm form(c);
    auto* list = find<QListWidget>(form.host, 1);
    auto at = [&](int row) { return list->visualItemRect(list->item(row)).center(); };
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ShiftModifier, at(2));
    EXPECT_EQ(c.selectedItems(1), (std::vector<int32_t>{0, 1, 2}));
    QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(c.selectedItems(1), (std::vector<int32_t>{0, 1, 2, 3}));
}

// A password box shows a star for each character, on its own background colour.
TEST(QtTypedControls, APasswordShowsStars) {
    ControlSet c(Regime::Forms);
    c.add(1, ControlKind::Edit, "secret");
    c.setPassword(1, true);
    c.setColours(1, std::nullopt, Rgb{255, 0, 0});
    ShownForm form(c);
    auto* edit = find<QLineEdit>(form.host, 1);
    EXPECT_EQ(edit->displayText(), QStringLiteral("******"));
    const QImage shot = edit->grab().toImage();
    EXPECT_EQ(shot.pixelColor(shot.width() - 6, shot.height() / 2), QColor(255, 0, 0));
    c.setPassword(1, false);
    EXPECT_EQ(edit->displayText(), QStringLiteral("secret"));
}

// Qt's line edit keeps every character typed into it in its undo history, in password mode too
// (undo is offered after typing there): a password box keeps none, whatever the user types,
// removes or pastes, and its text still edits as typed, caret and selection included. The texts
// it replaces are wiped.
TEST(QtTypedControls, APasswordBoxKeepsNoUndoHistoryOfItsTyping) {
    ControlSet c(Regime::Forms);
    c.add(1, ControlKind::Edit);
    c.setPassword(1, true);
    c.setMaxLength(1, 12);
    c.add(2, ControlKind::Edit);
    ShownForm form(c);
    auto* edit = find<QLineEdit>(form.host, 1);
    edit->setFocus();
    QTest::keyClicks(edit, "Tr0ub4dor");
    EXPECT_FALSE(edit->isUndoAvailable());
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, "t");
    EXPECT_EQ(c.text(1), "tr0ub4do");
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_Left, Qt::ShiftModifier);
    QGuiApplication::clipboard()->setText(QStringLiteral("r&3 and more"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier); // over the selection, to the limit
    EXPECT_EQ(c.text(1), "tr0ub4dr&3 a");
    EXPECT_FALSE(edit->isUndoAvailable());
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(c.text(1), "tr0ub4dr&3 a");
    EXPECT_EQ(fromQt(edit->text()), "tr0ub4dr&3 a");

    // The text a keystroke replaces is wiped, and so is the one the window's code replaces (each
    // held here through a copy that shares the edit's buffer).
    const QString typedOver = edit->text();
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(typedOver, QString(typedOver.size(), QChar(u'\0')));
    EXPECT_EQ(c.text(1), "tr0ub4dr&3 ");
    const QString setOver = edit->text();
    c.setText(1, "other");
    EXPECT_EQ(setOver, QString(setOver.size(), QChar(u'\0')));
    EXPECT_EQ(fromQt(edit->text()), "other");
    // An input method's typing goes the same way.
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("!9"));
    QCoreApplication::sendEvent(edit, &composed);
    EXPECT_EQ(c.text(1), "other!9");
    EXPECT_FALSE(edit->isUndoAvailable());

    // An edit that is no password box keeps Qt's own editing, undo included.
    auto* plain = find<QLineEdit>(form.host, 2);
    plain->setFocus();
    QTest::keyClicks(plain, "peer");
    EXPECT_TRUE(plain->isUndoAvailable());
}
