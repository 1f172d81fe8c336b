#include "ui/qt/control_binder.h"
#include "ui/qt/form_window.h"
#include "ui/qt/qt_text.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace tbxui;
using namespace tbxui::qt;

namespace {

struct ResultsForm : Form {
    bool testRunning = false;
    ResultsForm() {
        setCaption("Results");
        controls().add(1, ControlKind::Edit);
    }
    void queryUnload(bool& cancel, UnloadMode) override { cancel = testRunning; }
};

} // namespace

TEST(QtForms, TheWindowFollowsTheFormAndTheCloseBoxAsksIt) {
    ResultsForm form;
    form.setBorder(FormBorder::ToolWindow);
    FormWindow window(form);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::Tool));
    form.show();
    EXPECT_TRUE(window.isVisible());
    form.setCaption("Results - run 2");
    form.setEnabled(false);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Results - run 2"));
    EXPECT_FALSE(window.isEnabled());

    form.testRunning = true;
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(form.loaded());
    form.testRunning = false;
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(form.loaded());
    form.show(); // loaded again: the same window shows it
    EXPECT_TRUE(window.isVisible());
}

TEST(QtForms, TheHourglassShowsOverTheFormUntilItsPointerIsDefaultAgain) {
    ResultsForm form;
    FormWindow window(form);
    form.show();
    form.setMousePointer(Form::kPointerHourglass);
    EXPECT_EQ(window.cursor().shape(), Qt::WaitCursor);
    form.setMousePointer(Form::kPointerDefault);
    EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
    form.setMousePointer(Form::kPointerHourglass);
    FormWindow again(form); // a window made later shows the form's pointer too
    EXPECT_EQ(again.cursor().shape(), Qt::WaitCursor);
}

TEST(QtForms, AModalFormReturnsWhenTheUserHidesIt) {
    ResultsForm form;
    form.setBorder(FormBorder::Fixed);
    QtFormRunner runner;
    runner.onShown = [&](FormWindow& w) {
        EXPECT_TRUE(w.isModal());
        auto* edit = w.findChild<QLineEdit*>(controlName(1));
        QTest::keyClicks(edit, "Port 1");
        w.close(); // the close box: unloads
    };
    runner.showModal(form);
    EXPECT_FALSE(form.loaded());
    EXPECT_EQ(form.controls().text(1), "Port 1");
}

// A form's default button answers Enter and its cancel button Escape, as in a dialog; a button
// with the focus takes Enter itself.
TEST(QtForms, EnterAndEscapePressTheFormsDefaultAndCancelButtons) {
    ResultsForm form;
    std::vector<ControlId> clicked;
    for (ControlId id : {2, 3}) {
        form.controls().add(id, ControlKind::Button, id == 2 ? "Add" : "Cancel");
        form.controls().on(id, Notify::Click,
                           [&clicked, id](const ControlEvent&) { clicked.push_back(id); });
    }
    form.controls().setDefaultButton(2);
    form.controls().setCancelButton(3);
    FormWindow window(form);
    form.show();
    QApplication::setActiveWindow(&window);
    auto* edit = window.findChild<QLineEdit*>(controlName(1));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(edit, Qt::Key_Escape);
    auto* cancel = window.findChild<QPushButton*>(controlName(3));
    cancel->setFocus();
    QTest::keyClick(cancel, Qt::Key_Return);
    EXPECT_EQ(clicked, (std::vector<ControlId>{2, 2, 3, 3}));
    EXPECT_EQ(edit->text(), QString()); // the edit took none of the keys
}
