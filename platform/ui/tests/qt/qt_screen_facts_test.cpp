#include "ui/core/application.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <gtest/gtest.h>

using namespace tbxui;

TEST(QtScreenFacts, ApplicationLearnsThePrimaryScreensSize) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(platformFacts().screenWidth, screen->geometry().width());
    EXPECT_EQ(platformFacts().screenHeight, screen->geometry().height());
    EXPECT_EQ(screenWidthTwips(), int32_t(std::lround(screen->geometry().width() * 1440.0 /
                                                      screen->logicalDotsPerInchX())));
}
