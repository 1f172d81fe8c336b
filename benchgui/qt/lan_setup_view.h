// The LAN port set-up dialogs on Qt: the all-cards grid's window with its workbook, whose right
// clicks show the pop-up menus at the cursor.
#pragma once

#include "benchgui/lansetup/frm_all_cd.h"

#include "ui/qt/form_window.h"

#include <memory>

namespace benchgui::qt {

std::unique_ptr<tbxui::qt::FormWindow> makeAllCdWindow(FrmAllCd& form, QWidget* parent = nullptr);

} // namespace benchgui::qt
