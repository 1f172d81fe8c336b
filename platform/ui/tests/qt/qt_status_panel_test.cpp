/*
 * Opens a status panel in a real window and ends it in two ways, by its button and by the close
 * box, counting calls of the stop handler.
 */
#include "ui/core/status_panel.h"
#include "ui/qt/dialog_runner.h"
#include "ui/qt/modeless_qt.h"
#include "ui/qt/qt_text.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace tbxui;
using namespace tbxui::qt;

TEST(QtStatusPanels, AbortClosesThePanelAndStopsTheRunFromItsHandler) {
    QtModelessDialogs windows;
    DialogStatusPanels panels(windows);
    int stops = 0;
    const StatusPanelLayout layout{
        "DefaultStatusPanel", "Status Panel", {{"Activity:", 105}}, 998, "&Abort"};
    // The handler destroys the panel while the button's click is still being handled, so closing
    // must tolerate being called from inside it.
    ASSERT_TRUE(panels.open(layout, [&] {
        ++stops;
        panels.destroy();
    }));
    DialogWindow* w = windows.window(*panels.panel());
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    panels.setText(105, "Transmitting");
    EXPECT_EQ(w->findChild<QLabel*>(controlName(105))->text(), QStringLiteral("Transmitting"));
    QTest::mouseClick(w->findChild<QPushButton*>(controlName(998)), Qt::LeftButton);
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(w->isVisible());

    ASSERT_TRUE(panels.open(layout, [&] { ++stops; })); // the old window goes now
    w = windows.window(*panels.panel());
    ASSERT_NE(w, nullptr);
    w->close(); // the close box
    EXPECT_EQ(stops, 2);
    // This second handler does not destroy the panel, yet closing the window ends it.
    EXPECT_FALSE(panels.isOpen());
}
