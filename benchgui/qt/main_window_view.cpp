#include "benchgui/qt/main_window_view.h"

#include "ui/qt/bar_views.h"
#include "ui/qt/form_menus.h"

#include <QMenuBar>
#include <QVBoxLayout>

namespace benchgui::qt {

std::unique_ptr<tbxui::qt::FormWindow> makeMainWindow(FrmMain1& form) {
    auto window = std::make_unique<tbxui::qt::FormWindow>(form);
    auto* layout = static_cast<QVBoxLayout*>(window->layout());
    auto* menuBar = new QMenuBar(window.get());
    new tbxui::qt::FormMenuBarView(form.menus(), *menuBar);
    layout->setMenuBar(menuBar);
    layout->insertWidget(0, new tbxui::qt::ToolBarView(form.toolbar(), window.get()));
    layout->addWidget(new tbxui::qt::StatusBarView(form.statusBar(), window.get()));
    return window;
}

} // namespace benchgui::qt
