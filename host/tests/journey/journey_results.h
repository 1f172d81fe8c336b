// Reading a run's results as the results view shows them: the rows of the shown results grid
// (the Detail tab a run leaves the view on), cell by cell as the grid's own view draws them, and
// the series of the shown chart (the Chart tab) as its widget draws them.
#pragma once

#include "journey.h"
#include "ui/qt/chart_view.h"
#include "ui/qt/grid_view.h"

#include <QApplication>

#include <map>
#include <optional>
#include <vector>

namespace journey {

// The results grids' name column.
inline constexpr int kResultNameColumn = 0;
// The frame-loss results grid's columns of a row's load, frames, loss and rates.
enum FrameLossColumn : int {
    kFrameLossLoad = 3,
    kFrameLossTxFrames = 4,
    kFrameLossRxFrames = 5,
    kFrameLossLostFrames = 6,
    kFrameLossLostPercent = 7,
    kFrameLossTxFps = 10,
    kFrameLossRxFps = 12,
};

// One shown row: the texts of the columns asked for, by column.
using ShownRow = std::map<int, QString>;

// Waits until the shown results grid has a row whose column 0 (the name) is filled, and answers
// its rows down to the first unnamed one, with the texts of these columns.
inline std::vector<ShownRow> ShownResultRows(Driver& user, const std::vector<int>& columns) {
    std::vector<ShownRow> rows;
    user.waitUntil(QStringLiteral("the results view's grid to show rows"), [&rows, &columns] {
        rows.clear();
        for (QWidget* widget : QApplication::allWidgets()) {
            auto* view = qobject_cast<tbxui::qt::GridView*>(widget);
            auto* model =
                view != nullptr ? qobject_cast<tbxui::qt::GridTableModel*>(view->model()) : nullptr;
            if (model == nullptr || !view->isVisible()) {
                continue;
            }
            for (int32_t r = 1; r <= view->grid().rowCount(); ++r) {
                if (model->cellIndex(r, kResultNameColumn).data().toString().isEmpty()) {
                    break;
                }
                ShownRow& row = rows.emplace_back();
                row[kResultNameColumn] = model->cellIndex(r, kResultNameColumn).data().toString();
                for (const int c : columns) {
                    row[c] = model->cellIndex(r, c).data().toString();
                }
            }
        }
        return !rows.empty();
    });
    return rows;
}

// One series of a chart: its label and, per x position, the position's label and value (none
// where the chart leaves the point empty).
struct ShownSeries {
    friend bool operator==(const ShownSeries&, const ShownSeries&) = default;
    QString label;
    std::vector<std::pair<QString, std::optional<double>>> points;
};

// Waits until a chart widget is shown with at least one series, and answers its series.
inline std::vector<ShownSeries> ShownChart(Driver& user) {
    std::vector<ShownSeries> series;
    user.waitUntil(QStringLiteral("the results view's chart to show series"), [&series] {
        series.clear();
        for (QWidget* widget : QApplication::allWidgets()) {
            auto* view = qobject_cast<tbxui::qt::ChartWidget*>(widget);
            if (view == nullptr || !view->isVisible()) {
                continue;
            }
            const tbxui::ChartModel& chart = view->chart();
            for (int32_t s = 0; s < chart.seriesCount(); ++s) {
                ShownSeries& shown = series.emplace_back();
                shown.label = QString::fromStdString(chart.seriesLabel(s));
                for (int32_t x = 0; x < chart.pointCount(); ++x) {
                    shown.points.emplace_back(QString::fromStdString(chart.xLabel(s, x)),
                                              chart.value(x, s));
                }
            }
        }
        return !series.empty();
    });
    return series;
}

} // namespace journey
