// The text-mode file layer, the report path rule, the HTML report index and the report copy.
#include "bench_test_support.h"
#include "host/text_file.h"
#include "records/bench_settings.h"
#include "report/report_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

using namespace benchlib;
using bench_test::FileBytes;
using bench_test::TempDir;

constexpr char kHead[] =
    "<HTML><HEAD><TITLE>Varnholt Davodedizovize --- Tarnbox Test Report</TITLE></HEAD><BODY>\r\r\n"
    "<TABLE BORDER=1 CELLPADDING=1 CELLSPACING=1 WIDTH=40% ALIGN=CENTER>\r\r\n"
    "<TR><TH>Test Type</TH><TH>Test Results</TH></TR>\r\r\n";
constexpr char kClose[] = "</TABLE></BODY></HTML>";

// 5 January 2026, a Monday, at the given time.
std::tm JanuaryFifth(int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 0;
    t.tm_mday = 5;
    t.tm_wday = 1;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

// Sets HOME for the test and puts the old value back.
class HomeScope {
public:
    explicit HomeScope(const char* value) {
        if (const char* old = std::getenv("HOME")) {
            old_ = old;
        }
        value != nullptr ? setenv("HOME", value, 1) : unsetenv("HOME");
    }
    ~HomeScope() { old_ ? setenv("HOME", old_->c_str(), 1) : unsetenv("HOME"); }

private:
    std::optional<std::string> old_;
};

std::string Resolve(const std::string& text) {
    char field[kBenchPathSize] = {};
    std::memcpy(field, text.data(), std::min(text.size(), sizeof field));
    return BenchResolveReportPath(field, sizeof field);
}

class BenchFilesTest : public bench_test::LibraryTest {
protected:
    BenchSettings HtmlSettings(const std::string& directory, uint32_t newReport) {
        BenchSettings s;
        s.EnableHTMLOutput = 1;
        s.NewHTMLReport = newReport;
        s.HTMLDirectory = directory;
        s.HTMLIndexFile = "index.html";
        return s;
    }
    TempDir dir;
};

TEST_F(BenchFilesTest, TextModeStoresLineFeedsAsCarriageReturnLineFeed) {
    const std::string path = dir / "report.txt";
    auto file = BenchTextFile::Open(path, "wt");
    ASSERT_NE(file, nullptr);
    file->Printf("Rate: %.2f\r\n", 12.5);
    file->Write("last\n");
    file->Close();
    EXPECT_EQ(FileBytes(path), "Rate: 12.50\r\r\nlast\r\n");
    auto text = BenchTextFile::Open(path, "r+");
    EXPECT_EQ(text->ReadAll(), "Rate: 12.50\r\nlast\n");
    auto binary = BenchTextFile::Open(path, "rb");
    EXPECT_EQ(binary->ReadAll(), "Rate: 12.50\r\r\nlast\r\n");
    EXPECT_EQ(BenchTextFile::Open(dir / "missing", "r+"), nullptr);
}

TEST_F(BenchFilesTest, ReportPathRule) {
    HomeScope home("/home/tester");
    EXPECT_EQ(Resolve("~reports/tp"), "/home/tester"
                                      "reports/tp");
    EXPECT_EQ(Resolve("plain/name"), "plain/name");
    EXPECT_EQ(Resolve(""), "DefaultLog");
    EXPECT_EQ(Resolve("\xE9t\xE9"), "DefaultLog");
    {
        HomeScope no_home(nullptr);
        EXPECT_EQ(Resolve("~/x"), "/x");
    }
    // A path that would grow beyond 259 characters is not cut but unusable.
    HomeScope long_home(std::string(250, 'h').c_str());
    EXPECT_EQ(Resolve("~" + std::string(9, 'r')), std::string(250, 'h') + std::string(9, 'r'));
    EXPECT_EQ(Resolve("~" + std::string(10, 'r')), "DefaultLog");
    // A field without terminator is unusable as well.
    EXPECT_EQ(Resolve(std::string(kBenchPathSize, 'p')), "DefaultLog");
}

TEST_F(BenchFilesTest, TimeStampNamesPadTheDayWithABlank) {
    InstallWallClock([] { return JanuaryFifth(8, 30, 15); });
    std::string name;
    EXPECT_EQ(BenchTimeStampName(&name, ".html"), 0);
    EXPECT_EQ(name, "Jan 5083015.html");
    EXPECT_EQ(BenchDateText(), "Mon Jan  5 08:30:15 2026");
    EXPECT_EQ(BenchTimeStampName(&name, std::string(249, 's')), -1);
    EXPECT_EQ(name, "Jan 5083015");
    EXPECT_EQ(BenchTimeStampName(nullptr, ""), -2);
}

// The first report makes the index; its row comes once its page is written, and only once.
TEST_F(BenchFilesTest, FirstReportCreatesTheIndexAndItsPageItsRow) {
    InstallWallClock([] { return JanuaryFifth(8, 30, 15); });
    BenchCurrentTestType = BENCH_THROUGHPUT;
    BenchSettings s = HtmlSettings(dir.path(), 1);
    BenchUpdateHtmlIndex(s);
    EXPECT_EQ(s.HTMLDirectory, dir.path() + "/");
    EXPECT_EQ(s.HTMLIndexPath, dir / "index.html");
    EXPECT_EQ(s.HTMLFileName, "Jan 5083015.html");
    EXPECT_EQ(s.HTMLReportPath, dir / "Jan 5083015.html");
    EXPECT_EQ(FileBytes(dir / "index.html"), std::string(kHead) + kClose);
    const std::string listed =
        std::string(kHead) +
        "<TR ALIGN=CENTER><TD>Through Put</TD><TD><a href=\"Jan 5083015.html\">Jan "
        "5083015</a></TD></TR>\r\r\n" +
        kClose;
    for (int page = 0; page < 2; ++page) {
        BenchNoteHtmlPageWritten();
        EXPECT_EQ(FileBytes(dir / "index.html"), listed) << "after page " << page;
    }
}

TEST_F(BenchFilesTest, LaterReportsAddRowsBeforeTheClosingLine) {
    BenchCurrentTestType = BENCH_LATENCY;
    InstallWallClock([] { return JanuaryFifth(8, 30, 15); });
    BenchSettings first = HtmlSettings(dir.path() + "/", 1);
    BenchUpdateHtmlIndex(first);
    EXPECT_EQ(first.HTMLDirectory, dir.path() + "/") << "no second separator";
    BenchNoteHtmlPageWritten();

    // A run stopped before its first page (at 11:00:00) is not listed.
    InstallWallClock([] { return JanuaryFifth(11, 0, 0); });
    BenchSettings stopped = HtmlSettings(dir.path(), 1);
    BenchUpdateHtmlIndex(stopped);

    BenchCurrentTestType = 9;
    InstallWallClock([] { return JanuaryFifth(14, 2, 3); });
    BenchSettings second = HtmlSettings(dir.path(), 1);
    BenchUpdateHtmlIndex(second);
    BenchNoteHtmlPageWritten();
    const std::string index = FileBytes(dir / "index.html");
    const std::string rows =
        "<TR ALIGN=CENTER><TD>Latency</TD><TD><a href=\"Jan 5083015.html\">Jan 5083015</a></TD>"
        "</TR>\r\r\n"
        "<TR ALIGN=CENTER><TD>Unknown Test</TD><TD><a href=\"Jan 5140203.html\">Jan 5140203</a>"
        "</TD></TR>\r\r\n";
    EXPECT_EQ(index, std::string(kHead) + rows + kClose);

    // Without a new report: no row, and the last new report's path.
    BenchSettings third = HtmlSettings(dir.path(), 0);
    BenchUpdateHtmlIndex(third);
    BenchNoteHtmlPageWritten();
    EXPECT_EQ(FileBytes(dir / "index.html"), index);
    EXPECT_EQ(third.HTMLFileName, "");
    EXPECT_EQ(third.HTMLReportPath, dir / "Jan 5140203.html");
}

TEST_F(BenchFilesTest, UnusableDirectoriesAndPathsAddNoRow) {
    InstallWallClock([] { return JanuaryFifth(8, 30, 15); });
    // HTML output off: nothing touched.
    BenchSettings off = HtmlSettings(dir.path(), 1);
    off.EnableHTMLOutput = 0;
    BenchUpdateHtmlIndex(off);
    EXPECT_EQ(off.HTMLIndexPath, "");
    EXPECT_EQ(FileBytes(dir / "index.html"), "");

    // A folder not there yet is made; one that cannot be made is dropped, and then no page is
    // named at all: nothing goes to the working folder.
    BenchSettings made = HtmlSettings(dir / "new/html", 1);
    BenchUpdateHtmlIndex(made);
    EXPECT_EQ(made.HTMLIndexPath, dir / "new/html/index.html");
    EXPECT_EQ(made.HTMLReportPath, dir / "new/html/Jan 5083015.html");
    std::ofstream(dir / "plain") << "a file";
    BenchSettings missing = HtmlSettings(dir / "plain/html", 1);
    BenchUpdateHtmlIndex(missing);
    EXPECT_EQ(missing.HTMLDirectory, "");
    EXPECT_EQ(missing.HTMLIndexPath, "");
    EXPECT_EQ(missing.HTMLFileName, "");
    EXPECT_EQ(missing.HTMLReportPath, "");
    EXPECT_FALSE(std::filesystem::exists(workdir / "index.html"));

    // An index path beyond 259 characters is never cut.
    BenchSettings too_long = HtmlSettings(dir.path(), 1);
    too_long.HTMLIndexFile = std::string(260 - too_long.HTMLDirectory.size() - 1, 'i');
    BenchUpdateHtmlIndex(too_long);
    EXPECT_EQ(too_long.HTMLIndexPath, "");
    EXPECT_EQ(too_long.HTMLReportPath, "");
}

TEST_F(BenchFilesTest, ReportTextReadsBackInTextMode) {
    const std::string path = dir / "tp.040";
    std::ofstream(path, std::ios::binary) << "line one\r\r\nline two\r\n";
    EXPECT_EQ(BenchReportText(path), "line one\r\nline two\n");
    char buffer[64];
    BenchCopyReportText(buffer, dir / "gone");
    EXPECT_STREQ(buffer, "Report Failed!");
}

} // namespace
