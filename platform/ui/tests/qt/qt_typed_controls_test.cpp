// What the user types into combos, edits and date fields reaches the model as typed.
#include "shown_form.h"
#include "ui/qt/qt_text.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace tbxui;
using namespace tbxui::qt;

namespace {

template <typename W> W* find(QWidget& root, ControlId id) {
    return root.findChild<W*>(controlName(id));
}

} // namespace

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
