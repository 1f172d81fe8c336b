/*
 * Picks the Qt window for a host dialog, runs it modally and answers the dialog's result.
 * ConnectionView sends a close from Qt to its dialog first, and the dialog's end listener then
 * finishes the Qt side.
 */
#include "host/qt/connection_view.h"

#include "host/frame/about_dialogs.h"
#include "host/qt/about_view.h"

#include "ui/qt/control_binder.h"
#include "ui/qt/qt_text.h"
#include "ui/qt/report_list_view.h"

#include <QVBoxLayout>

namespace host::qt {

ConnectionView::ConnectionView(CConnection& dialog, QWidget* parent)
    : QDialog(parent), dialog_(dialog),
      binder_(new tbxui::qt::ControlBinder(dialog.controls(), this)) {
    setWindowTitle(tbxui::qt::toQt(dialog.title()));
    auto* list = new tbxui::qt::ReportListView(dialog.List(), this);
    list->setObjectName(QStringLiteral("ctl%1").arg(IDC_CONNECTION_LIST));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(binder_->buildForm(this, {{IDC_CONNECTION_LIST, list}}));
    if (const std::optional<tbxui::DialogUnits> size = dialog.controls().layout().size) {
        resize(tbxui::qt::pixelsOf(*size, font()).expandedTo(sizeHint()));
    }
    dialog_.addEndListener(this, [this](int32_t code) { QDialog::done(code); });
}

ConnectionView::~ConnectionView() { dialog_.removeEndListener(this); }

// While the dialog is open this only asks it to end; the window closes when the listener calls
// QDialog::done.
void ConnectionView::done(int code) {
    if (dialog_.isOpen()) {
        dialog_.endDialog(code);
    } else {
        QDialog::done(dialog_.result());
    }
}

void ConnectionView::reject() { dialog_.pressCancel(); }

int32_t HostDialogRunner::runModal(tbxui::Dialog& dialog) {
    auto* connection = dynamic_cast<CConnection*>(&dialog);
    auto* about = dynamic_cast<CAboutDlg*>(&dialog);
    auto* firmware = dynamic_cast<CAboutFirmware*>(&dialog);
    // Handed over before begin is called, so the standard runner gets the dialog untouched.
    if (connection == nullptr && about == nullptr && firmware == nullptr) {
        return standard_.runModal(dialog);
    }
    dialog.begin();
    // A dialog may end during begin. The views add their end listener only when built, so one made
    // now would miss that end and exec would keep waiting.
    if (!dialog.isOpen()) {
        return dialog.result();
    }
    if (connection != nullptr) {
        ConnectionView view(*connection, owner_);
        view.exec();
    } else if (about != nullptr) {
        ListDialogView view(dialog, about->List(), IDC_PORT_TABLE, owner_);
        view.exec();
    } else {
        ListDialogView view(dialog, firmware->List(), IDC_FIRMWARE_LIST, owner_);
        view.exec();
    }
    // Read from the dialog rather than from exec, after the view has gone and removed its
    // listener.
    return dialog.result();
}

} // namespace host::qt
