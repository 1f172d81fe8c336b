#include "ui/qt/workbook_view.h"

#include "ui/core/workbook_chart.h"
#include "ui/qt/chart_view.h"
#include "ui/qt/keys.h"
#include "ui/qt/qt_text.h"

#include <QAbstractButton>
#include <QFont>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tbxui::qt {

namespace {

// Reports a key press to the workbook's key-down event; true when the handler swallowed it.
bool keySwallowed(Workbook& book, const QKeyEvent& press) {
    int32_t key = virtualKeyOf(press);
    if (!book.onKeyDown || key == 0) {
        return false;
    }
    book.onKeyDown(key, (press.modifiers() & Qt::ShiftModifier) ? 1 : 0);
    return key == 0;
}

// Key presses and right clicks of the table reach the workbook's events.
class WorkbookTable : public QTableView {
public:
    WorkbookTable(Workbook& book, QWidget* parent) : QTableView(parent), book_(book) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // While a cell is edited, keys come here only when the editor passed them on, after
        // reporting them itself.
        if (state() != EditingState && keySwallowed(book_, *event)) {
            return;
        }
        // A key that opens the editor is handed on to it: it was reported here already.
        const QScopedValueRollback<bool> handing(handingOn_, true);
        QTableView::keyPressEvent(event);
    }
    void contextMenuEvent(QContextMenuEvent* event) override {
        const QModelIndex at = indexAt(event->pos());
        if (at.isValid() && book_.onRightClick) {
            book_.onRightClick(at.row() + 1, at.column() + 1);
        }
    }

public:
    bool handingOn() const { return handingOn_; }

private:
    Workbook& book_;
    bool handingOn_ = false;
};

// Keys typed into the cell being edited reach the workbook's key-down event too, which may
// swallow them; up and down stay in the cell instead of moving to the next row.
class WorkbookCellDelegate : public QStyledItemDelegate {
public:
    WorkbookCellDelegate(Workbook& book, WorkbookTable* table)
        : QStyledItemDelegate(table), book_(book), table_(*table) {}

protected:
    bool eventFilter(QObject* editor, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto& press = static_cast<const QKeyEvent&>(*event);
            if (!table_.handingOn() && keySwallowed(book_, press)) {
                return true;
            }
            if (press.key() == Qt::Key_Up || press.key() == Qt::Key_Down) {
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(editor, event);
    }

private:
    Workbook& book_;
    const WorkbookTable& table_;
};

// Paints the table's corner button as a heading carrying the button's text.
class CornerTextPainter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint) {
            return false;
        }
        auto* button = static_cast<QAbstractButton*>(watched);
        QStyleOptionHeader option;
        option.initFrom(button);
        option.rect = button->rect();
        option.text = button->text();
        option.textAlignment = Qt::AlignCenter;
        option.position = QStyleOptionHeader::OnlyOneSection;
        QPainter painter(button);
        button->style()->drawControl(QStyle::CE_Header, &option, &painter, button);
        return true;
    }
};

QFont toQFont(const CellFont& f) {
    QFont font(toQt(f.name));
    font.setPointSizeF(f.points);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strikeout);
    return font;
}

// The pixels of a column `width` 1/256 of a character wide. The character is the widest digit
// of the standard cell font, as spreadsheets count it; the cell's text margins and its grid line
// come on top, so that a column of n characters shows n digits whole.
int columnPixels(int32_t width, const QTableView& table) {
    const QFontMetricsF standard(toQFont(CellFont{}));
    qreal digit = 0;
    for (char d = '0'; d <= '9'; ++d) {
        digit = std::max(digit, standard.horizontalAdvance(QLatin1Char(d)));
    }
    const int textMargin =
        table.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &table) + 1;
    const int gridLine = table.showGrid() ? 1 : 0;
    return width == 0
               ? 0
               : static_cast<int>(std::ceil(width * digit / 256)) + 2 * textMargin + gridLine;
}

} // namespace

int WorkbookTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : book_.lastRow();
}

int WorkbookTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : book_.lastCol();
}

QVariant WorkbookTableModel::data(const QModelIndex& index, int role) const {
    const int32_t r = index.row() + 1;
    const int32_t c = index.column() + 1;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return toQt(book_.textAt(r, c));
    case Qt::FontRole:
        return toQFont(book_.fontAt(r, c));
    case Qt::ForegroundRole:
        return toQColor(book_.fontAt(r, c).colour);
    case Qt::BackgroundRole: {
        const CellFill fill = book_.fillAt(r, c);
        return fill.pattern == 0 ? QVariant() : QVariant(toQColor(fill.fore));
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue((book_.isNumber(r, c) ? Qt::AlignRight : Qt::AlignLeft) |
                                   Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant WorkbookTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) {
        return QVariant();
    }
    const std::string text = orientation == Qt::Horizontal ? book_.colHeading(section + 1)
                                                           : book_.rowHeading(section + 1);
    return toQt(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

Qt::ItemFlags WorkbookTableModel::flags(const QModelIndex&) const {
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

bool WorkbookTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole) {
        return false;
    }
    const bool stored =
        book_.userEndEdit(index.row() + 1, index.column() + 1, fromQt(value.toString()));
    emit dataChanged(index, index);
    return stored;
}

void WorkbookTableModel::refresh() {
    beginResetModel();
    endResetModel();
}

WorkbookView::WorkbookView(Workbook& book, QWidget* parent)
    : QWidget(parent), book_(book), model_(new WorkbookTableModel(book, this)),
      table_(new WorkbookTable(book, this)), tabs_(new QTabBar(this)),
      shownSheet_(book.currentSheet()) {
    table_->setModel(model_);
    table_->setItemDelegate(new WorkbookCellDelegate(book, static_cast<WorkbookTable*>(table_)));
    table_->setCornerButtonEnabled(false);
    table_->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(table_->horizontalHeader(), &QHeaderView::customContextMenuRequested, this,
            [this](const QPoint& at) {
                const int col = table_->horizontalHeader()->logicalIndexAt(at);
                if (col >= 0 && book_.onRightClick) {
                    book_.onRightClick(0, col + 1); // row 0: the heading row
                }
            });
    table_->verticalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(table_->verticalHeader(), &QHeaderView::customContextMenuRequested, this,
            [this](const QPoint& at) {
                const int row = table_->verticalHeader()->logicalIndexAt(at);
                if (row >= 0 && book_.onRightClick) {
                    book_.onRightClick(row + 1, 0); // column 0: the row headings
                }
            });
    tabs_->setShape(QTabBar::RoundedSouth);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_, 1);
    layout->addWidget(tabs_);
    connect(tabs_, &QTabBar::currentChanged, this,
            [this](int i) { book_.setCurrentSheet(i + 1); }); // the workbook has us show it
    connect(table_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& at) { userMovedCurrent(at); });
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { userSelected(); });
    if (auto* corner = table_->findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        corner->installEventFilter(new CornerTextPainter(corner));
    }
    connect(table_, &QTableView::clicked, this, [this](const QModelIndex& at) {
        book_.setActiveCell(at.row() + 1, at.column() + 1);
        if (book_.onClick) {
            book_.onClick(at.row() + 1, at.column() + 1);
        }
    });
    connect(table_, &QTableView::doubleClicked, this, [this](const QModelIndex& at) {
        if (book_.onDoubleClick) {
            book_.onDoubleClick(at.row() + 1, at.column() + 1);
        }
    });
    refresh();
    book_.attachControl(this);
}

void WorkbookView::startEdit() {
    const QModelIndex at = model_->index(book_.row() - 1, book_.col() - 1);
    table_->setCurrentIndex(at);
    table_->edit(at);
}

void WorkbookView::takeFocus() { table_->setFocus(Qt::OtherFocusReason); }

void WorkbookView::currentSheetChanged() {
    // Each sheet keeps where the user scrolled it; one never shown opens at its top left.
    const QPoint scrolled(table_->horizontalScrollBar()->value(),
                          table_->verticalScrollBar()->value());
    if (shownSheet_ != 0) {
        scrolls_[shownSheet_] = scrolled;
    }
    refresh();
    shownSheet_ = book_.currentSheet();
    const QPoint back = scrolls_[shownSheet_];
    table_->horizontalScrollBar()->setValue(back.x());
    table_->verticalScrollBar()->setValue(back.y());
}

void WorkbookView::selectionChanged() {
    if (!showing_) {
        showSelection();
    }
}

void WorkbookView::contentChanged() {
    if (!contentQueued_) {
        contentQueued_ = true;
        QMetaObject::invokeMethod(
            this, [this] { showContent(); }, Qt::QueuedConnection);
    }
}

void WorkbookView::showContent() {
    contentQueued_ = false;
    if (table_->indexWidget(table_->currentIndex()) == nullptr) {
        refresh(); // extent, sheets, widths and cells all at once
        return;
    }
    // The user is typing into a cell: building the view again would close the editor, so the
    // cells and headings are only painted again.
    table_->viewport()->update();
    table_->horizontalHeader()->viewport()->update();
    table_->verticalHeader()->viewport()->update();
}

void WorkbookView::userMovedCurrent(const QModelIndex& at) {
    if (showing_ || !at.isValid()) {
        return;
    }
    const QScopedValueRollback<bool> guard(showing_, true);
    book_.setActiveCell(at.row() + 1, at.column() + 1);
}

void WorkbookView::userSelected() {
    const QItemSelection selected = table_->selectionModel()->selection();
    if (showing_ || selected.isEmpty()) {
        return;
    }
    const QScopedValueRollback<bool> guard(showing_, true);
    const QItemSelectionRange& range = selected.first();
    book_.setSelection(range.top() + 1, range.left() + 1, range.bottom() + 1, range.right() + 1);
}

void WorkbookView::showSelection() {
    const QScopedValueRollback<bool> guard(showing_, true);
    QItemSelectionModel& shown = *table_->selectionModel();
    // The active cell that code puts (a writer moving along its rows) leaves the sheet where the
    // user sees it, now and when the view shows next; only the user's own moves scroll it.
    const bool autoScroll = table_->hasAutoScroll();
    table_->setAutoScroll(false);
    shown.setCurrentIndex(model_->index(book_.row() - 1, book_.col() - 1),
                          QItemSelectionModel::NoUpdate);
    table_->setAutoScroll(autoScroll);
    const WbRange s = book_.selection();
    const QModelIndex first = model_->index(s.row1 - 1, s.col1 - 1);
    if (!first.isValid()) {
        shown.clearSelection(); // the selection lies beyond the extent
        return;
    }
    const QModelIndex last =
        model_->index(std::min(s.row2, book_.lastRow()) - 1, std::min(s.col2, book_.lastCol()) - 1);
    shown.select(QItemSelection(first, last), QItemSelectionModel::ClearAndSelect);
}

void WorkbookView::showCorner() {
    auto* corner = table_->findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    if (corner == nullptr) {
        return;
    }
    const QString text = toQt(book_.cornerText());
    corner->setText(text);
    // The row headings are at least as wide as the corner text.
    table_->verticalHeader()->setMinimumWidth(
        text.isEmpty() ? 0 : table_->verticalHeader()->fontMetrics().horizontalAdvance(text) + 8);
    corner->update();
}

void WorkbookView::refresh() {
    const QScopedValueRollback<bool> guard(showing_, true);
    {
        const QSignalBlocker block(tabs_);
        while (tabs_->count() > book_.sheetCount()) {
            tabs_->removeTab(tabs_->count() - 1);
        }
        for (int32_t s = 1; s <= book_.sheetCount(); ++s) {
            if (s > tabs_->count()) {
                tabs_->addTab(QString());
            }
            tabs_->setTabText(s - 1, toQt(book_.sheetName(s)));
        }
        tabs_->setCurrentIndex(book_.currentSheet() - 1);
    }
    model_->refresh();
    for (int32_t c = 1; c <= book_.lastCol(); ++c) {
        table_->setColumnWidth(c - 1, columnPixels(book_.colWidth(c), *table_));
    }
    showSelection();
    showCorner();
    placeCharts();
}

namespace {

// The viewport position of a fractional column or row position (1.0: the edge of the first),
// past the last section in default-sized steps.
int viewportPosition(const QHeaderView& header, double position) {
    const int index = std::max(int(position) - 1, 0);
    const double part = position - 1 - index;
    const int last = header.count() - 1;
    if (index <= last) {
        return header.sectionViewportPosition(index) + int(part * header.sectionSize(index));
    }
    const int end = last >= 0 ? header.sectionViewportPosition(last) + header.sectionSize(last) : 0;
    return end + int((index - last - 1 + part) * header.defaultSectionSize());
}

} // namespace

WorkbookView::~WorkbookView() {
    book_.attachControl(nullptr);
    for (PlacedChart& c : charts_) {
        delete c.widget; // while its model lives
    }
}

std::vector<ChartWidget*> WorkbookView::charts() const {
    std::vector<ChartWidget*> out;
    for (const PlacedChart& c : charts_) {
        out.push_back(c.widget);
    }
    return out;
}

void WorkbookView::placeCharts() {
    for (PlacedChart& c : charts_) {
        delete c.widget; // before its model goes
    }
    charts_.clear();
    for (const WbObject& o : book_.objects()) {
        if (o.kind != kObjectChart) {
            continue;
        }
        PlacedChart placed{o.id, std::make_unique<ChartModel>(), nullptr};
        fillChart(book_, o, *placed.model);
        placed.widget = new ChartWidget(*placed.model, table_->viewport());
        const QHeaderView& cols = *table_->horizontalHeader();
        const QHeaderView& rows = *table_->verticalHeader();
        const QPoint topLeft(viewportPosition(cols, o.col1), viewportPosition(rows, o.row1));
        const QPoint bottomRight(viewportPosition(cols, o.col2), viewportPosition(rows, o.row2));
        placed.widget->setGeometry(
            QRect(topLeft, QSize(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y())));
        placed.widget->show();
        charts_.push_back(std::move(placed));
    }
}

} // namespace tbxui::qt
