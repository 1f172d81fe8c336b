// Draws the chart layout on a print canvas: the same drawing as the screen and image export,
// laid out in points for the target rectangle and placed in 0.01 mm units.
#pragma once

#include "ui/core/chart_layout.h"
#include "ui/core/print_canvas.h"

namespace tbxui {

inline constexpr double kPointsPerInch = 72;

// Replays a layout made for the rectangle's size in points into the rectangle.
void paintChart(IPrintCanvas& canvas, const std::vector<DrawOp>& ops, const HiRect& target);
// Lays the chart out for the rectangle and draws it there.
void drawChart(IPrintCanvas& canvas, const ChartModel& chart, const HiRect& target);
// The chart's own drawing on a page: into its print rectangle when the print flag is set;
// false (nothing drawn) otherwise.
bool drawChartPage(IPrintCanvas& canvas, const ChartModel& chart);

} // namespace tbxui
