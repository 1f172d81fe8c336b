// The custom frame sizes dialog on Qt: the form's window with the four grids in their places,
// only the chosen test's grid shown; and its modal showing.
#pragma once

#include "benchgui/setup/frm_sizes.h"

#include "ui/qt/form_window.h"

#include <memory>

namespace benchgui::qt {

std::unique_ptr<tbxui::qt::FormWindow> makeSizesWindow(FrmSizes& form);
// Shows the dialog modally until it is hidden or unloaded.
void showSizesModal(FrmSizes& form);

} // namespace benchgui::qt
