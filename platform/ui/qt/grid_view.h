// Shows a grid model in a table view. Row 0 and column 0 are ordinary cells (Qt's headers are
// hidden). Editing, refusal, paste, copy and clicks all run in the model; Qt only shows them.
#pragma once

#include "ui/core/clipboard.h"
#include "ui/core/grid_model.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

#include <map>

class QKeyEvent;
class QLineEdit;
class QPainter;

namespace tbxui::qt {

class GridTableModel : public QAbstractTableModel, public IGridObserver {
    Q_OBJECT
public:
    explicit GridTableModel(GridModel& grid, QObject* parent = nullptr);
    ~GridTableModel() override;
    GridModel& grid() { return grid_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The table's rows: the grid's rows, and below each expanded row one that holds its child
    // grid.
    int qtRow(int32_t r) const;
    int32_t gridRow(int qtRow) const;    // -1 for a row holding a child grid
    int32_t childOwner(int qtRow) const; // the grid row whose child grid the row holds, or -1
    int32_t gridRowOf(const QModelIndex& at) const { return at.isValid() ? gridRow(at.row()) : -1; }
    QModelIndex cellIndex(int32_t r, int32_t c) const { return index(qtRow(r), c); }
    const std::vector<int32_t>& expandedRows() const { return expanded_; }

    void cellsChanged(const CellRange& range) override;
    void structureChanged() override;
    void hierarchyChanged() override { structureChanged(); }
    void childGridChanged(int32_t r) override { emit childResized(r); }
    void currentChanged() override;
    void selectionChanged() override { emit selectionMoved(); }
    void scrollRequested(int32_t r, int32_t c) override { emit scrollWanted(r, c); }
    void scrollBarsShown(ScrollBars which, bool show) override { emit barsWanted(which, show); }
    void scrolledToTop() override { emit topWanted(); }
    void drawingSwitched(bool on) override { emit drawingWanted(on); }
    void redrawNow() override { emit redrawWanted(); }

signals:
    void layoutNeeded();
    void currentMoved();
    void selectionMoved();
    void scrollWanted(int32_t r, int32_t c);
    void childResized(int32_t r);
    void barsWanted(ScrollBars which, bool show);
    void topWanted();
    void drawingWanted(bool on);
    void redrawWanted();

private:
    struct RowAt {
        int32_t row;
        bool child; // the row holds the child grid of grid row `row`
    };
    RowAt rowAt(int qtRow) const;

    GridModel& grid_;
    std::vector<int32_t> expanded_;
};

// Editors commit through the model: Enter, Tab, Backtab and focus-out ask validateCell, and a
// refusal swallows the event and keeps the editor focused.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridDelegate(GridModel& grid, QObject* parent = nullptr);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}
    // Button-edit cells show their button at the right, beside the text or the editor;
    // bitmap-text cells their pictures in front of the text.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    // Child grid views stay with their view when Qt lets go of its cell widgets.
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
    bool eventFilter(QObject* editor, QEvent* event) override;

private:
    // leavingGrid: the focus goes to a window outside the grid's view.
    bool tryCommit(QWidget* editor, EndEditHint hint, bool leavingGrid = false);
    // A key for the cell's filter, with the editor's selection; false when the editor must
    // not take it (refused, or applied by the filter).
    bool editorTakesKey(QLineEdit& edit, const QKeyEvent& key);
    void paintBitmapText(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const;
    GridModel& grid_;
    bool committing_ = false;
};

class GridFindDialog;

class GridView : public QTableView {
    Q_OBJECT
public:
    GridView(GridModel& grid, IClipboard* clipboard, QWidget* parent = nullptr);
    ~GridView() override;
    GridModel& grid() { return grid_; }
    // The frozen rows shown over the top whatever the scrolling (nullptr without any).
    QTableView* frozenView() const { return frozen_; }
    // The view of the child grid of row r (nullptr while the row is collapsed).
    GridView* childView(int32_t r) const;
    // The height that shows every row, child grids included.
    int contentHeight() const;
    // Keeps the cell clear of the frozen rows: it comes just below them, never under them.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    // Opens the find-and-replace dialog (one at a time) in find or replace mode.
    GridFindDialog* showFind(bool replace);

protected:
    bool viewportEvent(QEvent* event) override;
    // Presses on the frozen rows' view act as on this one.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Tells the grid whether the content needs each scroll bar once Qt has set their ranges.
    void updateGeometries() override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;

private:
    // A left press on a cell: Shift completes a range, a heading selects its column or row.
    // Answers whether the grid took the press.
    bool pressCell(const QModelIndex& at, Qt::KeyboardModifiers modifiers);
    std::optional<PixelRect> cellRectOf(int32_t r, int32_t c) const;
    void applyLayout();
    void applySizes(bool rows);
    void followCurrent();
    // An open editor shows the text code put into the grid's edit, and closes when code ended it.
    void followEditor();
    void followSelection();
    void updateFrozen();
    void placeFrozen(); // widths and place of the frozen rows' view after a size change
    void placeChildViews();
    void resizeChildRow(int32_t r);
    void reportScrollBarNeeds();
    void showScrollBars(ScrollBars which, bool show);
    // The user scrolled with a scroll bar (action) or by keyboard (from the offsets before).
    void scrollBarAction(Qt::Orientation orientation, int action);
    void reportKeyScroll(int key, const QPoint& before);

    GridModel& grid_;
    IClipboard* clipboard_;
    GridTableModel* model_;
    bool syncing_ = false;
    bool reportingBars_ = false;
    bool editorCheckPending_ = false;
    QTableView* frozen_ = nullptr;
    std::map<const GridModel*, GridView*> childViews_;
    QPointer<GridFindDialog> find_;
};

} // namespace tbxui::qt
