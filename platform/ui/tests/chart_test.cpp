#include "samples/sample_chart.h"
#include "ui/core/application.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tbxui;
using namespace samples;

namespace {

GridModel& fillGrid(GridModel& g, const std::vector<std::vector<std::string>>& rows) {
    g.setRowCount(int32_t(rows.size()) - 1);
    g.setColCount(int32_t(rows[0].size()) - 1);
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
            g.setValue(int32_t(r), int32_t(c), rows[r][c]);
        }
    }
    return g;
}

std::vector<const DrawOp*> shapesOf(const std::vector<DrawOp>& ops, int32_t series, int32_t x) {
    std::vector<const DrawOp*> out;
    for (const DrawOp& op : ops) {
        if (op.series == series && op.x == x) {
            out.push_back(&op);
        }
    }
    return out;
}

double leftOf(const DrawOp& op) {
    return std::min_element(op.points.begin(), op.points.end(),
                            [](PointF a, PointF b) { return a.x < b.x; })
        ->x;
}

struct ChartTest : ::testing::Test {
    ChartModel chart;
    MemoryChartImageWriter writer;
    ResultChart presenter{chart, writer};
    GridModel grid;
};

} // namespace

TEST_F(ChartTest, EmptyPointsKeepTheirPlaces) {
    fillGrid(grid, {{"", "64", "128", "256"}, {"Port 1", "10", "n/a", "30"}});
    presenter.build(grid, "Rate");
    EXPECT_EQ(chart.pointCount(), 3);
    EXPECT_EQ(chart.value(1, 0), std::nullopt);
    EXPECT_EQ(chart.value(2, 0), 30.0);

    presenter.chooseStyle(kGraphBar);
    const auto withGap = layoutChart(chart, 500, 400);
    EXPECT_TRUE(shapesOf(withGap, 0, 1).empty());
    ASSERT_EQ(shapesOf(withGap, 0, 2).size(), 1u);

    grid.setValue(1, 2, "20");
    presenter.build(grid, "Rate");
    const auto full = layoutChart(chart, 500, 400);
    ASSERT_EQ(shapesOf(full, 0, 1).size(), 1u);
    EXPECT_DOUBLE_EQ(leftOf(*shapesOf(withGap, 0, 2)[0]), leftOf(*shapesOf(full, 0, 2)[0]));
}

TEST_F(ChartTest, SinglePositionIsDrawnAsManhattanUntilThereAreTwoAgain) {
    fillGrid(grid, {{"", "64"}, {"Port 1", "10"}});
    presenter.build(grid, "Rate");
    EXPECT_EQ(chart.displayGraphType(), kGraphManhattan);
    fillGrid(grid, {{"", "64", "128"}, {"Port 1", "10", "20"}});
    presenter.build(grid, "Rate");
    EXPECT_EQ(chart.displayGraphType(), kGraphRibbon);
}

TEST_F(ChartTest, OnlyTheShownSeriesAreDrawn) {
    fillGrid(grid, {{"", "a", "b"}, {"s0", "1", "2"}, {"s1", "3", "4"}, {"s2", "5", "6"}});
    presenter.chooseStyle(kGraphManhattan);
    presenter.build(grid, "Rate");
    chart.showSeries(1);
    EXPECT_EQ(chart.displayedSeriesCount(), 2);
    const auto ops = layoutChart(chart, 500, 400);
    EXPECT_FALSE(shapesOf(ops, 1, 0).empty());
    EXPECT_TRUE(shapesOf(ops, 2, 0).empty());
    // Manhattan draws the back-most series first so the front hides it.
    const auto firstBar =
        std::find_if(ops.begin(), ops.end(), [](const DrawOp& op) { return op.series >= 0; });
    EXPECT_EQ(firstBar->series, 1);
}

TEST_F(ChartTest, TheShownSeriesAreLabelledInTheirColoursWithTheirLineBreaks) {
    fillGrid(grid, {{"", "a", "b"}, {"s0", "1", "2"}, {"s1\n-long", "3", "4"}, {"s2", "5", "6"}});
    for (const uint32_t style : {kGraphManhattan, kGraphRibbon, kGraphBar, kGraphLine}) {
        presenter.chooseStyle(style);
        presenter.build(grid, "Rate");
        chart.showSeries(1);
        const auto ops = layoutChart(chart, 500, 400);
        const auto labelOf = [&](const std::string& text) {
            return std::find_if(ops.begin(), ops.end(), [&](const DrawOp& op) {
                return op.kind == DrawOp::Kind::Text && op.text == text;
            });
        };
        ASSERT_NE(labelOf("s1\n-long"), ops.end()) << style;
        EXPECT_EQ(labelOf("s1\n-long")->pen, seriesColour(1));
        EXPECT_NE(labelOf("s0"), ops.end());
        EXPECT_EQ(labelOf("s2"), ops.end()); // not shown
    }
}

TEST_F(ChartTest, TheScreensWidthCapsTheSeriesAtOnePerThirtyPixels) {
    const PlatformFacts kept = platformFacts();
    const struct {
        int32_t width;
        int32_t series;
        int32_t last; // -1: every series shown
    } cases[] = {{1280, 50, 42}, {1280, 44, 42}, {1280, 42, -1}, {1024, 40, 34},
                 {1919, 70, 63}, {29, 3, 0},     {1280, 2, -1}};
    const auto build = [&](int32_t width, int32_t series) {
        PlatformFacts f = kept;
        f.screenWidth = width;
        setPlatformFacts(f);
        std::vector<std::vector<std::string>> rows{{"", "64", "128"}};
        for (int32_t s = 0; s < series; ++s) {
            rows.push_back({"Port " + std::to_string(s), "1", "2"});
        }
        presenter.build(fillGrid(grid, rows), "Rate");
        setPlatformFacts(kept);
    };
    for (const auto& c : cases) {
        build(c.width, c.series);
        EXPECT_EQ(chart.seriesCount(), c.series) << c.width;
        EXPECT_EQ(chart.lastShownSeries(), c.last) << c.width << " " << c.series;
        EXPECT_EQ(chart.displayedSeriesCount(), c.last < 0 ? c.series : c.last + 1) << c.width;
    }

    presenter.chooseStyle(kGraphManhattan);
    build(1280, 50);
    const auto ops = layoutChart(chart, 500, 400);
    EXPECT_FALSE(shapesOf(ops, 42, 0).empty());
    EXPECT_TRUE(shapesOf(ops, 43, 0).empty());
    EXPECT_TRUE(shapesOf(ops, 49, 1).empty());
}

TEST_F(ChartTest, ValuesOutsideTheScaleStayInsideThePlot) {
    fillGrid(grid, {{"", "a", "b"}, {"s0", "-50", "1e9"}});
    presenter.chooseStyle(kGraphBar);
    presenter.build(grid, "Rate");
    for (const DrawOp& op : layoutChart(chart, 500, 400)) {
        for (PointF p : op.points) {
            EXPECT_GE(p.y, 0.0);
            EXPECT_LE(p.y, 400.0);
        }
    }
}

namespace {

// The y-axis labels of a laid-out chart, bottom first.
std::vector<std::string> yLabels(const std::vector<DrawOp>& ops) {
    std::vector<std::string> out;
    for (const DrawOp& op : ops) {
        if (op.kind == DrawOp::Kind::Text && op.anchor.x == 2) {
            out.push_back(op.text);
        }
    }
    return out;
}

std::vector<std::string> xLabels(const std::vector<DrawOp>& ops, double below) {
    std::vector<std::string> out;
    for (const DrawOp& op : ops) {
        if (op.kind == DrawOp::Kind::Text && op.anchor.x > 2 && op.anchor.y > below &&
            op.pen == DrawOp{}.pen) {
            out.push_back(op.text);
        }
    }
    return out;
}

// The top of the bar of a series at a position.
double barTop(const std::vector<DrawOp>& ops, int32_t series, int32_t x) {
    double top = 1e9;
    for (const DrawOp* op : shapesOf(ops, series, x)) {
        for (PointF p : op->points) {
            top = std::min(top, p.y);
        }
    }
    return top;
}

} // namespace

// The scale holds what is drawn: an empty range takes the values' own, values beyond the given
// range widen it to round steps, and values inside it keep it.
TEST_F(ChartTest, TheScaleShowsTheValuesDrawn) {
    const struct {
        double yMin, yMax;
        std::vector<double> values;
        const char* bottom;
        const char* top;
    } cases[] = {
        {0, 0, {0.05, 0.1, 0.15}, "0", "0.15"},            // a loss in percent, no range given
        {0, 100, {24, 48, 95}, "0", "100"},                // the given range
        {0, 100, {20000, 74404.5, 148809}, "0", "150000"}, // frames a second on a 0-100 scale
        {0, 100, {-20, 50, 60}, "-25", "100"},
    };
    for (const auto& c : cases) {
        ChartModel model;
        model.addDisplay({0, 0, 100, 90}, c.yMin, c.yMax, kGraphBar);
        for (int32_t x = 0; x < int32_t(c.values.size()); ++x) {
            model.setValue(x, 0, c.values[size_t(x)]);
        }
        const auto ops = layoutChart(model, 640, 420);
        const std::vector<std::string> labels = yLabels(ops);
        ASSERT_EQ(labels.size(), 6u) << c.top;
        EXPECT_EQ(labels.front(), c.bottom);
        EXPECT_EQ(labels.back(), c.top);
        // Every value has a bar of its own height.
        EXPECT_GT(barTop(ops, 0, 0), barTop(ops, 0, 1)) << c.top;
        EXPECT_GT(barTop(ops, 0, 1), barTop(ops, 0, 2)) << c.top;
    }
}

TEST_F(ChartTest, DecimalAxisLabelsLoseTheirTrailingZeros) {
    const std::pair<const char*, const char*> cases[] = {
        {"25.00000", "25"},       {"12.50000%", "12.5%"}, {"0.05000", "0.05"},
        {"-1.500", "-1.5"},       {"64", "64"},           {"N/A", "N/A"},
        {"Port 1.0", "Port 1.0"}, {"1.5e3", "1.5e3"},     {"10.", "10."}};
    ChartModel model;
    model.addDisplay({0, 0, 100, 90}, 0, 100, kGraphBar);
    for (int32_t x = 0; x < int32_t(std::size(cases)); ++x) {
        model.setXLabel(0, x, cases[x].first);
        model.setValue(x, 0, 10);
    }
    const std::vector<std::string> shown = xLabels(layoutChart(model, 1200, 420), 300);
    ASSERT_EQ(shown.size(), std::size(cases));
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i], cases[i].second) << cases[i].first;
    }
}

// Eight bucket labels on a picture of 500 pixels: each stays within its slot.
TEST_F(ChartTest, XLabelsWiderThanTheirSlotBreakAtTheirBlanks) {
    ChartModel model;
    model.addDisplay({0, 0, 100, 90}, 0, 100, kGraphBar);
    for (int32_t x = 0; x < 8; ++x) {
        model.setXLabel(0, x, "<=" + std::to_string((x + 1) * 10) + " uSec");
        model.setValue(x, 0, 10);
    }
    model.setXLabel(0, 8, "64");
    model.setValue(8, 0, 10);
    const std::vector<std::string> shown = xLabels(layoutChart(model, 500, 400), 300);
    ASSERT_EQ(shown.size(), 9u);
    EXPECT_EQ(shown[0], "<=10\nuSec");
    EXPECT_EQ(shown[8], "64");
    // A wide chart keeps them on one line.
    EXPECT_EQ(xLabels(layoutChart(model, 1600, 400), 300)[0], "<=10 uSec");
}

// Two series of nearly equal heights: the back one shows beside the front one.
TEST_F(ChartTest, ManhattanBarsOfASlotDoNotCoverEachOther) {
    ChartModel model;
    model.addDisplay({0, 0, 100, 90}, 0, 100, kGraphManhattan);
    for (int32_t x = 0; x < 4; ++x) {
        model.setValue(x, 0, 24.0 * (x + 1));
        model.setValue(x, 1, 24.0 * (x + 1) * 0.98);
    }
    model.setSeriesLabel(0, "Total Tx Rate");
    model.setSeriesLabel(1, "Total Rx Rate");
    const auto ops = layoutChart(model, 640, 420);
    for (int32_t x = 0; x < 4; ++x) {
        // The front faces are the last shape of each bar.
        const DrawOp& front = *shapesOf(ops, 0, x).back();
        const DrawOp& back = *shapesOf(ops, 1, x).back();
        double frontRight = 0;
        for (PointF p : front.points) {
            frontRight = std::max(frontRight, p.x);
        }
        EXPECT_GE(leftOf(back), frontRight) << x;
    }
}

TEST_F(ChartTest, PieSlicesShareTheFullCircle) {
    chart.addDisplay({0, 0, 100, 100}, 0, 100, 0x0D0000); // the pie view's style word
    chart.setSlice(0, "TCP", 3);
    chart.setSlice(1, "UDP", 1);
    chart.setSlice(2, "Others", 0); // no slice for nothing
    const auto ops = layoutChart(chart, 400, 400);
    EXPECT_EQ(shapesOf(ops, 0, 0).size(), 1u);
    EXPECT_TRUE(shapesOf(ops, 0, 2).empty());
    const auto countText = std::count_if(ops.begin(), ops.end(), [](const DrawOp& op) {
        return op.kind == DrawOp::Kind::Text && op.text == "TCP";
    });
    EXPECT_EQ(countText, 1);
}

TEST_F(ChartTest, LabelsAreFoundByNameAndRelabelled) {
    presenter.build(grid, "Rate");
    const int32_t title = chart.findByName("YTitle");
    ASSERT_TRUE(chart.isLabel(title));
    chart.setLabelText(title, "Rate (kbps)");
    EXPECT_EQ(chart.component(title).text, "Rate (kbps)");
    EXPECT_EQ(chart.findByName("nothing"), -1);
    EXPECT_FALSE(chart.isLabel(99));
}

TEST_F(ChartTest, ExportIsAlways500By400) {
    fillGrid(grid, {{"", "64", "128"}, {"Port 1", "10", "20"}});
    presenter.build(grid, "Rate");
    EXPECT_TRUE(presenter.exportImage("/tmp/chart.png", ImageFormat::Png));
    ASSERT_EQ(writer.images.size(), 1u);
    EXPECT_EQ(writer.images[0].width, 500);
    EXPECT_EQ(writer.images[0].height, 400);
    EXPECT_FALSE(writer.images[0].drawing.empty());
    writer.failWrites = true;
    EXPECT_FALSE(presenter.exportImage("/nowhere/chart.jpg", ImageFormat::Jpeg));
}
