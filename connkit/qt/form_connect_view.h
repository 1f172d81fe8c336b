// The connection list editor's window: the form's controls, with the address and number
// editors of the control library in their places beside the IP and port labels.
#pragma once

#include "connkit/form_connect.h"

#include "ui/qt/form_window.h"

#include <memory>

namespace connkit::qt {

std::unique_ptr<tbxui::qt::FormWindow> makeFormConnectWindow(FormConnect& form);

} // namespace connkit::qt
