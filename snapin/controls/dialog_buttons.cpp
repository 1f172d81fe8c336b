#include "controls/dialog_buttons.h"

namespace wickmere {

void AddOkCancelButtons(tbxui::Dialog& dialog) {
    tbxui::ControlSet& c = dialog.controls();
    c.add(tbxui::IDOK, tbxui::ControlKind::Button, "OK");
    c.add(tbxui::IDCANCEL, tbxui::ControlKind::Button, "Cancel");
    c.setDefaultButton(tbxui::IDOK);
    c.on(tbxui::IDOK, tbxui::Notify::Click,
         [&dialog](const tbxui::ControlEvent&) { dialog.pressOk(); });
    c.on(tbxui::IDCANCEL, tbxui::Notify::Click,
         [&dialog](const tbxui::ControlEvent&) { dialog.pressCancel(); });
}

} // namespace wickmere
