// The PON Test Wizard's throughput page left through Back, in the windows: an enabled backoff
// outside its range keeps the page with the range box, as Finish would; a disabled one lets the
// page go as Finish does.
#include "journey.h"
#include "journey_chassis.h"
#include "journey_steps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;
using journey::Driver;
using journey::Place;

const QString kGroupPageTitle = QStringLiteral("PON Wizard - Flow Group");
const QString kRatePageTitle = QStringLiteral("PON Wizard - Asymmetric Throuput");
const Place kGroupRename{{}, QStringLiteral("ctl451")}; // the group list's label edit
const Place kDownstreamGroup{{}, QStringLiteral("ctl1445")};
const Place kBasis[] = {{{}, QStringLiteral("ctl1471")}, {{}, QStringLiteral("ctl1479")}};
const Place kBackoff[] = {{{}, QStringLiteral("ctl1469")}, {{}, QStringLiteral("ctl1477")}};
const Place kBack{{}, QStringLiteral("< Back")};

TEST(PonWizard, TheThroughputPageIsLeftAsFinishTakesItsBackoffs) {
    journey::Installation installation;
    journey::EmulatedChassis chassis;
    const fs::path demo = installation.FilesDir() / "demo.flo";
    ASSERT_TRUE(journey::WriteDemoProfile(demo));
    QString rangeBox;
    QString afterTheBox;
    QString afterDisabling;
    std::optional<QString> boxOnTheWayBack;
    journey::Journey journey(installation);
    const int status = journey.Run([&](Driver& user) {
        journey::ConnectAndOpen(user, chassis.Port(), demo);
        // The wizard wants two groups: the demo's G1 and a new one, left empty.
        user.tabTo(QStringLiteral("Groups"));
        user.click({{}, QStringLiteral("Add")});
        user.key(kGroupRename, Qt::Key_Return);
        user.click({{}, QStringLiteral("PON Test Wizard")});
        user.findWindow(kGroupPageTitle);
        user.typeInto(kDownstreamGroup, QString()); // G1 upstream alone
        user.click({{}, QStringLiteral("Next >")});
        user.findWindow(kRatePageTitle);

        // Binary search, each direction on its own: the backoffs are enabled; 100 is more than
        // a backoff may be.
        user.click({{}, QStringLiteral("Binary")});
        for (int side = 0; side < 2; ++side) {
            user.chooseItem(kBasis[side], QStringLiteral("Independent"));
            user.typeInto(kBackoff[side], QStringLiteral("100"));
        }
        user.click(kBack);
        rangeBox = user.answerMessageBox(QStringLiteral("OK"));
        afterTheBox = user.modalTitle();

        // The step search disables the backoffs: the page is left with them as they stand.
        user.click({{}, QStringLiteral("Step")});
        user.click(kBack);
        user.findWindow(kGroupPageTitle);
        afterDisabling = user.modalTitle();
        boxOnTheWayBack = user.messageBoxText();
        user.click({{}, QStringLiteral("Cancel")});
        user.waitWindowGone(kGroupPageTitle);
        user.chooseMenuEntry({QStringLiteral("File"), QStringLiteral("Exit")});
        user.answerMessageBox(QStringLiteral("No")); // the added group is not saved
    });
    EXPECT_EQ(rangeBox, QStringLiteral("Enter a number between 1e-06 and 99.9999."));
    EXPECT_EQ(afterTheBox, kRatePageTitle) << "the refused value keeps the page";
    EXPECT_EQ(afterDisabling, kGroupPageTitle);
    EXPECT_EQ(boxOnTheWayBack, std::nullopt);
    EXPECT_EQ(status, 0);
}

} // namespace
