// Reading a run's results as the results view shows them: the rows of the shown results grid
// (the Detail tab a run leaves the view on), cell by cell as the grid's own view draws them.
#pragma once

#include "journey.h"
#include "ui/qt/grid_view.h"

#include <QApplication>

#include <map>
#include <vector>

namespace journey {

// The results grids' name column.
inline constexpr int kResultNameColumn = 0;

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

} // namespace journey
