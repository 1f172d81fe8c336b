// The HTML report of one test: the pages and pictures of the current test's report, and a report
// of every value of the test's variables.
#include "host/results/dao_jumbo.h"
#include "host/views/summary_view.h"
#include "results_view_fixture.h"
#include "ui/core/chart_export.h"

#include <fstream>
#include <sstream>

namespace host_test {
namespace {

namespace fs = std::filesystem;

// Kind 1 is named "Frame Size" and any other kind "Iteration". Without a value list the caller
// fills First, Last and Step itself.
ibenchkit::SNAPINVARIANTINFO Variable(int32_t kind, std::string current,
                                      std::vector<std::string> values = {}) {
    ibenchkit::SNAPINVARIANTINFO v;
    v.Kind = kind;
    v.Name = kind == 1 ? "Frame Size" : "Iteration";
    v.Current = std::move(current);
    v.Values = std::move(values);
    return v;
}

class HtmlReportSetTest : public ResultsViewTest {
protected:
    // Builds the view here because it needs the picture writer among its services. Tests put
    // names, types, variables and records into `doc` before the call, as the tabs are built and
    // filled at once.
    host::CResultsView& MakeReportView() {
        view = std::make_unique<host::CResultsView>(
            doc, 0, host::ResultsViewServices{&dialogs, &menus, &dispatcher, &pictures});
        view->BuildTabs(true);
        view->RefreshViews();
        return *view;
    }
    // Gives the bare file names in the order the pictures were written, and checks size and format
    // of each on the way, so a test that compares names checks these too. The list grows over the
    // whole test.
    std::vector<std::string> PicturesWritten() const {
        std::vector<std::string> names;
        for (const tbxui::MemoryChartImageWriter::Image& image : pictures.images) {
            EXPECT_EQ(image.width, 500);
            EXPECT_EQ(image.height, 400);
            EXPECT_EQ(image.format, tbxui::ImageFormat::Jpeg);
            names.push_back(fs::path(image.path).filename().string());
        }
        return names;
    }
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    static size_t Count(const std::string& text, const std::string& part) {
        size_t n = 0;
        // The search goes on one character after the last hit, so overlapping hits would count
        // separately; the section tag counted here cannot overlap itself.
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
            ++n;
        }
        return n;
    }
    // Keeps the pictures in memory, so the report's folder receives pages alone and the golden
    // test can list it without picture files.
    tbxui::MemoryChartImageWriter pictures;
};

TEST_F(HtmlReportSetTest, AJumboTestAt64NamesItsPicturesAfterTheValueBesideItsPages) {
    doc.names = {"Jumbo"};
    doc.types = {4};
    doc.sets[{4, 1}] = std::make_unique<host::CDaoJumbo>(doc, db);
    doc.snapIn->variables = {Variable(1, "64", {"64", "128"})};
    host::CResultsView& v = MakeReportView();
    // The Summary tab is made the active one before the export, which gives the last check a known
    // tab to find again.
    v.Tabs().activate(v.TabMap().at("Summary"));
    prompt.answerFile(tbxui::FileAnswer{(dir / "Jumbo.htm").string(), 1});
    ASSERT_TRUE(v.Commands().dispatch(host::ID_HTML_TEST_DISPLAYED));
    ASSERT_EQ(prompt.fileRequests.size(), 1u);
    EXPECT_EQ(prompt.fileRequests[0].defaultName, "Jumbo.htm");
    EXPECT_EQ(prompt.fileRequests[0].defaultExt, "htm");
    // A name is the page's stem, the chart's name and the current value: "Jumbo", "_Chart" and
    // "_64". The second listed value, 128, gets no picture, as this command reports the current
    // value alone.
    EXPECT_EQ(PicturesWritten(),
              (std::vector<std::string>{"Jumbo_Chart_64.jpg", "Jumbo_Bandwidth_Chart_64.jpg"}));
    for (const char* page : {"Jumbo.htm", "Jumbo_Detail.htm", "Jumbo_StrayFrames.htm",
                             "Jumbo_PacketRate.htm", "Jumbo_PortErrors.htm"}) {
        const std::string text = Read(dir / page);
        EXPECT_TRUE(text.ends_with("</html>")) << page;
    }
    const std::string summary = Read(dir / "Jumbo.htm");
    EXPECT_NE(summary.find("<title>Rillway Jumbo Summary Report</title>"), std::string::npos);
    EXPECT_NE(summary.find("<img src=\"Jumbo_Chart_64.jpg\">"), std::string::npos);
    EXPECT_NE(summary.find("<img src=\"Jumbo_Bandwidth_Chart_64.jpg\">"), std::string::npos);
    EXPECT_NE(Read(dir / "Jumbo_Detail.htm").find("<title>Rillway Jumbo Detail Report</title>"),
              std::string::npos);
    // The tab shown before the export is shown again.
    EXPECT_EQ(v.Tabs().active(), v.TabMap().at("Summary"));
}

TEST_F(HtmlReportSetTest, ATrackingReportHasThePieSectionAndAPortDetailPage) {
    doc.names = {"Tracking"};
    doc.types = {7};
    doc.snapIn->variables = {Variable(1, "64", {"64"}), Variable(2, "1", {"1"})};
    host::CResultsView& v = MakeReportView();
    const fs::path page = dir / "T.htm";
    // Called directly, so no file question is asked and no answer is queued. The current values of
    // both variables end the picture names, 64 and then 1.
    ASSERT_TRUE(v.WriteHtmlTestReport(dir.string(), page.string(), false));
    EXPECT_EQ(PicturesWritten(),
              (std::vector<std::string>{"T_Pie_Chart_64_1.jpg", "T_Rate_Policy_64_1.jpg"}));
    const std::string summary = Read(page);
    EXPECT_NE(summary.find("<img src=\"T_Pie_Chart_64_1.jpg\">"), std::string::npos);
    EXPECT_NE(summary.find("<img src=\"T_Rate_Policy_64_1.jpg\">"), std::string::npos);
    EXPECT_NE(summary.find(" (Frame Size = 64) (Iteration = 1)"), std::string::npos);
    EXPECT_NE(summary.find("<a HREF=\"T_PortDetail.htm\">Port Detail Report</a>"),
              std::string::npos);
    EXPECT_EQ(Count(summary, "<div class=\"test\">"), 1u);
    EXPECT_TRUE(summary.ends_with("</html>"));
    EXPECT_NE(Read(dir / "T_PortDetail.htm").find("<title>Rillway Tracking Port Detail Report"),
              std::string::npos);
}

// A variable without a value list: First 10, Last 50 and Step 20 give the values 10, 30 and 50.
TEST_F(HtmlReportSetTest, ARangeOfValuesGivesASectionPerValueAndTheValueIsPutBack) {
    // The current value 30 lies in the middle of the range, so the check at the end can tell a
    // value put back from one left at the first or last step.
    ibenchkit::SNAPINVARIANTINFO iteration = Variable(2, "30");
    iteration.First = "10";
    iteration.Last = "50";
    iteration.Step = "20";
    doc.snapIn->variables = {iteration};
    auto* block = new ibenchkit::CResultsData(0, ibenchkit::ResultKind::Results);
    // One row for each value of the range, so that each of the three sections has a record of its
    // own.
    for (const int32_t i : {10, 30, 50}) {
        block->rows.push_back(Row(i, "Total", 0));
    }
    doc.RecordSet(0, 1)->CommitRecords(block);
    host::CResultsView& v = MakeReportView();
    const fs::path index = dir / "index.htm";
    // The index page exists with a head before the view adds its part. The unnamed stream is
    // closed at the end of this statement, so the text is on disk before the report starts.
    std::ofstream(index) << "HEAD\n";
    ASSERT_TRUE(v.WriteHtmlViewReport(dir.string(), index.string()));
    const std::string page = Read(index);
    for (const char* value : {"10", "30", "50"}) {
        EXPECT_NE(page.find(std::string("<a name=\"Frame Loss ") + value + "\"></a>"),
                  std::string::npos)
            << value;
        EXPECT_NE(page.find(std::string("<img src=\"index_Frame Loss") + value + "_Chart.jpg\">"),
                  std::string::npos)
            << value;
    }
    EXPECT_EQ(Count(page, "<div class=\"test\">"), 3u);
    // In a view report the value follows the test's name directly, as in "Frame Loss10", and
    // stands before "_Chart"; in the report of a single test it comes last.
    EXPECT_EQ(PicturesWritten(), (std::vector<std::string>{"index_Frame Loss10_Chart.jpg",
                                                           "index_Frame Loss30_Chart.jpg",
                                                           "index_Frame Loss50_Chart.jpg"}));
    EXPECT_EQ(doc.snapIn->variables[0].Current, "30");
    EXPECT_TRUE(fs::exists(dir / "index_Frame Loss_Detail.htm"));
}

TEST_F(HtmlReportSetTest, ByFrameSizeTheSummaryIsWrittenOnceWithPicturesWithoutAValue) {
    ibenchkit::SNAPINVARIANTINFO size = Variable(1, "64", {"64", "128"});
    // Two sizes and two iterations would make four sections if both variables were run through.
    // The two pictures below show that the iterations alone were.
    doc.snapIn->variables = {size, Variable(2, "1", {"1", "2"})};
    CommitFrameLoss(4, 2);
    host::CResultsView& v = MakeReportView();
    v.SetSummaryArrangement(1);
    const fs::path index = dir / "index.htm";
    std::ofstream(index) << "HEAD\n";
    ASSERT_TRUE(v.WriteHtmlViewReport(dir.string(), index.string()));
    // One section per iteration, the first variable not iterated.
    EXPECT_EQ(PicturesWritten(), (std::vector<std::string>{"index_Frame Loss_1_Chart.jpg",
                                                           "index_Frame Loss_2_Chart.jpg"}));
    // Both variables must have their values back, the one run through as well as the one left
    // alone.
    EXPECT_EQ(doc.snapIn->variables[0].Current, "64");
    EXPECT_EQ(doc.snapIn->variables[1].Current, "1");
}

TEST_F(HtmlReportSetTest, TheDetailPageHoldsTheRowsOnDisplayOrWithTheAllCommandEveryRow) {
    // 250 records are more than one page of 200, so Flow 199 is the last on the first page and
    // Flow 249 the last of all.
    CommitFrameLoss(250);
    host::CResultsView& v = MakeReportView();
    const fs::path page = dir / "Frame Loss.htm";
    // Both commands write the same page name, so the second export has to replace the detail page
    // of the first. The order matters: the short page is read before the full one takes its place.
    for (const tbxui::CommandId command : {host::ID_HTML_TEST_DISPLAYED, host::ID_HTML_TEST_ALL}) {
        prompt.answerFile(tbxui::FileAnswer{page.string(), 1});
        ASSERT_TRUE(v.Commands().dispatch(command));
        const std::string detail = Read(dir / "Frame Loss_Detail.htm");
        EXPECT_NE(detail.find(">Flow 199<"), std::string::npos);
        // The first page shows 200 rows; the last records are on the second.
        EXPECT_EQ(detail.find(">Flow 249<") != std::string::npos,
                  command == host::ID_HTML_TEST_ALL);
    }
    // The flag must be off again, or the next export of the rows on display would write every row.
    EXPECT_FALSE(v.AllDetails());
}

// The golden report: a frame-loss test of two iterations exported as "Loss.htm". Each page is
// compared with its copy in data/html_report (TBX_UPDATE_GOLDEN=1 writes them afresh).
TEST_F(HtmlReportSetTest, ASmallReportMatchesItsGoldenFiles) {
    doc.names = {"Loss"};
    doc.snapIn->variables = {Variable(2, "2", {"1", "2"})};
    // The name and the company hold characters that are special in HTML, so the pages compared
    // below carry such text too.
    doc.snapIn->charts[0].UserInfo = {"Ann <Lee>", "555",        "ann@example.com", "QA",
                                      "Tarn & Co", "2004-03-15", "DUT-1",           "first run"};
    CommitFrameLoss(6, 3);
    host::CResultsView& v = MakeReportView();
    // The report goes to a folder of its own, so the listing below finds nothing but what the
    // export wrote.
    prompt.answerFile(tbxui::FileAnswer{(dir / "out" / "Loss.htm").string(), 1});
    ASSERT_TRUE(v.Commands().dispatch(host::ID_HTML_TEST_ALL));
    EXPECT_FALSE(v.AllDetails());
    const fs::path golden = fs::path(HOST_TEST_DATA_DIR) / "html_report";
    // Only the presence of the variable counts: set to 0 it still asks for an update.
    const bool update = std::getenv("TBX_UPDATE_GOLDEN") != nullptr;
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(dir / "out")) {
        written.push_back(entry.path().filename().string());
    }
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written,
              (std::vector<std::string>{"Loss.htm", "Loss_Detail.htm", "Loss_PacketRate.htm",
                                        "Loss_PortErrors.htm", "Loss_StrayFrames.htm"}));
    for (const std::string& name : written) {
        // In an update run the page is copied before the comparison, which then sets the page
        // against its own copy.
        if (update) {
            fs::create_directories(golden);
            fs::copy_file(dir / "out" / name, golden / name, fs::copy_options::overwrite_existing);
        }
        // A golden file that does not exist reads as an empty text, so a page with content fails
        // here instead of being passed over.
        EXPECT_EQ(Read(dir / "out" / name), Read(golden / name)) << name;
    }
    // The current iteration is 2, so it alone is drawn, although the variable lists 1 and 2.
    EXPECT_EQ(PicturesWritten(), std::vector<std::string>{"Loss_Chart_2.jpg"});
}

} // namespace
} // namespace host_test
