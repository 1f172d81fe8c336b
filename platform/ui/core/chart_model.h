// The chart: components placed in percent of the view (background, plot display, text labels)
// and data points by (x position, series). An empty point is neither zero nor dropped: the x
// positions keep their places.
#pragma once

#include "ui/core/command_table.h"
#include "ui/core/print_canvas.h"
#include "ui/core/ui_types.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tbxui {

// Graph-type codes; bits 16 to 23 select the style of the plot display.
inline constexpr uint32_t kGraphBar = 0x10000;
inline constexpr uint32_t kGraphStackedBar = 0x20000;
inline constexpr uint32_t kGraphLine = 0x30000;
inline constexpr uint32_t kGraphManhattan = 0x90000; // 3-D bars, series along the depth
inline constexpr uint32_t kGraphThird = 0xA0000;     // drawn as 2-D lines
inline constexpr uint32_t kGraphPie = 0xD0000;       // the slices of series 0
inline constexpr uint32_t kGraphRibbon = 0x110000;   // a band per series along the depth

inline constexpr uint32_t graphStyleOf(uint32_t graphType) { return (graphType >> 16) & 0xFF; }

struct PercentRect {
    double left = 0;
    double top = 0;
    double right = 100;
    double bottom = 100;
};

struct ChartComponent {
    enum class Kind : uint8_t { Background, Display, Label };
    Kind kind = Kind::Background;
    PercentRect rect; // displays
    double x = 0;     // labels: anchor in percent
    double y = 0;
    std::string text;  // labels
    int32_t size = 10; // labels: points
    std::string styleName;
    std::string name; // found by findByName
    double yMin = 0;  // displays
    double yMax = 100;
    uint32_t graphType = kGraphBar;
};

class IChartObserver {
public:
    virtual ~IChartObserver() = default;
    virtual void chartChanged() = 0;
};

class ChartModel {
public:
    void addObserver(IChartObserver* o) { observers_.push_back(o); }
    void removeObserver(IChartObserver* o) { std::erase(observers_, o); }

    // Components and data.
    void removeAll();
    int32_t addBackground();
    int32_t addDisplay(const PercentRect& rect, double yMin, double yMax, uint32_t graphType);
    int32_t addLabel(double x, double y, std::string text, int32_t size = 10,
                     std::string styleName = {}, std::string findName = {});
    int32_t componentCount() const { return int32_t(components_.size()); }
    const ChartComponent& component(int32_t index) const { return components_.at(size_t(index)); }
    int32_t findByName(std::string_view name) const; // -1 when none
    bool isLabel(int32_t index) const;
    void setLabelText(int32_t index, std::string text);

    void setValue(int32_t x, int32_t series, double v);
    void markEmpty(int32_t x, int32_t series);
    std::optional<double> value(int32_t x, int32_t series) const;
    int32_t seriesCount() const { return seriesCount_; }
    int32_t pointCount() const { return pointCount_; }
    void setSeriesLabel(int32_t series, std::string text);
    std::string seriesLabel(int32_t series) const;
    void setXLabel(int32_t series, int32_t x, std::string text);
    std::string xLabel(int32_t series, int32_t x) const;
    // Pie slices live in series 0: slice i is the value at x position i with its label.
    void setSlice(int32_t index, std::string label, double v);

    // Only series 0..last are displayed; -1 shows every series.
    void showSeries(int32_t last);
    // The results charts' cap for a screen `screenWidth` pixels wide: with more than
    // N = screenWidth / kPixelsPerSeries series, only series 0..N are displayed.
    static constexpr int32_t kPixelsPerSeries = 30;
    void capSeriesToScreen(int32_t screenWidth);
    int32_t lastShownSeries() const { return lastShown_; }
    int32_t displayedSeriesCount() const;

    // The first plot display's graph type (0 without a display).
    uint32_t displayGraphType() const;
    void setDisplayGraphType(uint32_t graphType);

    // Every view showing the chart draws it again: invalidate() after a change of components or
    // data, recompute() after a batch of values, redraw() after a change of style.
    void invalidate();
    void recompute() { invalidate(); }
    void redraw() { invalidate(); }

    // The page target: with the print flag set, drawing on a print canvas fills the rectangle
    // (a page's drawing rectangle); a print job clears the flag before its first page.
    void print(const HiRect& rect, bool printFlag);
    bool printFlag() const { return printFlag_; }
    const HiRect& printRect() const { return printRect_; }

    // The user pressed the right button over a view of the chart, at that point of the screen
    // (where its pop-up menu opens); left-button presses are not reported.
    std::function<void(ScreenPoint at)> onRightButton;

private:
    void grow(int32_t x, int32_t series);
    int32_t displayIndex() const; // -1 without a display

    std::vector<ChartComponent> components_;
    std::map<std::pair<int32_t, int32_t>, std::optional<double>> points_;
    std::map<int32_t, std::string> seriesLabels_;
    std::map<std::pair<int32_t, int32_t>, std::string> xLabels_;
    int32_t seriesCount_ = 0;
    int32_t pointCount_ = 0;
    int32_t lastShown_ = -1;
    HiRect printRect_;
    bool printFlag_ = false;
    std::vector<IChartObserver*> observers_;
};

} // namespace tbxui
