#include "ui/qt/form_menus.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tbxui;
using namespace tbxui::qt;

namespace {

std::vector<FormMenuItem> fileAndRun() {
    return {formMenuItem("mnuFile", -1, "&File",
                         {formMenuItem("separator6", -1, "-"), formMenuItem("Recent", 1, "Recent"),
                          formMenuItem("Recent", 2, "Recent")}),
            formMenuItem("mnuRun", -1, "&Run",
                         {formMenuItem("mnuStart", -1, "Start"),
                          formMenuItem("mnuFill", -1, "Fill", {formMenuItem("mnuIncr", 0, "x")})})};
}

} // namespace

TEST(QtFormMenus, TheBarFollowsTheModelAndItsItemsRunTheirHandler) {
    FormMenuBar menus(fileAndRun());
    std::vector<FormMenuChoice> clicked;
    menus.onClick = [&](const FormMenuChoice& c) { clicked.push_back(c); };
    QMainWindow window;
    FormMenuBarView view(menus, *window.menuBar());
    auto action = [&](const char* name) {
        return window.menuBar()->findChild<QAction*>(QString::fromLatin1(name));
    };
    ASSERT_NE(action("Recent(2)"), nullptr);
    EXPECT_EQ(action("Recent(2)")->text(), QStringLiteral("Recent"));

    menus.setCaption("Recent", 2, "/data/b.cfg");
    menus.setVisible("separator6", -1, false);
    menus.setShortcut("mnuStart", -1, "Shift+F8");
    menus.setEnabled("mnuIncr", 0, false);
    EXPECT_EQ(action("Recent(2)")->text(), QStringLiteral("/data/b.cfg"));
    EXPECT_FALSE(action("separator6")->isVisible());
    EXPECT_EQ(action("mnuStart")->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F8));
    EXPECT_FALSE(action("mnuIncr(0)")->isEnabled());

    action("Recent(2)")->trigger();
    action("mnuIncr(0)")->trigger(); // disabled: nothing
    EXPECT_EQ(clicked, (std::vector<FormMenuChoice>{{"Recent", 2}}));
}

TEST(QtFormMenus, APopupAnswersTheItemChosenInASubMenu) {
    FormMenuBar menus(fileAndRun());
    std::vector<FormMenuChoice> clicked;
    menus.onClick = [&](const FormMenuChoice& c) { clicked.push_back(c); };
    QtFormMenuPopup popups;
    QTimer::singleShot(0, [] {
        auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(shown, nullptr);
        shown->findChild<QAction*>(QStringLiteral("mnuIncr(0)"))->trigger();
        shown->close();
    });
    EXPECT_TRUE(menus.popupAt(1, popups));
    EXPECT_EQ(clicked, (std::vector<FormMenuChoice>{{"mnuIncr", 0}}));
}
