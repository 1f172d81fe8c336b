// The calculator window on Qt: the window's controls laid out around the table, hidden
// instead of closed; the table's right-click menu and the dialog its Fill Increament asks with
// show over it.
#pragma once

#include "ratecalc/calculator_window.h"
#include "ui/qt/dialog_runner.h"
#include "ui/qt/menus.h"

#include <QDialog>

namespace ratecalc::qt {

class CalculatorView : public QDialog {
    Q_OBJECT
public:
    CalculatorView(CalculatorWindow& window, tbxui::IClipboard& clipboard);
    ~CalculatorView() override;
    // Shown, on top and active.
    void activate();

protected:
    void closeEvent(QCloseEvent* event) override;
    // The edit keys on the table become the window's edit commands.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    CalculatorWindow& window_;
    tbxui::qt::QtPopupMenus menus_;
    tbxui::qt::QtDialogRunner dialogs_{this};
};

// True when the process runs a Qt widget application (the host); false in tests without one.
bool widgetApplicationRunning();

} // namespace ratecalc::qt
