// The OK and Cancel buttons that most of the snap-in's dialogs end with.
#pragma once

#include "ui/core/dialog.h"

namespace wickmere {

// Adds the OK and Cancel buttons to the dialog's controls, OK the default button, each closing
// the dialog as its button does.
void AddOkCancelButtons(tbxui::Dialog& dialog);

} // namespace wickmere
