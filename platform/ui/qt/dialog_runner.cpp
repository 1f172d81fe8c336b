#include "ui/qt/dialog_runner.h"

#include "ui/qt/control_binder.h"
#include "ui/qt/qt_text.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tbxui::qt {

DialogWindow::DialogWindow(Dialog& dialog, QWidget* parent)
    : QDialog(parent), dialog_(dialog), binder_(new ControlBinder(dialog.controls(), this)) {
    setWindowTitle(toQt(dialog.title()));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(binder_->buildForm(this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("IDOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("IDCANCEL"));
    connect(buttons, &QDialogButtonBox::accepted, this, &DialogWindow::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &DialogWindow::reject);
    layout->addWidget(buttons);
}

DialogWindow::~DialogWindow() { delete binder_; }

void DialogWindow::finishIfClosed() {
    if (!dialog_.isOpen()) {
        QDialog::done(dialog_.result());
    }
}

void DialogWindow::done(int code) {
    // The presenter ended the dialog itself, or Qt closes it: keep the presenter's view of it.
    if (dialog_.isOpen()) {
        dialog_.endDialog(code);
    }
    QDialog::done(dialog_.result());
}

void DialogWindow::accept() {
    dialog_.pressOk();
    finishIfClosed();
}

void DialogWindow::reject() {
    dialog_.pressCancel();
    finishIfClosed();
}

void DialogWindow::closeEvent(QCloseEvent* event) {
    dialog_.pressClose();
    if (dialog_.isOpen()) {
        event->ignore();
        return;
    }
    event->accept();
    QDialog::done(dialog_.result());
}

int32_t QtDialogRunner::runModal(Dialog& dialog) {
    dialog.begin();
    if (!dialog.isOpen()) {
        return dialog.result();
    }
    DialogWindow window(dialog, owner_);
    if (onShown) {
        QTimer::singleShot(0, &window, [this, &window] { onShown(window); });
    }
    window.exec();
    return dialog.result();
}

} // namespace tbxui::qt
