#include "ui/qt/desktop_qt.h"

#include "ui/qt/services.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>

namespace tbxui::qt {

void QtDesktop::beep(BeepKind) { QApplication::beep(); }

namespace {

void applyWaitCursor(bool on) {
    if (on) {
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    } else {
        QApplication::restoreOverrideCursor();
    }
}

} // namespace

void QtDesktop::setWaitCursor(bool on) {
    // The cursor belongs to the UI thread: a worker's request is carried out there, in order.
    if (onUiThread()) {
        applyWaitCursor(on);
    } else {
        QMetaObject::invokeMethod(
            qApp, [on] { applyWaitCursor(on); }, Qt::QueuedConnection);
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
