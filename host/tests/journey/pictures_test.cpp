// The snap-in's pictures in the real program's windows: the Groups page's rate grid shows each
// flow's kind as its icon, and the Traffic page's port lists show the port picture in front of
// every port after a connect through the connection dialog.
#include "journey.h"
#include "journey_chassis.h"
#include "journey_flows.h"
#include "journey_steps.h"

#include <QColor>

#include <gtest/gtest.h>

namespace {

using journey::Driver;
using journey::Place;

const Place kRateGrid{{}, QStringLiteral("ctl1049")};
constexpr int kIconColumn = 1;
const Place kSourcePorts{{}, QStringLiteral("ctl6403")}; // the Traffic page's SRC port list
const QColor kIpv4Blue(0, 64, 192);                      // the IPv4 flow icon's mark
const QColor kPortTeal(0, 96, 96);                       // the port picture's ground

// Whether the picture has a pixel of this colour.
bool HasColour(const QImage& picture, const QColor& colour) {
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixelColor(x, y).rgb() == colour.rgb()) {
                return true;
            }
        }
    }
    return false;
}

TEST(SnapInPictures, TheRateGridShowsAnIpv4FlowsIconAndNoNumber) {
    const journey::Installation installation;
    journey::Journey journey(installation);
    QString shown;
    QImage icon;
    const int status = journey.Run([&](Driver& user) {
        journey::AddFlow(user);
        user.tabTo(QStringLiteral("Groups"));
        user.click({{}, QStringLiteral("Add")});
        shown = user.cellText(kRateGrid, 1, kIconColumn);
        icon = user.cellPicture(kRateGrid, 1, kIconColumn);
        journey::QuitUnsaved(user);
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(shown.isEmpty()) << shown.toStdString();
    ASSERT_FALSE(icon.isNull()) << "the icon cell shows a picture";
    EXPECT_TRUE(HasColour(icon, kIpv4Blue)) << "the IPv4 flow's blue 4";
}

TEST(SnapInPictures, TheTrafficPagesPortListShowsThePortPictureAfterAConnect) {
    const journey::EmulatedChassis chassis;
    ASSERT_TRUE(chassis.Started());
    const journey::Installation installation;
    journey::Journey journey(installation);
    QString port;
    QImage picture;
    const int status = journey.Run([&](Driver& user) {
        journey::AddChassisConnection(user, chassis.Port());
        journey::Connect(user);
        journey::AddFlow(user);
        user.tabTo(QStringLiteral("Traffic"));
        port = user.text(kSourcePorts);
        picture = user.itemPicture(kSourcePorts, 0);
        user.tabTo(QStringLiteral("Rillways"));
        journey::QuitUnsaved(user);
    });
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(port.isEmpty()) << "the list holds the chassis's ports";
    ASSERT_FALSE(picture.isNull()) << "the port item shows a picture";
    EXPECT_TRUE(HasColour(picture, kPortTeal));
}

} // namespace
