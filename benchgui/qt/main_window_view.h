// The main window on Qt: the form's window with the menu bar, the tool bar above the form and
// the status bar below it.
#pragma once

#include "benchgui/mainwin/frm_main.h"

#include "ui/qt/form_window.h"

#include <memory>

namespace benchgui::qt {

std::unique_ptr<tbxui::qt::FormWindow> makeMainWindow(FrmMain1& form);

} // namespace benchgui::qt
