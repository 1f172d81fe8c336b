#include "ui/core/application.h"

#include <gtest/gtest.h>

using namespace tbxui;

TEST(ScreenFacts, ScreenSizeInTwipsFollowsTheLogicalDpi) {
    const PlatformFacts kept = platformFacts();
    struct Case {
        int32_t width, height;
        double dpiX, dpiY;
        int32_t twipsWide, twipsHigh;
    };
    for (const Case& c :
         {Case{1024, 768, 96, 96, 15360, 11520}, Case{1280, 1024, 120, 120, 15360, 12288},
          Case{1920, 1080, 144, 96, 19200, 16200}}) {
        PlatformFacts f = kept;
        f.screenWidth = c.width;
        f.screenHeight = c.height;
        f.screenDpiX = c.dpiX;
        f.screenDpiY = c.dpiY;
        setPlatformFacts(f);
        EXPECT_EQ(screenWidthTwips(), c.twipsWide) << c.width;
        EXPECT_EQ(screenHeightTwips(), c.twipsHigh) << c.height;
    }
    setPlatformFacts(kept);
}
