// The ATM set-up dialogs on Qt: the port configuration dialog's five pages stacked under its tab
// strip (the page on show following the strip's selection), and the boxes of both it and the
// ELAN registration dialog as wide as the digits they hold.
#pragma once

#include "benchgui/wanatmsetup/adv_frm.h"
#include "benchgui/wanatmsetup/frm_elan.h"

#include "ui/qt/form_window.h"

#include <memory>

namespace benchgui::qt {

std::unique_ptr<tbxui::qt::FormWindow> makeAdvWindow(AdvFrm& form, QWidget* parent = nullptr);
std::unique_ptr<tbxui::qt::FormWindow> makeElanWindow(FrmElan& form, QWidget* parent = nullptr);

} // namespace benchgui::qt
