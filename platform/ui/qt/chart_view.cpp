/*
 * Draws charts with Qt on a widget, in an image file or on any painter, and checks whether their
 * texts fit. layoutChart turns the model into a list of drawing operations for a given size;
 * paintChart carries them out and chartTextFaults measures them, so both work from the same
 * layout. The widget and the image writer fill their surface white first and then call drawChart.
 */
#include "ui/qt/chart_view.h"

#include "ui/qt/qt_text.h"

#include <QFontMetricsF>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <optional>

namespace tbxui::qt {

namespace {

// The text's font as the painter draws it.
QFont chartFont(double size) {
    QFont font;
    font.setPointSizeF(size);
    return font;
}

QRectF textRect(const DrawOp& op) {
    const QFontMetricsF metrics(chartFont(op.size));
    // Far larger than any chart, so the measured text is not limited by the rectangle and its true
    // extent comes back.
    constexpr double kRoom = 1e6;
    return metrics.boundingRect(QRectF(op.anchor.x, op.anchor.y, kRoom, kRoom),
                                Qt::AlignLeft | Qt::AlignTop, toQt(op.text));
}

// The area the two black axes frame (empty for a chart without axes, a pie).
QRectF plotArea(const std::vector<DrawOp>& ops) {
    std::optional<double> left, bottom, top, right;
    for (const DrawOp& op : ops) {
        // Lines of a series and lines in other colours are passed over; what remains can be an
        // axis.
        if (op.kind != DrawOp::Kind::Line || op.series >= 0 || op.pen != Rgb{0, 0, 0}) {
            continue;
        }
        const PointF a = op.points[0];
        const PointF b = op.points[1];
        // The first upright line gives the left and top edges, the first level line the bottom and
        // right ones; later ones are ignored. Lines (40,10)-(40,200) and (40,200)-(300,200) give a
        // plot from (40,10) to (300,200). The layout must therefore list the axes before other
        // black lines.
        if (a.x == b.x && !left) {
            left = a.x;
            top = std::min(a.y, b.y);
        } else if (a.y == b.y && !bottom) {
            bottom = a.y;
            right = std::max(a.x, b.x);
        }
    }
    if (!left || !bottom) {
        return {};
    }
    return QRectF(QPointF(*left, *top), QPointF(*right, *bottom));
}

} // namespace

// Lays the chart out for this size first; the faults hold for this size only, as another one gives
// another layout.
std::vector<std::string> chartTextFaults(const ChartModel& chart, double width, double height) {
    return chartTextFaults(layoutChart(chart, width, height), width, height);
}

std::vector<std::string> chartTextFaults(const std::vector<DrawOp>& ops, double width,
                                         double height) {
    const QRectF surface(0, 0, width, height);
    // Half a pixel of a glyph's bearing is no cut.
    const QRectF plot = plotArea(ops).adjusted(1, 1, -1, -1);
    std::vector<std::string> faults;
    for (const DrawOp& op : ops) {
        if (op.kind != DrawOp::Kind::Text) {
            continue;
        }
        const QRectF text = textRect(op);
        std::string shown = op.text;
        // Line breaks become spaces to keep each message on one line.
        std::replace(shown.begin(), shown.end(), '\n', ' ');
        // On a surface 100 wide, a text may reach from -0.5 to 100.5 before it counts as cut.
        if (!surface.adjusted(-0.5, -0.5, 0.5, 0.5).contains(text)) {
            faults.push_back("cuts the chart text \"" + shown + "\" at its edge");
        }
        // Without axes the empty plot area was shrunk to a negative size, so it is not valid and
        // the test is skipped. One text can be reported for both faults.
        if (plot.isValid() && plot.intersects(text)) {
            faults.push_back("draws the chart text \"" + shown + "\" over its plot area");
        }
    }
    return faults;
}

// Operations are painted in list order, so later ones cover earlier ones. Their coordinates start
// at the target's top left corner, hence the translation; save and restore give the caller back
// its own origin, pen, brush and font.
void paintChart(QPainter& painter, const std::vector<DrawOp>& ops, const QRectF& target) {
    painter.save();
    painter.translate(target.topLeft());
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const DrawOp& op : ops) {
        switch (op.kind) {
        case DrawOp::Kind::Polygon: {
            QPolygonF poly;
            for (PointF p : op.points) {
                poly << QPointF(p.x, p.y);
            }
            painter.setPen(toQColor(op.pen));
            painter.setBrush(toQColor(op.fill));
            painter.drawPolygon(poly);
            break;
        }
        case DrawOp::Kind::Line:
            painter.setPen(toQColor(op.pen));
            painter.drawLine(QPointF(op.points[0].x, op.points[0].y),
                             QPointF(op.points[1].x, op.points[1].y));
            break;
        case DrawOp::Kind::Text: {
            // Only the size is changed; the family and style stay those of the painter.
            QFont font = painter.font();
            font.setPointSizeF(op.size);
            painter.setFont(font);
            painter.setPen(toQColor(op.pen));
            painter.drawText(QRectF(op.anchor.x, op.anchor.y, target.width(), target.height()),
                             Qt::AlignLeft | Qt::AlignTop, toQt(op.text));
            break;
        }
        }
    }
    painter.restore();
}

void drawChart(QPainter& painter, const ChartModel& chart, const QRectF& target) {
    paintChart(painter, layoutChart(chart, target.width(), target.height()), target);
}

ChartWidget::ChartWidget(ChartModel& chart, QWidget* parent) : QWidget(parent), chart_(chart) {
    // Promises Qt that each paint covers the whole widget, so Qt does not clear it beforehand; the
    // white fill in paintEvent keeps that promise.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The chart is held by reference and must outlive the widget, whose destructor unregisters it.
    chart_.addObserver(this);
}

ChartWidget::~ChartWidget() { chart_.removeObserver(this); }

void ChartWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    drawChart(painter, chart_, QRectF(rect()));
}

void ChartWidget::mousePressEvent(QMouseEvent* event) {
    // The handler gets screen coordinates, and the press ends with it. Without a handler a right
    // click is treated like other buttons.
    if (event->button() == Qt::RightButton && chart_.onRightButton) {
        const QPoint at = event->globalPosition().toPoint();
        chart_.onRightButton(ScreenPoint{at.x(), at.y()});
        return;
    }
    QWidget::mousePressEvent(event); // passed on to what lies beneath
}

bool QtChartImageWriter::writeImage(const ChartModel& chart, const std::string& path, int32_t width,
                                    int32_t height, ImageFormat format) {
    QImage image(width, height, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it needs the fill before the chart is drawn.
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is saved.
        QPainter painter(&image);
        drawChart(painter, chart, QRectF(0, 0, width, height));
    }
    // Formats other than Png are written as JPEG. The result is false when the file cannot be
    // written.
    return image.save(toQt(path), format == ImageFormat::Png ? "PNG" : "JPEG", 90);
}

} // namespace tbxui::qt
