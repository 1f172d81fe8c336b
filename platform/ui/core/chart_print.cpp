#include "ui/core/chart_print.h"

#include <cmath>

namespace tbxui {

namespace {

constexpr double kHiPerPoint = kHiPerInch / kPointsPerInch;

struct Placement {
    HiRect target;
    HiPoint at(PointF p) const {
        return {target.left + int32_t(std::lround(p.x * kHiPerPoint)),
                target.top - int32_t(std::lround(p.y * kHiPerPoint))};
    }
};

} // namespace

void paintChart(IPrintCanvas& canvas, const std::vector<DrawOp>& ops, const HiRect& target) {
    const Placement place{target};
    canvas.save();
    for (const DrawOp& op : ops) {
        switch (op.kind) {
        case DrawOp::Kind::Polygon: {
            std::vector<HiPoint> points;
            points.reserve(op.points.size());
            for (PointF p : op.points) {
                points.push_back(place.at(p));
            }
            canvas.polygon(points, op.fill, op.pen);
            break;
        }
        case DrawOp::Kind::Line: {
            const HiPoint a = place.at(op.points[0]);
            const HiPoint b = place.at(op.points[1]);
            canvas.setPen(op.pen);
            canvas.line(a.x, a.y, b.x, b.y);
            break;
        }
        case DrawOp::Kind::Text: {
            const HiPoint a = place.at(op.anchor);
            canvas.setFont("Arial", int32_t(std::lround(op.size * kHiPerPoint)), 400, false);
            canvas.setPen(op.pen);
            canvas.text({a.x, a.y, target.right, target.bottom}, op.text, kTextLeftTop);
            break;
        }
        }
    }
    canvas.restore();
}

void drawChart(IPrintCanvas& canvas, const ChartModel& chart, const HiRect& target) {
    const double width = double(target.right - target.left) / kHiPerPoint;
    const double height = double(target.top - target.bottom) / kHiPerPoint;
    paintChart(canvas, layoutChart(chart, width, height), target);
}

bool drawChartPage(IPrintCanvas& canvas, const ChartModel& chart) {
    if (!chart.printFlag()) {
        return false;
    }
    drawChart(canvas, chart, chart.printRect());
    return true;
}

} // namespace tbxui
