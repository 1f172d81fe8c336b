// The detail grid's exports: the page's CSV, its HTML section and page, the block layout of wide
// tables and the names proposed.
#include "host/views/detail_export_writer.h"
#include "host/views/detail_view.h"
#include "host/views/html_page_frame.h"
#include "host/views/pane_links.h"
#include "results_view_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace host_test {
namespace {

namespace fs = std::filesystem;

// Drives the detail grid's exports either by dispatching a command with the file prompt's answer
// queued beforehand, or by calling a writer directly, and then compares the file read back with
// what the grid or the record set holds. `Detail` fills the grid with values whose exported form
// can be worked out by hand; tests about real records commit them first and build the view
// afterwards. The view, document, prompt and directory come from the base fixture, and an answer
// has to be queued before the call that asks for it.
class DetailExportTest : public ResultsViewTest {
protected:
    // A page of `columns` + 1 columns: headings "H<c>", one data row of fixed values, one empty
    // row.
    host::CVerbatimView& Detail(int32_t columns) {
        host::CVerbatimView& d = *MakeView(0).DetailView();
        host::DetailGrid& g = d.Table();
        g.setRowCount(2);
        g.setColCount(columns);
        for (int32_t c = 0; c <= columns; ++c) {
            // The comma is there for the CSV writer to drop: "H,0" must come out as "H0", since
            // unquoted it would split into two fields.
            g.setValue(0, c, "H," + std::to_string(c));
            g.setValue(1, c, std::to_string(c) + ".25");
            g.setValue(2, c, "");
            // A default style carries no number format of the test's choosing, so "0.25" exports
            // unchanged until a test sets one.
            g.setColStyle(c, tbxui::CellStyle{});
        }
        return d;
    }
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    static int32_t Count(const std::string& text, const std::string& part) {
        int32_t n = 0;
        // The search moves on by the length of `part`, so matches never overlap, and `part` must
        // not be empty or the loop would not end.
        for (size_t at = text.find(part); at != std::string::npos;
             at = text.find(part, at + part.size())) {
            ++n;
        }
        return n;
    }
};

TEST_F(DetailExportTest, TheCsvHasHeadingsWithoutCommasTheColumnDecimalsAndNoHiddenColumn) {
    host::CVerbatimView& d = Detail(2);
    tbxui::CellStyle oneDecimal;
    // One decimal turns column 1's "1.25" into "1.2", while column 0 keeps both of its decimals.
    // Column 2 is hidden and must vanish from the heading line as well as from the record.
    oneDecimal.format = tbxui::NumberFormat{true, 1};
    d.Table().setColStyle(1, oneDecimal);
    d.Table().setColHidden(2, true);
    const fs::path csv = dir / "d.csv";
    prompt.answerFile(tbxui::FileAnswer{csv.string(), 1});
    ASSERT_TRUE(d.commands()->dispatch(host::kCmdExportViewCsv));
    EXPECT_EQ(prompt.fileRequests[0].defaultName, "Frame Loss_Detail");
    EXPECT_EQ(Read(csv), "H0,H1\n0.25,1.2\n") << "the empty row shows no record";
}

TEST_F(DetailExportTest, ThePageExportsItsRecordsOnlyAndNAAsShown) {
    CommitFrameLoss(3);
    host::CResultsView& v = MakeView(0);
    v.RefreshViews();
    host::CVerbatimView& d = *v.DetailView();
    host::DetailGrid& g = d.Table();
    // Row 0 is the heading, so record n stands in row n + 1: row 3 shows "Flow 2" and row 2,
    // changed below, shows "Flow 1".
    ASSERT_EQ(g.value(3, 0), "Flow 2");
    constexpr int32_t kLossColumn = 7; // two decimals
    g.setValue(2, kLossColumn, "-1");
    ASSERT_EQ(g.value(2, kLossColumn), "N/A");
    const fs::path csv = dir / "page.csv";
    d.WriteGridCsv(csv.string());
    const std::string text = Read(csv);
    EXPECT_EQ(Count(text, "\n"), 4) << "a heading and three records of a page of 200 rows";
    const std::string second = text.substr(text.find("Flow 1"));
    EXPECT_NE(second.substr(0, second.find('\n')).find(",N/A"), std::string::npos) << text;
    // Every cell the grid shows as "N/A" exports so, none as a zero.
    int32_t shownNA = 0;
    // Column 0 is skipped because the CSV count looks for ",N/A", and the first field of a line
    // has no comma before it. Hidden columns are skipped because they are not exported.
    for (int32_t r = 1; r <= 3; ++r) {
        for (int32_t c = 1; c <= g.colCount(); ++c) {
            shownNA += !g.isColHidden(c) && g.value(r, c) == "N/A" ? 1 : 0;
        }
    }
    EXPECT_EQ(Count(text, ",N/A"), shownNA);

    const fs::path page = dir / "page.htm";
    std::ofstream(page).close();
    ASSERT_TRUE(d.WriteHtmlDetail(page.string(), "Loss", {}));
    EXPECT_EQ(Count(Read(page), ">N/A</TD>"), shownNA) << "the page shows what the grid shows";
}

// `lastColumn` is an index, so 13 means fourteen columns, which still fit one table, and 14 means
// fifteen, which are split in two. Each table repeats a heading row and the one data row: 41
// columns give four tables and therefore eight "<TR>".
TEST_F(DetailExportTest, FourteenColumnsGiveOneTableFifteenGiveBlocks) {
    const struct {
        int32_t lastColumn;
        int32_t tables;
        int32_t cellsInFirstBlockRow;
    } cases[] = {{13, 1, 14}, {14, 2, 10}, {15, 2, 10}, {16, 2, 11}, {40, 4, 12}};
    for (const auto& c : cases) {
        host::CVerbatimView& d = Detail(c.lastColumn);
        const fs::path page = dir / "p.htm";
        // Opening the file for output truncates it, so the tables of the case before are not
        // counted again.
        std::ofstream(page).close();
        ASSERT_TRUE(d.WriteHtmlDetail(page.string(), "Loss", {}));
        const std::string text = Read(page);
        EXPECT_EQ(Count(text, "<div class=\"DETAIL\">"), c.tables) << c.lastColumn;
        const std::string firstRow = text.substr(0, text.find("</TR>"));
        EXPECT_EQ(Count(firstRow, "<TD "), c.cellsInFirstBlockRow) << c.lastColumn;
        EXPECT_TRUE(text.ends_with("<br>\n</html>\n"));
        EXPECT_EQ(Count(text, "<TR>"), 2 * c.tables) << "the empty row is left out";
    }
}

TEST_F(DetailExportTest, TheSectionLinksTheGivenPagesByFileName) {
    host::CVerbatimView& d = Detail(2);
    const fs::path page = dir / "p.htm";
    std::ofstream(page).close();
    host::CVerbatimView::ReportPages pages;
    // The pages are given as full paths but linked by file name alone, so the links hold wherever
    // the directory is moved as a whole. The title's "<" must be escaped both in the anchor's name
    // and in the visible text.
    pages.summary = "/a/R.htm";
    pages.packetRate = "/a/R_T_PacketRate.htm";
    ASSERT_TRUE(d.WriteHtmlDetail(page.string(), "A<B", pages));
    EXPECT_TRUE(Read(page).starts_with(
        "<hr />\n<br>\n<p align=\"center\"><a name=\"A&lt;B Detail Report\"><big><b><u>A&lt;B "
        "Detail Report</u></b></big>\n</a>\n</p>\n<p align=\"center\">\n<a HREF=\"R.htm\">Summary "
        "Report</a>\n<a HREF=\"R_T_PacketRate.htm\">Packet Rate Report</a>\n</p>\n"));
}

TEST_F(DetailExportTest, ThePageIsFramedAndAMissingPageIsReported) {
    host::CVerbatimView& d = Detail(2);
    const fs::path page = dir / "d.htm";
    prompt.answerFile(tbxui::FileAnswer{page.string(), 1});
    ASSERT_TRUE(d.commands()->dispatch(host::kCmdExportViewHtml));
    EXPECT_EQ(prompt.fileRequests[0].defaultName, "Frame Loss_Detail.htm");
    const std::string text = Read(page);
    // The command puts the page's head before the section and its foot after it; `WriteHtmlDetail`
    // called directly, as in the tests above, writes the section alone.
    EXPECT_TRUE(text.starts_with(host::HtmlPageHead("Frame Loss Chart", {}, std::nullopt)));
    EXPECT_TRUE(text.ends_with("<br>\n</html>\n" + host::HtmlPageFoot({})));

    prompt.answer(tbxui::IDOK);
    // The directory "none" does not exist, so the file cannot be opened. The writer shows a
    // message, which takes the answer queued above, and returns false.
    EXPECT_FALSE(d.WriteHtmlDetail((dir / "none" / "x.htm").string(), "T", {}));
    EXPECT_TRUE(prompt.asked.back().text.starts_with(" Failed to write to "));
}

TEST_F(DetailExportTest, ThePortDetailPaneExportsUnderItsOwnName) {
    doc.names = {"Tracking"};
    doc.types = {7};
    tbxui::CommandTable* commands = MakeView(0).Pane(host::ResultTabKind::PortDetail)->commands();
    // An empty answer stands for a cancelled prompt: the command still counts as dispatched, and
    // the proposed name is recorded all the same.
    prompt.answerFile(std::nullopt);
    ASSERT_TRUE(commands->dispatch(host::kCmdExportViewHtml));
    EXPECT_EQ(prompt.fileRequests[0].defaultName, "Tracking_PortDetail.htm");
}

TEST_F(DetailExportTest, TheAllRecordsSectionTakesEveryRecordFromTheRecordSet) {
    CommitFrameLoss(3);
    host::CVerbatimView& d = *MakeView(0).DetailView();
    const fs::path page = dir / "all.htm";
    std::ofstream(page).close();
    ASSERT_TRUE(d.WriteHtmlDetailAll(page.string(), "Loss", {}));
    std::ostringstream records;
    // The expected rows are written by the record export itself, with the view's own load heading,
    // so the test pins down where they stand in the section and not their format. They must not be
    // empty, or the search below would match a section without records.
    host::WriteDetailExport(*doc.RecordSet(0, 1), host::ExportFormat::Html, records,
                            d.LoadHeading());
    ASSERT_FALSE(records.str().empty());
    const std::string text = Read(page);
    EXPECT_NE(text.find("</p>\n" + records.str() + "<br>\n</html>\n"), std::string::npos);
}

} // namespace
} // namespace host_test
