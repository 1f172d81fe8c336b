// Lays a chart out as a list of drawing operations for a surface of a given size. The screen,
// image export and printing all replay the same list, so they never differ.
#pragma once

#include "ui/core/chart_model.h"

#include <string>
#include <vector>

namespace tbxui {

struct PointF {
    double x = 0;
    double y = 0;
};

struct DrawOp {
    enum class Kind : uint8_t { Polygon, Line, Text };
    Kind kind = Kind::Polygon;
    std::vector<PointF> points; // polygon corners, or the two ends of a line
    Rgb fill;
    Rgb pen;
    std::string text;    // may hold line breaks
    double size = 10;    // text height in points
    PointF anchor;       // text: top-left corner
    int32_t series = -1; // the series a shape belongs to; -1 for frame and text
    int32_t x = -1;      // the x position a shape belongs to
};

// The colour of series s, the same on every surface.
Rgb seriesColour(int32_t series);

std::vector<DrawOp> layoutChart(const ChartModel& chart, double width, double height);

} // namespace tbxui
