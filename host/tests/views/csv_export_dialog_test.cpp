// "Export test results to ...": rows greyed by their paths, the pickers, and moving every file
// into one folder.
#include "host/views/csv_export_dialog.h"
#include "ui/core/prompt.h"
#include "ui/core/window_layout.h"

#include <gtest/gtest.h>

namespace host_test {
namespace {

using namespace host;

// Drives the dialog through its control set as a user would, with no window. The paths must be
// assigned before begin(), which loads them into the fields and decides which rows are greyed.
class CsvExportDialogTest : public ::testing::Test {
protected:
    void SetUp() override { tbxui::installPrompts(&prompt); }
    void TearDown() override { tbxui::installPrompts(nullptr); }
    // The paths of a throughput test: no pie, rate, port detail or bandwidth file.
    void Open() {
        // Only six entries are given; the rest stay empty. The fourth, for stray frames, is empty
        // as well, which lets a test tell a row that greys without a path from one that does not.
        dialog.paths = {"/p/T_Chart.jpg",      "/p/T_Summary.csv",   "/p/T_Detail.csv", "",
                        "/p/T_PortErrors.csv", "/p/T_PacketRate.csv"};
        dialog.begin();
    }
    tbxui::ScriptedPrompt prompt;
    CCSVExportDlg dialog;
};

TEST_F(CsvExportDialogTest, RowsOfAbsentFilesAreGreyedButTheFourTablesNeverAre) {
    Open();
    const tbxui::ControlSet& c = dialog.controls();
    for (const tbxui::ControlId id :
         {IDC_CSV_PIE_CHART_LABEL, IDC_CSV_PIE_CHART, IDC_CSV_PIE_CHART_BROWSE, IDC_CSV_RATE_POLICY,
          IDC_CSV_PORT_DETAIL_BROWSE, IDC_CSV_BANDWIDTH_LABEL}) {
        EXPECT_FALSE(c.isEnabled(id)) << id;
    }
    // The stray-frames row has no path here and must still be usable, because its table is one of
    // the four that never grey.
    for (const tbxui::ControlId id : {IDC_CSV_CHART, IDC_CSV_SUMMARY_BROWSE, IDC_CSV_STRAY,
                                      IDC_CSV_STRAY_BROWSE, IDC_CSV_DETAIL, IDC_CSV_PACKET_RATE}) {
        EXPECT_TRUE(c.isEnabled(id)) << id;
    }
    EXPECT_EQ(c.text(IDC_CSV_SUMMARY), "/p/T_Summary.csv");
    const tbxui::WindowLayout layout = c.layout();
    EXPECT_EQ(layout.size, (tbxui::DialogUnits{239, 206}));
    EXPECT_EQ(tbxui::labelOf(layout, c, IDC_CSV_RATE_POLICY), "Rate Policy");
    EXPECT_EQ(tbxui::labelOf(layout, c, IDC_CSV_STRAY), "Stray frames");
    EXPECT_EQ(dialog.title(), "Export test results to ...");
}

TEST_F(CsvExportDialogTest, ChangeAllPathsMovesEveryFileIntoTheFolderOfTheFocusedField) {
    Open();
    tbxui::ControlSet& c = dialog.controls();
    c.userFocus(IDC_CSV_SUMMARY);
    c.userType(IDC_CSV_SUMMARY, "/new/dir/T_Summary.csv");
    c.userClick(IDC_CSV_CHANGE_ALL_PATHS);
    // A path with a file name keeps the name and changes folder. An entry that was empty has no
    // name to keep, so it becomes the bare folder, even for rows that are greyed.
    const CsvSetPaths moved{"/new/dir/T_Chart.jpg",
                            "/new/dir/T_Summary.csv",
                            "/new/dir/T_Detail.csv",
                            "/new/dir/",
                            "/new/dir/T_PortErrors.csv",
                            "/new/dir/T_PacketRate.csv",
                            "/new/dir/",
                            "/new/dir/",
                            "/new/dir/",
                            "/new/dir/"};
    // Checked once before OK and once after: the button changes the paths at once, and confirming
    // must not alter them again.
    EXPECT_EQ(dialog.paths, moved);
    EXPECT_EQ(c.text(IDC_CSV_DETAIL), "/new/dir/T_Detail.csv");
    dialog.pressOk();
    EXPECT_EQ(dialog.result(), tbxui::IDOK);
    EXPECT_EQ(dialog.paths, moved);
}

TEST_F(CsvExportDialogTest, WithoutAFocusedFieldTheChartsFolderIsTaken) {
    Open();
    dialog.controls().userType(IDC_CSV_CHART, "/c/T_Chart.jpg");
    dialog.OnChangeAllPaths();
    // The folder comes from the chart field's current text, /c/, not from the /p/ path the dialog
    // opened with.
    EXPECT_EQ(dialog.paths[kCsvPacketRate], "/c/T_PacketRate.csv");
}

TEST_F(CsvExportDialogTest, APickerFillsItsFieldAndItsCancelLeavesTheFieldAlone) {
    Open();
    tbxui::ControlSet& c = dialog.controls();
    // Answers are used in the order they are queued: the chart picker gets a file, and the detail
    // picker gets nullopt, which is a cancel.
    prompt.answerFile(tbxui::FileAnswer{"/q/chart.jpg", 1}).answerFile(std::nullopt);
    c.userClick(IDC_CSV_CHART_BROWSE);
    c.userClick(IDC_CSV_DETAIL_BROWSE);
    ASSERT_EQ(prompt.fileRequests.size(), 2u);
    EXPECT_EQ(prompt.fileRequests[0].defaultName, "/p/T_Chart.jpg");
    EXPECT_EQ(prompt.fileRequests[0].defaultExt, "jpg");
    EXPECT_EQ(prompt.fileRequests[0].filter, "JPG files(*.jpg)|*.jpg|All files(*.*)|*.*||");
    EXPECT_EQ(prompt.fileRequests[1].defaultExt, "csv");
    EXPECT_EQ(prompt.fileRequests[1].filter, "CSV files(*.csv)|*.csv|All files(*.*)|*.*||");
    EXPECT_EQ(c.text(IDC_CSV_CHART), "/q/chart.jpg");
    EXPECT_EQ(c.text(IDC_CSV_DETAIL), "/p/T_Detail.csv");
    // The chosen file reaches the stored paths as soon as the picker closes, before OK is pressed.
    EXPECT_EQ(dialog.paths[kCsvChart], "/q/chart.jpg");
}

} // namespace
} // namespace host_test
