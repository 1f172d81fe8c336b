// Qt keys classified into the Windows virtual-key numbers that key handlers test.
#pragma once

#include "ui/core/control_set.h"

class QKeyEvent;
class QLineEdit;

namespace tbxui::qt {

// 0 for a key without a number of its own.
int32_t virtualKeyOf(const QKeyEvent& event);
KeyPress keyPressOf(const QKeyEvent& event);

// The selection of a line edit as the edit filters take it: its start (the caret when nothing
// is selected) and its length.
struct EditSelection {
    int32_t start = 0;
    int32_t length = 0;
    friend bool operator==(const EditSelection&, const EditSelection&) = default;
};
EditSelection editSelectionOf(const QLineEdit& edit);

} // namespace tbxui::qt
