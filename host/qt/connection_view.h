// The connection dialog on Qt: the dialog's controls laid out from its description, with the
// connection list shown by a report list view; and the host's dialog runner, which shows this
// dialog and the About box and firmware table through their views and every other dialog
// through the standard runner.
#pragma once

#include "host/chassis/connection_dialog.h"
#include "ui/qt/dialog_runner.h"

#include <QDialog>

namespace tbxui::qt {
class ControlBinder;
}

namespace host::qt {

class ConnectionView : public QDialog {
    Q_OBJECT
public:
    explicit ConnectionView(CConnection& dialog, QWidget* parent = nullptr);
    ~ConnectionView() override;
    void done(int code) override;
    void reject() override;

private:
    CConnection& dialog_;
    tbxui::qt::ControlBinder* binder_;
};

class HostDialogRunner : public tbxui::IDialogRunner {
public:
    explicit HostDialogRunner(QWidget* owner = nullptr) : owner_(owner), standard_(owner) {}
    int32_t runModal(tbxui::Dialog& dialog) override;

private:
    QWidget* owner_;
    tbxui::qt::QtDialogRunner standard_;
};

} // namespace host::qt
