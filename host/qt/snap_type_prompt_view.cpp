/*
 * Keeps a Qt dialog and the prompt object it shows in step. A request to close goes to the prompt
 * first, and the prompt's end listener then closes the Qt side with the final code.
 */
#include "host/qt/snap_type_prompt_view.h"

#include "ui/qt/qt_text.h"
#include "ui/qt/report_list_view.h"

#include <QVBoxLayout>

namespace host::qt {

SnapTypePromptView::SnapTypePromptView(CSnapTypePrompt& dialog, QWidget* parent)
    : QDialog(parent), dialog_(dialog),
      binder_(new tbxui::qt::ControlBinder(dialog.controls(), this)) {
    setWindowTitle(tbxui::qt::toQt(dialog.title()));
    auto* list = new tbxui::qt::ReportListView(dialog.List(), this);
    list->setObjectName(QStringLiteral("ctl%1").arg(IDC_SNAP_TYPE_LIST));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(binder_->buildForm(this, {{IDC_SNAP_TYPE_LIST, list}}));
    if (const std::optional<tbxui::DialogUnits> size = dialog.controls().layout().size) {
        resize(tbxui::qt::pixelsOf(*size, font()).expandedTo(sizeHint()));
    }
    // Calls the base class's done, since this class's own would go back to the prompt.
    dialog_.addEndListener(this, [this](int32_t code) { QDialog::done(code); });
}

// The listener holds this, so it must go first.
SnapTypePromptView::~SnapTypePromptView() { dialog_.removeEndListener(this); }

void SnapTypePromptView::done(int code) {
    if (dialog_.isOpen()) {
        dialog_.endDialog(code);
    } else {
        // The prompt has already ended: its result replaces the code passed in.
        QDialog::done(dialog_.result());
    }
}

void SnapTypePromptView::reject() { dialog_.pressCancel(); }

} // namespace host::qt
