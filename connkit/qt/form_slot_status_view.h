// The card reservation dialog's window: the form's controls, with the report list of the
// current tab shown below the tab strip.
#pragma once

#include "connkit/form_slot_status.h"

#include "ui/qt/form_window.h"

#include <memory>

namespace connkit::qt {

std::unique_ptr<tbxui::qt::FormWindow> makeFormSlotStatusWindow(FormSlotStatus& form);

} // namespace connkit::qt
