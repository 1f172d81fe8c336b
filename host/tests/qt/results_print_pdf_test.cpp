// Printed results pages on Qt: the result chart's page and the detail grid's pages reach a PDF
// as as many pages as the recording canvas counts.
#include "host/views/result_tab.h"
#include "results_view_fixture.h"
#include "ui/qt/print_canvas_qt.h"

#include <QFile>
#include <QPdfWriter>

#include <algorithm>
#include <cstdlib>

namespace {

namespace fs = std::filesystem;
using host_test::ResultsViewTest;

int PdfPages(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QByteArray pdf = file.readAll();
    return int(pdf.count("/Type /Page\n") + pdf.count("/Type /Page "));
}

int RecordedPages(host::IResultTab& pane) {
    tbxui::MemoryPrintCanvas canvas;
    EXPECT_TRUE(pane.Print(canvas));
    return static_cast<int>(
        std::count_if(canvas.steps.begin(), canvas.steps.end(),
                      [](const std::string& s) { return s.rfind("page ", 0) == 0; }));
}

// Prints the pane into a PDF of A4 pages; the page count of the file.
int PrintedPages(host::IResultTab& pane, const fs::path& path) {
    const QString file = QString::fromStdString(path.string());
    {
        QPdfWriter writer(file);
        writer.setPageSize(QPageSize(QPageSize::A4));
        tbxui::qt::QtPrintCanvas canvas(writer);
        EXPECT_TRUE(pane.Print(canvas));
    }
    return PdfPages(file);
}

TEST_F(ResultsViewTest, PrintedChartAndDetailPagesReachAPdf) {
    doc.snapIn->charts.at(0).UserInfo = {"Ann", "555-0100",   "ann@example.org", "Lab",
                                         "",    "2004-03-15", "DUT-7",           "Night run"};
    CommitFrameLoss(450, 150);
    host::CResultsView& v = MakeView();
    v.RefreshViews();
    host::IResultTab* chart = v.Pane(host::ResultTabKind::Chart);
    host::IResultTab* detail = v.Pane(host::ResultTabKind::Detail);
    ASSERT_NE(chart, nullptr);
    ASSERT_NE(detail, nullptr);

    EXPECT_EQ(RecordedPages(*chart), 1);
    EXPECT_EQ(PrintedPages(*chart, dir / "chart.pdf"), 1);
    const int detailPages = RecordedPages(*detail);
    EXPECT_GT(detailPages, 1);
    EXPECT_EQ(PrintedPages(*detail, dir / "detail.pdf"), detailPages);
    // A copy of the chart page for review when asked for.
    if (const char* keep = std::getenv("TBX_KEEP_PRINTS")) {
        fs::copy_file(dir / "chart.pdf", fs::path(keep) / "chart.pdf",
                      fs::copy_options::overwrite_existing);
    }
}

} // namespace
