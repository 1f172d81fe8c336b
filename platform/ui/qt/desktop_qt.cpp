#include "ui/qt/desktop_qt.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>

namespace tbxui::qt {

void QtDesktop::beep(BeepKind) { QApplication::beep(); }

void QtDesktop::setWaitCursor(bool on) {
    if (on) {
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void QtDesktop::closeOpenMenus() {
    // Closing a sub-menu leaves its parent menu as the active pop-up: close them all.
    for (int guard = 0; guard < 64; ++guard) {
        QWidget* popup = QApplication::activePopupWidget();
        if (popup == nullptr) {
            break;
        }
        popup->close();
    }
}

} // namespace tbxui::qt
