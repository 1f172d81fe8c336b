// A results chart filled from a grid: one series per data row, one x position per data column.
#pragma once

#include "ui/core/chart_export.h"
#include "ui/core/grid_model.h"

namespace samples {

class ResultChart {
public:
    ResultChart(tbxui::ChartModel& chart, tbxui::IChartImageWriter& writer)
        : chart_(chart), writer_(writer) {}

    // Rebuilds the chart. A single x position is drawn as Manhattan bars; the chosen style
    // returns once there are two or more positions again. The screen's width caps the series.
    void build(const tbxui::GridModel& grid, const std::string& yTitle);
    void chooseStyle(uint32_t graphType);
    bool exportImage(const std::string& path, tbxui::ImageFormat format);

private:
    tbxui::ChartModel& chart_;
    tbxui::IChartImageWriter& writer_;
    uint32_t style_ = tbxui::kGraphRibbon;
};

} // namespace samples
