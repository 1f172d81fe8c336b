#include "ui/qt/report_list_view.h"

#include "ui/qt/image_list_qt.h"
#include "ui/qt/qt_text.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QSignalBlocker>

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
    : QTreeWidget(parent), list_(list) {
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSortingEnabled(false);
    header()->setSectionsClickable(true);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setItemDelegate(new ReportLabelDelegate(list_, this));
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
    listChanged();
}

ReportListView::~ReportListView() { list_.removeObserver(this); }

void ReportListView::fillItem(QTreeWidgetItem& item, const ReportItem& from) const {
    const ReportOptions& o = list_.options();
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (o.checkBoxes) {
        flags |= Qt::ItemIsUserCheckable;
        item.setCheckState(0, from.checked ? Qt::Checked : Qt::Unchecked);
    }
    if (o.editLabels) {
        flags |= Qt::ItemIsEditable;
    }
    item.setFlags(flags);
    if (const ImageList* images = list_.smallImages()) {
        item.setIcon(0, iconOf(*images, from.image));
    }
    for (int32_t c = 0; c < list_.columnCount(); ++c) {
        item.setText(c, size_t(c) < from.texts.size() ? toQt(from.texts[size_t(c)]) : QString());
        item.setTextAlignment(c, alignmentOf(list_.column(c).align));
        item.setBackground(c, from.background ? QBrush(toQColor(*from.background)) : QBrush());
    }
}

void ReportListView::listChanged() {
    const QSignalBlocker block(this);
    const ReportOptions& o = list_.options();
    setSelectionMode(o.multiSelect ? ExtendedSelection : SingleSelection);
    setAllColumnsShowFocus(o.fullRowSelect);
    setColumnCount(list_.columnCount());
    QStringList headings;
    for (int32_t c = 0; c < list_.columnCount(); ++c) {
        headings << toQt(list_.column(c).heading);
    }
    setHeaderLabels(headings);
    for (int32_t c = 0; c < list_.columnCount(); ++c) {
        setColumnWidth(c, list_.column(c).width);
    }
    clear();
    for (int32_t i = 0; i < list_.itemCount(); ++i) {
        auto* item = new QTreeWidgetItem(this);
        fillItem(*item, list_.item(i));
    }
    selectionChanged();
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

QWidget* ReportLabelDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const {
    if (index.column() != 0 || !list_.userBeginLabelEdit(index.row())) {
        return nullptr;
    }
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor); line && list_.options().labelLimit > 0) {
        line->setMaxLength(int(list_.options().labelLimit));
    }
    return editor;
}

void ReportLabelDelegate::setModelData(QWidget* editor, QAbstractItemModel*,
                                       const QModelIndex& index) const {
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        list_.userEndLabelEdit(index.row(), fromQt(line->text()));
    }
}

} // namespace tbxui::qt
