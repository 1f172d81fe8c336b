// The results window's run commands and run state: the Run menu, the start button on the sheet
// on show, the run of all tests, the pair records brought up to date, the report and log sheets
// emptied, and the commands while a test runs.
#include "benchgui/results/results_window.h"

#include "bench_fixture.h"

#include "tbx/settings/profile.h"
#include "ui/core/application.h"
#include "ui/core/help.h"
#include "ui/core/printer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace benchgui {
namespace {

using testing::BenchFixture;

class ResultsWindowTest : public BenchFixture {
protected:
    ResultsWindowTest() {
        window.checkTestAllowed = [this] { return allowed; };
        window.runTest = [this] { runs.push_back(data.TestType); };
        data.Pairs = std::make_unique<PairBlock>(1);
        data.PairCount = 1;
        data.Pairs->at(0).TxPort.iPortIndex = 1;
        data.Pairs->at(0).RxPort.iPortIndex = 2;
    }
    ResultsWindow window{data, [] { return PortInfoList{}; }};
    bool allowed = true;
    std::vector<int32_t> runs;
};

TEST_F(ResultsWindowTest, RunMenuAndStartButton) {
    data.LogSheetIndex = 7;
    window.command("mnuPacketLoss");
    EXPECT_EQ(runs, (std::vector<int32_t>{kFrameLoss}));
    EXPECT_EQ(data.ReportRowCount, 1);
    EXPECT_EQ(data.LogRowCount, 1);
    EXPECT_EQ(data.LogSheetIndex, 7);

    window.book().setCurrentSheet(kLatency);
    window.command("StartTest");
    EXPECT_EQ(runs.back(), kLatency);
    window.book().setCurrentSheet(5);
    window.command("StartTest");
    EXPECT_EQ(runs.size(), 2u); // nothing on "Reports"
    window.menus().setEnabled("mnuThroughput", -1, false);
    window.book().setCurrentSheet(kThroughput);
    window.command("StartTest");
    EXPECT_EQ(runs.size(), 2u);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Throughput test is not available.");

    allowed = false;
    window.command("mnuLatency");
    EXPECT_EQ(runs.size(), 2u);
    allowed = true;
    data.ResultsUnsaved = kTrue;
    answers = {kAnswerCancel};
    window.command("mnuLatency");
    EXPECT_EQ(runs.size(), 2u); // the offer to save was cancelled
}

TEST_F(ResultsWindowTest, RunAllSkipsTheRateTestsOfOneToManyAndStopsOnRequest) {
    window.RunAll();
    EXPECT_EQ(runs, (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(data.RunAllActive, kTrue);
    runs.clear();
    data.Topology = kTrue;
    window.runTest = [this] {
        runs.push_back(data.TestType);
        data.StopRequested = kTrue;
    };
    window.RunAll();
    EXPECT_EQ(runs, (std::vector<int32_t>{kFrameLoss}));
}

TEST_F(ResultsWindowTest, PairRecordsTakeThePortTable) {
    data.portRow(1)->iProtocol = 6;
    data.portRow(2)->iSpeedLevel = 2;
    data.portRow(2)->iPortIndex = 2;
    window.RefreshPairRecords();
    EXPECT_EQ(data.Pairs->at(0).TxPort.iProtocol, 6);
    EXPECT_EQ(data.Pairs->at(0).RxPort.iSpeedLevel, 2);
}

TEST_F(ResultsWindowTest, ClearReportAndLogKeepsTheLogHeadingsAndTheSheetOnShow) {
    tbxui::Workbook& book = window.book();
    book.setCurrentSheet(5);
    book.setTextAt(1, 1, "report");
    book.setCurrentSheet(6);
    book.setTextAt(2, 1, "64");
    book.setCurrentSheet(kLatency);
    window.ClearReportAndLog();
    EXPECT_EQ(book.currentSheet(), kLatency);
    book.setCurrentSheet(5);
    EXPECT_EQ(book.textAt(1, 1), "");
    book.setCurrentSheet(6);
    EXPECT_EQ(book.textAt(2, 1), "");
    EXPECT_EQ(book.textAt(1, 1), "PkSize");
}

TEST_F(ResultsWindowTest, GeometryOfTheLastSessionFromItsMinimumSize) {
    namespace profile = tbx::settings::profile;
    struct Case {
        int32_t width, height;
        bool stored;
    };
    for (const Case& c : {Case{10514, 7000, false}, Case{10515, 6720, true}}) {
        profile::writeString("benchkit.ini", "File", "ResultWinWidth", std::to_string(c.width));
        profile::writeString("benchkit.ini", "File", "ResultWinHeight", std::to_string(c.height));
        profile::writeString("benchkit.ini", "File", "ResultWinLeft", "300");
        profile::writeString("benchkit.ini", "File", "ResultWinTop", "200");
        ResultsWindow w{data, [] { return PortInfoList{}; }};
        w.connectedText = [] { return std::string("Connected Rate"); };
        w.testCommandEnabled = [](int32_t t) { return t != kBack2Back; };
        w.load();
        EXPECT_EQ(data.TestRunning, kTrue); // a window loads for a run
        EXPECT_TRUE(w.stopEnabled());
        EXPECT_EQ(w.placement().width, c.stored ? c.width : kResultWidthTwips);
        EXPECT_EQ(w.placement().height, c.stored ? c.height : kResultHeightTwips);
        EXPECT_EQ(w.placement().left == 300, c.stored);
        EXPECT_EQ(w.toolbar().text("TextIPConnections"), "Connected Rate");
        EXPECT_FALSE(w.menus().find("mnuback2back")->enabled);
        EXPECT_TRUE(w.menus().find("mnuLatency")->enabled);
        data.TestRunning = kFalse;
        w.move(15, -30);
        w.unload(tbxui::UnloadMode::Code);
        EXPECT_EQ(read(path("benchkit.ini")).find("ResultWinTop=-30") != std::string::npos, true);
        EXPECT_NE(read(path("benchkit.ini")).find("ResultWinLeft= 15"), std::string::npos);
    }
}

// The Help and set-up entries of the File menu: the printer's page and printer set-up, the chart
// help's contents in the program's folder, and the program's about box.
TEST_F(ResultsWindowTest, SetUpAndHelpEntries) {
    tbxui::MemoryPrintService printer;
    tbxui::MemoryHelp help;
    tbxui::installHelp(&help);
    int32_t abouts = 0;
    window.showAbout = [&abouts] { ++abouts; };
    window.useServices(nullptr, &printer, nullptr);
    window.command("IDD_SHEET_PAGE_SETUP");
    window.command("IDD_SHEET_PRINT_SETUP");
    window.command("IDD_HELP_CHART_WIZARD");
    window.command("IDD_SHEET_ABOUT");
    tbxui::installHelp(nullptr);
    EXPECT_EQ(printer.dialogs, (std::vector<std::string>{"page setup", "printer setup"}));
    EXPECT_TRUE(printer.jobs.empty());
    ASSERT_EQ(help.requests.size(), 1u);
    EXPECT_EQ(help.requests[0].helpFile,
              (std::filesystem::path(tbxui::programDir()) / "vcfiu.HLP").string());
    EXPECT_EQ(help.requests[0].context, 0u) << "its contents";
    EXPECT_EQ(abouts, 1);
    EXPECT_TRUE(shown.empty());
}

// A spreadsheet error is taken in the workbook's words and shown to nobody.
TEST_F(ResultsWindowTest, ShowSSErrorTakesTheTextAndShowsNothing) {
    for (const int32_t error : {tbxui::kWbCannotRead, tbxui::kWbCannotWrite, 12345}) {
        window.ShowSSError(int16_t(error));
        EXPECT_EQ(window.lastSSErrorText(), tbxui::workbookErrorText(error));
    }
    EXPECT_NE(window.lastSSErrorText(), "");
    EXPECT_TRUE(shown.empty());
}

// View Results File: the window is shown for viewing only (no set-up, no runs, no test
// running) while the flag is set, and the flag is clear again once it closed.
TEST_F(ResultsWindowTest, ViewingAResultsFileOffersNoSetUpAndNoRuns) {
    bool viewed = false;
    window.ViewResultsFile([&](tbxui::Form& form) {
        form.show();
        viewed = true;
        EXPECT_EQ(data.ViewResultsOnly, kTrue);
        EXPECT_EQ(data.TestRunning, kFalse);
        EXPECT_FALSE(window.menus().find("IDD_SETUP")->visible);
        EXPECT_FALSE(window.menus().find("mnuRun")->visible);
        EXPECT_FALSE(window.toolbar().isEnabled("StartTest"));
        EXPECT_FALSE(window.toolbar().isEnabled("StopTest"));
        EXPECT_TRUE(window.toolbar().isEnabled("OpenResultFile"));
        EXPECT_TRUE(form.unload(tbxui::UnloadMode::Code));
    });
    EXPECT_TRUE(viewed);
    EXPECT_EQ(data.ViewResultsOnly, kFalse);
    // A test start afterwards loads it in the running state again.
    window.show();
    EXPECT_TRUE(window.menus().find("mnuRun")->visible);
    EXPECT_EQ(data.TestRunning, kTrue);
}

TEST_F(ResultsWindowTest, OnlyStopWhileATestRuns) {
    data.TestRunning = kTrue;
    window.EnableResultControls();
    for (const char* key : {"OpenResultFile", "SaveResultFile", "CopyResult", "PrintResult",
                            "TestSetup", "AllCards", "StartTest", "Chart"}) {
        EXPECT_FALSE(window.toolbar().isEnabled(key)) << key;
    }
    EXPECT_TRUE(window.toolbar().isEnabled("StopTest"));
    EXPECT_FALSE(window.menus().find("mnuRun")->enabled);
    data.TestRunning = kFalse;
    window.EnableResultControls();
    EXPECT_TRUE(window.toolbar().isEnabled("StartTest"));
    EXPECT_FALSE(window.toolbar().isEnabled("StopTest"));
    EXPECT_TRUE(window.menus().find("IDD_SHEET_FILE")->enabled);
}

} // namespace
} // namespace benchgui
