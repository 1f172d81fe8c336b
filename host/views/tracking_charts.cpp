/*
 * Builds, fills and exports two chart panes that share one base class. The base runs each job in a
 * fixed order and asks the derived class for the parts that differ: layout, mode, value kind,
 * file-name suffixes and page texts. Reload lays the chart out and then hands it to the results
 * view, which puts in the data; the exports work on the chart as it stands at that moment. The
 * results view is set after construction and may be null, so the methods that need it test for
 * that first. In the rate pane, unit and style are kept as members and read again by each layout,
 * so a choice survives a reload.
 */
#include "host/views/tracking_charts.h"

#include "host/results/dao_base_set.h"
#include "host/views/bandwidth_chart.h"
#include "host/views/chart_pictures.h"
#include "host/views/chart_view.h"
#include "host/views/export_text.h"
#include "host/views/grid_page_writer.h"
#include "tbx/com/hresult.h"
#include "ui/core/prompt.h"

#include <filesystem>

namespace host {

namespace {

constexpr const char* kValueAxisStyle = "Value Axis";

} // namespace

CTrackingChart::CTrackingChart(IPaneDocument& document, tbxui::IChartImageWriter& images)
    : doc_(document), images_(images) {
    // In these panes the view's CSV command writes the picture, not a text table.
    AddPaneCommand(commands_, kCmdExportViewCsv, {}, [this] { OnExportJpeg(); });
    AddPaneCommand(commands_, kCmdExportViewHtml, {}, [this] { OnExportHtml(); });
    AddTestExportCommands(commands_, m_pResultsView);
}

std::string CTrackingChart::TestName() const {
    return m_pResultsView != nullptr ? doc_.GetTestName(m_pResultsView->TestIndex())
                                     : std::string();
}

// The layout is rebuilt before filling because BuildLayout empties the chart, which would
// otherwise wipe the new data. Without a results view or detail grid the old contents stay and are
// only invalidated.
bool CTrackingChart::Reload() {
    bool filled = false;
    if (m_pResultsView != nullptr && m_pResultsView->HasDetailGrid()) {
        BuildLayout();
        filled = m_pResultsView->FillTrackingChart(chart_, Mode(), ValueKind());
    }
    chart_.invalidate();
    return filled;
}

void CTrackingChart::SaveChartJpeg(const std::string& path, bool deleteFirst) {
    SaveChartPicture(images_, chart_, path, deleteFirst);
}

void CTrackingChart::OnExportJpeg() {
    const std::string test = TestName();
    // An unnamed test proposes an empty path rather than a bare suffix such as "_PieChart".
    if (const std::optional<std::string> path =
            AskPicturePath(test.empty() ? std::string() : test + PictureSuffix())) {
        SaveChartJpeg(*path, true);
    }
}

std::array<std::string, 2> CTrackingChart::VariableValues() {
    std::array<std::string, 2> values;
    if (m_pResultsView == nullptr) {
        return values;
    }
    ibenchkit::SnapInVariantInfoArray info;
    // The snap-in is asked by test type, not by test index. A failed call throws ComError, so
    // callers must be ready to catch it.
    tbx::com::check(doc_.PaneSnapIn().GetCurrentVariantInfo(
                        &info, static_cast<int16_t>(doc_.GetTestType(m_pResultsView->TestIndex()))),
                    ibenchkit::IVantaSnapIn::iid);
    // Bounded by both sizes: a test with one variable leaves the second value empty, and variables
    // past the second are ignored.
    for (size_t i = 0; i < values.size() && i < info.size(); ++i) {
        values[i] = info[i].Current;
    }
    return values;
}

void CTrackingChart::OnExportHtml() {
    if (m_pResultsView == nullptr) {
        return;
    }
    // The values are read before the user is asked for a path, so a failing snap-in ends the
    // export without a prompt.
    std::array<std::string, 2> ab;
    try {
        ab = VariableValues();
    } catch (const tbx::com::ComError&) {
        return; // the export stops; the program goes on
    }
    const std::string test = TestName();
    std::string name = test + PageSuffix();
    // Only non-empty values are added: for the pie, test "T" with values "64" and "" proposes
    // "T_Pie_Chart_64.htm".
    for (const std::string& v : ab) {
        if (!v.empty()) {
            name += "_" + v;
        }
    }
    const std::optional<std::string> page = AskPagePath(name + ".htm");
    if (!page) {
        return;
    }
    // The heading receives text that is already escaped, since PageHeading puts it into markup
    // unchanged. The callback holds the test name by reference, so it must run before this method
    // returns.
    WriteChartPage(doc_, *m_pResultsView, *page, PageTitle(test),
                   PageHeading(HtmlEscape(test), HtmlEscape(ab[0]), HtmlEscape(ab[1])),
                   [this, &test](const std::filesystem::path& directory) {
                       // The picture lands next to the page, which refers to it by its bare name.
                       std::string picture = test + PictureSuffix() + ".jpg";
                       SaveChartJpeg((directory / picture).string(), true);
                       return picture;
                   });
}

// ---- Pie chart

CPieChart::CPieChart(IPaneDocument& document, tbxui::IChartImageWriter& images)
    : CTrackingChart(document, images) {}

// Starts from an empty chart, so repeated reloads do not pile up displays and labels. The display
// ends at 90, which leaves room for the caption at 95.
void CPieChart::BuildLayout() {
    chart_.removeAll();
    chart_.addBackground();
    chart_.addDisplay({0, 0, 100, 90}, 0, 100, tbxui::kGraphPie);
    chart_.addLabel(3, 10, "", 10, kValueAxisStyle);
    chart_.addLabel(80, 75, "", 10);
    chart_.addLabel(34, 95, "Relative % of Rx Frames per Tracked Value", 10);
}

// The options hint follows the pane both ways: shown on activation, withdrawn on leaving. The
// other two calls are made on activation only.
void CPieChart::onActivate(bool active) {
    if (m_pResultsView == nullptr) {
        return;
    }
    if (active) {
        m_pResultsView->ShowVariantControls(true);
        m_pResultsView->SetActiveChildKind(kPanePieChart);
    }
    m_pResultsView->ShowViewOptionsHint(active);
}

std::string CPieChart::PageHeading(const std::string& test, const std::string& a,
                                   const std::string& b) const {
    std::string out = "<p><h1 align=\"center\">" + test + " Test";
    if (!a.empty()) {
        out += " (" + a + ")";
    }
    if (!b.empty()) {
        out += " (" + b + ")";
    }
    return out + "</h1></p>\n";
}

// Collects the whole section in a string and appends it in one write, so nothing is added when the
// page cannot be opened. The value lists are optional; a null list drops its part of the heading.
bool CPieChart::WriteHtmlReportSection(const std::string& path, const std::string& piePicture,
                                       const std::string& ratePicture,
                                       const std::vector<std::string>* firstValues,
                                       size_t firstIndex,
                                       const std::vector<std::string>* secondValues,
                                       size_t secondIndex, bool allTests,
                                       const ReportPages& pages) {
    std::optional<std::ofstream> file = OpenPageForAppend(path);
    if (!file) {
        return false;
    }
    const std::string test = HtmlEscape(TestName());
    // Links are built from the page's own file name: for "Run.htm" and test "T" the detail link is
    // "Run_Detail.htm", or "Run_T_Detail.htm" when all tests are reported.
    std::string base = HtmlEscape(std::filesystem::path(path).stem().string());
    if (allTests) {
        base += "_" + test;
    }
    // A missing list or an index past its end gives an empty text instead of reading out of range.
    const auto valueAt = [](const std::vector<std::string>* list, size_t index) {
        return list != nullptr && index < list->size() ? HtmlEscape((*list)[index]) : std::string();
    };
    const std::string l1 = valueAt(firstValues, firstIndex);
    const std::string l2 = valueAt(secondValues, secondIndex);
    std::string out = "<hr />\n<div class=\"test\">\n<p align=\"center\" width=\"90%\">\n"
                      "<a name=\"" +
                      test + " Summary Report\"></a>\n";
    // This anchor names one combination of values, for example "T 64 10". The second value joins
    // it only when a first list exists, while the heading below shows either value independently.
    if (firstValues != nullptr) {
        out += "<a name=\"" + test + " " + l1;
        if (secondValues != nullptr) {
            out += " " + l2;
        }
        out += "\"></a>\n";
    }
    out += "<a align=\"center\"><big><strong><u>" + test + " Summary Report</u>";
    if (firstValues != nullptr) {
        out += "\n (" + l1 + ")";
    }
    if (secondValues != nullptr) {
        out += " (" + l2 + ")";
    }
    out += "</strong></big></a>\n</p>\n";
    out += "<p>\n<Table border=\"1\" width=\"50%\" align=\"center\">\n<Tr>\n"
           "<td><a HREF=\"#TopOfPage\">Top of Page</a></td>\n";
    const std::array<std::pair<bool, const char*>, 5> links{{
        {pages.portDetail, "_PortDetail.htm\">Port Detail Report</a></td>\n"},
        {pages.detail, "_Detail.htm\">Detail Report</a></td>\n"},
        {pages.stray, "_StrayFrames.htm\">Stray Frames Report</a></td>\n"},
        {pages.portErrors, "_PortErrors.htm\">Port Errors Report</a></td>\n"},
        {pages.packetRate, "_PacketRate.htm\">Packet Rate Report</a></td>\n"},
    }};
    // Each tail completes the file name and also closes the quote and tags opened here.
    for (const auto& [present, tail] : links) {
        if (present) {
            out += "<td><a HREF=\"" + base + tail;
        }
    }
    out += "</Tr>\n</Table>\n</p>\n";
    for (const std::string& picture : {piePicture, ratePicture}) {
        if (!picture.empty()) {
            out += PictureParagraph(picture);
        }
    }
    out += "<a name=\"" + test + " Summary Report\"></a>\n";
    *file << out;
    return true;
}

// ---- Rate-policy chart

CRatePolicyChart::CRatePolicyChart(IPaneDocument& document, tbxui::IChartImageWriter& images)
    : CTrackingChart(document, images) {
    // Stores the style before applying it, so the choice holds even when there is no display to
    // change yet. The last function compares with the current style whenever it is asked.
    const auto style = [this](int32_t id, const char* text, uint32_t word) {
        AddPaneCommand(
            commands_, id, text,
            [this, word] {
                style_ = word;
                ApplyStyle();
            },
            {}, [this, word] { return style_ == word; });
    };
    style(kCmdManhattan, "Manhattan", tbxui::kGraphManhattan);
    style(kCmdRibbon, "Ribbon", tbxui::kGraphRibbon);
    const std::array<std::pair<int32_t, const char*>, 5> units{
        {{kCmdTrackedValuePercent, "Tracked Value (%)"},
         {kCmdUnitMbps, "&Mbps"},
         {kCmdUnitKbps, "&Kbps"},
         {kCmdUnitBps, "&bps"},
         {kCmdUnitFps, "&fps"}}};
    // The position in this list becomes the unit index, so its order must match
    // kRatePolicyUnitTitles.
    for (int32_t u = 0; u < static_cast<int32_t>(units.size()); ++u) {
        AddPaneCommand(commands_, units[size_t(u)].first, units[size_t(u)].second,
                       [this, u] { SetUnit(u); });
    }
    // The menu is built anew on each press and popups_ is read at that time, so SetPopupMenus may
    // be called after construction.
    chart_.onRightButton = [this](tbxui::ScreenPoint at) {
        TrackChartMenu(popups_, ContextMenu(), at, commands_);
    };
}

void CRatePolicyChart::BuildLayout() {
    chart_.removeAll();
    chart_.addBackground();
    chart_.addDisplay({0, 0, 100, 90}, 0, 100, style_);
    chart_.addLabel(3, 10, kRatePolicyUnitTitles[size_t(unit_)], 10, kValueAxisStyle,
                    kRateLabelName);
    chart_.addLabel(80, 75, "Tracked Value", 10);
    chart_.addLabel(40, 95, "Bandwidth vs Tracked Value for Groups", 10);
}

// An unchanged or out-of-range unit is not stored, but the chart is still reloaded. The unit must
// be set before Reload, which reads it for both the axis title and the value kind.
void CRatePolicyChart::SetUnit(int32_t unit) {
    if (unit != unit_ && unit >= 0 && unit < static_cast<int32_t>(kRatePolicyUnitTitles.size())) {
        unit_ = unit;
        // Unit 0, the percentage, is handed on as kUnitFps, while the title and the later fill
        // still use 0.
        KeepRateUnit(doc_, chart_, unit == 0 ? kUnitFps : unit,
                     kRatePolicyUnitTitles[size_t(unit)]);
    }
    Reload();
}

// Changes the drawing style in place without a refill. With a graph type of 0 nothing is redrawn,
// and the next BuildLayout picks up style_.
void CRatePolicyChart::ApplyStyle() {
    if (chart_.displayGraphType() != 0) {
        chart_.setDisplayGraphType(style_);
        chart_.redraw();
    }
}

void CRatePolicyChart::onActivate(bool active) {
    if (active && m_pResultsView != nullptr) {
        m_pResultsView->ShowVariantControls(true);
        m_pResultsView->SetActiveChildKind(kPaneRateChart);
    }
}

// The ids must be those registered in the constructor, because the items take their states from
// commands_.
tbxui::MenuTemplate CRatePolicyChart::ContextMenu() const {
    using tbxui::menuCommand;
    tbxui::MenuTemplate menu{tbxui::menuPopup(
        "Rate", {menuCommand(kCmdManhattan, "Manhattan"), menuCommand(kCmdRibbon, "Ribbon"),
                 tbxui::menuSeparator(), menuCommand(kCmdTrackedValuePercent, "Tracked Value (%)"),
                 menuCommand(kCmdUnitMbps, "&Mbps"), menuCommand(kCmdUnitKbps, "&Kbps"),
                 menuCommand(kCmdUnitBps, "&bps"), menuCommand(kCmdUnitFps, "&fps")})};
    tbxui::applyCommandStates(menu, commands_);
    return menu;
}

// Leaves out the variable values, though the proposed file name still carries them.
std::string CRatePolicyChart::PageHeading(const std::string& test, const std::string&,
                                          const std::string&) const {
    return "<p><h1 align=\"center\">" + test + " Test</h1></p>\n";
}

} // namespace host
