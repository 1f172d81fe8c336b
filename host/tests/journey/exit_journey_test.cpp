// Leaving a profile, as a user meets it: the program asks once whether to save the changes of
// the open profile, whichever way the user leaves it (File > Exit, the main window's close
// button, File > New, File > Open), and a profile the user did not touch is left without a
// question, also when it was opened with a chassis connected.
#include "journey.h"
#include "journey_chassis.h"
#include "journey_flows.h"
#include "journey_steps.h"
#include "test_paths.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QStringList>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using journey::Driver;

const QString kFlowsTab = QStringLiteral("Rillways");

// The rows of the shown flows list; none when the flows page is not shown.
std::optional<QStringList> ShownFlowRows() {
    for (QWidget* widget : QApplication::allWidgets()) {
        if (!widget->isVisible() || widget->objectName() != journey::kFlowList.control) {
            continue;
        }
        auto* list = qobject_cast<QAbstractItemView*>(widget);
        if (list == nullptr) {
            list = widget->findChild<QAbstractItemView*>();
        }
        QStringList rows;
        for (int r = 0; list != nullptr && r < list->model()->rowCount(); ++r) {
            rows << list->model()->index(r, 0).data().toString();
        }
        return rows;
    }
    return std::nullopt;
}

// Clicks the flows page's tab of the shown set-up sheet.
void ClickFlowsTab() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        for (QTabBar* bar :
             window->isVisible() ? window->findChildren<QTabBar*>() : QList<QTabBar*>{}) {
            for (int i = 0; bar->isVisible() && i < bar->count(); ++i) {
                if (bar->tabText(i) == kFlowsTab) {
                    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
                    return;
                }
            }
        }
    }
}

// Waits until the flows page lists these flows, the sign that a profile is open: the page's
// tab is clicked whenever another page is shown (an opened profile shows its first page).
void ShowsFlows(Driver& user, const QStringList& flows) {
    user.waitUntil("the flows page to list " + flows.join(", "), [flows] {
        const std::optional<QStringList> shown = ShownFlowRows();
        if (!shown) {
            ClickFlowsTab();
        }
        return shown == flows;
    });
}

class ExitJourney : public ::testing::Test {
protected:
    // The demo profile (flows F1 and F2 in group G1 on slot 0 ports 2 and 3 of the flow-test
    // chassis), written by the program that makes it for the main job.
    fs::path DemoProfile() {
        fs::path profile = installation_.FilesDir() / "demo.flo";
        const std::string command = std::string(DEMO_PROFILE_PROGRAM) + " " +
                                    journey::EmulatedChassis::ChassisPath("flowtest.chassis") +
                                    " " + JOURNEY_LIBRARY_DIR + "/Wickmere.so " +
                                    JOURNEY_PROGRAM_DIR + "/Rillway.mdb " + profile.string() +
                                    " > /dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return profile;
    }

    journey::Installation installation_;
    journey::EmulatedChassis chassis_;
};

TEST_F(ExitJourney, AProfileOpenedWhileConnectedIsLeftWithoutAQuestion) {
    const fs::path demo = DemoProfile();
    journey::Journey journey(installation_);
    std::vector<QString> fileMenu;
    const int status = journey.Run([&](Driver& user) {
        journey::AddChassisConnection(user, chassis_.Port());
        journey::Connect(user);
        journey::OpenProfile(user, demo);
        ShowsFlows(user, {"F1", "F2"});
        fileMenu = user.menuEntries("File");
        user.chooseMenuEntry({"File", "Exit"});
    });
    EXPECT_EQ(status, 0);
    EXPECT_NE(std::ranges::find(fileMenu, "Save (greyed)"), fileMenu.end());
}

} // namespace
