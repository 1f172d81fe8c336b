// Leaving a profile, as a user meets it with a chassis connected: whichever way the user leaves
// a changed profile (File > Exit, the main window's close button, File > New, File > Open) the
// program asks once whether to save it, and Cancel, No and Yes do what they say; a profile the
// user only looked at is left without a question, however it was opened; and the flows page's
// rename edit takes its text when the user leaves it and drops it on Escape.
#include "journey.h"
#include "journey_chassis.h"
#include "journey_flows.h"
#include "journey_steps.h"
#include "journey_test_setup.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QStringList>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using journey::Driver;
using journey::kMaxLoad;
using journey::kMinLoad;
using journey::ShownFlowRows;

const QString kFlowsTab = QStringLiteral("Rillways");
const QString kSaveQuestion = QStringLiteral("Save changes to demo.flo?");
// The demo profile's flows.
const QStringList kDemoFlows = {QStringLiteral("F1"), QStringLiteral("F2")};
// The smallest load a user types over the demo's.
const QString kEditedMinLoad = QStringLiteral("20");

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
    user.waitUntil("the flows page to list \"" + flows.join("\", \"") + "\"", [flows] {
        const std::optional<QStringList> shown = ShownFlowRows();
        if (!shown) {
            ClickFlowsTab();
        }
        return shown == flows;
    });
}

std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ExitJourney : public ::testing::Test {
protected:
    // The demo profile the main job makes.
    fs::path DemoProfile() {
        fs::path profile = installation_.FilesDir() / "demo.flo";
        EXPECT_TRUE(journey::WriteDemoProfile(profile));
        return profile;
    }

    void ConnectAndOpen(Driver& user, const fs::path& profile) {
        journey::AddChassisConnection(user, chassis_.Port());
        journey::Connect(user);
        journey::OpenProfile(user, profile);
        ShowsFlows(user, kDemoFlows);
    }

    // A user's edit of the open profile: a smallest load of 20 % typed on the Test Setup page,
    // which the page takes as the edit is left (the user clicks into the largest load).
    static void EditMinLoad(Driver& user) {
        user.tabTo(QStringLiteral("Test Setup"));
        user.typeInto(kMinLoad, kEditedMinLoad);
        user.click(kMaxLoad);
    }

    static QString ShownMinLoad(Driver& user) {
        user.tabTo(QStringLiteral("Test Setup"));
        return user.text(kMinLoad);
    }

    journey::Installation installation_;
    journey::EmulatedChassis chassis_;
};

// ---- Leaving the program with a changed profile

// How the user leaves the program, the answer to the save question and what it leaves.
struct LeaveCase {
    const char* name;
    std::function<void(Driver&)> leave;
    QString answer;
    bool saved;
    friend void PrintTo(const LeaveCase& shown, std::ostream* out) { *out << shown.name; }
};

void FileExit(Driver& user) { user.chooseMenuEntry({"File", "Exit"}); }
void CloseButton(Driver& user) { user.closeWindow(); }

class LeaveTheProgram : public ExitJourney, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveTheProgram, AsksOnceAndEndsWithStatusZeroSavingOnlyOnYes) {
    const fs::path demo = DemoProfile();
    const std::string before = Contents(demo);
    journey::Journey journey(installation_);
    QString question;
    const int status = journey.Run([&](Driver& user) {
        ConnectAndOpen(user, demo);
        EditMinLoad(user);
        GetParam().leave(user);
        // One question: the program ends once it is answered (a second one would keep it).
        question = user.answerMessageBox(GetParam().answer);
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(question, kSaveQuestion);
    EXPECT_EQ(Contents(demo) != before, GetParam().saved);
    if (!GetParam().saved) {
        return;
    }
    QString reopened;
    const int nextDay = journey.Run([&](Driver& user) {
        journey::OpenProfile(user, demo);
        ShowsFlows(user, kDemoFlows);
        reopened = ShownMinLoad(user);
        FileExit(user);
    });
    EXPECT_EQ(nextDay, 0);
    EXPECT_EQ(reopened, kEditedMinLoad);
}

INSTANTIATE_TEST_SUITE_P(Journeys, LeaveTheProgram,
                         ::testing::Values(LeaveCase{"FileExitNo", FileExit, "No", false},
                                           LeaveCase{"FileExitYes", FileExit, "Yes", true},
                                           LeaveCase{"CloseButtonNo", CloseButton, "No", false},
                                           LeaveCase{"CloseButtonYes", CloseButton, "Yes", true}),
                         [](const auto& shown) { return std::string(shown.param.name); });

TEST_F(ExitJourney, CancelOfTheSaveQuestionKeepsTheProgramAndTheChange) {
    const fs::path demo = DemoProfile();
    journey::Journey journey(installation_);
    QString question;
    std::optional<QString> afterCancel;
    QString kept;
    const int status = journey.Run([&](Driver& user) {
        ConnectAndOpen(user, demo);
        EditMinLoad(user);
        FileExit(user);
        question = user.answerMessageBox("Cancel");
        ShowsFlows(user, kDemoFlows);
        afterCancel = user.messageBoxText();
        kept = ShownMinLoad(user);
        FileExit(user);
        user.answerMessageBox("No");
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(question, kSaveQuestion);
    EXPECT_FALSE(afterCancel.has_value()) << afterCancel->toStdString();
    EXPECT_EQ(kept, kEditedMinLoad);
}

// ---- Replacing a changed profile

// A file command that replaces the open profile, the answer to its save question, and the
// flows the flows page lists afterwards.
struct ReplaceCase {
    const char* name;
    std::function<void(Driver&, const fs::path& other)> replace;
    QString answer;
    QStringList flows;
    QString minLoad; // the smallest load shown afterwards: the edit kept, or not
    friend void PrintTo(const ReplaceCase& shown, std::ostream* out) { *out << shown.name; }
};

class ReplaceTheProfile : public ExitJourney, public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(ReplaceTheProfile, AsksOnceAndLeavesTheNextProfileUnchanged) {
    const fs::path demo = DemoProfile();
    const fs::path other = installation_.FilesDir() / "other.flo";
    fs::copy_file(demo, other);
    journey::Journey journey(installation_);
    QString question;
    std::optional<QString> second;
    QString minLoad;
    const int status = journey.Run([&](Driver& user) {
        ConnectAndOpen(user, demo);
        const QString demoMinLoad = ShownMinLoad(user);
        EditMinLoad(user);
        GetParam().replace(user, other);
        question = user.answerMessageBox(GetParam().answer);
        ShowsFlows(user, GetParam().flows);
        second = user.messageBoxText();
        minLoad = ShownMinLoad(user);
        EXPECT_NE(demoMinLoad, kEditedMinLoad);
        // The profile that replaced the changed one is left without a question; the one kept
        // asks again.
        FileExit(user);
        if (GetParam().answer == "Cancel") {
            user.answerMessageBox("No");
        }
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(question, kSaveQuestion);
    EXPECT_FALSE(second.has_value()) << second->toStdString();
    if (GetParam().minLoad.isEmpty()) {
        EXPECT_NE(minLoad, kEditedMinLoad);
    } else {
        EXPECT_EQ(minLoad, GetParam().minLoad);
    }
}

INSTANTIATE_TEST_SUITE_P(Journeys, ReplaceTheProfile,
                         ::testing::Values(ReplaceCase{"FileNewNo",
                                                       [](Driver& user, const fs::path&) {
                                                           user.chooseMenuEntry({"File", "New"});
                                                       },
                                                       "No",
                                                       {},
                                                       {}},
                                           ReplaceCase{"FileNewCancel",
                                                       [](Driver& user, const fs::path&) {
                                                           user.chooseMenuEntry({"File", "New"});
                                                       },
                                                       "Cancel", kDemoFlows, kEditedMinLoad},
                                           ReplaceCase{"FileOpenNo",
                                                       [](Driver& user, const fs::path& other) {
                                                           journey::OpenProfile(user, other);
                                                       },
                                                       "No",
                                                       kDemoFlows,
                                                       {}}),
                         [](const auto& shown) { return std::string(shown.param.name); });

// ---- A profile the user only looks at

// Every tab of the set-up sheet, and of the flow sheet of each of the flows page's flows (the
// second flow chosen with the first one's pages made, which then load it).
void LookAtEveryPage(Driver& user) {
    for (const QString& tab : user.tabCaptions()) {
        user.tabTo(tab);
    }
    for (int flow = 0; flow < int(kDemoFlows.size()); ++flow) {
        ShowsFlows(user, kDemoFlows);
        user.clickCell(journey::kFlowList, flow, 0);
        for (const char* page : {"Traffic", "Ethernet II", "IP", "UDP"}) {
            user.tabTo(QString::fromLatin1(page));
        }
    }
}

struct LookCase {
    const char* name;
    bool connectFirst;
    friend void PrintTo(const LookCase& shown, std::ostream* out) { *out << shown.name; }
};

class LookAtTheProfile : public ExitJourney, public ::testing::WithParamInterface<LookCase> {};

TEST_P(LookAtTheProfile, LeavesItUnmodified) {
    const fs::path demo = DemoProfile();
    const std::string before = Contents(demo);
    journey::Journey journey(installation_);
    std::vector<QString> fileMenu;
    const int status = journey.Run([&](Driver& user) {
        journey::AddChassisConnection(user, chassis_.Port());
        if (GetParam().connectFirst) {
            journey::Connect(user);
        }
        journey::OpenProfile(user, demo);
        ShowsFlows(user, kDemoFlows);
        if (!GetParam().connectFirst) {
            journey::Connect(user);
        }
        LookAtEveryPage(user);
        fileMenu = user.menuEntries("File");
        // Ends without a question: a question would keep the program.
        FileExit(user);
    });
    EXPECT_EQ(status, 0);
    EXPECT_NE(std::ranges::find(fileMenu, "Save (greyed)"), fileMenu.end());
    EXPECT_EQ(Contents(demo), before);
}

INSTANTIATE_TEST_SUITE_P(Journeys, LookAtTheProfile,
                         ::testing::Values(LookCase{"ConnectedThenOpened", true},
                                           LookCase{"OpenedThenConnected", false}),
                         [](const auto& shown) { return std::string(shown.param.name); });

// ---- The flows page's rename edit

struct RenameCase {
    const char* name;
    std::function<void(Driver&)> end;
    QStringList flows;
    friend void PrintTo(const RenameCase& shown, std::ostream* out) { *out << shown.name; }
};

class RenameAFlow : public ExitJourney, public ::testing::WithParamInterface<RenameCase> {};

TEST_P(RenameAFlow, TheEditTakesItsTextWhenLeftAndDropsItOnEscape) {
    journey::Journey journey(installation_);
    const int status = journey.Run([&](Driver& user) {
        journey::AddChassisConnection(user, chassis_.Port());
        journey::Connect(user);
        user.tabTo(kFlowsTab);
        user.click({{}, QStringLiteral("Add")});
        user.typeInto(journey::kFlowRename, QStringLiteral("Alpha"));
        GetParam().end(user);
        ShowsFlows(user, GetParam().flows);
        FileExit(user);
        user.answerMessageBox("No");
    });
    EXPECT_EQ(status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Journeys, RenameAFlow,
    ::testing::Values(
        RenameCase{"ClickElsewhere",
                   [](Driver& user) { user.clickCell(journey::kFlowList, 0, 0); },
                   {QStringLiteral("Alpha")}},
        RenameCase{"Enter",
                   [](Driver& user) { user.key(journey::kFlowRename, Qt::Key_Return); },
                   {QStringLiteral("Alpha")}},
        RenameCase{"Escape",
                   [](Driver& user) { user.key(journey::kFlowRename, Qt::Key_Escape); },
                   {QStringLiteral("Flow 1")}}),
    [](const auto& shown) { return std::string(shown.param.name); });

} // namespace
