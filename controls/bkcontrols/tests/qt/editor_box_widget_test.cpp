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

} // namespace
