#include "ui/core/window_settings.h"

#include <gtest/gtest.h>

using namespace tbxui;

TEST(WindowSettings, PositionIsRestoredOnlyWhenStoredAndNotSavedWhenMinimised) {
    MemoryWindowSettings s;
    EXPECT_EQ(restorePosition(s, "Settings"), std::nullopt);
    s.writeInt("Settings", "PosX", 10); // half a position is no position
    EXPECT_EQ(restorePosition(s, "Settings"), std::nullopt);
    EXPECT_TRUE(savePosition(s, "Settings", {-20, 30}, false));
    EXPECT_FALSE(savePosition(s, "Settings", {-32000, -32000}, true));
    EXPECT_EQ(restorePosition(s, "Settings"), (WindowPos{-20, 30}));
}
