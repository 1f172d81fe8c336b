// The LAN port set-up dialogs on Qt: the all-cards grid's window with its workbook, whose right
// clicks show the pop-up menus at the cursor, the next-hop networks dialog with its grid and the
// header dialog with the grid its port's protocol shows.
#pragma once

#include "benchgui/lansetup/frm_all_cd.h"
#include "benchgui/lansetup/frm_ipx.h"
#include "benchgui/lansetup/net_ip_frm.h"

#include "ui/qt/form_window.h"

#include <memory>

namespace benchgui::qt {

std::unique_ptr<tbxui::qt::FormWindow> makeAllCdWindow(FrmAllCd& form, QWidget* parent = nullptr);
std::unique_ptr<tbxui::qt::FormWindow> makeNetIPWindow(NetIPFrm& form, QWidget* parent = nullptr);
// The header dialog with the grid of its port's protocol; made after the form has loaded.
std::unique_ptr<tbxui::qt::FormWindow> makeIpxWindow(FrmIPX& form, QWidget* parent = nullptr);

} // namespace benchgui::qt
