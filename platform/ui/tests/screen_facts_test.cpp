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

#include "ui/core/form.h"

// A form centres at half the screen less half its size, each half a whole number of twips.
TEST(ScreenFacts, FormsCentreOnTheScreenInWholeTwips) {
    const PlatformFacts kept = platformFacts();
    PlatformFacts f = kept;
    f.screenWidth = 1025; // 15375 twips wide, 11535 high at 96 dpi
    f.screenHeight = 769;
    f.screenDpiX = f.screenDpiY = 96;
    setPlatformFacts(f);
    Form form;
    form.centreOnScreen();
    EXPECT_TRUE(form.centredOnScreen());
    EXPECT_FALSE(form.moved()); // sized by its controls: its window centres it
    form.setSize(4995, 735);
    form.centreOnScreen();
    EXPECT_EQ(form.placement(), (TwipsRect{7687 - 2497, 5767 - 367, 4995, 735}));
    form.move(0, 0);
    EXPECT_FALSE(form.centredOnScreen());
    setPlatformFacts(kept);
}
