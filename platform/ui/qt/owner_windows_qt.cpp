/*
 * Answers owner-window queries and requests by handle, each looking the widget up again through
 * widgetOf, so a handle that matches no current widget gives nullopt or false. The twips per pixel
 * come from the primary screen instead and need no handle.
 */
#include "ui/qt/owner_windows_qt.h"

#include "ui/core/desktop.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

namespace tbxui::qt {

WindowHandle handleOf(const QWidget* window) { return reinterpret_cast<WindowHandle>(window); }

namespace {

// The widget a handle names; a handle that names none is never followed.
QWidget* widgetOf(WindowHandle window) {
    if (window == 0) {
        return nullptr;
    }
    // Addresses are compared as numbers and the handle is not dereferenced, since its widget may
    // already be deleted.
    for (QWidget* w : QApplication::allWidgets()) {
        if (handleOf(w) == window) {
            return w;
        }
    }
    return nullptr;
}

// At 96 dpi this is 15 and at 144 dpi 10; without a screen the dpi is 0 and 15 stands in.
double twipsPerPixel(double dpi) { return dpi > 0 ? kTwipsPerInch / dpi : 15.0; }

} // namespace

std::optional<PixelRect> QtOwnerWindows::windowRect(WindowHandle window) const {
    const QWidget* w = widgetOf(window);
    if (w == nullptr) {
        return std::nullopt;
    }
    const QRect r = w->frameGeometry();
    // QRect::right() is left plus width less one; these sums give the edge just past the frame.
    return PixelRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

std::optional<std::string> QtOwnerWindows::windowTitle(WindowHandle window) const {
    const QWidget* w = widgetOf(window);
    return w == nullptr ? std::nullopt : std::optional(w->windowTitle().toStdString());
}

bool QtOwnerWindows::enableWindow(WindowHandle window, bool enabled) {
    QWidget* w = widgetOf(window);
    if (w == nullptr) {
        return false;
    }
    w->setEnabled(enabled);
    return true;
}

bool QtOwnerWindows::activateWindow(WindowHandle window) {
    QWidget* w = widgetOf(window);
    if (w == nullptr) {
        return false;
    }
    w->raise();
    w->activateWindow();
    return true;
}

double QtOwnerWindows::twipsPerPixelX() const {
    const QScreen* s = QGuiApplication::primaryScreen();
    return twipsPerPixel(s != nullptr ? s->logicalDotsPerInchX() : 0);
}

double QtOwnerWindows::twipsPerPixelY() const {
    const QScreen* s = QGuiApplication::primaryScreen();
    return twipsPerPixel(s != nullptr ? s->logicalDotsPerInchY() : 0);
}

} // namespace tbxui::qt
