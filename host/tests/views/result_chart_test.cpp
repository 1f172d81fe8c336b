// The result chart drawn from the summary grid, the jumbo test's bandwidth chart and the bit-rate
// adjustment dialog.
#include "host/views/bandwidth_chart.h"
#include "host/views/bps_adjust_dialog.h"
#include "host/views/chart_view.h"
#include "host/views/summary_view.h"
#include "pane_fixture.h"

#include "ui/core/desktop.h"
#include "ui/core/prompt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace host_test {
namespace {

using host::CChartView;

// A summary grid of `rows` data rows and `columns` data columns, every cell its column number.
void FillSummary(tbxui::GridModel& grid, int32_t rows, int32_t columns) {
    // The counts leave out row 0 and column 0, which hold the headings and the row labels. Filling
    // again with other counts reshapes the same grid.
    grid.setRowCount(rows);
    grid.setColCount(columns);
    for (int32_t c = 1; c <= columns; ++c) {
        grid.setValue(0, c, "C" + std::to_string(c));
    }
    for (int32_t r = 1; r <= rows; ++r) {
        grid.setValue(r, 0, "Row " + std::to_string(r));
        for (int32_t c = 1; c <= columns; ++c) {
            // The blanks around the number make the chart read padded text, as the tests expect
            // plain 3.0 from such a cell.
            grid.setValue(r, c, " " + std::to_string(c) + " ");
        }
    }
}

// Only the y-axis label and the style differ between descriptions; the scale of 0 to 250 differs
// from the chart's own 0 to 100, so a test can tell which was used.
ibenchkit::SNAPINCHARTINFO Description(const std::string& y, int32_t style) {
    ibenchkit::SNAPINCHARTINFO d;
    d.Title = "Iterations";
    d.XAxisLabel = "Load";
    d.YAxisLabel = y;
    d.YMinimum = "0";
    d.YMaximum = "250";
    d.ChartStyle = style;
    return d;
}

// A chart over a hand-filled summary grid. The members it uses are declared before it, so they
// exist when it is made and outlive it. Derived fixtures pass another test kind to get that test's
// rules.
struct ChartTest : ::testing::Test {
    explicit ChartTest(int32_t test = host::kPaneFrameLoss) : view(test) {
        view.summary = &summary;
        // A fixed width keeps the chart independent of the screen the tests run on.
        chart.SetScreenWidth([] { return 1920; });
        chart.SetResultsView(&view);
        // Comes after the results view is set, so the chart is initialised with its view in place.
        chart.OnInitialUpdate();
    }
    // The texts of the chart's three axis labels, y, x and series.
    std::vector<std::string> Labels() const {
        // Other components of the chart are passed over, so the result has three entries however
        // the chart is put together around them.
        std::vector<std::string> out;
        for (int32_t i = 0; i < chart.Chart().componentCount(); ++i) {
            if (chart.Chart().isLabel(i)) {
                out.push_back(chart.Chart().component(i).text);
            }
        }
        return out;
    }
    FakePaneDocument doc;
    RecordingResultsView view;
    tbxui::GridModel summary;
    tbxui::MemoryChartImageWriter images;
    CChartView chart{doc, images};
};

TEST_F(ChartTest, OnePositionIsDrawnAsBarsAndTwoBringTheStyleBack) {
    doc.snapIn->charts = {Description("Loss", 2)};
    // By iteration the columns are the positions, so three rows and one column make three series
    // with a single point each. Style 2 is the ribbon, which one point does not get.
    FillSummary(summary, 3, 1);
    chart.BuildChart();
    EXPECT_EQ(chart.Chart().displayGraphType(), tbxui::kGraphManhattan);
    EXPECT_EQ(chart.ChartStyle(), tbxui::kGraphManhattan);

    // The second column adds a position, and the style of the description applies again without
    // being set anew.
    FillSummary(summary, 3, 2);
    chart.BuildChart();
    EXPECT_EQ(chart.Chart().displayGraphType(), tbxui::kGraphRibbon);
    // Only on screen: the snap-in keeps the user's style (and the profile stays unmodified).
    EXPECT_TRUE(doc.snapIn->handedBack.empty());
}

TEST_F(ChartTest, ByIterationRowsAreSeriesAndHeadingsAreXLabels) {
    doc.snapIn->charts = {Description("Loss", 0)};
    FillSummary(summary, 2, 3);
    summary.setValue(2, 2, "N/A");
    chart.BuildChart();
    const tbxui::ChartModel& c = chart.Chart();
    EXPECT_EQ(c.seriesCount(), 2);
    EXPECT_EQ(c.seriesLabel(1), "Row 2");
    // The point comes first and then the series, both counted from 0: point 2 of series 0 is the
    // cell in row 1 and column 3.
    EXPECT_EQ(c.value(2, 0), 3.0);
    // A cell without a number is an empty point that keeps its place.
    EXPECT_FALSE(c.value(1, 1).has_value());
    EXPECT_EQ(c.value(2, 1), 3.0);
    // Here the series comes first and the point second, the other way round from value().
    EXPECT_EQ(c.xLabel(1, 2), "C3");
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Loss", "Load", "Iterations"}));
    EXPECT_EQ(c.component(1).yMax, 250);
    EXPECT_TRUE(chart.Built());
}

// The chart draws what the summary shows: a negative value reads "N/A" there and is no bar.
TEST_F(ChartTest, CellsTheSummaryShowsAsNAAreEmptyPoints) {
    doc.snapIn->charts = {Description("Latency", 0)};
    host::SummaryGrid shown;
    FillSummary(shown, 1, 3);
    // The grid still stores "-1" and turns it into "N/A" for display, so a chart that read the
    // stored text would draw a point here.
    shown.setValue(1, 2, "-1");
    ASSERT_EQ(shown.displayText(1, 2), "N/A");
    view.summary = &shown;
    chart.BuildChart();
    EXPECT_FALSE(chart.Chart().value(1, 0).has_value());
    EXPECT_EQ(chart.Chart().value(2, 0), 3.0);
}

TEST_F(ChartTest, AtMost64PositionsAreCharted) {
    // 70 columns are more than the limit; points 0 to 63 remain.
    FillSummary(summary, 2, 70);
    chart.BuildChart();
    EXPECT_EQ(chart.Chart().pointCount(), 64);

    view.byFrameSize = true;
    // By frame size the roles change: the 70 rows are the positions and are cut to 64, and the two
    // columns become the series.
    FillSummary(summary, 70, 2);
    chart.BuildChart();
    EXPECT_EQ(chart.Chart().pointCount(), 64);
    EXPECT_EQ(chart.Chart().seriesCount(), 2);
    EXPECT_EQ(chart.Chart().xLabel(0, 63), "Row 64");
}

TEST_F(ChartTest, LongSeriesLabelsWrapWithAHyphen) {
    FillSummary(summary, 1, 2);
    const std::string label(45, 'a');
    summary.setValue(1, 0, label);
    chart.BuildChart();
    // 45 characters are split into 20, 20 and 5, and each new line starts with a hyphen.
    EXPECT_EQ(chart.Chart().seriesLabel(0),
              std::string(20, 'a') + "\n-" + std::string(20, 'a') + "\n-" + std::string(5, 'a'));
}

TEST_F(ChartTest, WithoutDescriptionsTheChartHasNoLabelsOnAHundredScale) {
    doc.snapIn->charts = {Description("Loss", 0)};
    // A description is present, but with this answer it is not used: labels stay empty, the scale
    // is 0 to 100 and the style is the ribbon instead of the described 0. The cells are charted
    // all the same.
    doc.snapIn->chartAnswer = tbx::com::S_FALSE;
    FillSummary(summary, 2, 2);
    chart.BuildChart();
    EXPECT_EQ(Labels(), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(chart.Chart().component(1).yMin, 0);
    EXPECT_EQ(chart.Chart().component(1).yMax, 100);
    EXPECT_EQ(chart.ChartStyle(), tbxui::kGraphRibbon);
    EXPECT_EQ(chart.Chart().value(1, 1), 2.0);
}

TEST_F(ChartTest, AFailingSnapInLeavesTheChartUnbuilt) {
    doc.snapIn->chartAnswer = tbx::com::E_FAIL;
    FillSummary(summary, 2, 2);
    chart.BuildChart();
    EXPECT_FALSE(chart.Built());
    // A failure ends the build before any component is added, unlike the answer S_FALSE, which
    // still gives a chart.
    EXPECT_EQ(chart.Chart().componentCount(), 0);
}

TEST_F(ChartTest, AChosenStyleOutlastsTheDescriptionsStyle) {
    doc.snapIn->charts = {Description("Loss", 0)};
    FillSummary(summary, 2, 2);
    // The style is chosen before the first build, whose description asks for style 0; the choice
    // has to win over it.
    ASSERT_TRUE(chart.commands()->dispatch(host::kCmdRibbon));
    chart.BuildChart();
    EXPECT_EQ(chart.Chart().displayGraphType(), tbxui::kGraphRibbon);
    // A style the user picks is handed back to the snap-in, whereas the bars shown for a single
    // position are not.
    EXPECT_EQ(doc.snapIn->handedBack.back()[0].ChartStyle, 2);
    EXPECT_TRUE(chart.commands()->state(host::kCmdRibbon).checked);
    EXPECT_FALSE(chart.commands()->state(host::kCmdManhattan).checked);
}

struct JitterChartTest : ChartTest {
    JitterChartTest() : ChartTest(host::kPaneJitter) {}
};

TEST_F(JitterChartTest, ByIterationLeavesOutColumnsOneAndTwo) {
    doc.snapIn->charts = {Description("Latency", 0)};
    // Of five columns, 3, 4 and 5 are left, so the first point has the value 3 and the label "C3".
    FillSummary(summary, 1, 5);
    chart.BuildChart();
    EXPECT_EQ(chart.Chart().pointCount(), 3);
    EXPECT_EQ(chart.Chart().value(0, 0), 3.0);
    EXPECT_EQ(chart.Chart().xLabel(0, 0), "C3");

    // The same grid by frame size uses all five columns, now as series, and the x-axis label no
    // longer comes from the description.
    view.byFrameSize = true;
    chart.BuildChart();
    EXPECT_EQ(chart.Chart().seriesCount(), 5);
    EXPECT_EQ(Labels()[1], "Frame size");
}

// Which description the chart takes for the metric chosen.
struct DescriptionCase {
    int32_t test;
    std::string firstY; // y-axis label of description 0
    int32_t throughputRate;
    bool perFrameSize;
    // One number fills both settings; the test kind decides which of them matters.
    int32_t metric; // latency or jumbo
    bool byFrameSize;
    int32_t expected;
};

class DescriptionChoice : public ::testing::TestWithParam<DescriptionCase> {};

TEST_P(DescriptionChoice, FollowsTheMetric) {
    const DescriptionCase& p = GetParam();
    FakePaneDocument doc;
    RecordingResultsView view(p.test);
    tbxui::GridModel summary;
    FillSummary(summary, 2, 2);
    view.summary = &summary;
    view.byFrameSize = p.byFrameSize;
    // Each description has its own y-axis label, the first taken from the case and the others "D1"
    // to "D5", so the label on the chart tells which one was chosen.
    for (int32_t k = 0; k < 6; ++k) {
        doc.snapIn->charts.push_back(Description(k == 0 ? p.firstY : "D" + std::to_string(k), 0));
    }
    tbxui::MemoryChartImageWriter images;
    CChartView chart(doc, images);
    chart.SetResultsView(&view);
    doc.settings.throughputRate = p.throughputRate;
    doc.settings.perFrameSize = p.perFrameSize;
    doc.settings.latencyMetric = p.metric;
    doc.settings.jumboMetric = p.metric;
    chart.BuildChart();
    const std::string expected = p.expected == 0 ? p.firstY : "D" + std::to_string(p.expected);
    // Component 2 is the y-axis label. It is read directly, as the other labels do not depend on
    // the case.
    EXPECT_EQ(chart.Chart().component(2).text, expected);
}

// For latency the label of the first description decides too: metric 2 takes description 1 if that
// label is "Max Latency" and 0 if it is "Avg Latency". A throughput rate of 7 falls back to
// description 0, and test 0 ignores the metrics.
INSTANTIATE_TEST_SUITE_P(
    Cases, DescriptionChoice,
    ::testing::Values(DescriptionCase{5, "Thr", 0, false, 0, false, 1},
                      DescriptionCase{5, "Thr", 2, false, 0, false, 5},
                      DescriptionCase{5, "Thr", 1, true, 0, false, 2},
                      DescriptionCase{5, "Thr", 7, true, 0, false, 0},
                      DescriptionCase{1, "Max Latency", 0, false, 2, false, 1},
                      DescriptionCase{1, "Avg Latency", 0, false, 2, false, 0},
                      DescriptionCase{1, "Avg Latency", 0, false, 3, false, 1},
                      DescriptionCase{1, "Avg Latency", 0, false, 1, false, 2},
                      // By iteration the jumbo chart always shows the standard deviation.
                      DescriptionCase{4, "Avg", 0, false, 1, false, 3},
                      DescriptionCase{4, "Avg", 0, false, 1, true, 2},
                      DescriptionCase{4, "Avg", 0, false, 4, true, 4},
                      DescriptionCase{0, "Loss", 2, true, 3, true, 0}));

TEST(ChartCommands, MetricCommandsFollowTestAndLayout) {
    FakePaneDocument doc;
    RecordingResultsView view(host::kPaneJumbo);
    tbxui::MemoryChartImageWriter images;
    CChartView chart(doc, images);
    chart.SetResultsView(&view);
    EXPECT_EQ(doc.settings.jumboMetric, 5);
    // By iteration the frame-loss metric cannot be chosen for a jumbo test; the same command is
    // enabled once the view is by frame size.
    EXPECT_FALSE(chart.commands()->state(host::kCmdFrameLoss).enabled);
    view.byFrameSize = true;
    EXPECT_TRUE(chart.commands()->state(host::kCmdFrameLoss).enabled);
    ASSERT_TRUE(chart.commands()->dispatch(host::kCmdFrameLoss));
    EXPECT_EQ(doc.settings.jumboMetric, 4);
    // Choosing a metric asks the view for its summary once.
    EXPECT_EQ(view.calls, std::vector<std::string>{"summary"});
    EXPECT_FALSE(chart.commands()->state(host::kCmdFramesPerSec).enabled);

    FakePaneDocument latencyDoc;
    latencyDoc.settings.averageLatency = false;
    RecordingResultsView latencyView(host::kPaneLatency);
    CChartView latency(latencyDoc, images);
    latency.SetResultsView(&latencyView);
    const tbxui::MenuTemplate menu = latency.ContextMenu();
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(menu[0].text, "Graph");
    // Looks an entry up by command and returns a copy. The result is used without a check, so the
    // command must be in the menu.
    const auto item = [&](tbxui::CommandId id) {
        return *std::find_if(menu[0].submenu.begin(), menu[0].submenu.end(),
                             [id](const tbxui::MenuItem& i) { return i.id == id; });
    };
    EXPECT_TRUE(item(host::kCmdAverageLatency).greyed);
    EXPECT_FALSE(item(host::kCmdMaximumLatency).greyed);
    EXPECT_TRUE(item(host::kCmdAverageLatency + 0).greyed);
}

TEST(ChartCommands, AllDetailExportsSetTheFlagForTheirDuration) {
    FakePaneDocument doc;
    RecordingResultsView view(0);
    tbxui::MemoryChartImageWriter images;
    CChartView chart(doc, images);
    chart.SetResultsView(&view);
    for (const int32_t id : {host::kCmdExportTestFiles, host::kCmdExportTestFilesAll,
                             host::kCmdExportTestHtml, host::kCmdExportTestHtmlAll}) {
        ASSERT_TRUE(chart.commands()->dispatch(static_cast<tbxui::CommandId>(id)));
    }
    // The view notes "all" for the second and fourth command, so the flag was on while those
    // exports ran and off for the one between them.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"csv", "csv all", "html", "html all"}));
    EXPECT_FALSE(view.allDetails);
}

struct ChartExportTest : ChartTest {
    // Prompts are answered from a script and files go to a folder named after the process, so test
    // programs running side by side do not share it.
    ChartExportTest() : ChartTest(host::kPaneThroughput) {
        tbxui::installPrompts(&prompt);
        dir = std::filesystem::temp_directory_path() / ("h05b-chart-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    ~ChartExportTest() override {
        // The prompt is a member of this fixture, so the global pointer to it is cleared before it
        // is gone.
        tbxui::installPrompts(nullptr);
        std::filesystem::remove_all(dir);
    }
    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    tbxui::ScriptedPrompt prompt;
    std::filesystem::path dir;
};

TEST_F(ChartExportTest, PageNamesThePictureAfterThePageAndTheTest) {
    ibenchkit::SNAPINVARIANTINFO variable;
    // The current value goes into the suggested file name and the page's heading. The picture's
    // name is made from the chosen page and the test and does not contain it.
    variable.Current = "128";
    doc.snapIn->variants = {variable};
    FillSummary(summary, 2, 2);
    chart.BuildChart();
    const std::filesystem::path page = dir / "Report.htm";
    prompt.answerFile(tbxui::FileAnswer{page.string(), 1});
    ASSERT_TRUE(chart.commands()->dispatch(host::kCmdExportViewHtml));
    EXPECT_EQ(prompt.fileRequests.back().defaultName, "Throughput_Chart_128.htm");
    ASSERT_EQ(images.images.size(), 1u);
    EXPECT_EQ(images.images[0].path, (dir / "Report_Throughput_Chart.jpg").string());
    EXPECT_EQ(images.images[0].width, 500);
    EXPECT_EQ(view.calls.front(), "head Report_Throughput Chart");
    // The page names its picture by the bare file name: moved or mailed, it still shows it.
    EXPECT_EQ(Read(page), "<head>\n<p><h1 align=\"center\">Throughput Test (128)</h1></p>\n"
                          "<p align=\"center\">\n<img src=\"Report_Throughput_Chart.jpg\">\n"
                          "</p>\n<foot>\n");
}

TEST_F(ChartExportTest, ByFrameSizeTheNamesAndHeadingSaySo) {
    view.byFrameSize = true;
    // An empty answer is a cancelled dialog. The request is still recorded, so the suggested name
    // can be checked without writing a picture. On this pane the CSV command asks for a jpg file.
    prompt.answerFile(std::nullopt);
    ASSERT_TRUE(chart.commands()->dispatch(host::kCmdExportViewCsv));
    EXPECT_EQ(prompt.fileRequests.back().defaultName, "Throughput_Chart_By_Framesize");
    EXPECT_EQ(prompt.fileRequests.back().defaultExt, "jpg");

    const std::filesystem::path page = dir / "Sizes.htm";
    prompt.answerFile(tbxui::FileAnswer{page.string(), 1});
    chart.OnExportHtml();
    EXPECT_NE(Read(page).find("Throughput Test By Frame Size</h1>"), std::string::npos);

    // The view is still by frame size, yet the bandwidth chart's suggested name says nothing of
    // it.
    host::CBandwidthChart bandwidth(doc, images);
    bandwidth.SetResultsView(&view);
    prompt.answerFile(std::nullopt);
    bandwidth.OnExportJpeg();
    EXPECT_EQ(prompt.fileRequests.back().defaultName, "Throughput_Bandwidth_Chart");
}

TEST_F(ChartExportTest, BandwidthPageShowsThePictureByItsFileNameUnderAnEscapedHeading) {
    // The ampersand stays as it is in file names but must be escaped in the page, in the heading
    // and in the picture's reference alike.
    doc.testName = "A&B";
    host::CBandwidthChart bandwidth(doc, images);
    bandwidth.SetResultsView(&view);
    const std::filesystem::path page = dir / "Bandwidth.htm";
    prompt.answerFile(tbxui::FileAnswer{page.string(), 1});
    bandwidth.OnExportHtml();
    EXPECT_EQ(prompt.fileRequests.back().defaultName, "A&B_Bandwidth_Chart.htm");
    // The picture is named after the test, not after the chosen page "Bandwidth.htm".
    const std::string picture = (dir / "A&B_Bandwidth_Chart.jpg").string();
    ASSERT_EQ(images.images.size(), 1u);
    EXPECT_EQ(images.images[0].path, picture);
    EXPECT_EQ(doc.supportCopies, std::vector<std::string>{dir.string()});
    EXPECT_EQ(view.calls, (std::vector<std::string>{"head A&B Bandwidth Chart", "foot"}));
    EXPECT_EQ(Read(page), "<head>\n<p><h1 align=\"center\">A&amp;B Test</h1></p>\n"
                          "<p align=\"center\">\n<img src=\"A&amp;B_Bandwidth_Chart.jpg\">\n"
                          "</p>\n<foot>\n");

    // A directory that takes no files ends the command before the picture.
    doc.writable = false;
    prompt.answerFile(tbxui::FileAnswer{(dir / "x.htm").string(), 1});
    bandwidth.OnExportHtml();
    // The one picture is from the first export; the refused one added none.
    EXPECT_EQ(images.images.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(dir / "x.htm"));
}

// ---- Bandwidth chart

struct BandwidthCase {
    int32_t stored;
    int32_t opens;
};

class BandwidthUnitAtStart : public ::testing::TestWithParam<BandwidthCase> {};

TEST_P(BandwidthUnitAtStart, AStoredUnitOutsideOneToFourOpensWithFramesPerSecond) {
    FakePaneDocument doc;
    doc.settings.bandwidthUnit = GetParam().stored;
    tbxui::MemoryChartImageWriter images;
    host::CBandwidthChart chart(doc, images);
    chart.OnInitialUpdate();
    EXPECT_EQ(chart.RateUnit(), GetParam().opens);
    const tbxui::ChartModel& c = chart.Chart();
    // The label is found by the component's name, and the unit serves as the index into the label
    // table.
    EXPECT_EQ(c.component(c.findByName("Rate")).text,
              host::kBandwidthUnitLabels[size_t(GetParam().opens)]);
}

// 0 and 7 lie just below and well above the valid range and open as 4; 1 and 3 are kept as stored.
INSTANTIATE_TEST_SUITE_P(Units, BandwidthUnitAtStart,
                         ::testing::Values(BandwidthCase{0, 4}, BandwidthCase{7, 4},
                                           BandwidthCase{1, 1}, BandwidthCase{3, 3}));

TEST(BandwidthChart, UnitCommandsRelabelOnlyOnAChangeAndAlwaysReload) {
    FakePaneDocument doc;
    RecordingResultsView view(host::kPaneJumbo);
    tbxui::MemoryChartImageWriter images;
    host::CBandwidthChart chart(doc, images);
    chart.SetResultsView(&view);
    chart.OnInitialUpdate();
    const tbxui::ChartModel& c = chart.Chart();
    ASSERT_EQ(c.componentCount(), 5);
    EXPECT_EQ(c.component(3).text, "Load (%)");
    EXPECT_EQ(c.component(4).text, "Bandwidth vs Load");

    ASSERT_TRUE(chart.commands()->dispatch(host::kCmdUnitKbps));
    EXPECT_EQ(c.component(c.findByName("Rate")).text, "Bit Rate(Kbps)");
    EXPECT_EQ(doc.settings.bandwidthUnit, 2);
    // The unit is already chosen, so the label stays, but the detail is loaded again. With the
    // refresh command this makes three reloads for one change of unit.
    ASSERT_TRUE(chart.commands()->dispatch(host::kCmdUnitKbps));
    ASSERT_TRUE(chart.commands()->dispatch(host::kCmdUnitRefresh));
    EXPECT_EQ(chart.RateUnit(), 2);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"detail", "detail", "detail"}));
}

TEST(BandwidthChart, ActivationShowsTheSelectorsAndRecordsItsKind) {
    FakePaneDocument doc;
    RecordingResultsView view(host::kPaneJumbo);
    tbxui::MemoryChartImageWriter images;
    host::CBandwidthChart chart(doc, images);
    chart.SetResultsView(&view);
    // Switched on beforehand so that the activation has something to switch off.
    view.latencyModeShown = true;
    chart.onActivate(true);
    EXPECT_EQ(view.activeKind, host::kPaneBandwidthChart);
    EXPECT_TRUE(view.variantsShown);
    EXPECT_TRUE(view.hintShown);
    EXPECT_FALSE(view.latencyModeShown);
    chart.onActivate(false);
    EXPECT_FALSE(view.hintShown);
}

// ---- Bit-rate adjustment dialog

struct BpsAdjustTest : ::testing::Test {
    // The message boxes of the dialog are answered by the script. The destructor takes the prompt
    // out again before the member is destroyed.
    BpsAdjustTest() { tbxui::installPrompts(&prompt); }
    ~BpsAdjustTest() override { tbxui::installPrompts(nullptr); }
    tbxui::ScriptedPrompt prompt;
    host::CBpsAdjustDlg dialog;
};

TEST_F(BpsAdjustTest, NewValueUpTo8192IsTakenAnd8193Refused) {
    dialog.m_nOldValue = 24;
    // Opening the dialog copies the two fields into its controls, so the old value must be set
    // before this call.
    dialog.begin();
    EXPECT_EQ(dialog.controls().text(host::IDC_BPS_OLD), "24");
    EXPECT_EQ(dialog.controls().text(host::IDC_BPS_NEW), "0");
    dialog.controls().setText(host::IDC_BPS_NEW, "8193");
    prompt.answer(tbxui::IDOK);
    // 8193 is one above the limit: the message appears and the dialog stays open, so the same
    // dialog can take 8192 next and hand it to the field.
    dialog.pressOk();
    EXPECT_TRUE(dialog.isOpen());
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].text, "Enter a whole number between 0 and 8192.");
    dialog.controls().setText(host::IDC_BPS_NEW, "8192");
    dialog.pressOk();
    EXPECT_FALSE(dialog.isOpen());
    EXPECT_EQ(dialog.result(), tbxui::IDOK);
    EXPECT_EQ(dialog.m_nNewValue, 8192);
}

TEST_F(BpsAdjustTest, TheNewValueTakesDigitsOnly) {
    tbxui::MemoryDesktop desktop;
    // The desktop is a local object, so it is uninstalled at the end of the test before it goes
    // out of scope.
    tbxui::installDesktop(&desktop);
    dialog.begin();
    // Sends one typed character to the edit field and returns whether the field took it. The minus
    // sign is refused as well, in keeping with a range that starts at 0.
    const auto key = [this](char ch) {
        tbxui::KeyPress press;
        press.ch = ch;
        return dialog.controls().userKey(host::IDC_BPS_NEW, press);
    };
    EXPECT_FALSE(key('-'));
    EXPECT_FALSE(key('a'));
    EXPECT_TRUE(key('7'));
    tbxui::installDesktop(nullptr);
}

TEST_F(BpsAdjustTest, OkAtOnceGivesZero) {
    dialog.m_nOldValue = 20;
    dialog.m_nNewValue = 0;
    dialog.begin();
    dialog.pressOk();
    EXPECT_EQ(dialog.result(), tbxui::IDOK);
    EXPECT_EQ(dialog.m_nNewValue, 0);
    EXPECT_EQ(dialog.title(), "Adjustment for bps calculation");
}

} // namespace
} // namespace host_test
