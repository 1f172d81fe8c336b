/*
 * Prints a grid, a chart and a workbook to PDF and compares the pages in each file with the number
 * expected. Grid and chart go through printDocumentNow as print jobs, while the workbook prints
 * itself through the service it is given. The workbook's expected count comes from a first run on
 * a recording service.
 */
#include "qt_probes.h"
#include "ui/core/chart_print.h"
#include "ui/core/grid_print.h"
#include "ui/core/printer.h"
#include "ui/core/workbook.h"
#include "ui/qt/print_service.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace tbxui;
using tbxui::test::pdfPages;
using namespace tbxui::qt;

namespace {

// A chart page: the chart fills the page 2 cm in from its edges.
struct ChartPage : IPrintable {
    explicit ChartPage(ChartModel& c) : chart(c) {}
    // Before there is a page to measure, the chart gets an empty rectangle; printPage passes the
    // real one.
    void beginPrinting(IPrintCanvas&) override { chart.print({}, false); }
    // Page 2 is refused, which limits the job to one page.
    bool hasPage(int32_t page) const override { return page == 1; }
    bool printPage(IPrintCanvas& canvas, int32_t) override {
        const HiRect p = canvas.pageRect();
        // Heights grow negative down the page, so the inset is subtracted at the top and added at
        // the bottom: a bottom of -29700 becomes -27700.
        chart.print({p.left + 2000, p.top - 2000, p.right - 2000, p.bottom + 2000}, true);
        return drawChartPage(canvas, chart);
    }
    // Held by reference, so the chart must outlive the job.
    ChartModel& chart;
};

} // namespace

TEST(QtPrintPages, GridAndChartPagesReachThePrinter) {
    QTemporaryDir dir;
    QtPrintService service;
    service.printer().setOutputFormat(QPrinter::PdfFormat);

    GridModel grid;
    grid.setRowCount(200);
    grid.setColCount(3);
    CellStyle shaded;
    shaded.interior = Rgb{100, 255, 255};
    for (int32_t r = 1; r <= 200; ++r) {
        grid.setValue(r, 1, std::to_string(r));
        if (r % 2 == 0) {
            grid.setCellStyle(r, 2, shaded);
        }
    }
    GridPrintJob gridJob(grid);
    const QString gridPdf = dir.filePath(QStringLiteral("grid.pdf"));
    // One service prints both documents, so the file name is set anew before each job to keep the
    // second from replacing the first.
    service.printer().setOutputFileName(gridPdf);
    ASSERT_TRUE(printDocumentNow(service, "Detail", gridJob));
    EXPECT_GT(gridJob.pageCount(), 1);
    EXPECT_EQ(pdfPages(gridPdf), gridJob.pageCount());

    ChartModel chart;
    chart.addBackground();
    chart.addDisplay({0, 0, 100, 90}, 0, 100, kGraphManhattan);
    chart.setValue(0, 0, 40);
    chart.setValue(1, 1, 70);
    ChartPage chartJob(chart);
    const QString chartPdf = dir.filePath(QStringLiteral("chart.pdf"));
    service.printer().setOutputFileName(chartPdf);
    ASSERT_TRUE(printDocumentNow(service, "Chart", chartJob));
    EXPECT_EQ(pdfPages(chartPdf), 1);
}

TEST(QtPrintPages, AWorkbookPrintsItsAreaOnAsManyPagesAsItNeeds) {
    Workbook book;
    book.setColHeading(1, "Port");
    for (int32_t r = 1; r <= 150; ++r) {
        book.setNumberAt(r, 1, r);
    }
    ASSERT_EQ(book.setPrintArea("A1:A150"), kWbOk);
    MemoryPrintService recorded;
    ASSERT_EQ(book.print(recorded, false), kWbOk);
    const auto& steps = recorded.jobs.at(0).steps;
    // Each recorded step that begins with "page " counts as one page.
    const auto pages = int(std::count_if(
        steps.begin(), steps.end(), [](const std::string& s) { return s.starts_with("page "); }));
    EXPECT_GT(pages, 1);

    QTemporaryDir dir;
    QtPrintService service;
    service.printer().setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = dir.filePath(QStringLiteral("book.pdf"));
    service.printer().setOutputFileName(pdf);
    ASSERT_EQ(book.print(service, false), kWbOk);
    // Both services must divide the area alike, so a change to the page size or margins of one can
    // break this comparison.
    EXPECT_EQ(pdfPages(pdf), pages);
}
