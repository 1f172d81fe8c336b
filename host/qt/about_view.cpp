/*
 * Shows a toolkit dialog that has a report list as a Qt window. Closing starts on either side but
 * goes through the dialog, whose end listener then closes the window.
 */
#include "host/qt/about_view.h"

#include "ui/qt/control_binder.h"
#include "ui/qt/qt_text.h"
#include "ui/qt/report_list_view.h"

#include <QVBoxLayout>

namespace host::qt {

ListDialogView::ListDialogView(tbxui::Dialog& dialog, tbxui::ReportList& list,
                               tbxui::ControlId listId, QWidget* parent)
    : QDialog(parent), dialog_(dialog),
      binder_(new tbxui::qt::ControlBinder(dialog.controls(), this)) {
    setWindowTitle(tbxui::qt::toQt(dialog.title()));
    auto* view = new tbxui::qt::ReportListView(list, this);
    view->setObjectName(QStringLiteral("ctl%1").arg(listId));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(binder_->buildForm(this, {{listId, view}}));
    if (const std::optional<tbxui::DialogUnits> size = dialog.controls().layout().size) {
        // Takes the larger of each dimension: 300 by 200 against a hint of 320 by 180 gives 320 by
        // 200.
        resize(tbxui::qt::pixelsOf(*size, font()).expandedTo(sizeHint()));
    }
    // The qualified call skips the override below, which serves closes that start in Qt.
    dialog_.addEndListener(this, [this](int32_t code) { QDialog::done(code); });
}

// The listener captures this view, so the dialog must outlive it.
ListDialogView::~ListDialogView() { dialog_.removeEndListener(this); }

void ListDialogView::done(int code) {
    if (dialog_.isOpen()) {
        dialog_.endDialog(code);
    } else {
        // The dialog has already ended, so its own result replaces the code passed in.
        QDialog::done(dialog_.result());
    }
}

void ListDialogView::reject() { dialog_.pressCancel(); }

} // namespace host::qt
