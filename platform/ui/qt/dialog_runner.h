// Runs dialog presenters as modal Qt dialogs. OK asks the presenter and stays open when it
// refuses; Escape is Cancel; the close box follows the presenter's rule. The buttons are the
// dialog's own, or the window's row for a dialog that places none.
#pragma once

#include "ui/core/dialog.h"
#include "ui/core/wizard.h"

#include <QDialog>

#include <functional>
#include <map>

namespace tbxui::qt {

class ControlBinder;
class WizardWindow;

class DialogWindow : public QDialog {
    Q_OBJECT
public:
    // The grids and lists the dialog declares stand in their slots; `supplied`: widgets for other
    // slots (or instead of a declared grid), which the window takes. The window adds its row of OK
    // and Cancel where the dialog asks for it (Dialog::windowButtons).
    explicit DialogWindow(Dialog& dialog, QWidget* parent = nullptr,
                          const std::map<ControlId, QWidget*>& supplied = {});
    ~DialogWindow() override;
    ControlBinder& binder() { return *binder_; }
    void done(int code) override;
    void accept() override;
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    // Enter presses the dialog's button that has the focus, else its default button.
    void keyPressEvent(QKeyEvent* event) override;

private:
    Dialog& dialog_;
    ControlBinder* binder_;
};

class QtDialogRunner : public IDialogRunner {
public:
    explicit QtDialogRunner(QWidget* owner = nullptr) : owner_(owner) {}
    int32_t runModal(Dialog& dialog) override;
    // Called with each window once it is shown (tests drive it from here).
    std::function<void(DialogWindow&)> onShown;
    // The same for wizards, which run in a wizard window.
    std::function<void(WizardWindow&)> onWizardShown;

private:
    int32_t runWizard(Wizard& wizard);
    QWidget* owner_;
};

} // namespace tbxui::qt
