// The tracking test's pie and rate-policy chart panes: their layouts, reloads, units and styles,
// pictures and HTML pages.
#include "host/views/bandwidth_chart.h"
#include "host/views/chart_view.h"
#include "host/views/tracking_charts.h"
#include "pane_fixture.h"

#include "ui/core/prompt.h"
#include "ui/core/scripted_popup_menus.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace host_test {
namespace {

// Reads in binary so that line ends arrive as they were written and a page can be compared with a
// literal in one go. A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// pie and rate are constructed from doc and images, so they must stay declared after them. Both
// charts share one view, and view.calls therefore lists the fills of either chart in the order
// they happened.
struct TrackingChartTest : ::testing::Test {
    TrackingChartTest() {
        tbxui::installPrompts(&prompt);
        // The process id and the test's name make the folder unique, so tests running side by side
        // in several processes do not delete each other's files.
        dir = std::filesystem::temp_directory_path() /
              ("h05b-charts-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        pie.SetResultsView(&view);
        rate.SetResultsView(&view);
        pie.OnInitialUpdate();
        rate.OnInitialUpdate();
        doc.testName = "Tracking";
    }
    ~TrackingChartTest() override {
        // The prompt is a member and dies after this body, so it has to be uninstalled first.
        tbxui::installPrompts(nullptr);
        std::filesystem::remove_all(dir);
    }
    static ibenchkit::SNAPINVARIANTINFO Variable(const std::string& current) {
        ibenchkit::SNAPINVARIANTINFO v;
        v.Current = current;
        return v;
    }
    tbxui::ScriptedPrompt prompt;
    std::filesystem::path dir;
    FakePaneDocument doc;
    RecordingResultsView view{host::kPaneTracking};
    tbxui::MemoryChartImageWriter images;
    host::CPieChart pie{doc, images};
    host::CRatePolicyChart rate{doc, images};
};

TEST_F(TrackingChartTest, LayoutsHoldTheirTitlesInPlace) {
    const tbxui::ChartModel& p = pie.Chart();
    ASSERT_EQ(p.componentCount(), 5);
    EXPECT_EQ(p.displayGraphType(), tbxui::kGraphPie);
    EXPECT_EQ(p.component(2).styleName, "Value Axis");
    EXPECT_EQ(p.component(4).text, "Relative % of Rx Frames per Tracked Value");
    // Components count from 0, so index 4 is the last of the five.
    EXPECT_EQ(p.component(4).x, 34);

    const tbxui::ChartModel& r = rate.Chart();
    EXPECT_EQ(r.component(2).text, "Rx Frame Rate (fps)");
    EXPECT_EQ(r.component(3).text, "Tracked Value");
    EXPECT_EQ(r.component(4).text, "Bandwidth vs Tracked Value for Groups");
    EXPECT_EQ(r.displayGraphType(), tbxui::kGraphManhattan);
}

TEST_F(TrackingChartTest, ReloadAsksTheDetailGridInTheChartsUnit) {
    // The 40 reaches slice 0 through the view's callback, so finding it in pie.Chart() shows that
    // the reload was handed the pie's own model.
    view.fillChart = [](tbxui::ChartModel& chart, int32_t) { chart.setSlice(0, "3", 40); };
    EXPECT_TRUE(pie.Reload());
    EXPECT_EQ(pie.Chart().value(0, 0), 40.0);
    EXPECT_TRUE(rate.Reload());
    view.fillAnswer = false;
    EXPECT_FALSE(rate.Reload());
    // The second number is the unit: the rate chart starts in unit 4. The refused third reload is
    // listed too, since the grid was asked and answered false.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"fill 0 0", "fill 1 4", "fill 1 4"}));

    // This chart was not given a results view, so there is no grid to ask and Reload answers
    // false.
    host::CPieChart orphan(doc, images);
    EXPECT_FALSE(orphan.Reload());
    // Without a detail grid the chart keeps what it shows.
    view.hasDetail = false;
    EXPECT_FALSE(pie.Reload());
    EXPECT_EQ(pie.Chart().value(0, 0), 40.0);
}

TEST_F(TrackingChartTest, TrackedValuePercentKeepsTheDocumentsUnitInFramesPerSecond) {
    // Starts from 2 so that the 4 expected below can only come from the command.
    doc.settings.bandwidthUnit = 2;
    ASSERT_TRUE(rate.commands()->dispatch(host::kCmdTrackedValuePercent));
    EXPECT_EQ(rate.Unit(), 0);
    // The chart itself goes to unit 0, percent, but the document is given 4, frames per second, in
    // its place.
    EXPECT_EQ(doc.settings.bandwidthUnit, 4);
    EXPECT_EQ(rate.Chart().component(2).text, "Tracked Value (%)");
    ASSERT_TRUE(rate.commands()->dispatch(host::kCmdUnitKbps));
    EXPECT_EQ(doc.settings.bandwidthUnit, 2);
    // Changed behind the chart's back: had the next command stored its unit again, the 1 would
    // turn into 2.
    doc.settings.bandwidthUnit = 1;
    ASSERT_TRUE(rate.commands()->dispatch(host::kCmdUnitKbps)); // the unit in force: reload only
    EXPECT_EQ(doc.settings.bandwidthUnit, 1);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"fill 1 0", "fill 1 2", "fill 1 2"}));
}

TEST_F(TrackingChartTest, StyleChecksFollowTheLastStyleAlsoAfterAReload) {
    ASSERT_TRUE(rate.commands()->dispatch(host::kCmdRibbon));
    // The reload must not bring back the Manhattan style that the chart starts with.
    rate.Reload();
    EXPECT_EQ(rate.Chart().displayGraphType(), tbxui::kGraphRibbon);
    const tbxui::MenuTemplate menu = rate.ContextMenu();
    EXPECT_EQ(menu[0].text, "Rate");
    EXPECT_FALSE(menu[0].submenu[0].checked);
    EXPECT_TRUE(menu[0].submenu[1].checked);
}

TEST_F(TrackingChartTest, RightButtonOpensTheRateMenuAndRunsTheChoice) {
    tbxui::ScriptedPopupMenus popups;
    // Stands for the user's choice in the popup, so the press below runs the whole way from menu
    // to command without a window.
    popups.answers = {host::kCmdUnitMbps};
    rate.SetPopupMenus(&popups);
    rate.Chart().onRightButton(tbxui::ScreenPoint{40, 50});
    ASSERT_EQ(popups.shown.size(), 1u);
    EXPECT_EQ(popups.shown[0].menu.size(), 8u);
    EXPECT_EQ(rate.Unit(), 1);
    EXPECT_EQ(rate.Chart().component(2).text, "Rx Bit Rate (Mbps)");
}

TEST_F(TrackingChartTest, PicturesAreFiveHundredByFourHundred) {
    const std::filesystem::path old = dir / "old.jpg";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // chart has to delete it.
    std::ofstream(old) << "x";
    pie.SaveChartJpeg(old.string(), true);
    // The image writer keeps its pictures in memory, so nothing puts the file back and its absence
    // proves the deletion.
    EXPECT_FALSE(std::filesystem::exists(old)) << "deleted before the new picture";
    // An empty path must add no picture, which is why the count below stays at one.
    pie.SaveChartJpeg("", true);
    ASSERT_EQ(images.images.size(), 1u);
    EXPECT_EQ(images.images[0].width, 500);
    EXPECT_EQ(images.images[0].height, 400);
    EXPECT_EQ(images.images[0].format, tbxui::ImageFormat::Jpeg);

    doc.testName.clear();
    // No answer stands for a cancelled dialog. What matters is the suggested name, which is empty
    // for a test without a name and not a bare suffix.
    prompt.answerFile(std::nullopt);
    pie.OnExportJpeg();
    EXPECT_EQ(prompt.fileRequests.back().defaultName, "");
}

TEST_F(TrackingChartTest, PageWithOneVariableNamesItInTheHeading) {
    doc.snapIn->variants = {Variable("64")};
    // The chosen name differs from the suggested one, so the picture's name below is seen to come
    // from the test and not from the page.
    const std::filesystem::path page = dir / "Report.htm";
    prompt.answerFile(tbxui::FileAnswer{page.string(), 1});
    pie.OnExportHtml();
    EXPECT_EQ(prompt.fileRequests.back().defaultName, "Tracking_Pie_Chart_64.htm");
    EXPECT_EQ(ReadFile(page), "<head>\n<p><h1 align=\"center\">Tracking Test (64)</h1></p>\n"
                              "<p align=\"center\">\n<img src=\"Tracking_PieChart.jpg\">\n</p>\n"
                              "<foot>\n");
    EXPECT_EQ(images.images.back().path, (dir / "Tracking_PieChart.jpg").string());
    EXPECT_EQ(doc.supportCopies, std::vector<std::string>{dir.string()});

    // The rate chart's heading leaves the values out; a directory it cannot write ends it.
    prompt.answerFile(tbxui::FileAnswer{page.string(), 1});
    rate.OnExportHtml();
    EXPECT_NE(ReadFile(page).find("<p><h1 align=\"center\">Tracking Test</h1></p>\n"),
              std::string::npos);
    // The export has to stop before the page is created, not leave half a page behind.
    doc.writable = false;
    prompt.answerFile(tbxui::FileAnswer{(dir / "x.htm").string(), 1});
    rate.OnExportHtml();
    EXPECT_FALSE(std::filesystem::exists(dir / "x.htm"));
}

TEST_F(TrackingChartTest, ReportSectionLinksOnlyThePagesTheTestHas) {
    const std::filesystem::path page = dir / "all.htm";
    const std::vector<std::string> sizes{"64", "128"};
    host::CPieChart::ReportPages pages;
    pages.detail = true;
    pages.stray = true;
    // Index 1 picks the second size, so 128 and not 64 appears in the anchor and the heading.
    ASSERT_TRUE(
        pie.WriteHtmlReportSection(page.string(), "p.jpg", "", &sizes, 1, nullptr, 0, true, pages));
    const std::string html = ReadFile(page);
    EXPECT_NE(html.find("<a name=\"Tracking 128\"></a>\n"), std::string::npos);
    EXPECT_NE(html.find("Summary Report</u>\n (128)</strong>"), std::string::npos);
    // The link's file name starts with the page's own stem, "all".
    EXPECT_NE(html.find("<td><a HREF=\"all_Tracking_Detail.htm\">Detail Report</a></td>\n"),
              std::string::npos);
    // The flag for this page was not set, so its link must be absent.
    EXPECT_EQ(html.find("Packet Rate Report"), std::string::npos);
    EXPECT_NE(html.find("<img src=\"p.jpg\">"), std::string::npos);
    // The second picture's name is empty and must not leave an image tag without a source.
    EXPECT_EQ(html.find("<img src=\"\">"), std::string::npos);

    // Answers the message that the failing page brings up; the folder "none" does not exist, so
    // the page cannot be opened.
    prompt.answer(tbxui::IDOK);
    EXPECT_FALSE(pie.WriteHtmlReportSection((dir / "none" / "x.htm").string(), "", "", nullptr, 0,
                                            nullptr, 0, false, pages));
}

TEST_F(TrackingChartTest, ActivationShowsTheVariablesAndRecordsTheKind) {
    pie.onActivate(true);
    EXPECT_EQ(view.activeKind, host::kPanePieChart);
    EXPECT_TRUE(view.variantsShown);
    EXPECT_TRUE(view.hintShown);
    pie.onActivate(false);
    EXPECT_FALSE(view.hintShown);
    rate.onActivate(true);
    EXPECT_EQ(view.activeKind, host::kPaneRateChart);
}

} // namespace
} // namespace host_test
