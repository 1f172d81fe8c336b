// The OK and Cancel buttons that most of the snap-in's dialogs end with.
#pragma once

#include "ui/core/dialog.h"

namespace wickmere {

// Adds the OK and Cancel buttons (IDOK and IDCANCEL, with these texts) to the dialog's
// controls, OK the default button; the dialog's window presses them.
void AddOkCancelButtons(tbxui::Dialog& dialog, const char* ok = "OK",
                        const char* cancel = "Cancel");

} // namespace wickmere
