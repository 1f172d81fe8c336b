// The controller and card information dialog's window: the workbook of eight sheets with its
// sheet tabs above the centred close button. The window tells the form its inner size in twips
// whenever it changes.
#pragma once

#include "connkit/form_card_version.h"

#include "ui/qt/form_window.h"

#include <memory>

namespace connkit::qt {

std::unique_ptr<tbxui::qt::FormWindow> makeFormCardVersionWindow(FormCardVersion& form);

} // namespace connkit::qt
