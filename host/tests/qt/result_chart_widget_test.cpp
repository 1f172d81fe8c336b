// A result chart pane shown offscreen: its widget paints the summary's series.
#include "host/views/chart_view.h"
#include "pane_fixture.h"
#include "ui/core/chart_layout.h"
#include "ui/qt/chart_view.h"

#include <QImage>

#include <gtest/gtest.h>

namespace host_test {
namespace {

// Follows a summary grid through the results view and the chart pane into a widget, then looks for
// the series colours in the rendered pixels. The widget is grabbed before and after the chart is
// built, so the colours found can be credited to the build. Pixels must match a colour exactly;
// blended edge pixels do not count.
int32_t PixelsOf(const QImage& image, tbxui::Rgb colour) {
    const QRgb wanted = qRgb(colour.r, colour.g, colour.b);
    int32_t count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += image.pixel(x, y) == wanted ? 1 : 0;
        }
    }
    return count;
}

TEST(ResultChartWidget, PaintsEverySeriesOfTheSummary) {
    FakePaneDocument doc;
    RecordingResultsView view(host::kPaneFrameLoss);
    tbxui::GridModel summary;
    summary.setRowCount(2);
    summary.setColCount(3);
    // Row 0 holds the headings 25, 50 and 75; the series rows below hold 51, 52, 53 and 61, 62,
    // 63.
    for (int32_t r = 1; r <= 2; ++r) {
        summary.setValue(r, 0, "Iteration " + std::to_string(r));
        for (int32_t c = 1; c <= 3; ++c) {
            summary.setValue(0, c, std::to_string(c * 25));
            summary.setValue(r, c, std::to_string(40 + 10 * r + c));
        }
    }
    view.summary = &summary;
    tbxui::MemoryChartImageWriter images;
    host::CChartView chart(doc, images);
    chart.SetResultsView(&view);
    chart.OnInitialUpdate();

    tbxui::qt::ChartWidget widget(chart.Chart());
    widget.resize(500, 400);
    widget.show();
    // Must be grabbed before BuildChart, because the widget shows the pane's own chart.
    const QImage blank = widget.grab().toImage();
    chart.BuildChart();
    const QImage drawn = widget.grab().toImage();
    for (int32_t s = 0; s < 2; ++s) {
        EXPECT_EQ(PixelsOf(blank, tbxui::seriesColour(s)), 0) << s;
        EXPECT_GT(PixelsOf(drawn, tbxui::seriesColour(s)), 100) << s;
    }
}

} // namespace
} // namespace host_test
