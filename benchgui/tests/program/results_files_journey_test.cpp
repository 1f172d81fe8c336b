// The results window's files as a user meets them: the results saved in every type Save As
// offers, each typed after its type was picked, and each opened again through Open's list of
// types, where it shows in its folder; a run after a one-sheet file lays out its six sheets.
#include "program_fixture.h"

#include "journey_steps.h"

#include "benchgui/mainwin/frm_main.h"
#include "benchgui/results/results_window.h"

#include "ui/qt/workbook_view.h"

#include <QTabBar>

#include <filesystem>
#include <string>
#include <vector>

namespace benchgui::testing {
namespace {

namespace fs = std::filesystem;

struct SavedType {
    const char* file;
    int saveEntry; // in the save dialog's list of types
    int openEntry; // in Open's
    int sheets;    // what the file brings back
};

// Save As: "Workbook" (0), "Tab text, values" (1), "Tab text, as shown" (2), "HTML page" (3),
// "HTML table" (4). Open: "Workbook" (0), the spreadsheet types, "Tabbed Text" (3), "Tabbed Text
// Values Only" (4), "HTML" (5), "HTML Data Only" (6). A text file, one sheet, is opened last.
constexpr SavedType kTypes[] = {
    {"book.tbw", 0, 0, 6},   {"page.htm", 3, 5, 6},  {"table.htm", 4, 6, 6},
    {"values.txt", 1, 4, 1}, {"shown.txt", 2, 3, 1},
};

struct Opened {
    std::string caption;
    std::string message;
    int sheets = 0;
    std::string throughputRow;
};

// GUI thread: what the results window shows of its workbook.
Opened ShownWorkbook() {
    Opened o;
    o.caption = GuiDriver::window(kResultsWindow)->windowTitle().toStdString();
    QTabBar* tabs = ResultsBook()->sheetTabs();
    o.sheets = tabs->count();
    return o;
}

TEST_F(BenchkitProgramTest, EverySavedTypeOpensAgainAndARunLaysOutItsSheets) {
    const fs::path out = dir_ / "out";
    std::string shownRow;
    std::vector<Opened> opened;
    int sheetsAfterRun = 0;
    std::string rowAfterRun;
    const int status = runProgram([&](GuiDriver& d) {
        AddAndConnect(d, emulatorPort());
        PickFirstPair(d);
        SetShortTests(d, {kThroughput});
        d.click(kMainWindow, IDC_MAIN_COMMANDTHROUGHPUT);
        d.waitForWindow(kResultsWindow);
        d.waitUntil("the results", [] { return RunEnded() && !ShownRow(kSheetRow).empty(); });
        shownRow = d.ask([] { return ShownRow(kSheetRow); });

        for (const SavedType& type : kTypes) {
            const fs::path file = out / type.file;
            d.chooseMenu(kResultsWindow, "IDD_SHEET_SAVEAS");
            d.chooseTypeAndType(type.saveEntry, QString::fromStdString(file.string()));
            d.waitUntil("the saved " + file.string(), [file] { return fs::exists(file); });
        }
        for (const SavedType& type : kTypes) {
            d.chooseMenu(kResultsWindow, "IDD_SHEET_OPEN");
            // The type, then the folder, typed and entered; the file shows in the list.
            d.chooseTypeAndType(type.openEntry, QString::fromStdString(out.string()));
            d.openListedFile(type.file);
            const fs::path file = out / type.file;
            d.waitUntil("the opened " + file.string() + " or a message", [file] {
                return GuiDriver::messageOnShow() ||
                       GuiDriver::window(kResultsWindow)->windowTitle().endsWith(file.c_str());
            });
            Opened o = d.ask(ShownWorkbook);
            if (d.ask([] { return GuiDriver::messageOnShow(); })) {
                o.message = d.messageText().toStdString();
                d.answerMessage("OK");
            }
            d.post([] { ResultsBook()->sheetTabs()->setCurrentIndex(kThroughput - 1); });
            o.throughputRow = d.ask([] { return ShownRow(kSheetRow); });
            opened.push_back(o);
        }

        // The last file opened holds one sheet; the next run lays out all six again.
        d.chooseMenu(kResultsWindow, "mnuThroughput");
        d.waitUntil("the run's results", [] {
            return RunEnded() && ResultsBook()->sheetTabs()->count() == kResultSheets &&
                   !ShownRow(kSheetRow).empty();
        });
        sheetsAfterRun = d.ask([] { return ResultsBook()->sheetTabs()->count(); });
        rowAfterRun = d.ask([] { return ShownRow(kSheetRow); });
        LeaveResults(d);
        leaveProgram(d);
    });
    EXPECT_EQ(status, 0);
    ASSERT_TRUE(shownRow.starts_with("64 | ")) << shownRow;
    ASSERT_EQ(opened.size(), std::size(kTypes));
    for (size_t i = 0; i < opened.size(); ++i) {
        const SavedType& type = kTypes[i];
        SCOPED_TRACE(type.file);
        EXPECT_EQ(opened[i].message, "");
        EXPECT_EQ(opened[i].caption, std::string(kResultsWindow) + (out / type.file).string());
        EXPECT_EQ(opened[i].sheets, type.sheets);
        if (type.sheets == kResultSheets) {
            EXPECT_EQ(opened[i].throughputRow, shownRow);
        }
    }
    EXPECT_EQ(sheetsAfterRun, kResultSheets);
    EXPECT_TRUE(rowAfterRun.starts_with("64 | ")) << rowAfterRun;
}

} // namespace
} // namespace benchgui::testing
