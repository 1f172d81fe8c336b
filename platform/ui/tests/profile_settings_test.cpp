/*
 * Writes window settings through one profile, then reads them back through a second profile opened
 * on the same store, so the values must have reached the store itself. A name that was never
 * written reads as nullopt.
 */
#include "temp_dir.h"
#include "ui/profile/profile_window_settings.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tbxui;

TEST(ProfileWindowSettings, PlacementAndBarStateLiveInTheProfile) {
    uitest::TempDir dir;
    tbx::settings::Store store(dir.file("settings.store"));
    tbx::settings::AppProfile profile("Rillwy", store);
    ProfileWindowSettings settings(profile);
    EXPECT_EQ(restorePosition(settings, "Settings"), std::nullopt);
    // The lowest int32 must come back as an ordinary coordinate, not be mistaken for a missing
    // position.
    ASSERT_TRUE(
        savePosition(settings, "Settings", {std::numeric_limits<int32_t>::min(), 40}, false));
    EXPECT_EQ(restorePosition(settings, "Settings"),
              (WindowPos{std::numeric_limits<int32_t>::min(), 40}));
    ASSERT_TRUE(settings.writeBinary("State\\2.00.00\\", "Bar0", {1, 2, 3}));
    EXPECT_EQ(settings.getText("Setting", "Page Seq"), std::nullopt);
    ASSERT_TRUE(settings.writeText("Setting", "Page Seq", "0,2,1,"));
    // A lone control character has to survive the round trip unchanged.
    ASSERT_TRUE(settings.writeText("Setting", "Odd", "\x01"));

    tbx::settings::AppProfile again("Rillwy", store);
    ProfileWindowSettings reread(again);
    EXPECT_EQ(reread.getBinary("State\\2.00.00\\", "Bar0"), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(reread.getInt("Settings", "PosY"), 40);
    EXPECT_EQ(reread.getText("Setting", "Page Seq"), "0,2,1,");
    EXPECT_EQ(reread.getText("Setting", "Odd"), "\x01");
}
