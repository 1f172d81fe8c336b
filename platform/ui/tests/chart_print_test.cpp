#include "ui/core/chart_print.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

using namespace tbxui;

namespace {

struct Counter : IChartObserver {
    int32_t changes = 0;
    void chartChanged() override { ++changes; }
};

std::vector<std::string> stepsStarting(const MemoryPrintCanvas& c, std::string_view prefix) {
    std::vector<std::string> out;
    std::copy_if(c.steps.begin(), c.steps.end(), std::back_inserter(out),
                 [&](const std::string& s) { return s.starts_with(prefix); });
    return out;
}

// The corners of a recorded polygon step.
std::vector<HiPoint> cornersOf(const std::string& step) {
    std::istringstream in(step);
    std::string word;
    in >> word >> word >> word; // "polygon", fill, pen
    std::vector<HiPoint> out;
    while (in >> word) {
        HiPoint p;
        std::sscanf(word.c_str(), "%d,%d", &p.x, &p.y);
        out.push_back(p);
    }
    return out;
}

struct ChartPrintTest : ::testing::Test {
    ChartPrintTest() {
        chart.addBackground();
        chart.addDisplay({0, 0, 100, 90}, 0, 100, kGraphBar);
        chart.addLabel(45, 95, "Rate", 10);
        chart.setValue(0, 0, 50);
        chart.setValue(1, 0, 80);
        chart.setXLabel(0, 0, "64");
        chart.setXLabel(0, 1, "128");
    }
    ChartModel chart;
    MemoryPrintCanvas canvas;
    const HiRect body{1000, -2000, 19000, -16000}; // 18 cm wide, 14 cm high
};

} // namespace

TEST_F(ChartPrintTest, PageDrawingIsTheScreenLayoutPlacedInTheRectangle) {
    chart.print(body, true);
    ASSERT_TRUE(drawChartPage(canvas, chart));

    const double widthPt = 18000 * kPointsPerInch / kHiPerInch;
    const double heightPt = 14000 * kPointsPerInch / kHiPerInch;
    const auto ops = layoutChart(chart, widthPt, heightPt);
    const auto polygons = stepsStarting(canvas, "polygon");
    ASSERT_EQ(polygons.size(), size_t(std::count_if(ops.begin(), ops.end(), [](const DrawOp& op) {
                  return op.kind == DrawOp::Kind::Polygon;
              })));
    EXPECT_EQ(stepsStarting(canvas, "line").size(),
              size_t(std::count_if(ops.begin(), ops.end(), [](const DrawOp& op) {
                  return op.kind == DrawOp::Kind::Line;
              })));

    // The background fills the rectangle exactly; y runs downward from its top.
    EXPECT_EQ(polygons.front(), "polygon 255,255,255 128,128,128 1000,-2000 19000,-2000 "
                                "19000,-16000 1000,-16000");
    for (const std::string& p : polygons) {
        for (HiPoint pt : cornersOf(p)) {
            EXPECT_GE(pt.x, body.left) << p;
            EXPECT_LE(pt.x, body.right) << p;
            EXPECT_LE(pt.y, body.top) << p;
            EXPECT_GE(pt.y, body.bottom) << p;
        }
    }
    // The two bars in the first series' colour, the taller one reaching higher on the page.
    const Rgb c = seriesColour(0);
    const std::string colour =
        std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
    std::vector<std::vector<HiPoint>> bars;
    for (const std::string& p : polygons) {
        if (p.starts_with("polygon " + colour + " ")) {
            bars.push_back(cornersOf(p));
        }
    }
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_GT(bars[1][0].y, bars[0][0].y);
    EXPECT_EQ(bars[0][2].y, bars[1][2].y); // same base line

    // Texts keep their point size, as 0.01 mm, and are drawn state-neutral.
    EXPECT_NE(std::find(canvas.steps.begin(), canvas.steps.end(), "font Arial 353 400"),
              canvas.steps.end());
    EXPECT_EQ(canvas.steps.front(), "save");
    EXPECT_EQ(canvas.steps.back(), "restore");
}

TEST_F(ChartPrintTest, WithoutThePrintFlagNothingIsDrawnOnThePage) {
    EXPECT_FALSE(drawChartPage(canvas, chart));
    chart.print(body, true);
    chart.print(body, false); // a new job clears the flag before its first page
    EXPECT_FALSE(drawChartPage(canvas, chart));
    EXPECT_TRUE(canvas.steps.empty());
}

TEST_F(ChartPrintTest, RecomputeAndRedrawTellEveryView) {
    Counter a;
    Counter b;
    chart.addObserver(&a);
    chart.addObserver(&b);
    chart.recompute();
    chart.redraw();
    EXPECT_EQ(a.changes, 2);
    EXPECT_EQ(b.changes, 2);
    chart.removeObserver(&a);
    chart.invalidate();
    EXPECT_EQ(a.changes, 2);
    EXPECT_EQ(b.changes, 3);
}
