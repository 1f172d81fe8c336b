#include "ui/qt/chart_view.h"

#include "ui/qt/qt_text.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

namespace tbxui::qt {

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
    setAttribute(Qt::WA_OpaquePaintEvent);
    chart_.addObserver(this);
}

ChartWidget::~ChartWidget() { chart_.removeObserver(this); }

void ChartWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    drawChart(painter, chart_, QRectF(rect()));
}

void ChartWidget::mousePressEvent(QMouseEvent* event) {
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
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        drawChart(painter, chart, QRectF(0, 0, width, height));
    }
    return image.save(toQt(path), format == ImageFormat::Png ? "PNG" : "JPEG", 90);
}

} // namespace tbxui::qt
