// The results workbook's document commands: column letters, print areas, Save As with the
// report and log sheets cut to their rows in use, and the chart's selection check.
#include "benchgui/results/workbook_commands.h"

#include "bench_fixture.h"
#include "benchgui/results/progress_log.h"
#include "benchgui/results/results_window.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace benchgui {
namespace {

// The index counts from 1: the open test below finds this type at position 0 of the parsed filter
// while the request preselects 1.
constexpr int32_t kWorkbookEntry = 1; // the save dialog's first entry, "Workbook (*.tbw)"

using testing::BenchFixture;

// The letters count in twenty-sixes without a zero digit: 27 is 1 x 26 + 1, so "AA", and 52 is 1 x
// 26 + 26, so "AZ" and not a "B" pair. 260 is 9 x 26 + 26, "IZ", the last column that has letters;
// 0 and 261 lie just outside the range and give an empty text.
TEST(ColumnLetters, OneAndTwoLetters) {
    const std::pair<int32_t, const char*> cases[] = {
        {0, ""}, {1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {53, "BA"}, {260, "IZ"}, {261, ""}};
    for (const auto& [column, letters] : cases) {
        EXPECT_EQ(ColumnLetters(column), letters) << column;
    }
}

// The commands are called with the workbook that the window itself holds, so a test can change a
// sheet through book() and then let either a command or the window act on it. The port list is an
// empty one, as these tests use no ports.
class WorkbookCommandsTest : public BenchFixture {
protected:
    tbxui::Workbook& book() { return window.book(); }
    ResultsWindow window{data, [] { return PortInfoList{}; }};
};

TEST_F(WorkbookCommandsTest, PrintAreas) {
    // Receives the number of rows in the area; it is checked for the log sheet, where the count
    // comes from the texts found.
    int32_t rows = 0;
    book().setCurrentSheet(kThroughput);
    book().setLastCol(27);
    book().setLastRow(20);
    EXPECT_EQ(PrintAreaOf(data, book(), rows), "A1:AA20");
    book().setCurrentSheet(kReportSheet);
    // The report's area takes its height from this counter and its width is column A alone, so the
    // last row and column set on the throughput sheet have no part in it.
    data.ReportRowCount = 42;
    EXPECT_EQ(PrintAreaOf(data, book(), rows), "A1:A42");
    book().setCurrentSheet(kLogSheetFirst);
    book().setTextAt(2, 1, "64");
    // Row 3 is the last one with a text and the area ends one row below it, at 4. The width still
    // comes from the sheet's last column: 18 is "R".
    book().setTextAt(3, 1, "128");
    book().setLastCol(18);
    EXPECT_EQ(PrintAreaOf(data, book(), rows), "A1:R4");
    EXPECT_EQ(rows, 4);
}

// Saving must shorten the report and log sheets for the file without shortening what the user
// sees. The test therefore looks at both sides: the open workbook after the save, and a second
// workbook that reads the file back.
TEST_F(WorkbookCommandsTest, SaveAsCutsReportAndLogAndKeepsTheirRows) {
    tbxui::ScriptedPrompt prompts;
    const std::string file = path("results.tbw").string();
    prompts.answerFile(tbxui::FileAnswer{file, kWorkbookEntry});
    data.ResultsUnsaved = kTrue;
    data.ReportRowCount = 3;
    data.LogRowCount = 2;
    book().setCurrentSheet(kReportSheet);
    // The report offers 200 rows while its counter says 3, so a save that ignored the counter
    // would show up as 200 in the file.
    book().setLastRow(200);
    // The save starts from a sheet that is neither the report nor the log, which lets the later
    // check prove that the user is left on the same sheet.
    book().setCurrentSheet(kThroughput);
    std::string saved;
    ASSERT_TRUE(SaveResultsAs(data.run(), data.prompt(), book(), prompts, saved));
    EXPECT_EQ(saved, file);
    EXPECT_EQ(data.ResultsUnsaved, kFalse);
    EXPECT_EQ(book().currentSheet(), kThroughput);
    book().setCurrentSheet(kReportSheet);
    // The cut is undone once the file is written; otherwise the report on the screen would end at
    // row 3.
    EXPECT_EQ(book().lastRow(), 200);
    tbxui::Workbook read;
    int32_t type = 0;
    ASSERT_EQ(read.read(file, type), tbxui::kWbOk);
    read.setCurrentSheet(kReportSheet);
    EXPECT_EQ(read.lastRow(), 3);
    read.setCurrentSheet(kLogSheetFirst);
    EXPECT_EQ(read.lastRow(), 2);

    // A cancelled dialog and a failed write keep the results unsaved.
    data.ResultsUnsaved = kTrue;
    // An empty answer stands for a dialog closed without a file name.
    prompts.answerFile(std::nullopt);
    EXPECT_FALSE(SaveResultsAs(data.run(), data.prompt(), book(), prompts, saved));
    prompts.answerFile(tbxui::FileAnswer{path("no/such/dir/r.tbw").string(), kWorkbookEntry});
    EXPECT_FALSE(SaveResultsAs(data.run(), data.prompt(), book(), prompts, saved));
    EXPECT_EQ(data.ResultsUnsaved, kTrue);
    // The single message belongs to the failed write: neither the successful save nor the
    // cancelled dialog shows one.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Unable to write " + path("no/such/dir/r.tbw").string());
}

// Opening is the counterpart of the cut in Save As: the last rows of the report and log sheets in
// the file become the two row counters, here 42 and 7.
TEST_F(WorkbookCommandsTest, OpenReadsTheCountersOrSaysItCannot) {
    tbxui::ScriptedPrompt prompts;
    const std::string file = path("saved.tbw").string();
    book().setCurrentSheet(kReportSheet);
    book().setLastRow(42);
    book().setCurrentSheet(kLogSheetFirst);
    book().setLastRow(7);
    // Written straight from the workbook and not through SaveResultsAs, so the counters in the
    // data do not shorten the sheets and the file holds exactly these last rows.
    ASSERT_EQ(book().write(file, tbxui::kFileWorkbook), tbxui::kWbOk);
    data.ResultsUnsaved = kTrue;
    answers = {kAnswerCancel}; // the dialog is still shown
    prompts.answerFile(tbxui::FileAnswer{file, 1});
    std::string opened;
    ASSERT_TRUE(OpenResults(data.run(), data.prompt(), book(), prompts, "", opened));
    EXPECT_EQ(opened, file);
    EXPECT_EQ(data.ReportRowCount, 42);
    EXPECT_EQ(data.LogRowCount, 7);
    // The workbook was written with the log sheet current, so it is the command that brings the
    // report to the front.
    EXPECT_EQ(book().currentSheet(), kReportSheet);
    ASSERT_EQ(prompts.fileRequests.size(), 1u);
    const std::vector<tbxui::FileFilter> types =
        tbxui::parseFileFilter(prompts.fileRequests[0].filter);
    ASSERT_EQ(types.size(), 9u);
    EXPECT_EQ(types[0].description, "Workbook (*.tbw)") << "the type Save As preselects";
    EXPECT_EQ(types[1].description, "Excel 5 or 7 (*.xls)");
    EXPECT_EQ(prompts.fileRequests[0].filterIndex, 1);

    // With nothing unsaved and the earlier messages cleared, the one message counted below can
    // only be the load failure.
    data.ResultsUnsaved = kFalse;
    shown.clear();
    prompts.answerFile(tbxui::FileAnswer{path("missing.vts").string(), 1});
    EXPECT_FALSE(OpenResults(data.run(), data.prompt(), book(), prompts, "", opened));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Unable to load " + path("missing.vts").string());
}

// One selected cell gives the message and no chart; a selection from 10, 1 to 12, 3 adds one
// object and leaves it selected.
TEST_F(WorkbookCommandsTest, ChartNeedsARange) {
    book().setCurrentSheet(kThroughput);
    book().setSelection(10, 3, 10, 3);
    ChartResults(data, book());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, kSelectChartData);
    EXPECT_TRUE(book().objects().empty());
    book().setSelection(10, 1, 12, 3);
    ChartResults(data, book());
    ASSERT_EQ(book().objects().size(), 1u);
    EXPECT_EQ(book().selectedObject(), book().objects()[0].id);
}

// The chart lies over the last rows in use, not below every row the sheet offers, and its
// set-up opens on it.
TEST_F(WorkbookCommandsTest, ChartLiesOverTheRowsInUseAndOpensItsSetUp) {
    book().setCurrentSheet(kThroughput);
    book().setLastRow(tbxui::kWorkbookMaxRow); // the sheet offers every row
    // This text makes row 30 the last one in use. The chart ends at 31, one row further, and
    // starts 20 rows above that, at 11.
    book().setTextAt(30, 1, "64");
    book().setSelection(10, 1, 12, 3);
    tbxui::MemoryDialogRunner dialogs;
    tbxui::ScriptedPrompt prompts;
    // Answers the set-up dialog that ChartResults opens when it is given a runner; the call in the
    // test above passes none.
    dialogs.then([](tbxui::Dialog& d) { d.pressOk(); });
    ChartResults(data, book(), &dialogs, &prompts);
    ASSERT_EQ(book().objects().size(), 1u);
    EXPECT_EQ(book().objects()[0].row1, 11.0);
    EXPECT_EQ(book().objects()[0].row2, 31.0);
    EXPECT_EQ(dialogs.titlesShown, std::vector<std::string>{"Chart"});
}

} // namespace
} // namespace benchgui

namespace benchgui {
namespace {

// The steps build on one window: a running test refuses the close without a question, Yes with a
// cancelled save dialog and Cancel both keep it open, and Yes with a file name lets it close. The
// results stay marked as unsaved until that last step.
TEST_F(WorkbookCommandsTest, ClosingAsksToSaveAndNeedsTheSave) {
    tbxui::ScriptedPrompt prompts;
    // Gives the window the scripted prompt, so it has to come before the first unload that reaches
    // the save dialog.
    window.useServices(&prompts, nullptr, nullptr);
    window.show();
    data.TestRunning = kTrue;
    EXPECT_FALSE(window.unload(tbxui::UnloadMode::Code)); // a running test keeps it open
    EXPECT_TRUE(shown.empty());
    data.TestRunning = kFalse;
    data.ResultsUnsaved = kTrue;
    answers = {kAnswerYes}; // and the save dialog is cancelled
    prompts.answerFile(std::nullopt);
    EXPECT_FALSE(window.unload(tbxui::UnloadMode::Code));
    EXPECT_EQ(data.ResultsUnsaved, kTrue);
    answers = {kAnswerCancel};
    EXPECT_FALSE(window.unload(tbxui::UnloadMode::Code));
    answers = {kAnswerYes};
    prompts.answerFile(tbxui::FileAnswer{path("r.tbw").string(), kWorkbookEntry});
    EXPECT_TRUE(window.unload(tbxui::UnloadMode::Code));
    EXPECT_EQ(data.ResultsUnsaved, kFalse);
    // Messages pile up over the attempts; the first is the question of the attempt whose save was
    // cancelled, since the running test showed none.
    EXPECT_EQ(shown.at(0).text, "Do you want to save the results?");
    EXPECT_EQ(shown.at(0).type, kMbYesNoCancel | kMbQuestion);
}

} // namespace
} // namespace benchgui
