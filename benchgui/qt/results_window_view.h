// The results window on Qt: the form's window with the menu bar, the tool bar above the
// workbook and the status bar below it.
#pragma once

#include "benchgui/results/results_window.h"

#include "ui/qt/form_window.h"

#include <memory>

namespace benchgui::qt {

std::unique_ptr<tbxui::qt::FormWindow> makeResultsWindow(ResultsWindow& form);

} // namespace benchgui::qt
