#include "host/views/bandwidth_chart.h"

#include "host/results/dao_jumbo.h"
#include "host/views/chart_pictures.h"
#include "host/views/grid_page_writer.h"

#include <filesystem>

namespace host {

namespace {
constexpr const char* kRateLabelName = "Rate";
constexpr const char* kBandwidthSuffix = "_Bandwidth_Chart";
} // namespace

CBandwidthChart::CBandwidthChart(IPaneDocument& document, tbxui::IChartImageWriter& images)
    : doc_(document), images_(images) {
    const auto unit = [this](int32_t id, const char* text, int32_t value) {
        AddPaneCommand(commands_, id, text, [this, value] { SetRateUnit(value); });
    };
    unit(kCmdUnitMbps, "&Mbps", 1);
    unit(kCmdUnitKbps, "&Kbps", 2);
    unit(kCmdUnitBps, "&bps", 3);
    unit(kCmdUnitFps, "&fps", 4);
    unit(kCmdUnitRefresh, "", 0);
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
    const std::filesystem::path directory = std::filesystem::path(*page).parent_path();
    if (!doc_.EnsureWritableDirectory(directory.string())) {
        return;
    }
    doc_.CopyHtmlSupportFiles(directory.string());
    const std::string picture = (directory / (test + kBandwidthSuffix + ".jpg")).string();
    SaveChartJpeg(picture, true);
    if (!view_->WriteHtmlHeader(*page, test + " Bandwidth Chart")) {
        return;
    }
    if (std::optional<std::ofstream> file = OpenPageForAppend(*page)) {
        *file << "<p><h1 align=\"center\">" << HtmlEscape(test) << " Test</h1></p>\n"
              << PictureParagraph(picture);
    }
    view_->WriteHtmlFooter(*page);
}

void CBandwidthChart::OnInitialUpdate() {
    const int32_t stored = doc_.ChartSettings().bandwidthUnit;
    if (stored >= kUnitMbps && stored <= kUnitFps) {
        unit_ = stored;
    }
    BuildChart();
}

void CBandwidthChart::BuildChart() {
    chart_.removeAll();
    chart_.addBackground();
    chart_.addDisplay({0, 0, 100, 90}, 0, 100, tbxui::kGraphManhattan);
    chart_.addLabel(3, 10, kBandwidthUnitLabels[size_t(unit_)], 10, {}, kRateLabelName);
    chart_.addLabel(80, 75, "Load (%)", 10);
    chart_.addLabel(45, 95, "Bandwidth vs Load", 10);
}

void CBandwidthChart::SetRateUnit(int32_t unit) {
    if (unit != unit_ && unit >= kUnitMbps && unit <= kUnitFps) {
        unit_ = unit;
        ResultChartSettings s = doc_.ChartSettings();
        s.bandwidthUnit = unit;
        doc_.SetChartSettings(s);
        if (const int32_t label = chart_.findByName(kRateLabelName);
            label >= 0 && chart_.isLabel(label)) {
            chart_.setLabelText(label, kBandwidthUnitLabels[size_t(unit)]);
        }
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
    if (active) {
        view_->ShowVariantControls(true);
        view_->SetActiveChildKind(kPaneBandwidthChart);
        view_->ShowLatencyMode(false, kPaneJumbo);
    }
    view_->ShowViewOptionsHint(active);
}

} // namespace host
