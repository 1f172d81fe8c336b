// The result chart of a test: what the test's summary grid shows, each row (by iteration) or each
// column (by frame size) a series, with the axis labels, value range and first drawing style of
// the snap-in's chart descriptions. Its commands choose the style, the rate or latency metric the
// summary shows and the summary's arrangement.
#pragma once

#include "host/views/pane_links.h"
#include "ui/core/chart_export.h"
#include "ui/core/chart_model.h"
#include "ui/core/command_table.h"
#include "ui/core/tab_window.h"

#include <cstdint>
#include <functional>
#include <string>

namespace host {

// Commands of the chart's context menus.
enum ChartCommand : int32_t {
    kCmdManhattan = 32776,
    kCmdThirdStyle = 32777,
    kCmdRibbon = 32778,
    kCmdThroughputPercent = 32810,
    kCmdFramesPerSec = 32811,
    kCmdBitsPerSec = 32812,
    kCmdPerFrameSize = 32813,
    kCmdMinimumLatency = 33318,
    kCmdAverageLatency = 32821,
    kCmdMaximumLatency = 32822,
    kCmdStandardDeviation = 33322,
    kCmdFrameLoss = 33319,
    kCmdByIteration = 33313,
    kCmdByFramesize = 33317,
};

// At most this many summary columns (by iteration) or rows (by frame size) are charted.
inline constexpr int32_t kChartMaxPositions = 64;
// A series label gets a line break and a hyphen before every this many characters.
inline constexpr size_t kSeriesLabelWrap = 20;

// A summary cell as the chart reads it: a number with blanks around it, or nothing.
std::optional<double> ChartCellValue(const std::string& text);
// A series label broken before characters 20, 40, 60 ... with a line break and a hyphen.
std::string WrapSeriesLabel(const std::string& label);

class CChartView : public tbxui::ITabView {
public:
    CChartView(IPaneDocument& document, tbxui::IChartImageWriter& images);

    void SetResultsView(IResultsViewLink* view);
    void OnInitialUpdate();
    void BuildChart();
    void ApplyChartStyle();
    void SetChartMetric(int32_t value);
    void OnPerFrameSize();
    // The picture (500 x 400) and the page around it.
    void SaveChartJpeg(const std::string& path, bool deleteFirst);
    void OnExportJpeg();
    void OnExportHtml();
    // The context menu of the view's test, states applied.
    tbxui::MenuTemplate ContextMenu() const;
    // Where the context menu pops up on a right-button press (nullptr: no menu).
    void SetPopupMenus(tbxui::IPopupMenus* popups) { popups_ = popups; }

    void onActivate(bool active) override;
    tbxui::CommandTable* commands() override { return &commands_; }

    tbxui::ChartModel& Chart() { return chart_; }
    const tbxui::ChartModel& Chart() const { return chart_; }
    bool Built() const { return built_; }
    uint32_t ChartStyle() const { return style_; }
    // The desktop's client width, which caps the number of series shown.
    void SetScreenWidth(std::function<int32_t()> width) { screenWidth_ = std::move(width); }

private:
    void AddCommands();
    void OnStyleCommand(uint32_t style);
    // Draws the chart in this style (the style chosen), without handing it to the snap-in.
    void ShowStyle(uint32_t style);
    void FillChartData();
    int32_t FillSeriesByRow(const tbxui::GridModel& grid);
    int32_t FillSeriesByColumn(const tbxui::GridModel& grid);
    void SetCell(const tbxui::GridModel& grid, int32_t r, int32_t c, int32_t x, int32_t series);
    bool KeepsColumn(int32_t c) const;
    bool FirstDescriptionByFrameSize();
    int32_t DescriptionIndex(const ibenchkit::SnapInChartInfoArray& info);
    int32_t TestType() const;

    // The default file name's tail: "_By_Framesize" by frame size, else "_" and the first
    // variable's current value when it has one.
    std::string NameTail(const std::string& value) const;

    IPaneDocument& doc_;
    tbxui::IChartImageWriter& images_;
    IResultsViewLink* view_ = nullptr;
    int32_t testIndex_ = 0;
    tbxui::ChartModel chart_;
    tbxui::CommandTable commands_;
    uint32_t style_ = tbxui::kGraphRibbon;
    bool styleChosen_ = false;
    uint32_t savedStyle_ = 0;
    bool built_ = false;
    bool seriesByRow_ = false;
    std::function<int32_t()> screenWidth_;
    tbxui::IPopupMenus* popups_ = nullptr;
};

} // namespace host
