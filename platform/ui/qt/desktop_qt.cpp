#include "ui/qt/desktop_qt.h"

#include <QApplication>
#include <QCursor>

namespace tbxui::qt {

void QtDesktop::beep(BeepKind) { QApplication::beep(); }

void QtDesktop::setWaitCursor(bool on) {
    if (on) {
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    } else {
        QApplication::restoreOverrideCursor();
    }
}

} // namespace tbxui::qt
