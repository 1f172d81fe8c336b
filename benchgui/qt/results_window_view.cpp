/*
 * Builds the results window by giving the form's window a grid widget for the workbook and then
 * adding the menu, tool and status bars around it.
 */
#include "benchgui/qt/results_window_view.h"

#include "ui/qt/bar_views.h"
#include "ui/qt/form_menus.h"
#include "ui/qt/workbook_view.h"

#include <QMenuBar>
#include <QVBoxLayout>

#include <map>

namespace benchgui::qt {

std::unique_ptr<tbxui::qt::FormWindow> makeResultsWindow(ResultsWindow& form) {
    auto* grid = new tbxui::qt::WorkbookView(form.book());
    grid->setObjectName("F1Book1");
    auto window = std::make_unique<tbxui::qt::FormWindow>(
        form, std::map<tbxui::ControlId, QWidget*>{{IDC_RESULT_F1BOOK1, grid}});
    // The unchecked cast depends on the form window having a vertical box layout. Index 0 below
    // then places the tool bar on top.
    auto* layout = static_cast<QVBoxLayout*>(window->layout());
    auto* menuBar = new QMenuBar(window.get());
    new tbxui::qt::FormMenuBarView(form.menus(), *menuBar);
    layout->setMenuBar(menuBar);
    layout->insertWidget(0, new tbxui::qt::ToolBarView(form.toolbar(), window.get()));
    layout->addWidget(new tbxui::qt::StatusBarView(form.statusBar(), window.get()));
    return window;
}

} // namespace benchgui::qt
