#include "benchgui/mainwin/small_forms.h"
#include "benchgui/mainwin/version_text.h"

#include <gtest/gtest.h>

namespace benchgui {
namespace {

TEST(SmallForms, SplashPlacesItsLabelsUnderThePicture) {
    FrmSplash splash;
    splash.load();
    const int32_t p = FrmSplash::kPictureHeight;
    const int32_t h = FrmSplash::kNoticeHeight;
    const SplashGeometry& g = splash.geometry();
    EXPECT_EQ(g.versionTop, p + h / 2);
    EXPECT_EQ(g.platformTop, p + 2 * h);
    EXPECT_EQ(g.notice1Top, p + 3 * h);
    EXPECT_EQ(g.notice2Top, p + 4 * h);
    EXPECT_EQ(splash.placement().height, p + 6 * h);
    EXPECT_EQ(splash.placement().width, FrmSplash::kPictureWidth); // narrowed to the picture
    EXPECT_TRUE(splash.moved());                                   // centred
    EXPECT_EQ(splash.controls().text(IDC_SPLASH_LBLVERSION), "Version 3.00 - Build 23");

    FrmSplash narrow;
    narrow.pictureWidth = 5000;
    narrow.load();
    EXPECT_EQ(narrow.placement().width, 5000);
}

TEST(SmallForms, VersionTexts) {
    EXPECT_EQ(SplashVersionText(), "Version 3.00 - Build 23");
    EXPECT_EQ(AboutVersionText(), "Version 3.00");
    EXPECT_EQ(ProgramVersionText(), "Benchwise V 3.00");
    // The minor number always shows with two digits; only the splash names the build.
    EXPECT_EQ(SplashVersionText(3, 5, 17), "Version 3.05 - Build 17");
    EXPECT_EQ(AboutVersionText(3, 5), "Version 3.05");
}

TEST(SmallForms, WaitNoticeAndReleaseNotice) {
    FormInfo info;
    info.ShowInfoString("Please wait while saving the configuration file ...");
    EXPECT_EQ(info.controls().text(IDC_INFO_LABELINFO),
              "Please wait while saving the configuration file ...");
    EXPECT_EQ(info.placement().width, FormInfo::kWidth);
    EXPECT_EQ(info.border(), tbxui::FormBorder::None);
    FormMsg msg;
    msg.show();
    EXPECT_EQ(msg.caption(), "Benchwise");
    msg.controls().userClick(IDC_MSG_OK);
    EXPECT_FALSE(msg.loaded());
}

} // namespace
} // namespace benchgui
