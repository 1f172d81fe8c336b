// A click on a menu's title only opens the menu, as a real mouse gives it: pressed on the title
// and let go a little lower, over the first entry just under it, the menu is open and nothing has
// run; the entry runs only when clicked in the open menu. Every title of the main window's menu
// bar and of the results window's.
#include "program_fixture.h"

#include "journey_steps.h"

#include "benchgui/mainwin/frm_main.h"
#include "benchgui/mainwin/small_forms.h"
#include "benchgui/setup/frm_setup.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

#include <functional>
#include <string>
#include <vector>

namespace benchgui::testing {
namespace {

using Step = std::function<void(const GuiDriver&)>;

constexpr int kConnectionPanel = 1; // of the main window's status bar
constexpr double kTrialSeconds = 1; // each run's, as the short tests set it

// A title of a window's menu bar, the entry a click in its open menu runs, and what the user
// sees of it, answered.
struct TitleRow {
    const char* window;
    const char* title;
    const char* entry;
    Step seen;
};

// The user's steps the rows are made of.
Step dialogClosedBy(const char* window, int button) {
    return [window, button](const GuiDriver& d) {
        d.waitForWindow(window);
        d.click(window, button);
        d.waitWindowGone(window);
    };
}
void sheetCopied(const GuiDriver& d) {
    d.waitUntil("the sheet on the clipboard",
                [] { return !QGuiApplication::clipboard()->text().isEmpty(); });
}

// A test run to its end, the results window on show; a question whether to keep the results
// of the run before is answered No.
void runEnded(const GuiDriver& d) {
    d.waitForWindow(kResultsWindow);
    AwaitRunEnd(d, "No");
}

// The results window's Setup and Run menus are there from a run on; `rerun` is the run its
// Run menu starts.
std::vector<TitleRow> titleRows(const Step& rerun) {
    return {
        {kMainWindow, "mnuFile", "mnuFileOpen", CancelPrompt},
        {kMainWindow, "mnuSetup", "mnuSetupTest", dialogClosedBy(kSetupDialog, IDC_SETUP_COMMAND2)},
        {kMainWindow, "mnuHelp", "mnuHelpAbout", dialogClosedBy("About Benchwise", IDC_ABOUT_OK)},
        {kMainWindow, "mnuRun", "mnuRunThroughput", runEnded},
        {kResultsWindow, "IDD_SHEET_FILE", "IDD_SHEET_PAGE_SETUP", CancelPrompt},
        {kResultsWindow, "IDD_SHEET_EDIT", "IDD_SHEET_EDIT_COPYALL", sheetCopied},
        {kResultsWindow, "IDD_SETUP", "IDD_SETUP_TEST",
         dialogClosedBy(kSetupDialog, IDC_SETUP_COMMAND2)},
        {kResultsWindow, "IDD_SHEET_HELP", "IDD_SHEET_ABOUT",
         dialogClosedBy("About Benchwise", IDC_ABOUT_OK)},
        {kResultsWindow, "mnuRun", "mnuThroughput", rerun},
        // Connect, the first entry, is greyed while connected.
        {kMainWindow, "mnuActions", "mnuDisconnect",
         [](const GuiDriver& d) {
             d.waitUntil("the question", [] { return GuiDriver::messageOnShow(); });
             d.answerMessage("No"); // the configuration not saved
             d.waitUntil("the chassis let go",
                         [] { return PanelText(kMainWindow, kConnectionPanel) != "Connected"; });
         }},
    };
}

// GUI thread: the titles of the windows on show but menus.
std::string windowsBesideMenus() {
    std::string list;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && qobject_cast<QMenu*>(w) == nullptr) {
            list += "[" + w->windowTitle().toStdString() + "] ";
        }
    }
    return list;
}

class MenuTitleTest : public BenchkitProgramTest {};

TEST_F(MenuTitleTest, AClickALittleLowOnATitleOnlyOpensItsMenu) {
    std::vector<std::string> faults;
    const int status = runProgram([&](GuiDriver& d) {
        AddAndConnect(d, emulatorPort());
        PickFirstPair(d);
        SetShortTests(d, {kThroughput});
        const char* shown = kMainWindow;
        // The results of the first run are not kept; the next one runs its trial.
        const Step rerun = [this](const GuiDriver& user) {
            user.waitUntil("the question", [] { return GuiDriver::messageOnShow(); });
            const double asked = virtualSeconds();
            user.answerMessage("No");
            user.waitUntil("a trial run", [this, asked] {
                return virtualSeconds() - asked >= kTrialSeconds && RunEnded();
            });
        };
        for (const TitleRow& row : titleRows(rerun)) {
            // The run of the main window's Run menu brings the results window; its File > Exit
            // the main window again.
            if (row.window != shown && row.window == kMainWindow) {
                LeaveResults(d);
            }
            shown = row.window;
            const std::string before = d.ask(windowsBesideMenus);
            d.clickMenuTitleLow(row.window, row.title);
            const QString open = d.openMenu();
            const std::string after = d.ask(windowsBesideMenus);
            if (open != row.title || after != before) {
                faults.push_back(std::string(row.title) + ": the menu open is \"" +
                                 open.toStdString() + "\", windows " + after);
                throw std::runtime_error("a title click did more than open its menu");
            }
            d.clickOpenMenuEntry(row.entry);
            row.seen(d);
        }
        leaveProgram(d);
    });
    EXPECT_EQ(faults, std::vector<std::string>{});
    EXPECT_EQ(status, 0);
}

} // namespace
} // namespace benchgui::testing
