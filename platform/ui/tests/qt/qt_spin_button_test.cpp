/*
 * Drives a spin button beside an edit field with real mouse clicks and follows the effect in the
 * field, the form's controls and the focus. The field gets the focus before the clicks, so a later
 * focus loss would show in the counter.
 */
#include "samples/sample_count_form.h"
#include "ui/qt/control_binder.h"
#include "ui/qt/form_window.h"
#include "ui/qt/qt_text.h"
#include "ui/qt/spin_button.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tbxui;
using namespace tbxui::qt;

TEST(QtSpinButton, ArrowClicksReachTheFormsCodeAndLeaveTheFocusInTheField) {
    samples::CountForm form;
    int lostFocus = 0;
    form.controls().on(samples::IDC_COUNT, Notify::KillFocus,
                       [&](const ControlEvent&) { ++lostFocus; });
    FormWindow window(form);
    form.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* count = window.findChild<QLineEdit*>(controlName(samples::IDC_COUNT));
    auto* arrows = window.findChild<SpinButton*>(controlName(samples::IDC_COUNT_ARROWS));
    ASSERT_NE(arrows, nullptr);
    count->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(form.controls().focus(), samples::IDC_COUNT);

    QTest::mouseClick(arrows->upArrow(), Qt::LeftButton);
    QTest::mouseClick(arrows->upArrow(), Qt::LeftButton);
    // Two clicks up end at 3, so the count began at 1. Four clicks down would pass below it, but
    // the value stops there: 3, 2, 1, 1, 1.
    EXPECT_EQ(count->text(), QStringLiteral("3"));
    for (int i = 0; i < 4; ++i) {
        QTest::mouseClick(arrows->downArrow(), Qt::LeftButton);
    }
    EXPECT_EQ(count->text(), QStringLiteral("1"));
    EXPECT_TRUE(count->hasFocus());
    EXPECT_EQ(lostFocus, 0);

    form.controls().setEnabled(samples::IDC_COUNT_ARROWS, false);
    QTest::mouseClick(arrows->upArrow(), Qt::LeftButton);
    EXPECT_FALSE(arrows->upArrow()->isEnabled());
    // The disabled arrow swallows the click, so the count stays at 1.
    EXPECT_EQ(form.controls().text(samples::IDC_COUNT), "1");
}
