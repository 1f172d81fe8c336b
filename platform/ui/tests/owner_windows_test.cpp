/*
 * Checks the in-memory owner-window service: a handle entered in its map yields its rectangle and
 * can be disabled or activated, while a handle not in the map gives nullopt or false.
 */
#include "ui/core/owner_windows.h"

#include <gtest/gtest.h>

using namespace tbxui;

TEST(OwnerWindows, OnlyKnownHandlesAreServed) {
    MemoryOwnerWindows windows;
    windows.windows[0x1234] = {{100, 50, 740, 530}, true, ""};
    EXPECT_EQ(windows.windowRect(0x1234), (PixelRect{100, 50, 740, 530}));
    EXPECT_EQ(windows.windowRect(0x9999), std::nullopt);
    EXPECT_TRUE(windows.enableWindow(0x1234, false));
    EXPECT_FALSE(windows.windows[0x1234].enabled);
    EXPECT_FALSE(windows.enableWindow(0, false));
    EXPECT_FALSE(windows.activateWindow(0x9999));
    EXPECT_TRUE(windows.activateWindow(0x1234));
    EXPECT_EQ(windows.active, 0x1234u);
}
