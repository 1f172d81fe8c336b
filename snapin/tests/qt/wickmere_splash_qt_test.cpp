// The real module in a Qt program: the host's start shows the snap-in's splash on the screen
// with the edition's picture, and the host's end of the splash takes the window away.
#include "host/app/loomhall_app.h"
#include "host_fixture.h"
#include "tbx/settings/profile.h"
#include "test_paths.h"

#include <QApplication>
#include <QSplashScreen>

#include <gtest/gtest.h>

namespace wickmere_test {
namespace {

class WickmereOnScreen : public host_test::HostInstallationTest {
protected:
    void SetUp() override {
        HostInstallationTest::SetUp();
        setenv("TBX_HOST_PROGRAM", (dir_ / "bin" / "rillwy").c_str(), 1);
        InstallModule(WICKMERE_MODULE, "Wickmere.so");
        std::filesystem::create_directories(dir_ / "share");
        std::filesystem::copy(WICKMERE_PICTURES, dir_ / "share" / "wickmere");
        tbx::settings::profile::writeString(SettingsFile(), "GENERAL", "SnapIn", "Wickmere.so");
    }
    void TearDown() override {
        unsetenv("TBX_HOST_PROGRAM");
        HostInstallationTest::TearDown();
    }
    static QSplashScreen* ShownSplash() {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* splash = qobject_cast<QSplashScreen*>(window);
            if (splash != nullptr && splash->isVisible()) {
                return splash;
            }
        }
        return nullptr;
    }
};

TEST_F(WickmereOnScreen, TheHostsStartShowsTheSplashUntilItEnds) {
    host::CLoomhallApp app(
        Installation(), {}, [] { return true; }, runner_);
    ASSERT_TRUE(app.InitInstance());
    QSplashScreen* splash = ShownSplash();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->windowTitle(), QStringLiteral("Tarnbox"));
    const QImage picture = splash->pixmap().toImage();
    ASSERT_EQ(picture.size(), QSize(320, 200));
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(0, 48, 96)); // the flow edition's picture
    app.EndSplash();
    EXPECT_EQ(ShownSplash(), nullptr);
    app.ExitInstance();
}

} // namespace
} // namespace wickmere_test
