#include "ui/core/control_set.h"
#include "ui/qt/control_binder.h"
#include "ui/qt/qt_text.h"
#include "ui/qt/widgets.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tbxui;
using namespace tbxui::qt;

namespace {

enum : ControlId { kIpBox = 1, kNumberBox = 2, kAdd = 3, kOk = 4, kCancel = 5 };

// A connection entry in the manner of the connections dialog: the address box makes "Add" the
// default button when it gets the focus, and when it loses the focus to anything but OK or
// Cancel an incomplete address takes the focus back.
struct ConnectionEntry {
    ControlSet c{Regime::Forms};
    std::vector<std::string> log;
    QWidget window;
    ControlBinder* binder;
    QPushButton* help; // the window's own, no control of the set

    ConnectionEntry() {
        c.add(kNumberBox, ControlKind::Edit, "16385").name = "NumberBox";
        c.add(kIpBox, ControlKind::IpAddress).name = "IPBox";
        c.add(kAdd, ControlKind::Button, "Add").name = "CommandAdd";
        c.add(kOk, ControlKind::Button, "OK").name = "CommandOK";
        c.add(kCancel, ControlKind::Button, "Cancel").name = "CommandCancel";
        c.on(kIpBox, Notify::SetFocus, [this](const ControlEvent&) {
            log.push_back("in");
            c.setDefaultButton(kAdd);
        });
        c.on(kIpBox, Notify::KillFocus, [this](const ControlEvent& e) {
            log.push_back("out:" + e.otherName);
            if (!equalsNoCase(e.otherName, "CommandOK") &&
                !equalsNoCase(e.otherName, "CommandCancel") && !c.ipAddress(kIpBox)) {
                c.setFocus(kIpBox);
            }
        });
        binder = new ControlBinder(c, &window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(binder->buildForm(&window));
        help = new QPushButton(QStringLiteral("Help"), &window);
        help->setObjectName(QStringLiteral("IDHELP"));
        layout->addWidget(help);
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        control(kNumberBox)->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(log.empty());
    }
    IpAddressEdit* ip() { return window.findChild<IpAddressEdit*>(controlName(kIpBox)); }
    QWidget* control(ControlId id) { return window.findChild<QWidget*>(controlName(id)); }
};

} // namespace

TEST(QtIpFocus, EnteringAnyFieldIsTheControlGettingTheFocusAndMovingBetweenFieldsIsNothing) {
    ConnectionEntry f;
    f.c.setDefaultButton(kOk);
    QTest::mouseClick(f.ip()->field(2), Qt::LeftButton);
    EXPECT_EQ(f.log, std::vector<std::string>{"in"});
    EXPECT_EQ(f.c.focus(), kIpBox);
    EXPECT_EQ(f.c.defaultButton(), kAdd);
    EXPECT_TRUE(f.ip()->field(2)->hasFocus()); // the field the user chose

    QTest::keyClicks(f.ip()->field(2), "7."); // a dot moves on to the last field
    EXPECT_TRUE(f.ip()->field(3)->hasFocus());
    QTest::mouseClick(f.ip()->field(0), Qt::LeftButton);
    f.ip()->field(1)->setFocus(Qt::BacktabFocusReason);
    EXPECT_EQ(f.log, std::vector<std::string>{"in"});
    EXPECT_EQ(f.c.focus(), kIpBox);
}

TEST(QtIpFocus, LeavingTheControlIsCheckedUnlessTheFocusGoesToOkOrCancel) {
    ConnectionEntry f;
    f.ip()->field(1)->setFocus(Qt::MouseFocusReason);
    f.control(kNumberBox)->setFocus(Qt::TabFocusReason); // blank fields: the focus comes back
    QApplication::processEvents();
    EXPECT_EQ(f.log, (std::vector<std::string>{"in", "out:NumberBox"}));
    EXPECT_EQ(f.c.focus(), kIpBox);
    EXPECT_TRUE(f.ip()->isAncestorOf(QApplication::focusWidget()));

    f.control(kCancel)->setFocus(Qt::TabFocusReason); // Cancel is let through unchecked
    QApplication::processEvents();
    EXPECT_EQ(f.c.focus(), kCancel);
    EXPECT_TRUE(f.control(kCancel)->hasFocus());

    f.c.setIpAddress(kIpBox, {10, 0, 0, 1});
    f.ip()->field(3)->setFocus(Qt::MouseFocusReason);
    f.control(kNumberBox)->setFocus(Qt::TabFocusReason); // complete: the focus moves on
    QApplication::processEvents();
    EXPECT_EQ(f.log, (std::vector<std::string>{"in", "out:NumberBox", "out:CommandCancel", "in",
                                               "out:NumberBox"}));
    EXPECT_EQ(f.c.focus(), kNumberBox);
    EXPECT_TRUE(f.control(kNumberBox)->hasFocus());

    f.ip()->field(0)->setFocus(Qt::MouseFocusReason);
    f.help->setFocus(Qt::TabFocusReason); // out of the set, from inside a field
    QApplication::processEvents();
    EXPECT_EQ(f.log.back(), "out:IDHELP");
    EXPECT_EQ(f.c.focus(), 0);
}
