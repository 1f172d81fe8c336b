// Draws the chart layout with QPainter: the same drawing for the widget, images and pages.
#pragma once

#include "ui/core/chart_export.h"

#include <QRectF>
#include <QWidget>

#include <string>
#include <vector>

class QPainter;

namespace tbxui::qt {

// Replays a layout into the rectangle (the layout was made for the rectangle's size).
void paintChart(QPainter& painter, const std::vector<DrawOp>& ops, const QRectF& target);
// Lays the chart out for the rectangle and draws it there (a print page's drawing rectangle).
void drawChart(QPainter& painter, const ChartModel& chart, const QRectF& target);

// What a chart drawn at this size shows wrongly: a text cut at an edge of the surface (a legend
// "Iterati"), or a text drawn over the plot area that the axes frame (an axis title over the
// bars). One line each, naming the text.
std::vector<std::string> chartTextFaults(const ChartModel& chart, double width, double height);
std::vector<std::string> chartTextFaults(const std::vector<DrawOp>& ops, double width,
                                         double height);

class ChartWidget : public QWidget, public IChartObserver {
    Q_OBJECT
public:
    explicit ChartWidget(ChartModel& chart, QWidget* parent = nullptr);
    ~ChartWidget() override;
    void chartChanged() override { update(); }
    const ChartModel& chart() const { return chart_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    ChartModel& chart_;
};

// Renders off screen at the asked size: a view showing the chart keeps its own size.
class QtChartImageWriter : public IChartImageWriter {
public:
    bool writeImage(const ChartModel& chart, const std::string& path, int32_t width, int32_t height,
                    ImageFormat format) override;
};

} // namespace tbxui::qt
