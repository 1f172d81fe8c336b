// Qt keys classified into the Windows virtual-key numbers that key handlers test.
#pragma once

#include "ui/core/control_set.h"

#include <string_view>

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

// A key that types one of the literals of the edit's mask ('A' the typed places, as the control
// state holds it) steps the caret over that literal, as a masked edit does, instead of typing
// it into a place; true when the key was taken so.
bool stepOverMaskLiteral(QLineEdit& edit, std::string_view mask, const QKeyEvent& key);

} // namespace tbxui::qt
