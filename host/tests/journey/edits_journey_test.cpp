// Edits a user makes and what the program does with them at once, through the windows: a load
// typed on the Test Setup page counts as a change of the profile before the edit is left, so
// leaving the program right after typing asks whether to save it and Yes saves the typed load;
// File > New on a changed profile opened without a chassis, cancelled at the save question,
// leaves the profile, its ports and its change as they were (and saved so, it opens again as it
// was); and the Traffic page's frame-size area follows the Test Setup page's frame-size mode as
// soon as the user is back on it, the flow still the one chosen; the pointer over the Groups
// page's group list brings the hint for its options into the status bar.
#include "journey.h"
#include "journey_chassis.h"
#include "journey_flows.h"
#include "journey_steps.h"
#include "journey_test_setup.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QStringList>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <vector>

namespace {

namespace fs = std::filesystem;
using journey::Driver;
using journey::kMinLoad;
using journey::kStepLoad;
using journey::Place;
using journey::ShownFlowRows;

const QString kSaveQuestion = QStringLiteral("Save changes to demo.flo?");
const QString kTestSetupTab = QStringLiteral("Test Setup");
// The demo profile's flows.
const QStringList kDemoFlows = {QStringLiteral("F1"), QStringLiteral("F2")};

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

// ---- The Traffic page's frame-size area follows the Test Setup page

// The Test Setup page's frame-size controls.
const Place kIterateSizes{{}, QStringLiteral("ctl5277")}; // the frame sizes group's check
const QString kSteppedSizes = QStringLiteral("Frame size automation ");
const QString kListedSizes = QStringLiteral("Custom (all flows, with CRC)");
const QString kTabledSizes = QStringLiteral("Custom frame sizes (per flow)");
// The Traffic page's frame-size area: the frame length edit, the automation note, the
// sequence list.
const QString kFrameLength = QStringLiteral("ctl6424");
const QString kAutomationNote = QStringLiteral("ctl6426");
const QString kSequenceList = QStringLiteral("ctl6428");

// Which of the area's controls show, in the order length, note, sequence list ("-" for a
// hidden one), and the note's text when it shows.
QString ShownArea(Driver& user) {
    QString shown;
    user.waitUntil("the Traffic page's frame-size area", [&shown] {
        QStringList parts;
        for (const QString& name : {kFrameLength, kAutomationNote, kSequenceList}) {
            QWidget* found = nullptr;
            for (QWidget* widget : QApplication::allWidgets()) {
                if (widget->objectName() == name && widget->window()->isVisible()) {
                    found = widget;
                }
            }
            if (found == nullptr) {
                return false;
            }
            parts << (found->isVisible() ? name : QStringLiteral("-"));
        }
        shown = parts.join(' ');
        return true;
    });
    if (shown.contains(kAutomationNote)) {
        shown += " " + user.text({{}, kAutomationNote}).replace('\n', ' ');
    }
    return shown;
}

// The Test Setup page's frame-size choice a user makes, and the area the Traffic page shows for
// it.
struct SizeChoice {
    bool iterate;
    QString mode; // the radio clicked when iterating
    QString area;
};

TEST_F(EditsJourney, TheTrafficPagesFrameSizeAreaFollowsTheTestSetupPagesMode) {
    const fs::path demo = DemoProfile();
    const QString length = kFrameLength + " - -";
    const QString note = "- " + kAutomationNote + " - ";
    const QString sequence = "- - " + kSequenceList;
    const std::vector<SizeChoice> choices = {
        {true, kSteppedSizes, note + "Step See Test Setup tab"},
        {true, kListedSizes, note + "Custom See Test Setup tab"},
        {true, kTabledSizes, sequence},
        {true, kSteppedSizes, note + "Step See Test Setup tab"},
        {false, {}, length},
    };
    journey::Journey journey(installation_);
    QString first;
    std::vector<QString> shown;
    const int status = journey.Run([&](Driver& user) {
        Open(user, demo);
        user.tabTo(QStringLiteral("Traffic"));
        first = ShownArea(user);
        for (const SizeChoice& choice : choices) {
            user.tabTo(kTestSetupTab);
            user.setChecked(kIterateSizes, choice.iterate);
            if (choice.iterate) {
                user.setChecked({{}, choice.mode}, true);
            }
            // Back on the flows page, the flow and its Traffic page as they were left.
            user.tabTo(QStringLiteral("Rillways"));
            shown.push_back(ShownArea(user));
        }
        user.chooseMenuEntry({QStringLiteral("File"), QStringLiteral("Exit")});
        user.answerMessageBox(QStringLiteral("No"));
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(first.toStdString(), length.toStdString());
    ASSERT_EQ(shown.size(), choices.size());
    for (size_t i = 0; i < choices.size(); ++i) {
        EXPECT_EQ(shown[i].toStdString(), choices[i].area.toStdString()) << i;
    }
}

// ---- The group list's hint

TEST_F(EditsJourney, ThePointerOverTheGroupListShowsTheHintForItsOptions) {
    const fs::path demo = DemoProfile();
    const QString hint = QStringLiteral("Right double-click for more Group options");
    const Place groupList{{}, QStringLiteral("ctl202")};
    journey::Journey journey(installation_);
    QString beforeHover;
    const int status = journey.Run([&](Driver& user) {
        Open(user, demo);
        user.tabTo(QStringLiteral("Groups"));
        beforeHover = user.text(journey::kStatusMessage);
        user.hover(groupList);
        user.waitForText(journey::kStatusMessage, hint);
        user.chooseMenuEntry({QStringLiteral("File"), QStringLiteral("Exit")});
    });
    EXPECT_EQ(status, 0);
    EXPECT_NE(beforeHover.toStdString(), hint.toStdString());
}

} // namespace
