/*
 * Shows a rate chart in one of four units and ties its menu, commands and exports to one command
 * table. A unit command ends in SetRateUnit, which stores the unit, relabels the axis and asks the
 * results view to reload its detail. Fill is the way values come in: it lays the chart out again
 * and hands it to the record set together with the unit. OnInitialUpdate has to run before the
 * chart is shown, as it takes over the document's unit and builds the first layout. Without a
 * results view, exports and activation do nothing.
 */
#include "host/views/bandwidth_chart.h"

#include "host/results/dao_jumbo.h"
#include "host/views/chart_pictures.h"
#include "host/views/export_text.h"
#include "host/views/grid_page_writer.h"

#include <filesystem>

namespace host {

namespace {
constexpr const char* kBandwidthSuffix = "_Bandwidth_Chart";
} // namespace

CBandwidthChart::CBandwidthChart(IPaneDocument& document, tbxui::IChartImageWriter& images)
    : doc_(document), images_(images) {
    // The command outlives this constructor, so value is captured by copy.
    const auto unit = [this](int32_t id, const char* text, int32_t value) {
        AddPaneCommand(commands_, id, text, [this, value] { SetRateUnit(value); });
    };
    unit(kCmdUnitMbps, "&Mbps", 1);
    unit(kCmdUnitKbps, "&Kbps", 2);
    unit(kCmdUnitBps, "&bps", 3);
    unit(kCmdUnitFps, "&fps", 4);
    // 0 is outside the units SetRateUnit accepts, so this command changes nothing and just
    // reloads.
    unit(kCmdUnitRefresh, "", 0);
    // The view's CSV command saves a picture here.
    AddPaneCommand(commands_, kCmdExportViewCsv, {}, [this] { OnExportJpeg(); });
    AddPaneCommand(commands_, kCmdExportViewHtml, {}, [this] { OnExportHtml(); });
    AddTestExportCommands(commands_, view_);
    chart_.onRightButton = [this](tbxui::ScreenPoint at) {
        TrackChartMenu(popups_, ContextMenu(), at, commands_);
    };
}

void CBandwidthChart::SaveChartJpeg(const std::string& path, bool deleteFirst) {
    SaveChartPicture(images_, chart_, path, deleteFirst);
}

void CBandwidthChart::OnExportJpeg() {
    if (view_ == nullptr) {
        return;
    }
    const std::string test = doc_.GetTestName(view_->TestIndex());
    // Without a test name the dialog starts empty; a test named "Jumbo" would suggest
    // "Jumbo_Bandwidth_Chart".
    if (const std::optional<std::string> path =
            AskPicturePath(test.empty() ? std::string() : test + kBandwidthSuffix)) {
        SaveChartJpeg(*path, true);
    }
}

void CBandwidthChart::OnExportHtml() {
    if (view_ == nullptr) {
        return;
    }
    const std::string test = doc_.GetTestName(view_->TestIndex());
    const std::optional<std::string> page = AskPagePath(test + kBandwidthSuffix + ".htm");
    if (!page) {
        return;
    }
    // The callback runs inside this call, so it may hold test by reference.
    WriteChartPage(doc_, *view_, *page, test + " Bandwidth Chart",
                   "<p><h1 align=\"center\">" + HtmlEscape(test) + " Test</h1></p>\n",
                   [this, &test](const std::filesystem::path& directory) {
                       // Next to the page, which refers to it by its bare name.
                       std::string picture = test + kBandwidthSuffix + ".jpg";
                       SaveChartJpeg((directory / picture).string(), true);
                       return picture;
                   });
}

void CBandwidthChart::OnInitialUpdate() {
    const int32_t stored = doc_.ChartSettings().bandwidthUnit;
    // A stored 0 or 7 is ignored and unit_ keeps its value, frames per second at the start. unit_
    // thus remains a valid index into the label table.
    if (stored >= kUnitMbps && stored <= kUnitFps) {
        unit_ = stored;
    }
    BuildChart();
}

void CBandwidthChart::BuildChart() {
    chart_.removeAll();
    chart_.addBackground();
    chart_.addDisplay({0, 0, 100, 90}, 0, 100, tbxui::kGraphManhattan);
    // The label carries a name because KeepRateUnit looks it up by that name when the unit
    // changes.
    chart_.addLabel(3, 10, kBandwidthUnitLabels[size_t(unit_)], 10, {}, kRateLabelName);
    chart_.addLabel(80, 75, "Load (%)", 10);
    chart_.addLabel(45, 95, "Bandwidth vs Load", 10);
}

void CBandwidthChart::SetRateUnit(int32_t unit) {
    // Picking 2 while 4 is in force stores 2 in the document and sets the label to "Bit
    // Rate(Kbps)". The same unit, or one out of range, skips this step but still reloads below.
    if (unit != unit_ && unit >= kUnitMbps && unit <= kUnitFps) {
        unit_ = unit;
        KeepRateUnit(doc_, chart_, unit, kBandwidthUnitLabels[size_t(unit)]);
    }
    RefreshChart();
}

void CBandwidthChart::RefreshChart() {
    if (view_ != nullptr) {
        view_->ReloadDetail();
    }
    chart_.invalidate();
}

void CBandwidthChart::Fill(CDaoJumbo& set, int32_t frameSize) {
    // The layout comes first, so the record set writes into a chart that already has its display
    // and the current unit's label.
    BuildChart();
    set.FillChart(&chart_, unit_, frameSize);
    chart_.invalidate();
}

tbxui::MenuTemplate CBandwidthChart::ContextMenu() const {
    using tbxui::menuCommand;
    return {tbxui::menuPopup(
        "Bandwidth", {menuCommand(kCmdUnitMbps, "&Mbps"), menuCommand(kCmdUnitKbps, "&Kbps"),
                      menuCommand(kCmdUnitBps, "&bps"), menuCommand(kCmdUnitFps, "&fps")})};
}

void CBandwidthChart::onActivate(bool active) {
    if (view_ == nullptr) {
        return;
    }
    // Taking over the view's controls is for activation; the hint below follows both directions.
    if (active) {
        view_->ShowVariantControls(true);
        view_->SetActiveChildKind(kPaneBandwidthChart);
        view_->ShowLatencyMode(false, kPaneJumbo);
    }
    view_->ShowViewOptionsHint(active);
}

} // namespace host
