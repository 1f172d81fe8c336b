#include "script_writers/ksc_config_param_dlg.h"

#include "controls/dialog_buttons.h"
#include "script_writers/ksc_messages.h"

namespace wickmere::ksc {

namespace {

using tbxui::ControlKind;

struct TestBox {
    const char* label;
    const char* word;
};

constexpr TestBox kTestBoxes[CKSCConfigParamDlg::kTestCount] = {
    {"Throughput", "THRUPUT"},
    {"Jumbo", "JUMBO"},
    {"Frame Loss", "FRAME_LOSS"},
    {"Latency Snap Shot", "SNAP"},
    {"Latency", "LATENCY"},
    {"Latency Distribution", "JITTER"},
    {"Latency Over Time", "LATENCY_OVER_TIME"},
    {"Pathfinch", "PATHFINCH"},
};
constexpr tbxui::DialogUnits kDialogSize{210, 130};

tbxui::ControlId BoxId(int slot) {
    return static_cast<tbxui::ControlId>(CKSCConfigParamDlg::IDC_THROUGHPUT + slot);
}

} // namespace

CKSCConfigParamDlg::CKSCConfigParamDlg(CKSCExport::ExportTestSlots& slots, ShowError showError)
    : m_slots(slots), m_showError(std::move(showError)) {
    setTitle("KSC Configuration Parameters");
    tbxui::ControlSet& c = controls();
    for (int slot = 0; slot < kTestCount; ++slot) {
        c.add(BoxId(slot), ControlKind::Check, kTestBoxes[slot].label);
        c.on(BoxId(slot), tbxui::Notify::Click,
             [this, slot](const tbxui::ControlEvent&) { OnTestClicked(BoxId(slot)); });
    }
    c.add(IDC_SELECT_ALL, ControlKind::Check, "Select All");
    c.on(IDC_SELECT_ALL, tbxui::Notify::Click,
         [this](const tbxui::ControlEvent&) { OnSelectAll(); });
    AddOkCancelButtons(*this);
    using namespace tbxui;
    c.setLayout(WindowLayout{
        column({group(" Test Type ", row({column({control(BoxId(0)), control(BoxId(1)),
                                                  control(BoxId(2)), control(BoxId(3))}),
                                          column({control(BoxId(4)), control(BoxId(5)),
                                                  control(BoxId(6)), control(BoxId(7))})})),
                row({control(IDC_SELECT_ALL), stretch(), buttonRow({IDOK, IDCANCEL})})}),
        kDialogSize});
}

void CKSCConfigParamDlg::onInit() {
    for (int slot = 0; slot < kTestCount; ++slot)
        controls().setCheck(BoxId(slot), 0);
    controls().setCheck(IDC_SELECT_ALL, 0);
}

void CKSCConfigParamDlg::OnTestClicked(tbxui::ControlId id) {
    m_flags[static_cast<std::size_t>(id - IDC_THROUGHPUT)] = controls().check(id) != 0;
}

void CKSCConfigParamDlg::OnSelectAll() {
    const int32_t check = controls().check(IDC_SELECT_ALL);
    for (int slot = 0; slot < kTestCount; ++slot) {
        controls().setCheck(BoxId(slot), check);
        m_flags[static_cast<std::size_t>(slot)] = check != 0;
    }
}

bool CKSCConfigParamDlg::onOK() {
    for (auto& slot : m_slots)
        slot.clear();
    bool any = false;
    for (int slot = 0; slot < kTestCount; ++slot) {
        if (!m_flags[static_cast<std::size_t>(slot)])
            continue;
        m_slots[static_cast<std::size_t>(slot)] = kTestBoxes[slot].word;
        any = true;
    }
    if (!any && m_showError)
        m_showError(kNoTestChosen);
    return any;
}

} // namespace wickmere::ksc
