#include "host/views/bps_adjust_dialog.h"

#include "host/views/detail_view.h"
#include "host/views/results_view.h"
#include "host/views/results_view_document.h"

namespace host {

CBpsAdjustDlg::CBpsAdjustDlg() {
    setTitle("Adjustment for bps calculation");
    tbxui::ControlSet& c = controls();
    using tbxui::ControlKind;
    c.add(IDC_BPS_NOTE, ControlKind::Static,
          "Enter the number of bytes to allocate for the Preamble, L2 Header, CRC and IFG in the "
          "calculation, when applicable.");
    tbxui::ControlState& old = c.add(IDC_BPS_OLD, ControlKind::Edit);
    old.readOnly = true;
    old.align = tbxui::TextAlign::Right;
    c.add(IDC_BPS_NEW, ControlKind::Edit).align = tbxui::TextAlign::Right;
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
    dx.int32(IDC_BPS_OLD, m_nOldValue, 0, kBpsAdjustMax);
    dx.int32(IDC_BPS_NEW, m_nNewValue, 0, kBpsAdjustMax);
}

void AdjustBitRate(CResultsView& view, IResultsViewDocument& document, int32_t testType,
                   CVerbatimView& detail, int32_t r, int32_t c) {
    constexpr int32_t kBitsPerByte = 8;
    tbxui::IDialogRunner* dialogs = view.Services().dialogs;
    if (r != 0 || !detail.Table().value(0, c).empty() || dialogs == nullptr) {
        return;
    }
    CBpsAdjustDlg dialog;
    dialog.m_nOldValue = document.BpsAdjustOf(testType) / kBitsPerByte;
    if (dialogs->runModal(dialog) != tbxui::IDOK) {
        return;
    }
    document.SetBpsAdjust(dialog.m_nNewValue * kBitsPerByte, testType);
    detail.LoadPage(true);
    if (IResultTab* bandwidth = view.Pane(ResultTabKind::BandwidthChart)) {
        bandwidth->Reload();
    }
}

} // namespace host
