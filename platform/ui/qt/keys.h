// Qt keys classified into the Windows virtual-key numbers that key handlers test.
#pragma once

#include "ui/core/control_set.h"

class QKeyEvent;

namespace tbxui::qt {

// 0 for a key without a number of its own.
int32_t virtualKeyOf(const QKeyEvent& event);
KeyPress keyPressOf(const QKeyEvent& event);

} // namespace tbxui::qt
