// The frame of the results pages (head, banner, abstract, foot, index link table), the number
// format of the page writers and the copy of the pages' support files.
#include "host/views/html_page_frame.h"
#include "host/views/html_support_files.h"
#include "pane_fixture.h"
#include "test_paths.h"
#include "ui/core/prompt.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace host_test {
namespace {

namespace fs = std::filesystem;
using host::HtmlAbstract;

// Binary mode keeps line ends as written, so pages can be compared byte for byte. A file that
// cannot be opened gives an empty string, the same as an empty file, which is why tests about a
// missing page check for existence instead.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Matches are counted without overlap, because the search resumes after the whole match: "aa" is
// found twice in "aaaa". The part must not be empty, since the search would then never move
// forward.
int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + part.size())) {
        ++n;
    }
    return n;
}

// Gives each test its own folder and puts a scripted prompt in place of a real one, so a message
// raised by the code under test is recorded in the prompt and can be checked afterwards.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "h06frame-XXXXXX").string();
        // mkdtemp replaces the trailing X characters in the string itself, so the pattern has to
        // be a writable string and holds the real folder name only after the call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        tbxui::installPrompts(&prompt);
    }
    void TearDown() override {
        // The installed pointer refers to a member of this fixture, so it is cleared before the
        // prompt is destroyed.
        tbxui::installPrompts(nullptr);
        fs::remove_all(dir);
    }
    fs::path dir;
    tbxui::ScriptedPrompt prompt;
};

// Two-digit years fall in either century: 04 gives 2004 and 99 gives 1999. A time may follow the
// date and is not shown, yet it is still checked, so hour 25 makes the whole text Unknown, as does
// a stray trailing character. February 29 is accepted for 2000 but not for 1900, which was no leap
// year.
TEST(HtmlPageFrame, AbstractDatesParseInTwoFormsElseUnknown) {
    const struct {
        const char* date;
        const char* shown;
    } cases[] = {
        {"2004-03-15", "Monday, March 15, 2004"},
        {"03/15/04", "Monday, March 15, 2004"},
        {"2004-03-15 13:45", "Monday, March 15, 2004"},
        {"2004-03-15 13:45:59", "Monday, March 15, 2004"},
        {"12/31/99", "Friday, December 31, 1999"},
        {"2000-01-05", "Wednesday, January 05, 2000"},
        {"2000-02-29", "Tuesday, February 29, 2000"},
        {"1900-02-29", "Unknown"},
        {"2004-13-01", "Unknown"},
        {"2004-03-15 25:00", "Unknown"},
        {"2004-03-15x", "Unknown"},
        {"15.03.2004", "Unknown"},
        {"yesterday", "Unknown"},
        {"", "Unknown"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(host::AbstractDateText(c.date), c.shown) << c.date;
    }
}

// Index 5 holds the date and index 7 the comment. A date alone gives exactly the same head as no
// abstract at all, while a comment alone brings the table, where the empty date then reads
// Unknown.
TEST(HtmlPageFrame, TheAbstractTableNeedsAFieldBesideTheDate) {
    HtmlAbstract dateOnly{};
    dateOnly[5] = "2004-03-15";
    const std::string bare = host::HtmlPageHead("T", {}, dateOnly);
    EXPECT_EQ(bare.find("Username"), std::string::npos);
    EXPECT_EQ(bare, host::HtmlPageHead("T", {}, std::nullopt));
    EXPECT_TRUE(bare.ends_with("</table>\n</p>\n<! ------------------------ End of header detail "
                               "-------------------->\n"));

    HtmlAbstract commentOnly{};
    commentOnly[7] = "note";
    const std::string head = host::HtmlPageHead("T", {}, commentOnly);
    EXPECT_NE(head.find("<TD><b>Date of Test</b></TD>\n<TD>Unknown</TD>\n"), std::string::npos);
    EXPECT_NE(head.find("<TD colspan=\"3\">note</TD>\n</TR>\n</table>\n</p>\n<! ---"),
              std::string::npos);
}

TEST(HtmlPageFrame, TheHeadEscapesEveryInsertedTextAndUsesTheEmailTwice) {
    // The quote inside the email matters most: it is placed in an href attribute, which an
    // unescaped quote would end early. The address appears once in that link and once as the
    // visible text, and both must be escaped.
    HtmlAbstract a{"Ann <b>", "555 & 1", "a\"b@x.org", "Dept", "Co", "2004-03-15", "DUT<1>", "x"};
    // The first link belongs to the left picture and the second to the right one, so swapping them
    // would break the two checks below.
    const std::string head = host::HtmlPageHead("Report <1>", {"http://a?x=1&y=2", "#two"}, a);
    EXPECT_TRUE(head.starts_with("<html>\n<head>\n<title>Report &lt;1&gt;</title>\n"
                                 "<link rel=\"stylesheet\" type=\"text/css\" "
                                 "href=\"stylesheet.css\" />\n</head>\n<body>\n"));
    EXPECT_NE(head.find("<td align=\"left\"><a href=\"http://a?x=1&amp;y=2\"><img border=\"0\" "
                        "src=\"tarnbox.gif\" ></a></td>\n"),
              std::string::npos);
    EXPECT_NE(head.find("<td align=\"right\"><a href=\"#two\"><img border=\"0\" "
                        "src=\"peel2.jpg\" ></a></td>\n"),
              std::string::npos);
    EXPECT_NE(head.find("<TD>Ann &lt;b&gt;</TD>"), std::string::npos);
    EXPECT_NE(head.find("<TD>555 &amp; 1</TD>"), std::string::npos);
    EXPECT_NE(head.find("<TD><a href=\"mailto:a&quot;b@x.org?subject=Rillway Results\">"
                        "a&quot;b@x.org</a></TD>\n"),
              std::string::npos);
    EXPECT_NE(head.find("<TD>DUT&lt;1&gt;</TD>\n<TD><b>Date of Test</b></TD>\n"
                        "<TD>Monday, March 15, 2004</TD>"),
              std::string::npos);
}

TEST(HtmlPageFrame, TheFootEndsThePageWithoutALineEnd) {
    // Only the first link shows up in the foot; the comparison covers the full text, so "#b" must
    // not appear in it.
    const std::string foot = host::HtmlPageFoot({"http://site", "#b"});
    EXPECT_EQ(foot, "<p align=\"center\" >\n<a href=\"http://site\">\n<img src=\"testby.jpg\" "
                    "border=\"0\">\n</a>\n</p>\n</body>\n</html>");
}

TEST(HtmlPageFrame, LinkRowsHaveFiveCellsAndSixForTracking) {
    // The page names are built from the report path without its folder and extension:
    // "/r/Report.htm" becomes "Report_..._Detail.htm". The links are thus relative and work as
    // long as the pages lie in one folder. The summary link has no file name, as it jumps within
    // the same page.
    const std::string row = host::HtmlLinkRow("Loss & more", "/r/Report.htm", false);
    // The bold name cell does not match this pattern, so the five are Summary, Detail and the
    // three pages checked in the loop below.
    EXPECT_EQ(Count(row, "<td><a href="), 5);
    EXPECT_NE(row.find("<td><b>Loss &amp; more</b></td>\n"
                       "<td><a href=\"#Loss &amp; more Summary Report\">Summary</a></td>\n"
                       "<td><a href=\"Report_Loss &amp; more_Detail.htm#Loss &amp; more Detail "
                       "Report\">Detail</a></td>\n"),
              std::string::npos);
    for (const char* page : {"_StrayFrames.htm#", "_PortErrors.htm#", "_PacketRate.htm#"}) {
        EXPECT_NE(row.find(page), std::string::npos) << page;
    }
    const std::string tracking = host::HtmlLinkRow("Tracking", "Report.htm", true);
    // The extra cell is Port Detail, which comes directly before Detail.
    EXPECT_EQ(Count(tracking, "<td><a href="), 6);
    EXPECT_NE(tracking.find("<td><a href=\"Report_Tracking_PortDetail.htm#Tracking Port Detail "
                            "Report\">Port Detail</a></td>\n<td><a href=\"Report_Tracking_Detail"),
              std::string::npos);

    const std::string table = host::HtmlLinkTable({row, tracking});
    // Rows are joined in the given order with nothing between them, so each row has to bring its
    // own line end.
    EXPECT_NE(table.find("<table border=\"1\" align=\"center\" width=\"100%\">\n" + row + tracking +
                         "</table>\n"),
              std::string::npos);
    EXPECT_TRUE(table.ends_with("<! ------------------------ End of hot link table "
                                "-------------------->\n"));
}

// Rounding comes before the test for zeros: 99.99999 with 2 decimals becomes 100.00 and is cut to
// 100, and 0.004 becomes 0.00 and then 0. A fraction with any other digit keeps its trailing
// zeros, as in 0.5000. With the keep flag and no decimals, the point itself remains, giving "64.".
TEST(HtmlPageFrame, FormatDecimalCutsAnAllZeroFractionUnlessKept) {
    const struct {
        double value;
        int32_t decimals;
        bool keep;
        const char* text;
    } cases[] = {
        {64, 4, false, "64"},        {0.5, 4, false, "0.5000"}, {64, 4, true, "64.0000"},
        {64, 0, false, "64"},        {64, 0, true, "64."},      {-2, 2, false, "-2"},
        {99.99999, 2, false, "100"}, {0.004, 2, false, "0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(host::FormatDecimal(c.value, c.decimals, c.keep), c.text) << c.value;
    }
}

TEST_F(TempDirTest, ThePageHeadCreatesThePageWithTheSnapInsAbstract) {
    auto snapIn = tbx::com::makeObject<ScriptedPaneSnapIn>();
    ibenchkit::SNAPINCHARTINFO chart;
    chart.UserInfo = {"Ann", "", "", "", "", "", "", ""};
    // Only the first chart has user data, and the expected page is built from that chart, so the
    // abstract must come from it and not from the blank second one.
    snapIn->charts = {chart, ibenchkit::SNAPINCHARTINFO{}};
    const fs::path page = dir / "page.htm";
    std::ofstream(page) << "old text that must go";

    ASSERT_TRUE(host::WriteHtmlPageHead(page.string(), "Title", {}, *snapIn, 3));
    // The foot can only follow the head, because appending does not create a page. The full
    // comparison below also proves that the old text is gone and that nothing is inserted between
    // the two parts.
    host::AppendToPage(page.string(), host::HtmlPageFoot({}));
    const std::string text = ReadFile(page);
    EXPECT_EQ(text, host::HtmlPageHead("Title", {}, chart.UserInfo) + host::HtmlPageFoot({}));
    EXPECT_NE(text.find("<TD>Ann</TD>"), std::string::npos);
    EXPECT_TRUE(prompt.asked.empty());
}

TEST_F(TempDirTest, APageThatCannotBeCreatedIsReportedAndNothingIsWritten) {
    auto snapIn = tbx::com::makeObject<ScriptedPaneSnapIn>();
    const fs::path page = dir / "missing" / "page.htm";
    // The answer is queued first because the failure message is asked during the call below.
    prompt.answer(tbxui::IDOK);
    EXPECT_FALSE(host::WriteHtmlPageHead(page.string(), "T", {}, *snapIn, 0));
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_TRUE(prompt.asked[0].text.starts_with(" Failed to write to " + page.string() +
                                                 " return code was "));
    // The page is opened before the snap-in is asked for its chart data, so a failed open must
    // leave this count at zero.
    EXPECT_EQ(snapIn->chartInfoCalls, 0);
    EXPECT_FALSE(fs::exists(page));
}

TEST_F(TempDirTest, ASnapInFailureLeavesHeadAndBannerOnly) {
    auto snapIn = tbx::com::makeObject<ScriptedPaneSnapIn>();
    snapIn->chartAnswer = tbx::com::E_FAIL;
    const fs::path page = dir / "page.htm";
    // The banner is already in the file when the snap-in fails. The exception reaches the caller,
    // and the page keeps exactly the part that needs no abstract.
    EXPECT_THROW(host::WriteHtmlPageHead(page.string(), "T", {}, *snapIn, 0), tbx::com::ComError);
    EXPECT_EQ(ReadFile(page), host::HtmlPageBanner("T", {}));
}

// If appending created the file, a page whose head could not be written would end up as a lone
// foot.
TEST_F(TempDirTest, TheFootIsNeverWrittenIntoAMissingPage) {
    const fs::path page = dir / "none.htm";
    host::AppendToPage(page.string(), host::HtmlPageFoot({}));
    EXPECT_FALSE(fs::exists(page));
}

TEST_F(TempDirTest, SiteAddressesComeFromTheSettingsWithNeutralDefaults) {
    const fs::path ini = dir / "rillwy.ini";
    // Only one address is set, so the other has to keep the default that an untouched
    // HtmlSiteLinks carries.
    std::ofstream(ini) << "[HTML]\nSiteAddress=http://example.test/\n";
    const host::HtmlSiteLinks links = host::LoadHtmlSiteLinks(ini.string());
    EXPECT_EQ(links.primary, "http://example.test/");
    EXPECT_EQ(links.secondary, host::HtmlSiteLinks{}.secondary);
}

TEST_F(TempDirTest, SupportFilesAreCopiedReplacingOldOnes) {
    const fs::path source = dir / "HTML_Files";
    const fs::path report = dir / "report";
    fs::create_directories(source);
    fs::create_directories(report);
    std::ofstream(source / "stylesheet.css") << "new style";
    std::ofstream(source / "tarnbox.gif") << "GIF";
    // An older copy is placed in the target, so the check fails if the copy skips files that
    // already exist.
    std::ofstream(report / "stylesheet.css") << "old";

    EXPECT_TRUE(host::CopyHtmlSupportFiles(report.string(), source));
    EXPECT_EQ(ReadFile(report / "stylesheet.css"), "new style");
    EXPECT_EQ(ReadFile(report / "tarnbox.gif"), "GIF");

    // A missing source and a missing target folder are both reported through the return value, so
    // the caller has to create the report folder first.
    EXPECT_FALSE(host::CopyHtmlSupportFiles(report.string(), dir / "absent"));
    EXPECT_FALSE(host::CopyHtmlSupportFiles((dir / "no" / "folder").string(), source));
}

TEST_F(TempDirTest, ThePagesSupportFilesShipBesideTheProgramAndNothingElse) {
    // This copies the real support folder into an empty one, so the names found afterwards are
    // exactly what the copy brought. A file added to or removed from that folder needs the same
    // change in the set below.
    EXPECT_TRUE(host::CopyHtmlSupportFiles(dir.string(), HTML_SUPPORT_DIR));
    std::set<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
        names.insert(e.path().filename().string());
    }
    EXPECT_EQ(names,
              (std::set<std::string>{"peel2.jpg", "stylesheet.css", "tarnbox.gif", "testby.jpg"}));
    // The leading bytes show that the pictures are real image files and not empty or text files
    // under those names.
    EXPECT_EQ(ReadFile(dir / "tarnbox.gif").substr(0, 6), "GIF89a");
    EXPECT_EQ(ReadFile(dir / "testby.jpg").substr(0, 3), "\xFF\xD8\xFF");
}

} // namespace
} // namespace host_test
