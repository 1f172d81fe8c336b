/*
 * Takes a handle from a live widget, uses it to measure, disable, enable and activate that widget,
 * and checks that handles naming no widget give an empty or false answer.
 */
#include "ui/qt/owner_windows_qt.h"

#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

using namespace tbxui;
using namespace tbxui::qt;

TEST(QtOwnerWindows, AHandleNamesAWidgetOrNothing) {
    QtOwnerWindows windows;
    QWidget owner;
    owner.setGeometry(120, 80, 400, 300);
    owner.show();
    const WindowHandle handle = handleOf(&owner);
    const auto rect = windows.windowRect(handle);
    ASSERT_TRUE(rect.has_value());
    EXPECT_EQ(rect->right - rect->left, owner.frameGeometry().width());
    EXPECT_EQ(rect->left, owner.frameGeometry().left());
    EXPECT_TRUE(windows.enableWindow(handle, false));
    EXPECT_FALSE(owner.isEnabled());
    EXPECT_TRUE(windows.enableWindow(handle, true));
    EXPECT_TRUE(windows.activateWindow(handle));

    EXPECT_EQ(windows.windowRect(handle + 8), std::nullopt); // never followed
    EXPECT_FALSE(windows.enableWindow(0, false));
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchX();
    // An inch has 1440 twips, so a screen of 96 dots per inch gives 15 twips per pixel.
    EXPECT_DOUBLE_EQ(windows.twipsPerPixelX(), 1440.0 / dpi);
}
