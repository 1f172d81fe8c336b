#include "ui/core/splash.h"

#include <gtest/gtest.h>

using namespace tbxui;

TEST(Splash, GoesAfterItsDisplayTimeOrWhenDismissedOnce) {
    FakeClock clock;
    int changes = 0;
    {
        SplashScreen splash(clock);
        splash.onChange = [&] { ++changes; };
        splash.show(307, "Tarnbox", 1000);
        EXPECT_TRUE(splash.visible());
        EXPECT_EQ(splash.bitmap(), 307);
        EXPECT_EQ(splash.caption(), "Tarnbox");
        clock.advance(999);
        EXPECT_TRUE(splash.visible());
        clock.advance(1);
        EXPECT_FALSE(splash.visible());
        splash.dismiss(); // after the time: nothing more
        EXPECT_EQ(changes, 2);

        splash.show(258, "Tarnbox", 1000);
        splash.dismiss();
        splash.dismiss();
        EXPECT_FALSE(splash.visible());
        EXPECT_FALSE(clock.isActive(SplashScreen::kTimerId));
        EXPECT_EQ(changes, 4);
        splash.show(258, "Tarnbox", 1000);
    }
    EXPECT_FALSE(clock.isActive(SplashScreen::kTimerId)); // gone with the splash
}

TEST(Splash, PicturesAreFoundByTheirNumber) {
    registerImage(170, "/opt/tbx/res/link_up.png");
    EXPECT_EQ(imagePath(170), "/opt/tbx/res/link_up.png");
    EXPECT_EQ(imagePath(132), "");
}
