// Shows a workbook: one table for the current sheet and the sheet tabs at the bottom. The
// workbook tells the view when code puts the current sheet, the active cell or the selection;
// refresh() repaints after a batch of cell writes. The user's moves of the current cell and
// range selections go back to the workbook.
#pragma once

#include "ui/core/workbook.h"

#include <QAbstractTableModel>
#include <QPoint>
#include <QWidget>

#include <map>
#include <memory>
#include <vector>

class QTabBar;
class QTableView;

namespace tbxui::qt {

class ChartWidget;

class WorkbookTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit WorkbookTableModel(Workbook& book, QObject* parent = nullptr)
        : QAbstractTableModel(parent), book_(book) {}
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    void refresh();

private:
    Workbook& book_;
};

class WorkbookView : public QWidget, public IWorkbookControl {
    Q_OBJECT
public:
    explicit WorkbookView(Workbook& book, QWidget* parent = nullptr);
    ~WorkbookView() override;
    void refresh() override;
    void startEdit() override;
    void takeFocus() override;
    void currentSheetChanged() override;
    void selectionChanged() override;
    void contentChanged() override;
    QTableView* table() const { return table_; }
    QTabBar* sheetTabs() const { return tabs_; }
    // The charts of the current sheet, drawn over their cells, in the sheet's object order.
    std::vector<ChartWidget*> charts() const;

private:
    struct PlacedChart {
        int32_t id = 0;
        std::unique_ptr<ChartModel> model;
        ChartWidget* widget = nullptr;
    };
    void placeCharts();
    void showSelection();
    void showCorner();
    void userMovedCurrent(const QModelIndex& at);
    void userSelected();
    void showContent();
    bool showing_ = false;       // the view is showing the workbook's state: nothing goes back
    bool contentQueued_ = false; // a batch of writes is waiting to be shown
    std::vector<PlacedChart> charts_;
    Workbook& book_;
    WorkbookTableModel* model_;
    QTableView* table_;
    QTabBar* tabs_;
    std::map<int32_t, QPoint> scrolls_; // where each sheet was scrolled when another was shown
    int32_t shownSheet_;
};

} // namespace tbxui::qt
