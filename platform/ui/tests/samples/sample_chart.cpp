/*
 * Turns grid text into chart series and keeps the chosen graph type apart from the one in use, so
 * a chart with a single position can switch to bars without losing the choice.
 */
#include "samples/sample_chart.h"

#include "ui/core/application.h"
#include "ui/core/number_text.h"

namespace samples {

using namespace tbxui;

void ResultChart::build(const GridModel& grid, const std::string& yTitle) {
    chart_.removeAll();
    chart_.addBackground();
    chart_.addDisplay({0, 0, 100, 90}, 0, 100, style_);
    chart_.addLabel(3, 10, yTitle, 10, {}, "YTitle");
    for (int32_t r = 1; r <= grid.rowCount(); ++r) {
        // Row 0 and column 0 hold headings, so both indexes shift by one: cell (2, 3) becomes x
        // position 2 of series 1.
        const int32_t s = r - 1;
        chart_.setSeriesLabel(s, grid.value(r, 0));
        for (int32_t c = 1; c <= grid.colCount(); ++c) {
            if (auto v = parseDouble(grid.value(r, c))) {
                chart_.setValue(c - 1, s, *v);
            } else {
                // Text that is no number leaves a gap, not a zero.
                chart_.markEmpty(c - 1, s);
            }
            chart_.setXLabel(s, c - 1, grid.value(0, c));
        }
    }
    chart_.setDisplayGraphType(chart_.pointCount() < 2 ? kGraphManhattan : style_);
    chart_.capSeriesToScreen(platformFacts().screenWidth);
}

void ResultChart::chooseStyle(uint32_t graphType) {
    style_ = graphType;
    // With fewer than two positions the style is only remembered, for the next build.
    if (chart_.pointCount() >= 2) {
        chart_.setDisplayGraphType(graphType);
    }
}

bool ResultChart::exportImage(const std::string& path, ImageFormat format) {
    return writer_.writeImage(chart_, path, 500, 400, format);
}

} // namespace samples
