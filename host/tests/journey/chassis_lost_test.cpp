// A chassis lost in the middle of a run, through the windows: the demo profile's Frame Loss run
// (loads 50, 75 and 100 %) with the chassis switched off as the second load starts. The run
// stops with one box that names the lost link, ends on the error, and keeps the load it
// finished; the snap-in's connect pass asks its question about the port list only once the run
// has ended.
#include "journey.h"
#include "journey_chassis.h"
#include "journey_results.h"
#include "journey_steps.h"

#include <QApplication>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;
using journey::Driver;

constexpr int kLoadColumn = 3;
// The port the demo profile's first flow sends from; it starts once for the learning frames,
// then once a load.
constexpr int32_t kSendingSlot = 0;
constexpr int32_t kSendingPort = 2;
constexpr int32_t kSecondLoadStart = 3;

const QString kLinkDown = QStringLiteral("Error: Tarnbox link on 127.0.0.1 is down");
const QString kPortListQuestion =
    QStringLiteral("The current configuration does not match the port list. Flows may be "
                   "updated if you continue which can take a long time to complete.\nPlease "
                   "click ok to continue or cancel to delete all flows.");

TEST(ChassisLost, TheRunEndsWithOneBoxNamingTheLostLinkAndKeepsTheFinishedLoad) {
    journey::Installation installation;
    journey::EmulatedChassis chassis;
    const fs::path demo = installation.FilesDir() / "demo.flo";
    ASSERT_TRUE(journey::WriteDemoProfile(demo));
    chassis.LoseWhenPortStarts(0, kSendingSlot, kSendingPort, kSecondLoadStart);
    const journey::Place status{QStringLiteral("demo.flo - Rillway"), QStringLiteral("panel0")};
    QString firstBox;
    QString statusAtFirstBox;
    QString ended;
    QString afterTheEnd;
    std::vector<QString> loads;
    journey::Journey journey(installation);
    const int exitStatus = journey.Run([&](Driver& user) {
        journey::ConnectAndOpen(user, chassis.Port(), demo);
        user.chooseMenuEntry({QStringLiteral("Run"), QStringLiteral("3 Frame Loss")});
        user.waitUntil(QStringLiteral("a box of the run"), [] {
            return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr;
        });
        statusAtFirstBox = user.text(status);
        firstBox = user.answerMessageBox(QStringLiteral("OK"));
        ended = user.waitForOneOf(status, {QStringLiteral("Test Completed Successfully."),
                                           QStringLiteral("Test Aborted due to Error!"),
                                           QStringLiteral("Test Aborted at User's Request")});
        // The placeholder ports come once the run has ended; OK keeps the flows.
        afterTheEnd = user.answerMessageBox(QStringLiteral("OK"));
        for (const journey::ShownRow& row : journey::ShownResultRows(user, {kLoadColumn})) {
            if (row.at(journey::kResultNameColumn) == QStringLiteral("F1")) {
                loads.push_back(row.at(kLoadColumn));
            }
        }
        user.chooseMenuEntry({QStringLiteral("File"), QStringLiteral("Exit")});
        user.answerMessageBox(QStringLiteral("No")); // the run's results are not saved
    });
    EXPECT_TRUE(chassis.Lost());
    EXPECT_EQ(firstBox, kLinkDown);
    EXPECT_EQ(statusAtFirstBox, QStringLiteral("Stopping test..."));
    EXPECT_EQ(ended, QStringLiteral("Test Aborted due to Error!"));
    EXPECT_EQ(afterTheEnd, kPortListQuestion);
    EXPECT_EQ(loads, std::vector<QString>{QStringLiteral("50.00000")}) << "the finished load";
    EXPECT_EQ(exitStatus, 0);
}

} // namespace
