// Edits a user makes and what the program does with them at once, through the windows: a load
// typed on the Test Setup page counts as a change of the profile before the edit is left, so
// leaving the program right after typing asks whether to save it and Yes saves the typed load;
// File > New on a changed profile opened without a chassis, cancelled at the save question,
// leaves the profile, its ports and its change as they were (and saved so, it opens again as it
// was).
#include "journey.h"
#include "journey_chassis.h"
#include "journey_flows.h"
#include "journey_steps.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QStringList>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;
using journey::Driver;
using journey::Place;

const QString kSaveQuestion = QStringLiteral("Save changes to demo.flo?");
const QString kTestSetupTab = QStringLiteral("Test Setup");
// The demo profile's flows.
const QStringList kDemoFlows = {QStringLiteral("F1"), QStringLiteral("F2")};
// The Test Setup page's load edits.
const Place kMinLoad{{}, QStringLiteral("ctl5271")};
const Place kStepLoad{{}, QStringLiteral("ctl5272")};
const Place kMaxLoad{{}, QStringLiteral("ctl5273")};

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

class EditsJourney : public ::testing::Test {
protected:
    // The demo profile the main job makes.
    fs::path DemoProfile() {
        fs::path profile = installation_.FilesDir() / "demo.flo";
        EXPECT_TRUE(journey::WriteDemoProfile(profile));
        return profile;
    }

    // Opens the profile and waits until the flows page lists its flows.
    static void Open(Driver& user, const fs::path& profile) {
        journey::OpenProfile(user, profile);
        user.tabTo(QStringLiteral("Rillways"));
        user.waitUntil("the flows page to list the demo's flows",
                       [] { return ShownFlowRows() == kDemoFlows; });
    }

    journey::Installation installation_;
    journey::EmulatedChassis chassis_;
};

// ---- A load typed and the program left at once

// Which load edit the user types into, and the value typed.
struct TypedLoad {
    const char* name;
    Place edit;
    QString typed;
};

class TypeALoadAndExit : public EditsJourney, public ::testing::WithParamInterface<TypedLoad> {};

TEST_P(TypeALoadAndExit, TheProgramAsksToSaveAndYesKeepsTheTypedLoad) {
    const fs::path demo = DemoProfile();
    journey::Journey journey(installation_);
    QString question;
    const int status = journey.Run([&](Driver& user) {
        journey::AddChassisConnection(user, chassis_.Port());
        journey::Connect(user);
        Open(user, demo);
        user.tabTo(kTestSetupTab);
        // Typed, the edit still holding the focus, and the program left from the menu.
        user.typeInto(GetParam().edit, GetParam().typed);
        user.chooseMenuEntry({QStringLiteral("File"), QStringLiteral("Exit")});
        question = user.answerMessageBox(QStringLiteral("Yes"));
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(question.toStdString(), kSaveQuestion.toStdString());

    QString reopened;
    const int nextDay = journey.Run([&](Driver& user) {
        Open(user, demo);
        user.tabTo(kTestSetupTab);
        reopened = user.text(GetParam().edit);
        // Only looked at, the profile ends with the program without a question.
        user.chooseMenuEntry({QStringLiteral("File"), QStringLiteral("Exit")});
    });
    EXPECT_EQ(nextDay, 0);
    EXPECT_EQ(reopened.toStdString(), GetParam().typed.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Journeys, TypeALoadAndExit,
                         ::testing::Values(TypedLoad{"MinLoad", kMinLoad, QStringLiteral("20")},
                                           TypedLoad{"StepLoad", kStepLoad, QStringLiteral("5")}),
                         [](const auto& shown) { return std::string(shown.param.name); });

// ---- File > New cancelled without a chassis

// Every row of the Cards grid, its cells joined, read after the page was shown afresh.
QStringList CardsRows(Driver& user) {
    user.tabTo(kTestSetupTab);
    user.tabTo(QStringLiteral("Cards"));
    QStringList rows;
    const int columns = user.columnCount(journey::kCardsGrid);
    for (int r = 1; r <= user.rowCount(journey::kCardsGrid); ++r) {
        QStringList cells;
        for (int c = 0; c < columns; ++c) {
            cells << user.cellText(journey::kCardsGrid, r, c);
        }
        rows << cells.join(QStringLiteral(" | "));
    }
    return rows;
}

// The demo opened without a chassis takes its ports from the profile; a typed load changes it,
// and File > New, cancelled at the save question, keeps it all: the ports the Cards page shows,
// the typed load and the change, which leaving the program still asks to save. Saved so, the
// profile opens the next day with its ports and flows as they were.
TEST_F(EditsJourney, FileNewCancelledOfflineLeavesTheProfileItsPortsAndItsChange) {
    const fs::path demo = DemoProfile();
    journey::Journey journey(installation_);
    QStringList before;
    QString question;
    QStringList afterCancel;
    QString shownLoad;
    QString atExit;
    const int status = journey.Run([&](Driver& user) {
        Open(user, demo);
        before = CardsRows(user);
        user.tabTo(kTestSetupTab);
        user.typeInto(kMinLoad, QStringLiteral("20"));
        user.chooseMenuEntry({QStringLiteral("File"), QStringLiteral("New")});
        question = user.answerMessageBox(QStringLiteral("Cancel"));
        user.waitForCommandEnd(QStringLiteral("File > New"));
        afterCancel = CardsRows(user);
        user.tabTo(kTestSetupTab);
        shownLoad = user.text(kMinLoad);
        user.chooseMenuEntry({QStringLiteral("File"), QStringLiteral("Exit")});
        atExit = user.answerMessageBox(QStringLiteral("Yes"));
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(question.toStdString(), kSaveQuestion.toStdString());
    EXPECT_FALSE(before.isEmpty());
    EXPECT_EQ(afterCancel.join('\n').toStdString(), before.join('\n').toStdString());
    EXPECT_EQ(shownLoad.toStdString(), "20");
    EXPECT_EQ(atExit.toStdString(), kSaveQuestion.toStdString());

    QStringList reopened;
    QString reopenedLoad;
    const int nextDay = journey.Run([&](Driver& user) {
        Open(user, demo);
        reopened = CardsRows(user);
        user.tabTo(kTestSetupTab);
        reopenedLoad = user.text(kMinLoad);
        user.chooseMenuEntry({QStringLiteral("File"), QStringLiteral("Exit")});
    });
    EXPECT_EQ(nextDay, 0);
    EXPECT_EQ(reopened.join('\n').toStdString(), before.join('\n').toStdString());
    EXPECT_EQ(reopenedLoad.toStdString(), "20");
}

} // namespace
