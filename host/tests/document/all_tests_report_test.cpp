// The HTML report of all tests, written by the document from the fixture snap-in's results of
// each of its tests: the index page with its link table and every test's sections, and beside it
// every page and picture the index names.
#include "host/document/results_view_link.h"
#include "host/frame/main_menu.h"
#include "report_document_fixture.h"
#include "ui/core/chart_export.h"

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace host_test {
namespace {

namespace fs = std::filesystem;

class AllTestsReport : public ReportDocumentTest<tbxui::MemoryChartImageWriter> {
protected:
    // Every test of the fixture runs two iterations and its results are committed.
    void RunEveryTest() {
        Fixture().SetRunScript(2, false);
        for (size_t t = 0; t < std::size(host_fixture::kTestNames); ++t) {
            doc_->RunTest(host::kRunTestFirst + static_cast<int32_t>(t));
            RunPendingWork();
            CommitPosted();
        }
    }
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    // Every value of an attribute ("href", "src") in a page, in order.
    static std::vector<std::string> Attributes(const std::string& page, const char* name) {
        const std::regex pattern(std::string(name) + "=\"([^\"#]*)", std::regex::icase);
        std::vector<std::string> out;
        for (auto it = std::sregex_iterator(page.begin(), page.end(), pattern);
             it != std::sregex_iterator(); ++it) {
            out.push_back((*it)[1]);
        }
        return out;
    }
};

TEST_F(AllTestsReport, IndexLinksEveryTestAndEveryNamedFileIsWritten) {
    RunEveryTest();
    ASSERT_TRUE(doc_->ShowView(0));
    const fs::path out = dir_ / "report";
    const fs::path index = out / "index.htm";
    ASSERT_TRUE(doc_->WriteSummaryReport(index.string()));
    EXPECT_FALSE(doc_->AllTestsReport());
    EXPECT_EQ(doc_->CurrentView(), 0);

    const std::string page = Read(index);
    EXPECT_EQ(
        page.rfind("<html>\n<head>\n<title>Rillway Summary Report for All Tests </title>\n", 0),
        0u);
    EXPECT_TRUE(page.ends_with("</html>"));
    // One link row per test: its name and five link cells.
    for (const char* test : host_fixture::kTestNames) {
        const size_t at = page.find(std::string("<tr>\n<td><b>") + test + "</b></td>\n");
        ASSERT_NE(at, std::string::npos) << test;
        const std::string row = page.substr(at, page.find("</tr>\n", at) - at);
        size_t cells = 0;
        for (size_t p = row.find("<td><a href="); p != std::string::npos;
             p = row.find("<td><a href=", p + 1)) {
            ++cells;
        }
        EXPECT_EQ(cells, 5u) << row;
        EXPECT_NE(page.find(std::string("<a name=\"") + test + " Summary Report\">"),
                  std::string::npos)
            << test;
    }
    EXPECT_LT(page.find("<b>Frame Loss</b>"), page.find("<b>Latency Over Time</b>"));

    // Every page the index and its pages link to is there, and every picture was written as a
    // 500 x 400 JPEG beside them.
    std::set<std::string> pages{"index.htm"};
    std::vector<std::string> queue{"index.htm"};
    std::set<std::string> images;
    while (!queue.empty()) {
        const std::string name = queue.back();
        queue.pop_back();
        ASSERT_TRUE(fs::exists(out / name)) << name;
        const std::string text = Read(out / name);
        for (const std::string& link : Attributes(text, "href")) {
            if (!link.empty() && link.find(':') == std::string::npos && pages.insert(link).second) {
                queue.push_back(link);
            }
        }
        for (const std::string& src : Attributes(text, "src")) {
            images.insert(src);
        }
    }
    // The index, the style sheet and each test's detail, stray-frame, packet-rate and port-error
    // pages.
    EXPECT_EQ(pages.size(), 2 + 4 * std::size(host_fixture::kTestNames));
    EXPECT_TRUE(pages.contains("index_Latency Over Time_PacketRate.htm"));
    std::set<std::string> written;
    for (const tbxui::MemoryChartImageWriter::Image& image : pictures_.images) {
        EXPECT_EQ(image.width, 500);
        EXPECT_EQ(image.height, 400);
        EXPECT_EQ(image.format, tbxui::ImageFormat::Jpeg);
        EXPECT_EQ(fs::path(image.path).parent_path(), out);
        written.insert(fs::path(image.path).filename().string());
    }
    for (const std::string& src : images) {
        EXPECT_TRUE(written.contains(src) || fs::exists(out / src)) << src;
    }
    EXPECT_FALSE(written.empty());
}

TEST_F(AllTestsReport, TheCommandAsksForTheIndexAndAFolderThatTakesNoFilesStopsIt) {
    RunEveryTest();
    tbxui::CommandTable commands;
    doc_->AddCommands(commands);
    ASSERT_TRUE(doc_->ShowView(0));
    tbxui::ScriptedPrompt scripted;
    tbxui::installPrompts(&scripted);
    const fs::path blocked = dir_ / "file";
    std::ofstream(blocked) << "x";
    scripted.answerFile(tbxui::FileAnswer{(blocked / "index.htm").string(), 1}).answer(tbxui::IDOK);
    ASSERT_TRUE(commands.dispatch(host::ID_EXPORT_ALL_HTML_FULL));
    ASSERT_EQ(scripted.fileRequests.size(), 1u);
    EXPECT_EQ(scripted.fileRequests[0].defaultName, "index.htm");
    EXPECT_EQ(scripted.asked.back().text, "Unable to create directory :" + blocked.string());
    EXPECT_TRUE(pictures_.images.empty());
    tbxui::installPrompts(&prompts_);
}

} // namespace
} // namespace host_test
