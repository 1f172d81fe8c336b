// Leaving the program with a changed configuration: Exit asks whether to save it; Cancel keeps
// the program as it was, No ends it (status 0) without saving, and the main window does not
// stay behind half unloaded.
#include "program_fixture.h"

#include "benchgui/mainwin/frm_main.h"

#include <QWidget>

#include <filesystem>
#include <string>

namespace benchgui::testing {
namespace {

TEST_F(BenchkitProgramTest, ExitAsksToSaveAChangedConfigurationAndNoEndsTheProgram) {
    std::string question;
    bool stayedAfterCancel = false;
    const int status = runProgram([&](GuiDriver& d) {
        d.waitForWindow(kMainWindow);
        d.typeInto(kMainWindow, IDC_MAIN_TEXTVENDOR, "Another vendor"); // a change
        d.chooseMenu(kMainWindow, "mnuFileExit");
        question = d.messageText().toStdString();
        d.answerMessage("Cancel");
        d.waitUntil("the question to go", [] { return !GuiDriver::messageOnShow(); });
        stayedAfterCancel = d.ask([] { return GuiDriver::window(kMainWindow) != nullptr; });
        d.chooseMenu(kMainWindow, "mnuFileExit");
        d.answerMessage("No");
        waitForEnd(d);
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(question, "Untitled has changed, Do you want to save it?");
    EXPECT_TRUE(stayedAfterCancel);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "system" / "Untitled"));
}

} // namespace
} // namespace benchgui::testing
