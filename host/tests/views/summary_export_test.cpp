// The summary grid's own exports: the CSV of what it shows and its HTML page.
#include "host/views/html_page_frame.h"
#include "host/views/pane_links.h"
#include "host/views/summary_view.h"
#include "results_view_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace host_test {
namespace {

namespace fs = std::filesystem;

// Exports a small hand-filled summary grid and compares the files with the exact text expected.
// Summary builds the view, sets the arrangement and puts in the cells; a test then queues the file
// dialog's answer and dispatches a command, or calls the writer directly. The cells are picked for
// the writers' special cases: a negative value, a comma, quotes and a row with nothing in it. The
// CSV keeps that empty row while the page drops it.
class SummaryExportTest : public ResultsViewTest {
protected:
    // The arrangement is chosen before the cells are put in (a change refills the grid).
    host::CTableView& Summary(bool byFrameSize = false) {
        host::CTableView& s = *MakeView(0).SummaryView();
        if (byFrameSize) {
            view->SetSummaryArrangement(1);
        }
        host::SummaryGrid& g = s.Table();
        g.setRowCount(3);
        g.setColCount(2);
        // Row 0 and column 0 are headings and are not included in the counts set above, so three
        // rows and two columns need a 4 by 3 table, and the loops run up to and including the
        // counts.
        const char* cells[4][3] = {
            {"", "Tx", "Rx"}, {"Flow, 1", "-1", "5"}, {"", "", ""}, {"Total", "7", "\"8\""}};
        for (int32_t r = 0; r <= 3; ++r) {
            for (int32_t c = 0; c <= 2; ++c) {
                g.setValue(r, c, cells[r][c]);
            }
        }
        return s;
    }
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
};

TEST_F(SummaryExportTest, TheCsvHoldsEveryRowAsShownWithFieldsThatStayInTheirColumns) {
    host::CTableView& s = Summary();
    const fs::path csv = dir / "s.csv";
    prompt.answerFile(tbxui::FileAnswer{csv.string(), 1});
    ASSERT_TRUE(s.commands()->dispatch(host::kCmdExportViewCsv));
    ASSERT_EQ(prompt.fileRequests.size(), 1u);
    EXPECT_EQ(prompt.fileRequests[0].defaultName, "Frame Loss_Summary");
    // The comma puts quotes around "Flow, 1". The value that itself contains quotes gets each of
    // them doubled and a pair around the whole, hence three on either side of the 8. The empty row
    // remains as two commas.
    EXPECT_EQ(Read(csv), ",Tx,Rx\n\"Flow, 1\",N/A,5\n,,\nTotal,7,\"\"\"8\"\"\"\n");
}

TEST_F(SummaryExportTest, ACsvThatCannotBeCreatedIsLeftAloneSilently) {
    host::CTableView& s = Summary();
    // The folder "no" does not exist, so the file cannot be opened. No message box is recorded,
    // unlike the page export, which reports its failure.
    s.WriteCsv((dir / "no" / "s.csv").string());
    EXPECT_TRUE(prompt.asked.empty());
}

TEST_F(SummaryExportTest, ThePageHasTheHeadAHeadingTheNonEmptyRowsAndTheFoot) {
    host::CTableView& s = Summary(true);
    const fs::path page = dir / "s.htm";
    prompt.answerFile(tbxui::FileAnswer{page.string(), 1});
    ASSERT_TRUE(s.commands()->dispatch(host::kCmdExportViewHtml));
    EXPECT_EQ(prompt.fileRequests[0].defaultName, "Frame Loss_Summary_By_Framesize.htm");
    const std::string text = Read(page);
    const std::string head = host::HtmlPageHead("Frame Loss Summary", {}, std::nullopt);
    ASSERT_TRUE(text.starts_with(head)) << text;
    // The head has just been matched as a prefix, so the rest can be compared in full: heading,
    // table, foot and nothing else.
    EXPECT_EQ(text.substr(head.size()),
              "<p><h1 align=\"center\">Frame Loss Test By Frame Size </h1></p>\n" + s.HtmlTable() +
                  host::HtmlPageFoot({}));
    EXPECT_EQ(s.HtmlTable().find("<TD align=\"left\"><b></b></TD>\n<TD align=\"right\"></TD>"),
              std::string::npos); // the empty row is left out
    EXPECT_NE(s.HtmlTable().find("<b>Flow, 1</b></TD>\n<TD align=\"right\">N/A</TD>"),
              std::string::npos);
}

TEST_F(SummaryExportTest, CancelOrAnUnwritableFolderWritesNoPage) {
    host::CTableView& s = Summary();
    prompt.answerFile(std::nullopt);
    EXPECT_TRUE(s.commands()->dispatch(host::kCmdExportViewHtml));
    const fs::path blocked = dir / "file";
    // A plain file now has the name that the next path uses as a folder, so that folder can
    // neither be created nor used.
    std::ofstream(blocked) << "x";
    prompt.answerFile(tbxui::FileAnswer{(blocked / "s.htm").string(), 1});
    prompt.answer(tbxui::IDOK);
    // True means that the command was handled, not that a page was written.
    EXPECT_TRUE(s.commands()->dispatch(host::kCmdExportViewHtml));
    ASSERT_EQ(prompt.asked.back().kind, tbxui::PromptRecord::Kind::Message);
    EXPECT_EQ(prompt.asked.back().text, "Unable to create directory :" + blocked.string());
    // Both file answers and the single OK are used up, so the cancelled export asked nothing
    // further.
    EXPECT_TRUE(prompt.scriptDone());
}

TEST_F(SummaryExportTest, AReportSectionAnchorsItsValuesAndLinksTheTestsOtherPages) {
    host::CTableView& s = Summary();
    const fs::path page = dir / "Report.htm";
    // The page exists beforehand, and its line has to come first in the result: the section is
    // appended, not written over it.
    std::ofstream(page) << "head\n";
    const std::vector<std::string> sizes{"64", "128"};
    const std::vector<std::string> iterations{"Iter# 1"};
    host::CTableView::SummarySection section;
    section.image1 = "Report_Frame Loss_Chart.jpg";
    // The section keeps pointers to the two lists, so they must live until the section is written.
    section.values1 = &sizes;
    // Position 1 picks "128" from the sizes, which then appears in the anchor and the heading. The
    // second list is left at its default position and gives "Iter# 1".
    section.index1 = 1;
    section.values2 = &iterations;
    section.showFirstValue = true;
    ASSERT_TRUE(s.WriteHtmlSummarySection(page.string(), section));
    // The links are built from the page's own name: "Report.htm" leads to "Report_Detail.htm" and
    // its neighbours.
    EXPECT_EQ(Read(page),
              "head\n<hr />\n<div class=\"test\">\n<p align=\"center\" width=\"90%\">\n"
              "<a name=\"Frame Loss Summary Report\"></a>\n"
              "<a name=\"Frame Loss 128 Iter# 1\"></a>\n"
              "<a align=\"center\"><big><strong><u>Frame Loss Summary Report</u> (128) (Iter# "
              "1)</strong></big></a>\n</p>\n"
              "<p>\n<Table border=\"1\" width=\"50%\" align=\"center\">\n<Tr>\n"
              "<td><a HREF=\"#TopOfPage\">Top of Page</a></td>\n"
              "<td><a HREF=\"Report_Detail.htm\">Detail Report</a></td>\n"
              "<td><a HREF=\"Report_StrayFrames.htm\">Stray Frames Report</a></td>\n"
              "<td><a HREF=\"Report_PortErrors.htm\">Port Errors Report</a></td>\n"
              "<td><a HREF=\"Report_PacketRate.htm\">Packet Rate Report</a></td>\n"
              "</Tr>\n</Table>\n</p>\n"
              "<p align=\"center\">\n<img src=\"Report_Frame Loss_Chart.jpg\">\n</p>\n"
              "<a name=\"Frame Loss Summary Report\"></a>\n" +
                  s.HtmlTable());

    prompt.answer(tbxui::IDOK);
    EXPECT_FALSE(s.WriteHtmlSummarySection((dir / "none" / "r.htm").string(), {}));
}

} // namespace
} // namespace host_test
