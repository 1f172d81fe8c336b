#include "controls/dialog_buttons.h"

namespace wickmere {

void AddOkCancelButtons(tbxui::Dialog& dialog, const char* ok, const char* cancel) {
    tbxui::ControlSet& c = dialog.controls();
    c.add(tbxui::IDOK, tbxui::ControlKind::Button, ok);
    c.add(tbxui::IDCANCEL, tbxui::ControlKind::Button, cancel);
    c.setDefaultButton(tbxui::IDOK);
}

} // namespace wickmere
