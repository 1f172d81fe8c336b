/*
 * Keeps one window per dialog, keyed by the dialog's address, from its first show until destroy or
 * the destructor deletes it. Hiding leaves the window in the map, so a later show reuses it, with
 * the flags of the style it was first given.
 */
#include "ui/qt/modeless_qt.h"

#include "ui/qt/dialog_runner.h"
#include "ui/qt/windows.h"

#include <QGuiApplication>
#include <QScreen>

namespace tbxui::qt {

QtModelessDialogs::~QtModelessDialogs() {
    for (auto& [dialog, window] : windows_) {
        delete window;
    }
}

void QtModelessDialogs::show(Dialog& dialog, ModelessStyle style) {
    DialogWindow*& window = windows_[&dialog];
    // An open dialog shown again keeps its state; begin runs only for a new window or a dialog
    // that has closed.
    const bool fresh = window == nullptr || !dialog.isOpen();
    if (window == nullptr) {
        Qt::WindowFlags flags = Qt::Dialog;
        if (style.toolWindow) {
            flags = Qt::Tool;
        }
        if (style.frameless) {
            flags |= Qt::FramelessWindowHint;
        }
        window = new DialogWindow(dialog, owner_);
        window->setWindowFlags(flags);
        window->setModal(false);
    }
    if (fresh) {
        dialog.begin();
    }
    window->adjustSize();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect around = owner_ != nullptr   ? owner_->frameGeometry()
                         : screen != nullptr ? screen->availableGeometry()
                                             : QRect(0, 0, 800, 600);
    // A 200 by 100 window over an 800 by 600 area at the origin goes to 300, 250; its size must be
    // settled first.
    window->move(around.center() - window->rect().center());
    showPainted(*window); // the work that follows blocks the event loop
}

void QtModelessDialogs::hide(Dialog& dialog) {
    if (DialogWindow* w = window(dialog)) {
        w->hide();
    }
}

void QtModelessDialogs::destroy(Dialog& dialog) {
    if (auto it = windows_.find(&dialog); it != windows_.end()) {
        delete it->second;
        windows_.erase(it);
    }
}

bool QtModelessDialogs::visible(const Dialog& dialog) const {
    const DialogWindow* w = window(dialog);
    return w != nullptr && w->isVisible() && dialog.isOpen();
}

DialogWindow* QtModelessDialogs::window(const Dialog& dialog) const {
    auto it = windows_.find(&dialog);
    return it == windows_.end() ? nullptr : it->second;
}

} // namespace tbxui::qt
