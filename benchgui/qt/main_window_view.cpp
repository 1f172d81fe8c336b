/*
 * Puts the main window together around the form's own window, adding bars that work on the form's
 * menu, tool bar and status bar objects. An event filter passes the window's paint events on to
 * the form.
 */
#include "benchgui/qt/main_window_view.h"

#include "ui/qt/bar_views.h"
#include "ui/qt/form_menus.h"

#include <QEvent>
#include <QMenuBar>
#include <QVBoxLayout>

namespace benchgui::qt {

namespace {

// Runs the window's paint handling whenever Qt paints it; a paint that the handling itself
// causes does not run it again.
class PaintHandler : public QObject {
public:
    PaintHandler(FrmMain1& form, QObject* parent) : QObject(parent), form_(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The flag is raised around the call, so a paint event arriving from within Paint() skips
        // this branch instead of recursing.
        if (event->type() == QEvent::Paint && !painting_) {
            painting_ = true;
            form_.Paint();
            painting_ = false;
        }
        // The base filter returns false, so Qt still delivers the paint event to the window.
        return QObject::eventFilter(watched, event);
    }

private:
    FrmMain1& form_;
    bool painting_ = false;
};

} // namespace

std::unique_ptr<tbxui::qt::FormWindow> makeMainWindow(FrmMain1& form) {
    auto window = std::make_unique<tbxui::qt::FormWindow>(form);
    // The unchecked cast relies on the form window using a vertical box layout.
    auto* layout = static_cast<QVBoxLayout*>(window->layout());
    auto* menuBar = new QMenuBar(window.get());
    new tbxui::qt::FormMenuBarView(form.menus(), *menuBar);
    layout->setMenuBar(menuBar);
    layout->insertWidget(0, new tbxui::qt::ToolBarView(form.toolbar(), window.get()));
    layout->addWidget(new tbxui::qt::StatusBarView(form.statusBar(), window.get()));
    window->installEventFilter(new PaintHandler(form, window.get()));
    return window;
}

} // namespace benchgui::qt
