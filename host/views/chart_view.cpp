/*
 * Turns the view's summary grid into a chart whose axes, titles and style come from the test's
 * snap-in. BuildChart picks one of the snap-in's chart descriptions, lays out the frame and then
 * copies the grid's cells, with rows or columns as series depending on the arrangement. Metric
 * commands change the document's chart settings and have the view reload its summary, while style
 * commands change the screen and the snap-in. SetResultsView must come before the first build,
 * since it fixes the test type that nearly every choice here depends on. Errors from the snap-in
 * are caught here and end the operation at hand.
 */
#include "host/views/chart_view.h"

#include "host/results/dao_base_set.h"
#include "host/views/chart_pictures.h"
#include "host/views/grid_page_writer.h"
#include "host/views/result_grid.h"

#include "host/views/export_text.h"
#include "tbx/com/hresult.h"
#include "ui/core/application.h"
#include "ui/core/grid_model.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>

namespace host {

namespace {

// Indexed by the snap-in's style number, so 0 is Manhattan and 2 is ribbon. StyleNumberOf goes the
// other way and must be kept in step.
constexpr std::array<uint32_t, 3> kStyleOfNumber{tbxui::kGraphManhattan, tbxui::kGraphThird,
                                                 tbxui::kGraphRibbon};

int32_t StyleNumberOf(uint32_t style) {
    return style == tbxui::kGraphRibbon ? 2 : style == tbxui::kGraphThird ? 1 : 0;
}

// Turns a failing result into a ComError, so each caller needs a handler for it around its snap-in
// calls.
void Check(tbx::com::HRESULT hr) { tbx::com::check(hr, ibenchkit::IVantaSnapIn::iid); }

// Axis limits arrive as text; one that cannot be read counts as 0.
double TextNumber(const std::string& text) { return ChartCellValue(text).value_or(0); }

} // namespace

// Reads the number at the start of a cell and ignores what follows it: " +12.5%" gives 12.5. Text
// without a leading number, such as "N/A" or an empty cell, gives nothing, and so does a number
// too large for a double.
std::optional<double> ChartCellValue(const std::string& text) {
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])) != 0) {
        ++at;
    }
    // from_chars accepts neither leading blanks nor a plus sign, so both are stepped over by hand.
    if (at < text.size() && text[at] == '+') {
        ++at;
    }
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data() + at, text.data() + text.size(), v);
    if (ec != std::errc{}) {
        return std::nullopt;
    }
    return v;
}

// Breaks a long label into lines of kSeriesLabelWrap characters, with a dash at the start of each
// further line. If the width were 10, a label of 25 characters would become lines of 10, 10 and 5.
// A label of exactly one width stays whole, as the break is added just before a following
// character.
std::string WrapSeriesLabel(const std::string& label) {
    std::string out;
    for (size_t i = 0; i < label.size(); ++i) {
        if (i > 0 && i % kSeriesLabelWrap == 0) {
            out += "\n-";
        }
        out += label[i];
    }
    return out;
}

CChartView::CChartView(IPaneDocument& document, tbxui::IChartImageWriter& images)
    : doc_(document), images_(images) {
    // A function and not a number, so the width is asked for again at each build.
    screenWidth_ = [] { return tbxui::platformFacts().screenWidth; };
    AddCommands();
    // The menu is made anew at each press, so its checks show the state at that moment.
    chart_.onRightButton = [this](tbxui::ScreenPoint at) {
        TrackChartMenu(popups_, ContextMenu(), at, commands_);
    };
}

int32_t CChartView::TestType() const { return testIndex_; }

void CChartView::SetResultsView(IResultsViewLink* view) {
    view_ = view;
    // A null view detaches the chart but keeps the last test type.
    if (view != nullptr) {
        testIndex_ = doc_.GetTestType(view->TestIndex());
    }
    ResultChartSettings s = doc_.ChartSettings();
    // Attaching or detaching a view puts the jumbo metric back to standard deviation, whatever was
    // chosen before.
    s.jumboMetric = 5;
    doc_.SetChartSettings(s);
}

// Ribbon is the style until the snap-in names another. Clearing styleChosen_ is what lets
// BuildChart take over the snap-in's style.
void CChartView::OnInitialUpdate() {
    style_ = tbxui::kGraphRibbon;
    styleChosen_ = false;
    built_ = false;
}

// Answers which of the snap-in's descriptions fits the test type and the chosen metric. The result
// follows from the settings and not from the array's size, so the caller has to check it against
// the array.
int32_t CChartView::DescriptionIndex(const ibenchkit::SnapInChartInfoArray& info) {
    ResultChartSettings s = doc_.ChartSettings();
    // The average and maximum descriptions can come in either order; the first one's Y axis label
    // tells which it is.
    const bool maxFirst = !info.empty() && info[0].YAxisLabel.find("Max") != std::string::npos;
    const auto averageOrMaximum = [&](int32_t metric) {
        // With the maximum first, metric 2 (average) gives 1 and metric 3 (maximum) gives 0;
        // otherwise it is the other way round.
        if (metric == 2) {
            return maxFirst ? 1 : 0;
        }
        return maxFirst ? 0 : 1;
    };
    switch (TestType()) {
    case kPaneThroughput: {
        // Each rate has two descriptions, the one per frame size first. Rate 1 gives 2 with
        // perFrameSize set and 3 without; an unknown rate counts as 0.
        const int32_t r = s.throughputRate == 1 || s.throughputRate == 2 ? s.throughputRate : 0;
        return 2 * r + (s.perFrameSize ? 0 : 1);
    }
    case kPaneLatency:
        // The minimum, and any value other than 2 and 3, takes the third description.
        return s.latencyMetric == 2 || s.latencyMetric == 3 ? averageOrMaximum(s.latencyMetric) : 2;
    case kPaneJumbo:
        // By iteration, the jumbo chart is fixed to the standard deviation. The choice is stored
        // as well, so that the commands' checks agree with what is drawn.
        if (view_ != nullptr && !view_->ByFrameSize()) {
            s.jumboMetric = 5;
            doc_.SetChartSettings(s);
        }
        switch (s.jumboMetric) {
        case 1:
            return 2;
        case 2:
        case 3:
            return averageOrMaximum(s.jumboMetric);
        // Metrics 4 and 5 are crossed over: frame loss is description 4 and standard deviation
        // description 3. KeepsColumn has the same crossing for its grid columns.
        case 4:
            return 4;
        case 5:
            return 3;
        default:
            return 0;
        }
    default:
        return 0;
    }
}

void CChartView::BuildChart() {
    chart_.removeAll();
    ibenchkit::SnapInChartInfoArray info;
    tbx::com::HRESULT hr = tbx::com::S_OK;
    try {
        hr = doc_.PaneSnapIn().GetChartInfo(&info, static_cast<int16_t>(testIndex_));
        Check(hr);
    } catch (const tbx::com::ComError&) {
        return; // the chart keeps what it was given so far
    }
    std::string seriesLabel;
    std::string xLabel;
    std::string yLabel;
    // These limits and the empty titles stand when the snap-in has no fitting description, so the
    // grid's values can still be drawn.
    double yMin = 0;
    double yMax = 100;
    if (hr == tbx::com::S_OK) {
        const int32_t k = DescriptionIndex(info);
        // Guards against a snap-in with fewer descriptions than the settings imply, such as index
        // 5 with three entries.
        if (k >= 0 && k < static_cast<int32_t>(info.size())) {
            const ibenchkit::SNAPINCHARTINFO& d = info[size_t(k)];
            seriesLabel = d.Title;
            xLabel = view_ != nullptr && view_->ByFrameSize() ? "Frame size" : d.XAxisLabel;
            yLabel = d.YAxisLabel;
            yMin = TextNumber(d.YMinimum);
            yMax = TextNumber(d.YMaximum);
            // A style already chosen here wins over the snap-in's. The range test also keeps the
            // table index valid.
            if (!styleChosen_ && d.ChartStyle >= 0 && d.ChartStyle <= 2) {
                style_ = kStyleOfNumber[size_t(d.ChartStyle)];
            }
        }
    }
    chart_.addBackground();
    chart_.addDisplay({0, 0, 100, 90}, yMin, yMax, style_);
    chart_.addLabel(3, 10, yLabel, 10);
    chart_.addLabel(80, 75, xLabel, 10);
    chart_.addLabel(45, 95, seriesLabel, 10);
    // Needs the display added above, whose style it reads. The series labels are set in here too,
    // so wrapping them has to wait until afterwards.
    FillChartData();
    chart_.capSeriesToScreen(screenWidth_());
    for (int32_t s = 0; s < chart_.seriesCount(); ++s) {
        chart_.setSeriesLabel(s, WrapSeriesLabel(chart_.seriesLabel(s)));
    }
    built_ = true;
    chart_.invalidate();
}

void CChartView::FillChartData() {
    // Without a view or grid the chart shows its frame and titles but gets no values.
    const tbxui::GridModel* grid = view_ != nullptr ? view_->SummaryGrid() : nullptr;
    if (grid == nullptr) {
        return;
    }
    // By iteration each grid row is a series; by frame size the columns are the series and the
    // rows the positions.
    seriesByRow_ = !view_->ByFrameSize();
    const int32_t positions = seriesByRow_ ? FillSeriesByRow(*grid) : FillSeriesByColumn(*grid);
    // A single position is drawn as bars, and the style before comes back with two or more:
    // only on screen, as the snap-in keeps the style the user chose for the test.
    if (positions < 2) {
        savedStyle_ = chart_.displayGraphType();
        ShowStyle(tbxui::kGraphManhattan);
    } else if (savedStyle_ != 0) {
        const uint32_t saved = savedStyle_;
        savedStyle_ = 0;
        ShowStyle(saved);
    }
}

// Copies one grid cell to position x of a series. A cell without a number is marked empty and not
// set to 0, because a 0 would look like a measured result.
void CChartView::SetCell(const tbxui::GridModel& grid, int32_t r, int32_t c, int32_t x,
                         int32_t series) {
    // A cell the grid shows as "N/A" (a negative number) has nothing to draw.
    const bool notAvailable = grid.displayText(r, c) == kNotAvailable;
    if (const std::optional<double> v = ChartCellValue(grid.value(r, c)); v && !notAvailable) {
        chart_.setValue(x, series, *v);
    } else {
        chart_.markEmpty(x, series);
    }
}

// Row 0 and column 0 of the grid hold headings, so row 1 becomes series 0 and column 0 supplies
// its label. At most kChartMaxPositions columns are read.
int32_t CChartView::FillSeriesByRow(const tbxui::GridModel& grid) {
    const int32_t columns = std::min(grid.colCount(), kChartMaxPositions);
    const bool skipJitter = TestType() == kPaneJitter;
    // In the jitter test columns 1 and 2 are left out, so column 3 is drawn at position 0.
    const auto skipped = [&](int32_t c) { return skipJitter && (c == 1 || c == 2); };
    for (int32_t r = 1; r <= grid.rowCount(); ++r) {
        const int32_t series = r - 1;
        int32_t x = 0;
        for (int32_t c = 0; c <= columns; ++c) {
            if (skipped(c)) {
                continue;
            }
            if (c == 0) {
                chart_.setSeriesLabel(series, grid.value(r, 0));
                continue;
            }
            // x advances for drawn columns alone, so a skipped column leaves no gap.
            SetCell(grid, r, c, x++, series);
        }
    }
    // Repeats the same skipping, which keeps each heading under the values of its column. The
    // headings are set for every series.
    int32_t x = 0;
    for (int32_t c = 1; c <= columns; ++c) {
        if (skipped(c)) {
            continue;
        }
        for (int32_t s = 0; s < grid.rowCount(); ++s) {
            chart_.setXLabel(s, x, grid.value(0, c));
        }
        ++x;
    }
    return columns;
}

// Tells whether a grid column is drawn when columns are series. In the latency test metrics 1 to 3
// are also the column numbers, so metric 3 keeps column 3 alone. Test types or metrics without a
// rule here keep all their columns.
bool CChartView::KeepsColumn(int32_t c) const {
    const ResultChartSettings s = doc_.ChartSettings();
    if (TestType() == kPaneLatency && s.latencyMetric >= 1 && s.latencyMetric <= 3) {
        return c == s.latencyMetric;
    }
    if (TestType() == kPaneJumbo) {
        switch (s.jumboMetric) {
        case 1:
        case 2:
        case 3:
            return c == s.jumboMetric;
        // Standard deviation, metric 5, is in column 4, and frame loss, metric 4, in column 5.
        case 5:
            return c == 4;
        case 4:
            return c == 5;
        default:
            break;
        }
    }
    return true;
}

int32_t CChartView::FillSeriesByColumn(const tbxui::GridModel& grid) {
    // Each row is a position along the axis, so the limit applies to rows here and not to columns.
    const int32_t rows = std::min(grid.rowCount(), kChartMaxPositions);
    int32_t series = 0;
    for (int32_t c = 1; c <= grid.colCount(); ++c) {
        if (!KeepsColumn(c)) {
            continue;
        }
        chart_.setSeriesLabel(series, grid.value(0, c));
        for (int32_t r = 1; r <= rows; ++r) {
            SetCell(grid, r, c, r - 1, series);
        }
        // Counts kept columns only: if column 3 is the one kept, it becomes series 0.
        ++series;
    }
    for (int32_t r = 1; r <= rows; ++r) {
        // The row headings name the positions; they are set on the first series.
        chart_.setXLabel(0, r - 1, grid.value(r, 0));
    }
    return rows;
}

// A style picked by the user goes to the screen and to the snap-in. ShowStyle alone is for changes
// that must stay on screen.
void CChartView::OnStyleCommand(uint32_t style) {
    ShowStyle(style);
    ApplyChartStyle();
}

void CChartView::ShowStyle(uint32_t style) {
    style_ = style;
    // From now on BuildChart no longer takes the style from the snap-in, until OnInitialUpdate
    // runs again.
    styleChosen_ = true;
    chart_.setDisplayGraphType(style_);
    chart_.redraw();
}

void CChartView::ApplyChartStyle() {
    chart_.setDisplayGraphType(style_);
    chart_.redraw();
    try {
        ibenchkit::IVantaSnapIn& snapIn = doc_.PaneSnapIn();
        ibenchkit::SnapInChartInfoArray info;
        // The descriptions are read first and stored again with one field changed, so the
        // snap-in's titles and limits are kept.
        const tbx::com::HRESULT hr = snapIn.GetChartInfo(&info, static_cast<int16_t>(testIndex_));
        Check(hr);
        if (hr == tbx::com::S_OK && !info.empty()) {
            info[0].ChartStyle = StyleNumberOf(style_);
            Check(snapIn.SetChartInfo(&info, static_cast<int16_t>(testIndex_)));
        }
    } catch (const tbx::com::ComError&) {
        // The style stays on screen; the snap-in keeps its own.
    }
}

// The same small numbers mean different things per test type, so the type decides which setting
// takes the value. Other types leave the settings as they are, but the summary is reloaded all the
// same.
void CChartView::SetChartMetric(int32_t value) {
    ResultChartSettings s = doc_.ChartSettings();
    switch (TestType()) {
    case kPaneThroughput:
        s.throughputRate = value;
        break;
    case kPaneLatency:
        s.latencyMetric = value;
        break;
    case kPaneJumbo:
        s.jumboMetric = value;
        break;
    default:
        break;
    }
    doc_.SetChartSettings(s);
    if (view_ != nullptr) {
        view_->ReloadSummary();
    }
}

void CChartView::OnPerFrameSize() {
    ResultChartSettings s = doc_.ChartSettings();
    s.perFrameSize = !s.perFrameSize;
    doc_.SetChartSettings(s);
    if (view_ != nullptr) {
        // The variable controls are hidden while the chart is per frame size, in line with the
        // rule in onActivate.
        view_->ShowVariantControls(!s.perFrameSize);
        view_->ReloadSummary();
    }
}

void CChartView::onActivate(bool active) {
    if (view_ == nullptr) {
        return;
    }
    const ResultChartSettings s = doc_.ChartSettings();
    // The variable controls are of no use when the chart already spreads over the frame sizes: in
    // that arrangement, or in a throughput test set to per frame size. This is worked out on
    // deactivation as well.
    view_->ShowVariantControls(
        !(view_->ByFrameSize() || (TestType() == kPaneThroughput && s.perFrameSize)));
    if (active) {
        view_->SetActiveChildKind(kPaneChart);
    }
    view_->ShowViewOptionsHint(active);
    if (active) {
        // The latency choices apply to the latency and jumbo tests; for other types the mode is
        // switched off.
        view_->ShowLatencyMode(TestType() == kPaneLatency || TestType() == kPaneJumbo, TestType());
        view_->UpdateTitle({});
    }
}

// Registers the commands, most of them with a function that tells whether the command is available
// and one that gives its check mark. These functions look at the members when they are called,
// which matters because neither the view nor the test type is known yet when the constructor runs
// this.
void CChartView::AddCommands() {
    const auto style = [this](int32_t id, const char* text, uint32_t code) {
        AddPaneCommand(
            commands_, id, text, [this, code] { OnStyleCommand(code); }, {},
            [this, code] { return style_ == code; });
    };
    style(kCmdManhattan, "Manhattan", tbxui::kGraphManhattan);
    style(kCmdThirdStyle, "", tbxui::kGraphThird);
    style(kCmdRibbon, "Ribbon", tbxui::kGraphRibbon);

    const auto isThroughput = [this] { return TestType() == kPaneThroughput; };
    const auto rate = [this, isThroughput](int32_t id, const char* text, int32_t value) {
        AddPaneCommand(
            commands_, id, text, [this, value] { SetChartMetric(value); }, isThroughput,
            [this, value] { return doc_.ChartSettings().throughputRate == value; });
    };
    rate(kCmdThroughputPercent, "%Throughput", 0);
    rate(kCmdFramesPerSec, "Frames/Sec", 1);
    rate(kCmdBitsPerSec, "Bits/Sec (Without L2header && CRC)", 2);
    AddPaneCommand(
        commands_, kCmdPerFrameSize, "Per Frame Size", [this] { OnPerFrameSize(); },
        [this] { return TestType() == kPaneThroughput && FirstDescriptionByFrameSize(); },
        [this] { return doc_.ChartSettings().perFrameSize; });

    const auto byFrameSize = [this] { return view_ != nullptr && view_->ByFrameSize(); };
    // available points to the settings flag that says whether a latency test has this figure; a
    // null pointer means no such condition. In a jumbo test the flag is not consulted, and the
    // arrangement by frame size decides.
    const auto latency = [this, byFrameSize](int32_t id, const char* text, int32_t value,
                                             bool ResultChartSettings::*available) {
        AddPaneCommand(
            commands_, id, text, [this, value] { SetChartMetric(value); },
            [this, byFrameSize, available] {
                if (TestType() == kPaneLatency) {
                    return available == nullptr || doc_.ChartSettings().*available;
                }
                return TestType() == kPaneJumbo && byFrameSize();
            },
            [this, value] {
                // The latency and jumbo tests keep their metric in separate settings, so the check
                // mark must look at the one for the current type.
                const ResultChartSettings s = doc_.ChartSettings();
                return TestType() == kPaneLatency ? s.latencyMetric == value
                       : TestType() == kPaneJumbo ? s.jumboMetric == value
                                                  : false;
            });
    };
    latency(kCmdMinimumLatency, "Minimum latency", 1, nullptr);
    latency(kCmdAverageLatency, "Average latency", 2, &ResultChartSettings::averageLatency);
    latency(kCmdMaximumLatency, "Maximum latency", 3, &ResultChartSettings::maximumLatency);
    const auto jumbo = [this, byFrameSize](int32_t id, const char* text, int32_t value) {
        AddPaneCommand(
            commands_, id, text, [this, value] { SetChartMetric(value); }, byFrameSize,
            [this, value] { return doc_.ChartSettings().jumboMetric == value; });
    };
    jumbo(kCmdStandardDeviation, "Standard Deviation", 5);
    jumbo(kCmdFrameLoss, "Frame Loss", 4);

    const auto arrange = [this](int32_t id, const char* text, bool byFrame) {
        AddPaneCommand(
            commands_, id, text,
            [this, byFrame] {
                // The view may still be missing, or be detached later, so it is tested at each
                // call.
                if (view_ != nullptr) {
                    view_->SetSummaryArrangement(byFrame);
                }
            },
            {}, [this, byFrame] { return view_ != nullptr && view_->ByFrameSize() == byFrame; });
    };
    arrange(kCmdByIteration, "By Iteration", false);
    arrange(kCmdByFramesize, "By Framesize", true);
    AddPaneCommand(commands_, kCmdExportViewCsv, {}, [this] { OnExportJpeg(); });
    AddPaneCommand(commands_, kCmdExportViewHtml, {}, [this] { OnExportHtml(); });
    AddTestExportCommands(commands_, view_);
}

void CChartView::SaveChartJpeg(const std::string& path, bool deleteFirst) {
    SaveChartPicture(images_, chart_, path, deleteFirst);
}

// Builds the end of a suggested file name. By frame size the chart covers all sizes, so a single
// value would mislead; otherwise "64" gives "_64" and an empty value adds nothing.
std::string CChartView::NameTail(const std::string& value) const {
    if (view_ != nullptr && view_->ByFrameSize()) {
        return "_By_Framesize";
    }
    return value.empty() ? std::string() : "_" + value;
}

namespace {

// The current value of the test's first variable; empty without one.
std::string FirstVariableValue(IPaneDocument& doc, int32_t testType) {
    // A failing call throws ComError from here, which both exports catch.
    ibenchkit::SnapInVariantInfoArray info;
    Check(doc.PaneSnapIn().GetCurrentVariantInfo(&info, static_cast<int16_t>(testType)));
    return info.empty() ? std::string() : info[0].Current;
}

} // namespace

void CChartView::OnExportJpeg() {
    if (view_ == nullptr) {
        return;
    }
    // The value is fetched before the dialog opens, so a failing snap-in ends the export without
    // asking the user for a path.
    std::string value;
    try {
        value = FirstVariableValue(doc_, testIndex_);
    } catch (const tbx::com::ComError&) {
        return; // the export stops; the program goes on
    }
    const std::string test = doc_.GetTestName(view_->TestIndex());
    // A test "Latency" at 64 suggests "Latency_Chart_64"; a test without a name suggests nothing.
    const std::string name = test.empty() ? std::string() : test + "_Chart" + NameTail(value);
    if (const std::optional<std::string> path = AskPicturePath(name)) {
        SaveChartJpeg(*path, false);
    }
}

void CChartView::OnExportHtml() {
    if (view_ == nullptr) {
        return;
    }
    std::string value;
    try {
        value = FirstVariableValue(doc_, testIndex_);
    } catch (const tbx::com::ComError&) {
        return;
    }
    const std::string test = doc_.GetTestName(view_->TestIndex());
    const std::optional<std::string> page = AskPagePath(test + "_Chart" + NameTail(value) + ".htm");
    if (!page) {
        return;
    }
    const std::filesystem::path path(*page);
    const std::filesystem::path directory = path.parent_path();
    // Must come before the support files and the picture, which both land in this directory.
    if (!doc_.EnsureWritableDirectory(directory.string())) {
        return;
    }
    doc_.CopyHtmlSupportFiles(directory.string());
    // For the page "Report.htm" of the test "Latency" the picture becomes
    // "Report_Latency_Chart.jpg", so pages with different names in one folder keep separate
    // pictures.
    const std::string base = path.stem().string();
    // The picture lands next to the page, which refers to it by its bare name, so that the page
    // still shows it when the folder is moved or mailed.
    const std::string picture = base + "_" + test + "_Chart.jpg";
    SaveChartJpeg((directory / picture).string(), true);
    if (!view_->WriteHtmlHeader(*page, base + "_" + test + " Chart")) {
        return;
    }
    // Appends after the head that the view has written to the page.
    if (std::optional<std::ofstream> file = OpenPageForAppend(*page)) {
        std::string heading = "<p><h1 align=\"center\">" + HtmlEscape(test) + " Test";
        // The heading follows the same rule as NameTail: "Latency Test By Frame Size", "Latency
        // Test (64)", or just "Latency Test" without a value.
        if (view_->ByFrameSize()) {
            heading += " By Frame Size";
        } else if (!value.empty()) {
            heading += " (" + HtmlEscape(value) + ")";
        }
        *file << heading << "</h1></p>\n" << PictureParagraph(picture);
    }
    view_->WriteHtmlFooter(*page);
}

// Used while the menu's states are worked out, so a failing snap-in answers false and the command
// is unavailable, instead of an exception leaving the menu code.
bool CChartView::FirstDescriptionByFrameSize() {
    try {
        ibenchkit::SnapInChartInfoArray info;
        Check(doc_.PaneSnapIn().GetChartInfo(&info, static_cast<int16_t>(testIndex_)));
        return !info.empty() && info[0].XAxisKind == 2;
    } catch (const tbx::com::ComError&) {
        return false;
    }
}

tbxui::MenuTemplate CChartView::ContextMenu() const {
    using tbxui::menuCommand;
    using tbxui::menuSeparator;
    // Ends in a separator because most types append their metrics straight after the styles.
    tbxui::MenuTemplate styles{menuCommand(kCmdManhattan, "Manhattan"),
                               menuCommand(kCmdRibbon, "Ribbon"), menuSeparator()};
    const tbxui::MenuTemplate layouts{menuSeparator(), menuCommand(kCmdByIteration, "By Iteration"),
                                      menuCommand(kCmdByFramesize, "By Framesize")};
    const tbxui::MenuTemplate rates{
        menuCommand(kCmdThroughputPercent, "%Throughput"),
        menuCommand(kCmdFramesPerSec, "Frames/Sec"),
        menuCommand(kCmdBitsPerSec, "Bits/Sec (Without L2header && CRC)"),
        menuCommand(kCmdPerFrameSize, "Per Frame Size")};
    const tbxui::MenuTemplate latencies{menuCommand(kCmdMinimumLatency, "Minimum latency"),
                                        menuCommand(kCmdAverageLatency, "Average latency"),
                                        menuCommand(kCmdMaximumLatency, "Maximum latency")};
    tbxui::MenuTemplate items = styles;
    const auto append = [&items](const tbxui::MenuTemplate& more) {
        items.insert(items.end(), more.begin(), more.end());
    };
    switch (TestType()) {
    case kPaneFrameLoss:
        // layouts opens with a separator of its own, so the one that ends styles is dropped to
        // avoid two in a row.
        items.pop_back();
        append(layouts);
        break;
    case kPaneLatency:
        append(latencies);
        append(layouts);
        break;
    case kPaneJumbo:
        append(latencies);
        append({menuCommand(kCmdStandardDeviation, "Standard Deviation"),
                menuCommand(kCmdFrameLoss, "Frame Loss")});
        append(layouts);
        break;
    default:
        // Types without a case here get the rate items as well, though those are available in the
        // throughput test alone.
        append(rates);
        break;
    }
    tbxui::MenuTemplate menu{tbxui::menuPopup("Graph", items)};
    // Done last, so that it covers all the items gathered above with the states the commands
    // report now.
    tbxui::applyCommandStates(menu, commands_);
    return menu;
}

} // namespace host
