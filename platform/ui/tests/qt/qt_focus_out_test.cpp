#include "ui/core/control_set.h"
#include "ui/qt/control_binder.h"
#include "ui/qt/qt_text.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tbxui;
using namespace tbxui::qt;

namespace {

// Two bound edits and the window's own OK button, which is no control of the set.
struct FocusWindow {
    ControlSet c{Regime::Forms};
    std::vector<std::string> lost;
    QWidget window;
    ControlBinder* binder;
    QPushButton* ok;
    FocusWindow() {
        c.add(1, ControlKind::Edit);
        c.add(2, ControlKind::Edit);
        binder = new ControlBinder(c, &window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(binder->buildForm(&window));
        ok = new QPushButton(QStringLiteral("OK"), &window);
        ok->setObjectName(QStringLiteral("IDOK"));
        layout->addWidget(ok);
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QLineEdit* edit(ControlId id) { return window.findChild<QLineEdit*>(controlName(id)); }
};

} // namespace

TEST(QtFocusOut, LeavingForAnUnboundButtonTellsItsNameAndTheFocusMayComeBack) {
    FocusWindow f;
    f.c.on(1, Notify::KillFocus, [&](const ControlEvent& e) {
        f.lost.push_back(std::to_string(e.other) + ":" + e.otherName);
        f.c.setFocus(1); // empty: refused
    });
    f.edit(1)->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(f.c.focus(), 1);
    f.ok->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(f.lost, std::vector<std::string>{"0:IDOK"});
    EXPECT_TRUE(f.edit(1)->hasFocus());
    EXPECT_EQ(f.c.focus(), 1);
}

TEST(QtFocusOut, MessageBoxOfTheHandlerRaisesNoFurtherFocusEvents) {
    FocusWindow f;
    int checks = 0;
    for (ControlId id : {ControlId(1), ControlId(2)}) {
        f.c.on(id, Notify::KillFocus, [&, id](const ControlEvent&) {
            ++checks;
            QDialog box(&f.window); // stands in for the message box: it takes the focus
            QTimer::singleShot(0, &box, &QDialog::accept);
            box.exec();
            f.c.setFocus(id);
        });
    }
    f.edit(1)->setFocus(Qt::TabFocusReason);
    f.edit(2)->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
    }
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(f.c.focus(), 1);
}
