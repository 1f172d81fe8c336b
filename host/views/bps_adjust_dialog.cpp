/*
 * Builds a small dialog that shows the old byte count beside an edit for the new one. The
 * constructor creates the controls, their filters and the layout; doExchange links the two edits
 * to the members, which a caller sets beforehand and reads afterwards.
 */
#include "host/views/bps_adjust_dialog.h"

#include "ui/core/edit_filters.h"

#include <memory>

namespace host {

CBpsAdjustDlg::CBpsAdjustDlg() {
    setTitle("Adjustment for bps calculation");
    tbxui::ControlSet& c = controls();
    using tbxui::ControlKind;
    c.add(IDC_BPS_NOTE, ControlKind::Static,
          "Enter the number of bytes to allocate for the Preamble, L2 Header, CRC and IFG in the "
          "calculation, when applicable.");
    tbxui::ControlState& old = c.add(IDC_BPS_OLD, ControlKind::Edit);
    // The old value is there for comparison, so the user cannot type in it.
    old.readOnly = true;
    old.align = tbxui::TextAlign::Right;
    c.add(IDC_BPS_NEW, ControlKind::Edit).align = tbxui::TextAlign::Right;
    // Both edits take digits only.
    constexpr tbxui::CharacterRule kDigits{tbxui::kDecimalDigits};
    for (const tbxui::ControlId edit : {IDC_BPS_OLD, IDC_BPS_NEW}) {
        // With digits only, a minus sign cannot be typed, which suits the lower bound of 0.
        c.setEditFilter(edit, std::make_shared<tbxui::CharacterFilter>(kDigits));
    }
    c.add(tbxui::IDOK, ControlKind::Button, "OK");
    c.add(tbxui::IDCANCEL, ControlKind::Button, "Cancel");
    using namespace tbxui;
    c.setLayout(
        WindowLayout{column({control(IDC_BPS_NOTE).wrapped(),
                             grid({field("Old :", IDC_BPS_OLD), field("New :", IDC_BPS_NEW)}),
                             buttonRow({IDOK, IDCANCEL})}),
                     std::nullopt});
}

void CBpsAdjustDlg::doExchange(tbxui::DataExchange& dx) {
    // Both fields share the range 0 to 8192, so an old value outside it does not fit the dialog
    // either.
    dx.int32(IDC_BPS_OLD, m_nOldValue, 0, kBpsAdjustMax);
    dx.int32(IDC_BPS_NEW, m_nNewValue, 0, kBpsAdjustMax);
}

} // namespace host
