// The packet-rate pane's exports: the CSV of the grid shown and of every time mark, the HTML page
// and the report's packet-rate page, and the question before a large export.
#include "packet_rate_fixture.h"

#include <fstream>
#include <sstream>

namespace host_test {
namespace {

namespace fs = std::filesystem;

// Adds sample blocks and file reading to the pane fixture. A test commits samples, calls Refresh
// to load the grid, sets what the results view would answer, and then compares the exported file
// as a whole.
class PacketRateExportTest : public PacketRatePaneTest {
protected:
    // One sample block of the named ports, port k sending tx + 10 k and receiving one more.
    void Commit(int32_t iteration, int32_t elapse, uint32_t tx,
                std::vector<std::string> ports = {"Port A", "Port B"}, int32_t frameSize = -1) {
        std::vector<ibenchkit::PacketRatePortEntry> entries;
        for (size_t k = 0; k < ports.size(); ++k) {
            // With tx 100 and three ports the rates sent are 100, 110 and 120, and those received
            // 101, 111 and 121, so each number in a file tells its port and direction.
            const auto rate = static_cast<uint32_t>(tx + 10 * k);
            entries.push_back({ports[k], rate, rate + 1});
        }
        CommitSample(iteration, elapse, frameSize, entries);
    }
    static std::string Read(const fs::path& path) {
        // Opened as binary so that the comparison sees the line ends as they were written.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
};

// The estimate divides in floating point, so its + 0.5 rounds; 1000 KB is the first that asks.
TEST(PacketRateExportSize, EstimatesRoundAtTheirHalfAndAskFromOneThousandKb) {
    struct Case {
        int64_t ports, iterations, sizes;
        bool html;
        int64_t kb;
    };
    // The cases stand in pairs on both sides of the limit: 2 x 26933 = 53866 lines of CSV give
    // 1000 KB and 53865 give 999. With a frame size the limit comes sooner, at 44497, and in HTML
    // sooner still, at 6655. No iterations at all still give 1 KB.
    const Case cases[] = {
        {2, 26933, 0, false, 1000}, {1, 53865, 0, false, 999}, {1, 44497, 1, false, 1000},
        {1, 44496, 1, false, 999},  {5, 1331, 0, true, 1000},  {1, 6654, 0, true, 999},
        {1, 5871, 1, true, 1000},   {1, 5870, 1, true, 999},   {1, 0, 0, true, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host::PacketRateExportEstimateKb(c.ports, c.iterations, c.sizes, c.html), c.kb)
            << c.ports << " x " << c.iterations << " x " << c.sizes << (c.html ? " html" : " csv");
    }
}

TEST_F(PacketRateExportTest, OneThousandKbAsksAndNoDeclinesWhile999AsksNothing) {
    // No answer is queued yet, because 999 KB must pass without a question; the empty list below
    // checks that.
    EXPECT_TRUE(view.ConfirmExportSize(1, 53865, 0, "Throughput", false));
    EXPECT_TRUE(prompt.asked.empty());
    prompt.answer(tbxui::IDNO);
    EXPECT_FALSE(view.ConfirmExportSize(2, 26933, 0, "Throughput", false));
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].caption, "Warning");
    EXPECT_EQ(prompt.asked[0].type, tbxui::MB_YESNO);
    EXPECT_EQ(prompt.asked[0].text, "Estimated CSV file exported from\n\"Throughput PacketRate\" "
                                    "results could be\nas large as 1000 KB.\n\nExport to it?");
    prompt.answer(tbxui::IDYES);
    // The same limit holds for HTML, reached here with 5 x 1331 = 6655 lines. This is the second
    // question asked, hence index 1 below.
    EXPECT_TRUE(view.ConfirmExportSize(5, 1331, 0, "T", true));
    EXPECT_NE(prompt.asked[1].text.find("Estimated HTML file"), std::string::npos);
}

TEST_F(PacketRateExportTest, TheCurrentPageCsvHeadsItsIterationAndNamesThePorts) {
    Commit(3, 0, 10);
    Commit(3, 5, 20);
    // The page export writes the grid as it stands, so the samples must be loaded into it first.
    ASSERT_EQ(view.Refresh(), 1);
    results.iterationText = "3";
    const fs::path csv = dir / "page.csv";
    prompt.answerFile(tbxui::FileAnswer{csv.string(), 1});
    ASSERT_TRUE(view.commands()->dispatch(host::kCmdExportViewCsv));
    EXPECT_EQ(prompt.fileRequests.at(0).defaultName, "Throughput_PacketRate");
    // Each port's name stands over its Tx column with an empty field over Rx, so that the first
    // line has as many fields as those below.
    EXPECT_EQ(Read(csv), "(Iteration: 3),Port A,,Port B,\n"
                         "Time Elapsed,Tx Rate,Rx Rate,Tx Rate,Rx Rate\n"
                         "0,10,11,20,21\n"
                         "5,20,21,30,31\n");
}

TEST_F(PacketRateExportTest, AGridOfHeadersAloneGivesTwoLines) {
    Commit(1, 0, 10);
    ASSERT_EQ(view.Refresh(), 1);
    // The row count leaves out row 0, so cutting at the caption row keeps the port names and the
    // captions and drops the sample.
    view.setRowCount(host::kPacketRateCaptionRow);
    view.WriteCsvPage((dir / "p.csv").string());
    // The heading reads 0 although the sample belongs to iteration 1: the number is not taken from
    // the samples in the grid.
    EXPECT_EQ(Read(dir / "p.csv"),
              "(Iteration: 0),Port A,,Port B,\nTime Elapsed,Tx Rate,Rx Rate,Tx Rate,Rx Rate\n");
}

// A line is left out only when it holds nothing: a one-character value or a row of empty cells
// is written.
TEST_F(PacketRateExportTest, OnlyALineOfOneEmptyFieldIsLeftOut) {
    Commit(1, 0, 10);
    ASSERT_EQ(view.Refresh(), 1);
    // The column count leaves out column 0, so the grid keeps its heading column and each line has
    // a single field.
    view.setColCount(0);
    view.WriteCsvPage((dir / "one.csv").string());
    EXPECT_EQ(Read(dir / "one.csv"), "(Iteration: 0)\nTime Elapsed\n0\n");

    view.setColCount(1); // the new column is empty
    // Empties the heading cell of the sample row. With the new column that line has two empty
    // fields and is written as a lone comma.
    view.setValue(2, 0, "");
    view.WriteCsvPage((dir / "two.csv").string());
    EXPECT_EQ(Read(dir / "two.csv"), "(Iteration: 0),\nTime Elapsed,\n,\n");
}

// Iterations 2 and 3 are listed (not 1): every line carries its iteration's own number, every
// PortID up to the highest is walked (the gap at 1 finds nothing), and a port without a name
// gets an empty field.
TEST_F(PacketRateExportTest, AllPagesCsvWritesEachIterationsOwnNumberAndWalksPortGaps) {
    Commit(2, 0, 100, {"Port A", "Port B", "Port C"});
    Commit(3, 5, 200, {"Port A", "Port B", "Port C"});
    // Takes away the samples of the middle port but not its name, while the next statement takes
    // away the last port's name but not its samples. In the file the first port is therefore
    // followed by 120, the third port's rate, with no name.
    db.execute("DELETE FROM PacketRate WHERE PortID = 1");
    db.execute("DELETE FROM PortProperties WHERE PortID = 2");
    ASSERT_EQ(view.Refresh(), 1);
    results.iterationText = "3";
    // The empty entry at the end of the list adds no lines to the file.
    results.iterations = {{"2"}, {"3"}, {""}};
    view.WriteCsvAllPages((dir / "all.csv").string(), "Throughput");
    EXPECT_EQ(Read(dir / "all.csv"), "Iteration,Port Name,Time Elapsed,Tx Rate,Rx Rate\n"
                                     "2,Port A,0,100,101\n"
                                     "2,,0,120,121\n"
                                     "3,Port A,5,200,201\n"
                                     "3,,5,220,221\n");
    EXPECT_TRUE(prompt.asked.empty());
}

TEST_F(PacketRateExportTest, AllPagesByFrameSizeWritesTheSizeAndARefusalKeepsTheHeader) {
    // The key joins iteration 1 with size index 1. The first size has index 0 and is stored under
    // the plain iteration number.
    const int32_t second = ibenchkit::PacketRateIteration(1, 1);
    Commit(1, 0, 10, {"Port A"}, 64);
    Commit(second, 0, 30, {"Port A"}, 128);
    ASSERT_EQ(view.Refresh(), 1);
    results.iterationText = "1";
    results.iterations = {{"1"}};
    results.frameSizes = {{"64", 0}, {"128", 1}};
    view.WriteCsvAllPages((dir / "s.csv").string(), "Throughput");
    // The first size's index is 0: its lines still carry the size under its heading.
    EXPECT_EQ(Read(dir / "s.csv"), "Iteration,Port Name,Time Elapsed,Frame Size,Tx Rate,Rx Rate\n"
                                   "1,Port A,0,64,10,11\n"
                                   "1,Port A,0,128,30,31\n");

    // 30000 lines of one size would stay under the 44497 that bring the question; the two sizes
    // make 60000 and go over it.
    results.iterations.assign(30000, {"1"});
    prompt.answer(tbxui::IDNO);
    view.WriteCsvAllPages((dir / "s.csv").string(), "Throughput");
    // The file is opened anew and its heading written before the question, so a refusal leaves
    // neither the old lines nor any new ones.
    EXPECT_EQ(Read(dir / "s.csv"), "Iteration,Port Name,Time Elapsed,Frame Size,Tx Rate,Rx Rate\n");
}

TEST_F(PacketRateExportTest, TheReportPageLinksItsSiblingsByFileNameAndListsEverySample) {
    Commit(1, 0, 10, {"A<1>"});
    Commit(1, 5, 20, {"A<1>"});
    ASSERT_EQ(view.Refresh(), 1);
    results.iterationText = "1";
    results.iterations = {{"1"}};
    const fs::path page = dir / "r.htm";
    // The page starts with text of its own, which must still stand before the report: the pane
    // adds to the file and does not replace it.
    std::ofstream(page) << "HEAD\n";
    host::CPacketRateView::PageLinks links;
    // The summary is given as a full path and the other two as bare names; the page must link all
    // three by file name.
    links.summary = (dir / "r.htm").string();
    links.detail = "r_T_Detail.htm";
    links.strayFrames = "r_T_StrayFrames.htm";
    // The ampersand in the title and the angle brackets in the port name must come out escaped in
    // the text below.
    ASSERT_TRUE(view.WriteHtmlReport(page.string(), "T&1", links));
    EXPECT_EQ(Read(page),
              "HEAD\n<hr />\n<br>\n<p align=\"center\"><a name=\"T&amp;1 Packet Rate Report\">"
              "<big><b><u>T&amp;1 Packet Rate Report</u></b></big>\n</a>\n</p>\n"
              "<p align=\"center\">\n<a HREF=\"r.htm\">Summary Report</a>\n"
              "<a HREF=\"r_T_Detail.htm\">Detail Report</a>\n"
              "<a HREF=\"r_T_StrayFrames.htm\">Stray Frames Report</a>\n</p>\n"
              "<div class=\"DETAIL\">\n<p>\n<table border=\"0\" align=\"center\" width=\"90%\">\n"
              "<TR>\n<TD align=\"left\"><b>Iteration</b></TD><TD align=\"right\"><b>Port "
              "Name</b></TD><TD align=\"right\"><b>Time Elapsed</b></TD><TD "
              "align=\"right\"><b>Tx Rate</b></TD><TD align=\"right\"><b>Rx Rate</b></TD></TR>\n"
              "<TR>\n<TD align=\"left\"><b>1</b></TD>\n<TD align=\"right\">A&lt;1&gt;</TD>\n"
              "<TD align=\"right\">0</TD>\n<TD align=\"right\">10</TD>\n"
              "<TD align=\"right\">11</TD>\n</TR>\n"
              "<TR>\n<TD align=\"left\"><b>1</b></TD>\n<TD align=\"right\">A&lt;1&gt;</TD>\n"
              "<TD align=\"right\">5</TD>\n<TD align=\"right\">20</TD>\n"
              "<TD align=\"right\">21</TD>\n</TR>\n"
              "</table>\n</p>\n</div>\n<br>\n</html>\n");
}

TEST_F(PacketRateExportTest, ThePageCommandFramesTheGridAsShown) {
    Commit(4, 0, 10, {"Port A"});
    ASSERT_EQ(view.Refresh(), 1);
    results.iterationText = "4";
    const fs::path page = dir / "out" / "Throughput_PacketRate.htm";
    prompt.answerFile(tbxui::FileAnswer{page.string(), 1});
    // The folder is made before the dispatch so that the page can be opened in it.
    fs::create_directories(page.parent_path());
    ASSERT_TRUE(view.commands()->dispatch(host::kCmdExportViewHtml));
    EXPECT_EQ(prompt.fileRequests.at(0).defaultName, "Throughput_PacketRate.htm");
    EXPECT_EQ(pane.supportCopies, std::vector<std::string>{page.parent_path().string()});
    // The head is asked for before the foot, and the fixture's marks for them enclose the grid in
    // the page below.
    EXPECT_EQ(results.calls, (std::vector<std::string>{"head Throughput Chart", "foot"}));
    EXPECT_EQ(Read(page),
              "<head>\n<hr />\n<br>\n<p align=\"center\"><a name=\"Throughput Packet Rate "
              "Report\"><big><b><u>Throughput Packet Rate Report</u></b></big>\n</a>\n</p>\n"
              "<p align=\"center\"><a>Iteration = 4</a></p>\n<p align=\"center\"></p>\n"
              "<div class=\"DETAIL\">\n<p>\n<table border=\"0\" align=\"center\" width=\"90%\">\n"
              "<TR>\n<TD align=\"left\"><b><u></u></b></TD>\n<TD align=\"right\"><b><u>Port "
              "A</u></b></TD>\n<TD align=\"right\"><b><u></u></b></TD>\n</TR>\n"
              "<TR>\n<TD align=\"left\"><b>Time Elapsed</b></TD>\n<TD align=\"right\">Tx "
              "Rate</TD>\n<TD align=\"right\">Rx Rate</TD>\n</TR>\n"
              "<TR>\n<TD align=\"left\"><b>0</b></TD>\n<TD align=\"right\">10</TD>\n"
              "<TD align=\"right\">11</TD>\n</TR>\n"
              "</table>\n</p>\n</div>\n<br>\n</html>\n<foot>\n");
}

TEST_F(PacketRateExportTest, AReportPageThatCannotBeOpenedIsShownAndAnswersFalse) {
    prompt.answer(tbxui::IDOK);
    // The folder "no" does not exist, so the file cannot be opened.
    EXPECT_FALSE(view.WriteHtmlReport((dir / "no" / "r.htm").string(), "T", {}));
    ASSERT_EQ(prompt.asked.size(), 1u);
    // A reverse search limited to position 0 asks whether the text starts with this. The return
    // code after it is left out of the comparison.
    EXPECT_EQ(prompt.asked[0].text.rfind(" Failed to write to " + (dir / "no" / "r.htm").string() +
                                             " return code was ",
                                         0),
              0u);
}

} // namespace
} // namespace host_test
