// The jumbo test's bandwidth chart: the received bandwidth against the offered load, in a rate
// unit the user picks (megabits, kilobits or bits per second, or frames per second). The view
// lays out the frame; the jumbo record set puts in the values whenever the detail grid reloads.
#pragma once

#include "host/views/pane_links.h"
#include "ui/core/chart_export.h"
#include "ui/core/chart_model.h"
#include "ui/core/command_table.h"
#include "ui/core/tab_window.h"

#include <array>
#include <cstdint>

namespace host {

class CDaoJumbo;

enum BandwidthCommand : int32_t {
    kCmdUnitMbps = 33281,
    kCmdUnitKbps = 33282,
    kCmdUnitBps = 33283,
    kCmdUnitFps = 33284,
    kCmdUnitRefresh = 33285,
};

// The rate axis's title by unit (0 is the load's percent).
inline constexpr std::array<const char*, 5> kBandwidthUnitLabels{
    "%", "Bit Rate(Mbps)", "Bit Rate(Kbps)", "Bit Rate(bps)", "Frame Rate(fps)"};
inline constexpr int32_t kUnitMbps = 1;
inline constexpr int32_t kUnitFps = 4;

class CBandwidthChart : public tbxui::ITabView {
public:
    CBandwidthChart(IPaneDocument& document, tbxui::IChartImageWriter& images);

    void SetResultsView(IResultsViewLink* view) { view_ = view; }
    void OnInitialUpdate();
    void BuildChart();
    void SetRateUnit(int32_t unit);
    void RefreshChart();
    // Lays the chart out again and has the jumbo record set put in its values in the chart's unit
    // (every frame size for 0).
    void Fill(CDaoJumbo& set, int32_t frameSize);
    tbxui::MenuTemplate ContextMenu() const;
    // Where the context menu pops up on a right-button press (nullptr: no menu).
    void SetPopupMenus(tbxui::IPopupMenus* popups) { popups_ = popups; }
    // The picture (500 x 400) and the page around it.
    void SaveChartJpeg(const std::string& path, bool deleteFirst);
    void OnExportJpeg();
    void OnExportHtml();

    void onActivate(bool active) override;
    tbxui::CommandTable* commands() override { return &commands_; }

    tbxui::ChartModel& Chart() { return chart_; }
    int32_t RateUnit() const { return unit_; }

private:
    IPaneDocument& doc_;
    tbxui::IChartImageWriter& images_;
    IResultsViewLink* view_ = nullptr;
    tbxui::ChartModel chart_;
    tbxui::CommandTable commands_;
    int32_t unit_ = kUnitFps;
    tbxui::IPopupMenus* popups_ = nullptr;
};

} // namespace host
