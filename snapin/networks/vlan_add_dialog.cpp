#include "networks/vlan_add_dialog.h"

#include "ui/core/data_exchange.h"

#include <cstdlib>
#include <string>

namespace wickmere {

namespace {

using tbxui::ControlKind;
constexpr tbxui::DialogUnits kWizardSize{170, 120};
// The count has no range of its own; the editor's cap keeps the list within the ID space.
constexpr int32_t kMaxIdCount = kMaxVlanId;

} // namespace

VlanAddDlg::VlanAddDlg() {
    setTitle("Multiple VLAN ID Wizard");
    tbxui::ControlSet& c = controls();
    c.add(IDC_BASE_ID, ControlKind::Edit);
    c.add(IDC_ID_COUNT, ControlKind::Edit);
    c.add(IDC_STEP, ControlKind::Edit);
    c.add(IDC_INCREMENT, ControlKind::Radio, "Increment");
    c.add(IDC_DECREMENT, ControlKind::Radio, "Decrement");
    c.addRadioGroup({IDC_INCREMENT, IDC_DECREMENT});
    c.add(tbxui::IDOK, ControlKind::Button, "OK");
    c.add(tbxui::IDCANCEL, ControlKind::Button, "Cancel");
    c.setDefaultButton(tbxui::IDOK);
    using namespace tbxui;
    c.setLayout(WindowLayout{
        column({field("Base ID :", IDC_BASE_ID), field("Number of IDs :", IDC_ID_COUNT),
                field("Step :", IDC_STEP), row({control(IDC_INCREMENT), control(IDC_DECREMENT)}),
                stretch(), buttonRow({IDOK, IDCANCEL})}),
        kWizardSize});
    for (tbxui::ControlId id : {IDC_BASE_ID, IDC_ID_COUNT, IDC_STEP}) {
        c.on(id, Notify::Change, [this, id](const ControlEvent&) { CapAtMaxId(id); });
    }
}

void VlanAddDlg::doExchange(tbxui::DataExchange& dx) {
    dx.int32(IDC_BASE_ID, baseId, 1, kMaxVlanId);
    dx.int32(IDC_ID_COUNT, idCount, 0, kMaxIdCount);
    dx.int32(IDC_STEP, step, 1, kMaxVlanId);
    dx.radio(IDC_INCREMENT, direction);
}

void VlanAddDlg::CapAtMaxId(tbxui::ControlId id) {
    tbxui::ControlSet& c = controls();
    if (std::atol(c.text(id).c_str()) > kMaxVlanId) {
        const std::string capped = std::to_string(kMaxVlanId);
        c.setText(id, capped);
        c.setTextSelection(id, int32_t(capped.size()), 0);
    }
}

std::vector<int32_t> VlanAddDlg::Values(int32_t base, int32_t count, int32_t step,
                                        int32_t direction) {
    std::vector<int32_t> values;
    for (int64_t i = 0; i < count; ++i) {
        int64_t value = 0;
        if (direction == kIncrement) {
            value = (base + i * step) % kVlanIdSpace;
        } else {
            value = base - i * step;
            if (value < 0) {
                value += kVlanIdSpace;
            }
        }
        values.push_back(int32_t(value));
    }
    return values;
}

} // namespace wickmere
