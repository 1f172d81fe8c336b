// The edit controls on Qt (offscreen): keystrokes go through the controls' filters and checks.
#include "../../qt/editor_box_widget.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(QtEditorBoxes, NumberBoxClampsWhatIsTypedAndDropsOtherKeys) {
    bkcontrols::NumberEditorBox box;
    box.initProperties();
    box.setMinNumber(1);
    box.setMaxNumber(100);
    bkcontrols::qt::EditorBoxWidget w(box);
    w.show();
    w.selectAll();
    QTest::keyClicks(&w, "2-5.0");
    EXPECT_EQ(w.text(), QStringLiteral("100"));
    EXPECT_EQ(box.value().toInt32(), 100);
    box.setText("42");
    EXPECT_EQ(w.text(), QStringLiteral("42")); // an assignment shows at once
}

TEST(QtEditorBoxes, AddressBoxTakesDigitsAndDotsAndRaisesEnter) {
    bkcontrols::IPEditorBox box;
    box.initProperties();
    int enters = 0;
    box.events.enterPressed = [&](int16_t&) { ++enters; };
    bkcontrols::qt::EditorBoxWidget w(box);
    w.show();
    w.selectAll();
    QTest::keyClicks(&w, "10.a0.1.2");
    EXPECT_EQ(w.text(), QStringLiteral("10.0.1.2"));
    QTest::keyClick(&w, Qt::Key_Return);
    EXPECT_EQ(enters, 1);
    QTest::keyClick(&w, Qt::Key_Backspace);
    EXPECT_EQ(box.text(), "10.0.1.");
}

// The editing keys of a text box, which no key filter sees: Ctrl+A selects the whole text and
// what is typed then replaces it, Delete removes the selection or the character after the
// caret, and the clipboard keys cut, copy and paste.
TEST(QtEditorBoxes, EditingKeysSelectDeleteAndReplaceAsInAnyBox) {
    bkcontrols::IPEditorBox ip;
    ip.initProperties();
    bkcontrols::qt::EditorBoxWidget w(ip);
    w.show();
    w.setFocus();
    QTest::keyClick(&w, Qt::Key_End);
    QTest::keyClick(&w, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(w.selectedText(), QStringLiteral("0.0.0.0"));
    QTest::keyClicks(&w, "127.0.0.1");
    EXPECT_EQ(ip.text(), "127.0.0.1");
    QTest::keyClick(&w, Qt::Key_Home);
    QTest::keyClick(&w, Qt::Key_Delete);
    EXPECT_EQ(ip.text(), "27.0.0.1");
    QTest::keyClick(&w, Qt::Key_End);
    QTest::keyClick(&w, Qt::Key_Delete); // nothing after the caret
    EXPECT_EQ(ip.text(), "27.0.0.1");
    QTest::keyClick(&w, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(&w, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(&w, Qt::Key_Delete);
    EXPECT_EQ(ip.text(), "27.0.0");
    QTest::keyClick(&w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&w, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(ip.text(), "");
    QTest::keyClick(&w, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(&w, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(ip.text(), "27.0.027.0.0"); // pasted at the caret, each time

    bkcontrols::NumberEditorBox port;
    port.initProperties();
    port.setMaxNumber(65535);
    port.setText("16385");
    bkcontrols::qt::EditorBoxWidget n(port);
    n.show();
    n.setFocus();
    QTest::keyClick(&n, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&n, "2000");
    EXPECT_EQ(port.value().toInt32(), 2000);
    QTest::keyClick(&n, Qt::Key_Home);
    QTest::keyClick(&n, Qt::Key_Delete);
    EXPECT_EQ(port.text(), "000");
    EXPECT_EQ(port.value().toInt32(), 0);
}

} // namespace
