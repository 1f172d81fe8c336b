#include "ui/core/chart_layout.h"

#include "ui/core/number_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

namespace tbxui {

namespace {

constexpr std::array<Rgb, 12> kPalette{{
    {0, 0, 255},
    {255, 0, 0},
    {0, 160, 0},
    {255, 192, 0},
    {128, 0, 128},
    {0, 192, 192},
    {255, 128, 64},
    {128, 128, 0},
    {0, 128, 255},
    {192, 0, 96},
    {96, 96, 96},
    {64, 192, 64},
}};

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kFrame{128, 128, 128};
constexpr int32_t kYDivisions = 5;
constexpr double kSeriesTextSize = 7;
constexpr double kAxisTextSize = 8;
constexpr double kGap = 4; // between the plot and the texts beside it
// Text extents are reckoned without a font: a character at most this share of the text height
// wide, a line this many times the height tall (both above the common proportional fonts), on a
// surface of 96 pixels to the inch.
constexpr double kPixelsPerPoint = 96.0 / 72.0;
constexpr double kCharWidthShare = 0.68;
constexpr double kLineHeightShare = 1.6;

struct Extent {
    double width = 0;
    double height = 0;
};

// The room a text of `size` points takes, line by line.
Extent textExtent(const std::string& text, double size) {
    const double em = size * kPixelsPerPoint;
    size_t longest = 0;
    size_t lines = 1;
    size_t line = 0;
    for (const char c : text) {
        if (c == '\n') {
            ++lines;
            line = 0;
        } else {
            longest = std::max(longest, ++line);
        }
    }
    return {double(longest) * em * kCharWidthShare, double(lines) * em * kLineHeightShare};
}

// The smallest round step (1, 2, 2.5, 3, 4, 5, 6 or 8 times a power of ten) at least `wanted`.
double niceStep(double wanted) {
    const double power = std::pow(10.0, std::floor(std::log10(wanted)));
    for (const double m : {1.0, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 8.0, 10.0}) {
        if (m * power >= wanted * (1 - 1e-9)) {
            return m * power;
        }
    }
    return 10 * power;
}

// The value range the plot shows: the one it was given, widened to hold every value drawn
// (values beyond it would all be drawn at its edge, none told apart), and taken from the values
// when it was given empty; a widened range ends on round steps.
std::pair<double, double> shownRange(const ChartModel& chart, int32_t series, double yMin,
                                     double yMax) {
    double low = yMax > yMin ? yMin : 0;
    double high = yMax > yMin ? yMax : 0;
    bool widened = yMax <= yMin;
    for (int32_t s = 0; s < series; ++s) {
        for (int32_t x = 0; x < chart.pointCount(); ++x) {
            const std::optional<double> v = chart.value(x, s);
            if (v && std::isfinite(*v) && (*v < low || *v > high)) {
                low = std::min(low, *v);
                high = std::max(high, *v);
                widened = true;
            }
        }
    }
    if (!widened) {
        return {yMin, yMax};
    }
    if (high <= low) {
        high = low + 1;
    }
    double step = niceStep((high - low) / kYDivisions);
    double from = std::floor(low / step) * step;
    while (from + step * kYDivisions < high) {
        step = niceStep(step * 1.5);
        from = std::floor(low / step) * step;
    }
    return {from, from + step * kYDivisions};
}

// An axis label as shown: a decimal number loses the zeros that end its fraction ("25.00000"
// reads "25", "12.50000%" reads "12.5%"); any other text is shown as it is.
std::string axisLabel(const std::string& text) {
    const size_t end = !text.empty() && text.back() == '%' ? text.size() - 1 : text.size();
    const size_t point = text.find('.');
    const size_t digits = text.find_first_not_of("0123456789", text[0] == '-' ? 1 : 0);
    if (point == std::string::npos || digits != point || point == 0 || point + 1 >= end ||
        text.find_first_not_of("0123456789", point + 1) < end) {
        return text;
    }
    size_t keep = end;
    while (keep > point + 1 && text[keep - 1] == '0') {
        --keep;
    }
    if (keep == point + 1) {
        keep = point;
    }
    return text.substr(0, keep) + text.substr(end);
}

Rgb shade(Rgb c, double factor) {
    auto f = [&](uint8_t v) { return uint8_t(std::clamp(double(v) * factor, 0.0, 255.0)); };
    return Rgb{f(c.r), f(c.g), f(c.b)};
}

struct Plot {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    double yMin = 0;
    double yMax = 100;
    double depth = 0; // per series, for the 3-D styles
    int32_t points = 0;
    int32_t series = 0;

    double slot() const { return (right - left) / std::max(points, 1); }
    double slotLeft(int32_t x) const { return left + slot() * x; }
    double yOf(double v) const {
        const double range = yMax > yMin ? yMax - yMin : 1.0;
        return bottom - (std::clamp(v, yMin, yMax) - yMin) / range * (bottom - top);
    }
};

// An x label wider than its slot breaks at its blanks, so that it stays clear of the next one.
std::string fitSlot(std::string label, const Plot& p) {
    if (textExtent(label, kAxisTextSize).width > p.slot() - kGap) {
        std::replace(label.begin(), label.end(), ' ', '\n');
    }
    return label;
}

class Builder {
public:
    Builder(const ChartModel& chart, std::vector<DrawOp>& ops) : chart_(chart), ops_(ops) {}

    void rect(double l, double t, double r, double b, Rgb fill, Rgb pen, int32_t s = -1,
              int32_t x = -1) {
        polygon({{l, t}, {r, t}, {r, b}, {l, b}}, fill, pen, s, x);
    }
    void polygon(std::vector<PointF> pts, Rgb fill, Rgb pen, int32_t s = -1, int32_t x = -1) {
        DrawOp op;
        op.kind = DrawOp::Kind::Polygon;
        op.points = std::move(pts);
        op.fill = fill;
        op.pen = pen;
        op.series = s;
        op.x = x;
        ops_.push_back(std::move(op));
    }
    void line(PointF a, PointF b, Rgb pen, int32_t s = -1) {
        DrawOp op;
        op.kind = DrawOp::Kind::Line;
        op.points = {a, b};
        op.pen = pen;
        op.series = s;
        ops_.push_back(std::move(op));
    }
    void text(PointF at, std::string t, double size, Rgb pen = kBlack) {
        if (t.empty()) {
            return;
        }
        DrawOp op;
        op.kind = DrawOp::Kind::Text;
        op.anchor = at;
        op.text = std::move(t);
        op.size = size;
        op.pen = pen;
        ops_.push_back(std::move(op));
    }

    // The widest of the shown series' labels.
    double seriesLabelWidth(int32_t series) const {
        double widest = 0;
        for (int32_t s = 0; s < series; ++s) {
            widest = std::max(widest, textExtent(chart_.seriesLabel(s), kSeriesTextSize).width);
        }
        return widest;
    }

    // The labels of the shown series in their colours: beside the back of each series' lane
    // in the 3-D styles, else one under the other right of the plot (the plot leaves them room).
    void seriesLabels(const Plot& p, bool threeD) {
        double y = p.top;
        for (int32_t s = 0; s < p.series; ++s) {
            const double off = p.depth * s;
            const std::string label = chart_.seriesLabel(s);
            const PointF at = threeD
                                  ? PointF{p.right + off + p.depth + kGap, p.bottom - off - p.depth}
                                  : PointF{p.right + kGap, y};
            text(at, label, kSeriesTextSize, seriesColour(s));
            y += textExtent(label, kSeriesTextSize).height;
        }
    }

    // Moves the plot's top or bottom clear of the chart's labels that it would run under (an
    // axis title placed inside the display): a label in the plot's lower half ends the plot
    // above it and above the x labels, one in its upper half starts the plot below it.
    void clearLabels(Plot& p, double width, double height) const {
        const double xLabels = textExtent("0", kAxisTextSize).height + kGap;
        for (int32_t i = 0; i < chart_.componentCount(); ++i) {
            const ChartComponent& c = chart_.component(i);
            if (c.kind != ChartComponent::Kind::Label || c.text.empty()) {
                continue;
            }
            const Extent e = textExtent(c.text, c.size);
            const double l = c.x * width / 100;
            const double t = c.y * height / 100;
            const double back = p.depth * p.series;
            const bool across = l < p.right + back && l + e.width > p.left;
            if (!across || t >= p.bottom + xLabels || t + e.height <= p.top - back) {
                continue;
            }
            if (t > (p.top + p.bottom) / 2) {
                p.bottom = std::min(p.bottom, t - xLabels);
            } else {
                p.top = std::max(p.top, t + e.height + kGap + back);
            }
        }
    }

    void axes(const Plot& p) {
        const double back = p.depth * p.series;
        for (int32_t i = 0; i <= kYDivisions; ++i) {
            const double v = p.yMin + (p.yMax - p.yMin) * i / kYDivisions;
            const double y = p.yOf(v);
            line({p.left, y}, {p.left + back, y - back}, kFrame);
            line({p.left + back, y - back}, {p.right + back, y - back}, kFrame);
            text({2, y - 6}, formatGeneral(v, 6), kAxisTextSize);
        }
        line({p.left, p.top}, {p.left, p.bottom}, kBlack);
        line({p.left, p.bottom}, {p.right, p.bottom}, kBlack);
        for (int32_t x = 0; x < p.points; ++x) {
            text({p.slotLeft(x) + 2, p.bottom + kGap}, fitSlot(axisLabel(chart_.xLabel(0, x)), p),
                 kAxisTextSize);
        }
    }

    void bars(const Plot& p, bool stacked) {
        const double slot = p.slot();
        const double barW = stacked ? slot * 0.6 : slot * 0.8 / std::max(p.series, 1);
        for (int32_t x = 0; x < p.points; ++x) {
            double base = p.yMin;
            for (int32_t s = 0; s < p.series; ++s) {
                auto v = chart_.value(x, s);
                if (!v) {
                    continue; // an empty point keeps its place and shows nothing
                }
                const double l =
                    stacked ? p.slotLeft(x) + slot * 0.2 : p.slotLeft(x) + slot * 0.1 + barW * s;
                const double from = stacked ? base : p.yMin;
                const double to = stacked ? base + *v : *v;
                rect(l, p.yOf(to), l + barW, p.yOf(from), seriesColour(s), kBlack, s, x);
                base = stacked ? to : base;
            }
        }
    }

    void lines(const Plot& p) {
        for (int32_t s = 0; s < p.series; ++s) {
            for (int32_t x = 0; x + 1 < p.points; ++x) {
                auto a = chart_.value(x, s);
                auto b = chart_.value(x + 1, s);
                if (a && b) {
                    const double half = p.slot() / 2;
                    line({p.slotLeft(x) + half, p.yOf(*a)}, {p.slotLeft(x + 1) + half, p.yOf(*b)},
                         seriesColour(s), s);
                }
            }
        }
    }

    // Series run along the depth; the back-most series is drawn first. Each series has a lane
    // of its own across the slot, so that a front bar never hides the bars behind it.
    void manhattan(const Plot& p) {
        const double lane = p.slot() * 0.8 / std::max(p.series, 1);
        const double w = std::min(p.slot() * 0.6, lane * 0.8);
        const double d = p.depth * 0.8;
        for (int32_t s = p.series - 1; s >= 0; --s) {
            const double off = p.depth * s;
            for (int32_t x = 0; x < p.points; ++x) {
                auto v = chart_.value(x, s);
                if (!v) {
                    continue;
                }
                const double l = p.slotLeft(x) + p.slot() * 0.1 + lane * s + off;
                const double t = p.yOf(*v) - off;
                const double b = p.bottom - off;
                const Rgb c = seriesColour(s);
                polygon({{l, t}, {l + d, t - d}, {l + w + d, t - d}, {l + w, t}}, shade(c, 1.3),
                        kBlack, s, x);
                polygon({{l + w, t}, {l + w + d, t - d}, {l + w + d, b - d}, {l + w, b}},
                        shade(c, 0.6), kBlack, s, x);
                rect(l, t, l + w, b, c, kBlack, s, x);
            }
        }
    }

    void ribbon(const Plot& p) {
        const double d = p.depth * 0.8;
        const double half = p.slot() / 2;
        for (int32_t s = p.series - 1; s >= 0; --s) {
            const double off = p.depth * s;
            for (int32_t x = 0; x + 1 < p.points; ++x) {
                auto a = chart_.value(x, s);
                auto b = chart_.value(x + 1, s);
                if (!a || !b) {
                    continue; // an empty point breaks the band
                }
                const PointF pa{p.slotLeft(x) + half + off, p.yOf(*a) - off};
                const PointF pb{p.slotLeft(x + 1) + half + off, p.yOf(*b) - off};
                polygon({pa, pb, {pb.x + d, pb.y - d}, {pa.x + d, pa.y - d}}, seriesColour(s),
                        kBlack, s, x);
            }
        }
    }

    void pie(const Plot& p) {
        double total = 0;
        for (int32_t x = 0; x < p.points; ++x) {
            total += std::max(chart_.value(x, 0).value_or(0.0), 0.0);
        }
        if (total <= 0) {
            return;
        }
        const PointF c{(p.left + p.right) / 2, (p.top + p.bottom) / 2};
        const double radius = std::min(p.right - p.left, p.bottom - p.top) * 0.4;
        double angle = -std::numbers::pi / 2;
        for (int32_t x = 0; x < p.points; ++x) {
            const double v = std::max(chart_.value(x, 0).value_or(0.0), 0.0);
            if (v <= 0) {
                continue;
            }
            const double sweep = 2 * std::numbers::pi * v / total;
            std::vector<PointF> pts{c};
            const int32_t steps = std::max(2, int32_t(std::ceil(sweep / 0.08)));
            for (int32_t k = 0; k <= steps; ++k) {
                const double a = angle + sweep * k / steps;
                pts.push_back({c.x + radius * std::cos(a), c.y + radius * std::sin(a)});
            }
            polygon(std::move(pts), seriesColour(x), kBlack, 0, x);
            const double mid = angle + sweep / 2;
            text({c.x + radius * 1.08 * std::cos(mid), c.y + radius * 1.08 * std::sin(mid)},
                 chart_.xLabel(0, x), 8);
            angle += sweep;
        }
    }

private:
    const ChartModel& chart_;
    std::vector<DrawOp>& ops_;
};

} // namespace

Rgb seriesColour(int32_t series) { return kPalette[size_t(std::max(series, 0)) % kPalette.size()]; }

std::vector<DrawOp> layoutChart(const ChartModel& chart, double width, double height) {
    std::vector<DrawOp> ops;
    Builder b(chart, ops);
    for (int32_t i = 0; i < chart.componentCount(); ++i) {
        const ChartComponent& comp = chart.component(i);
        switch (comp.kind) {
        case ChartComponent::Kind::Background:
            b.rect(0, 0, width, height, kWhite, kFrame);
            break;
        case ChartComponent::Kind::Label:
            b.text({comp.x * width / 100, comp.y * height / 100}, comp.text, comp.size);
            break;
        case ChartComponent::Kind::Display: {
            const uint32_t style = graphStyleOf(comp.graphType);
            const bool threeD =
                style == graphStyleOf(kGraphManhattan) || style == graphStyleOf(kGraphRibbon);
            Plot p;
            const double l = comp.rect.left * width / 100;
            const double t = comp.rect.top * height / 100;
            const double r = comp.rect.right * width / 100;
            const double bt = comp.rect.bottom * height / 100;
            p.points = chart.pointCount();
            p.series = chart.displayedSeriesCount();
            std::tie(p.yMin, p.yMax) = shownRange(chart, p.series, comp.yMin, comp.yMax);
            p.depth = threeD ? std::min(12.0, (bt - t) * 0.3 / std::max(p.series, 1)) : 0;
            const double back = p.depth * p.series;
            p.left = l + (r - l) * 0.12;
            p.right = r - (r - l) * 0.04 - back;
            p.top = t + (bt - t) * 0.05 + back;
            p.bottom = bt - (bt - t) * 0.12;
            if (style != graphStyleOf(kGraphPie)) {
                p.right -= b.seriesLabelWidth(p.series) + kGap;
                b.clearLabels(p, width, height);
            }
            if (style == graphStyleOf(kGraphPie)) {
                b.pie(p);
                break;
            }
            b.axes(p);
            if (style == graphStyleOf(kGraphManhattan)) {
                b.manhattan(p);
            } else if (style == graphStyleOf(kGraphRibbon)) {
                b.ribbon(p);
            } else if (style == graphStyleOf(kGraphLine) || style == graphStyleOf(kGraphThird)) {
                b.lines(p);
            } else {
                b.bars(p, style == graphStyleOf(kGraphStackedBar));
            }
            b.seriesLabels(p, threeD);
            break;
        }
        }
    }
    return ops;
}

} // namespace tbxui
