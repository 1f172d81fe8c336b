// The layer-3 dialog's window: the form's controls with the MAC, IP and period editor boxes in
// their places.
#pragma once

#include "connkit/form_layer3_setup.h"

#include "ui/qt/form_window.h"

#include <memory>

namespace connkit::qt {

std::unique_ptr<tbxui::qt::FormWindow> makeFormLayer3SetupWindow(FormLayer3Setup& form);

} // namespace connkit::qt
