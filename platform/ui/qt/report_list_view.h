// A report list on Qt: a tree widget without a root decoration that mirrors the list model.
// Qt's own sorting is off (heading clicks go to the model); a label edit asks the model when it
// begins and ends, and the model's answer is what shows.
#pragma once

#include "ui/core/report_list.h"

#include <QStyledItemDelegate>
#include <QTreeWidget>

namespace tbxui::qt {

class ReportListView : public QTreeWidget, public IReportListObserver {
    Q_OBJECT
public:
    explicit ReportListView(ReportList& list, QWidget* parent = nullptr);
    ~ReportListView() override;

    void listChanged() override;
    void itemChanged(int32_t item) override;
    void selectionChanged() override;

private:
    void fillItem(QTreeWidgetItem& item, const ReportItem& from) const;
    ReportList& list_;
};

class ReportLabelDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ReportLabelDelegate(ReportList& list, QObject* parent)
        : QStyledItemDelegate(parent), list_(list) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

private:
    ReportList& list_;
};

} // namespace tbxui::qt
