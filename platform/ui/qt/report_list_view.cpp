#include "ui/qt/report_list_view.h"

#include "ui/qt/image_list_qt.h"
#include "ui/qt/qt_text.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyle>

#include <algorithm>

namespace tbxui::qt {

namespace {

Qt::Alignment alignmentOf(Align a) {
    switch (a) {
    case Align::Center:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case Align::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    case Align::Left:
        break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

} // namespace

ReportListView::ReportListView(ReportList& list, QWidget* parent)
    : QTreeWidget(parent), list_(list), delegate_(new ReportLabelDelegate(list, this)) {
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSortingEnabled(false);
    header()->setSectionsClickable(true);
    header()->setStretchLastSection(false);
    setMouseTracking(true);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setItemDelegate(delegate_);
    connect(header(), &QHeaderView::sectionClicked, this,
            [this](int col) { list_.userClickHeading(col); });
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
        std::vector<int32_t> rows;
        for (QTreeWidgetItem* item : selectedItems()) {
            rows.push_back(indexOfTopLevelItem(item));
        }
        std::ranges::sort(rows);
        list_.userSelect(rows);
        selectionChanged(); // a refusal or a single-selection rule shows at once
    });
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int col) {
        if (col == 0) {
            list_.userCheck(indexOfTopLevelItem(item), item->checkState(0) == Qt::Checked);
        }
    });
    connect(this, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { list_.userDoubleClick(indexOfTopLevelItem(item)); });
    list_.addObserver(this);
    list_.setHitTest(this);
    listChanged();
}

ReportListView::~ReportListView() {
    list_.removeObserver(this);
    if (list_.hitTester() == this) {
        list_.setHitTest(nullptr);
    }
}

void ReportListView::fillItem(QTreeWidgetItem& item, const ReportItem& from) const {
    const ReportOptions& o = list_.options();
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (o.checkBoxes) {
        flags |= Qt::ItemIsUserCheckable;
        item.setCheckState(0, from.checked ? Qt::Checked : Qt::Unchecked);
    } else {
        item.setData(0, Qt::CheckStateRole, QVariant()); // no box at all
    }
    if (o.editLabels) {
        flags |= Qt::ItemIsEditable;
    }
    item.setFlags(flags);
    const ImageList* images = list_.smallImages();
    item.setIcon(0, images != nullptr ? iconOf(*images, from.image) : QIcon());
    for (int32_t c = 0; c < list_.columnCount(); ++c) {
        item.setText(c, size_t(c) < from.texts.size() ? toQt(from.texts[size_t(c)]) : QString());
        item.setTextAlignment(c, alignmentOf(list_.column(c).align));
        item.setBackground(c, from.background ? QBrush(toQColor(*from.background)) : QBrush());
        item.setForeground(c, from.dimmed ? palette().brush(QPalette::Disabled, QPalette::Text)
                                          : QBrush());
    }
}

void ReportListView::listChanged() {
    const QSignalBlocker block(this);
    const ReportOptions& o = list_.options();
    setSelectionMode(o.multiSelect ? ExtendedSelection : SingleSelection);
    setAllColumnsShowFocus(o.fullRowSelect);
    setHeaderHidden(o.noHeader);
    setColumnCount(list_.columnCount());
    QStringList headings;
    for (int32_t c = 0; c < list_.columnCount(); ++c) {
        headings << toQt(list_.column(c).heading);
    }
    setHeaderLabels(headings);
    for (int32_t c = 0; c < list_.columnCount(); ++c) {
        setColumnWidth(c, list_.column(c).width);
    }
    if (!delegate_->committing()) {
        closeLabelEditors(); // the rows change under them
    }
    // The rows are filled again in place: Qt keeps its scroll position and, while the model
    // takes a committed label, the editor that gave it.
    while (topLevelItemCount() > list_.itemCount()) {
        delete takeTopLevelItem(topLevelItemCount() - 1);
    }
    while (topLevelItemCount() < list_.itemCount()) {
        new QTreeWidgetItem(this);
    }
    for (int32_t i = 0; i < list_.itemCount(); ++i) {
        fillItem(*topLevelItem(i), list_.item(i));
    }
    fitColumns();
    selectionChanged();
}

// The list's widths hold for its texts in the font they were chosen for; in another font a
// column widens to show its heading and every text whole, never narrows.
void ReportListView::fitColumns() {
    const int headingMargins = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header());
    for (int32_t c = 0; c < list_.columnCount(); ++c) {
        const int heading =
            header()->fontMetrics().horizontalAdvance(toQt(list_.column(c).heading)) +
            headingMargins;
        const int texts = topLevelItemCount() > 0 ? sizeHintForColumn(c) : 0;
        setColumnWidth(c, std::max({list_.column(c).width, heading, texts}));
    }
}

void ReportListView::itemChanged(int32_t item) {
    if (QTreeWidgetItem* shown = topLevelItem(item)) {
        const QSignalBlocker block(this);
        fillItem(*shown, list_.item(item));
    }
}

void ReportListView::selectionChanged() {
    const QSignalBlocker block(this);
    for (int32_t i = 0; i < list_.itemCount(); ++i) {
        if (QTreeWidgetItem* shown = topLevelItem(i)) {
            shown->setSelected(list_.item(i).selected);
        }
    }
}

void ReportListView::showItem(int32_t item) {
    if (QTreeWidgetItem* shown = topLevelItem(item)) {
        scrollToItem(shown, QAbstractItemView::EnsureVisible);
    }
}

void ReportListView::labelEditChanged() {
    const int32_t editing = list_.editingItem();
    if (editing >= 0) {
        if (QTreeWidgetItem* shown = topLevelItem(editing)) {
            editItem(shown, 0);
        }
        return;
    }
    closeLabelEditors();
}

void ReportListView::closeLabelEditors() {
    for (int row = 0; row < topLevelItemCount(); ++row) {
        if (QWidget* editor = indexWidget(indexFromItem(topLevelItem(row), 0))) {
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
}

QPoint ReportListView::clientOffset() const {
    return viewport()->geometry().topLeft() - contentsRect().topLeft();
}

ClientPoint ReportListView::clientPoint(const QMouseEvent& event) const {
    const QPoint p = event.position().toPoint() + clientOffset();
    return {p.x(), p.y()};
}

int32_t ReportListView::itemAt(ClientPoint p) const {
    const QPoint at = QPoint(p.x, p.y) - clientOffset();
    if (!viewport()->rect().contains(at)) {
        return -1; // the heading row or outside the list
    }
    QTreeWidgetItem* item = QTreeWidget::itemAt(at);
    return item != nullptr ? indexOfTopLevelItem(item) : -1;
}

void ReportListView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton &&
        !list_.userMouse(ListMouse::LeftDown, clientPoint(*event))) {
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

void ReportListView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        list_.userMouse(ListMouse::RightDoubleClick, clientPoint(*event));
        event->accept();
        return; // the list itself does nothing with it
    }
    if (event->button() == Qt::LeftButton &&
        !list_.userMouse(ListMouse::LeftDoubleClick, clientPoint(*event))) {
        event->accept();
        return;
    }
    QTreeWidget::mouseDoubleClickEvent(event);
}

void ReportListView::mouseMoveEvent(QMouseEvent* event) {
    if (list_.userMouse(ListMouse::Move, clientPoint(*event))) {
        QTreeWidget::mouseMoveEvent(event);
    }
}

void ReportListView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    QTreeWidget::closeEditor(editor, hint);
    if (list_.editingItem() >= 0) {
        list_.userCancelLabelEdit(); // closed without a commit: Escape
    }
}

QWidget* ReportLabelDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const {
    if (index.column() != 0 || !list_.userBeginLabelEdit(index.row())) {
        return nullptr;
    }
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        if (list_.options().labelLimit > 0) {
            line->setMaxLength(int(list_.options().labelLimit));
        }
        connect(line, &QLineEdit::textEdited, this,
                [this](const QString& text) { list_.userTypeLabel(fromQt(text)); });
    }
    return editor;
}

void ReportLabelDelegate::setModelData(QWidget* editor, QAbstractItemModel*,
                                       const QModelIndex& index) const {
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        committing_ = true;
        list_.userEndLabelEdit(index.row(), fromQt(line->text()));
        committing_ = false;
    }
}

} // namespace tbxui::qt
