#include "ui/core/chart_model.h"

#include <algorithm>

namespace tbxui {

void ChartModel::removeAll() {
    components_.clear();
    points_.clear();
    seriesLabels_.clear();
    xLabels_.clear();
    seriesCount_ = 0;
    pointCount_ = 0;
    lastShown_ = -1;
    invalidate();
}

int32_t ChartModel::addBackground() {
    components_.push_back(ChartComponent{});
    return componentCount() - 1;
}

int32_t ChartModel::addDisplay(const PercentRect& rect, double yMin, double yMax,
                               uint32_t graphType) {
    ChartComponent c;
    c.kind = ChartComponent::Kind::Display;
    c.rect = rect;
    c.yMin = yMin;
    c.yMax = yMax;
    c.graphType = graphType;
    components_.push_back(c);
    return componentCount() - 1;
}

int32_t ChartModel::addLabel(double x, double y, std::string text, int32_t size,
                             std::string styleName, std::string findName) {
    ChartComponent c;
    c.kind = ChartComponent::Kind::Label;
    c.x = x;
    c.y = y;
    c.text = std::move(text);
    c.size = size;
    c.styleName = std::move(styleName);
    c.name = std::move(findName);
    components_.push_back(std::move(c));
    return componentCount() - 1;
}

int32_t ChartModel::findByName(std::string_view name) const {
    for (size_t i = 0; i < components_.size(); ++i) {
        if (!name.empty() && components_[i].name == name) {
            return int32_t(i);
        }
    }
    return -1;
}

bool ChartModel::isLabel(int32_t index) const {
    return index >= 0 && index < componentCount() &&
           components_[size_t(index)].kind == ChartComponent::Kind::Label;
}

void ChartModel::setLabelText(int32_t index, std::string text) {
    if (isLabel(index)) {
        components_[size_t(index)].text = std::move(text);
        invalidate();
    }
}

void ChartModel::grow(int32_t x, int32_t series) {
    pointCount_ = std::max(pointCount_, x + 1);
    seriesCount_ = std::max(seriesCount_, series + 1);
}

void ChartModel::setValue(int32_t x, int32_t series, double v) {
    if (x < 0 || series < 0) {
        return;
    }
    grow(x, series);
    points_[{x, series}] = v;
}

void ChartModel::markEmpty(int32_t x, int32_t series) {
    if (x < 0 || series < 0) {
        return;
    }
    grow(x, series);
    points_[{x, series}] = std::nullopt;
}

std::optional<double> ChartModel::value(int32_t x, int32_t series) const {
    auto it = points_.find({x, series});
    return it == points_.end() ? std::nullopt : it->second;
}

void ChartModel::setSeriesLabel(int32_t series, std::string text) {
    seriesLabels_[series] = std::move(text);
}

std::string ChartModel::seriesLabel(int32_t series) const {
    auto it = seriesLabels_.find(series);
    return it == seriesLabels_.end() ? std::string() : it->second;
}

void ChartModel::setXLabel(int32_t series, int32_t x, std::string text) {
    xLabels_[{series, x}] = std::move(text);
}

std::string ChartModel::xLabel(int32_t series, int32_t x) const {
    auto it = xLabels_.find({series, x});
    return it == xLabels_.end() ? std::string() : it->second;
}

void ChartModel::setSlice(int32_t index, std::string label, double v) {
    setValue(index, 0, v);
    setXLabel(0, index, std::move(label));
}

void ChartModel::showSeries(int32_t last) { lastShown_ = last; }

void ChartModel::capSeriesToScreen(int32_t screenWidth) {
    const int32_t last = std::max(screenWidth, 0) / kPixelsPerSeries;
    if (seriesCount_ > last) {
        showSeries(last);
    }
}

int32_t ChartModel::displayedSeriesCount() const {
    return lastShown_ < 0 ? seriesCount_ : std::min(seriesCount_, lastShown_ + 1);
}

int32_t ChartModel::displayIndex() const {
    for (size_t i = 0; i < components_.size(); ++i) {
        if (components_[i].kind == ChartComponent::Kind::Display) {
            return int32_t(i);
        }
    }
    return -1;
}

uint32_t ChartModel::displayGraphType() const {
    const int32_t d = displayIndex();
    return d < 0 ? 0 : components_[size_t(d)].graphType;
}

void ChartModel::setDisplayGraphType(uint32_t graphType) {
    const int32_t d = displayIndex();
    if (d >= 0) {
        components_[size_t(d)].graphType = graphType;
        invalidate();
    }
}

void ChartModel::print(const HiRect& rect, bool printFlag) {
    printRect_ = rect;
    printFlag_ = printFlag;
}

void ChartModel::invalidate() {
    for (IChartObserver* o : observers_) {
        o->chartChanged();
    }
}

} // namespace tbxui
