// A pane's page command inside a real results view: the page gets the view's head with the
// snap-in's abstract and foot around the pane's section, and the folder the support files.
#include "host/results/dao_frame_loss.h"
#include "host/views/html_page_frame.h"
#include "results_view_fixture.h"
#include "test_paths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

namespace host_test {
namespace {

namespace fs = std::filesystem;
using host::ResultTabKind;

// Runs one pane's page command inside a real results view and hands back the written page as text.
// The tests change `doc` first, since the view is built from it inside ExportStrayPage.
class HtmlPagesTest : public ResultsViewTest {
protected:
    void SetUp() override {
        ResultsViewTest::SetUp();
        // Only the stray-frames kind gets a record set, over the fixture's own database; the other
        // kinds are answered with null.
        doc.makeSet = [this](int32_t, int32_t kind) -> std::unique_ptr<host::CDaoBaseSet> {
            if (static_cast<ibenchkit::ResultKind>(kind) == ibenchkit::ResultKind::StrayFrames) {
                return std::make_unique<host::CDaoFrameLossRogue>(doc, db);
            }
            return nullptr;
        };
        doc.siteLinks = {"http://site.test/", "#second"};
        // The fields go by position: the first test finds the third one as the mailto address and
        // the sixth, 2004-03-15, written out as a Monday.
        doc.snapIn->charts[0].UserInfo = {"Ann", "", "ann@x.test", "", "", "2004-03-15", "", ""};
    }
    // `beforeExport` runs once the view is built and the page is chosen.
    std::string ExportStrayPage(const fs::path& page,
                                const std::function<void()>& beforeExport = {}) {
        host::CResultsView& v = MakeView(0);
        prompt.answerFile(tbxui::FileAnswer{page.string(), 1});
        // The callback comes after MakeView and before the dispatch, so a failure it sets meets
        // the page command and not the building of the view.
        if (beforeExport) {
            beforeExport();
        }
        EXPECT_TRUE(v.Pane(ResultTabKind::StrayFrames)->commands()->dispatch(32808));
        std::ifstream in(page, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(HtmlPagesTest, APanePageIsFramedByTheViewsHeadAndFoot) {
    doc.supportFiles = HTML_SUPPORT_DIR;
    const fs::path page = dir / "out" / "stray.htm";
    const std::string text = ExportStrayPage(page);

    // The head comes from the same function the view is compared with, so this checks its place
    // and arguments; the literal texts below check what it holds.
    EXPECT_TRUE(text.starts_with(
        host::HtmlPageHead("Frame Loss Chart", doc.siteLinks, doc.snapIn->charts[0].UserInfo)))
        << text.substr(0, 400);
    EXPECT_NE(text.find("mailto:ann@x.test?subject=Rillway Results"), std::string::npos);
    EXPECT_NE(text.find("Monday, March 15, 2004"), std::string::npos);
    EXPECT_NE(text.find("Frame Loss Stray Frames Report"), std::string::npos);
    EXPECT_TRUE(text.ends_with(host::HtmlPageFoot(doc.siteLinks)));
    for (const char* name : {"stylesheet.css", "tarnbox.gif", "peel2.jpg", "testby.jpg"}) {
        EXPECT_TRUE(fs::is_regular_file(page.parent_path() / name)) << name;
    }
}

TEST_F(HtmlPagesTest, AFailedSupportFileCopyNeverStopsThePage) {
    const fs::path page = dir / "stray.htm";
    const std::string text = ExportStrayPage(page);
    EXPECT_TRUE(text.starts_with("<html>\n"));
    EXPECT_TRUE(text.ends_with("</html>"));
    // The absent stylesheet shows that the copy did not happen, so the complete page above was
    // written in spite of that.
    EXPECT_FALSE(fs::exists(dir / "stylesheet.css"));
}

TEST_F(HtmlPagesTest, ASnapInFailureInTheHeadIsShownAndEndsTheCommand) {
    const fs::path page = dir / "stray.htm";
    const std::string text = ExportStrayPage(page, [this] {
        // The queued OK is for the message about the failure, and scriptDone below checks that it
        // was used up.
        doc.snapIn->chartAnswer = tbx::com::E_FAIL;
        prompt.answer(tbxui::IDOK);
    });
    // The banner alone is left in the page: neither the pane's section nor the foot follows once
    // the head has failed.
    EXPECT_EQ(text, host::HtmlPageBanner("Frame Loss Chart", doc.siteLinks));
    EXPECT_TRUE(prompt.scriptDone());
}

TEST_F(HtmlPagesTest, TheIndexRowOfATrackingViewLinksItsPortDetail) {
    EXPECT_EQ(MakeView(0).HtmlLinkRow("/r/All.htm"),
              host::HtmlLinkRow("Frame Loss", "/r/All.htm", false));
    doc.names = {"Tracking"};
    doc.types = {7};
    EXPECT_EQ(MakeView(0).HtmlLinkRow("/r/All.htm"),
              host::HtmlLinkRow("Tracking", "/r/All.htm", true));
}

} // namespace
} // namespace host_test
