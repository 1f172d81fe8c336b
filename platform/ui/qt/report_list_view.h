// A report list on Qt: a tree widget without a root decoration that mirrors the list model.
// Qt's own sorting is off (heading clicks go to the model); a label edit asks the model when it
// begins and ends, and the model's answer is what shows. Mouse presses go to the model's owner
// first, with the point in the list's client area (heading row included), and hit tests are
// answered from the rows as Qt lays them out. Columns keep their widths: the last one does not
// stretch, so the space right of it holds no item.
#pragma once

#include "ui/core/report_list.h"

#include <QStyledItemDelegate>
#include <QTreeWidget>

namespace tbxui::qt {

class ReportLabelDelegate;

class ReportListView : public QTreeWidget, public IReportListObserver, public IReportHitTest {
    Q_OBJECT
public:
    explicit ReportListView(ReportList& list, QWidget* parent = nullptr);
    ~ReportListView() override;

    void listChanged() override;
    void itemChanged(int32_t item) override;
    void selectionChanged() override;
    void labelEditChanged() override;
    void showItem(int32_t item) override;
    int32_t itemAt(ClientPoint p) const override;
    using QTreeWidget::itemAt;

protected:
    using QTreeWidget::selectionChanged; // Qt's slot, beside the list model's notice
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void fillItem(QTreeWidgetItem& item, const ReportItem& from) const;
    void fitColumns();
    // Between the viewport, where Qt lays out the rows, and the client area.
    QPoint clientOffset() const;
    ClientPoint clientPoint(const QMouseEvent& event) const;
    void closeLabelEditors();
    ReportList& list_;
    ReportLabelDelegate* delegate_;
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
    bool committing() const { return committing_; } // the model is taking an edited label

private:
    ReportList& list_;
    mutable bool committing_ = false;
};

} // namespace tbxui::qt
