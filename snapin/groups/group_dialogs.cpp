#include "groups/group_dialogs.h"

#include "controls/dialog_buttons.h"
#include "core/setup.h"

namespace wickmere {
namespace {

using tbxui::ControlKind;

} // namespace

std::array<bool, 4> CSelectedListCtrl::MenuState(size_t selectedCount, std::string& statusHint) {
    const bool one = selectedCount == 1;
    statusHint = one ? std::string() : GroupOptionsMenu::kGrayedHint;
    return {one, one, one, one};
}

CDelGroup::CDelGroup() {
    setTitle("Delete Group(s)");
    tbxui::ControlSet& c = controls();
    c.add(IDC_DELGROUP_ICON, ControlKind::Static);
    c.add(IDC_DELGROUP_TEXT, ControlKind::Static, "Delete Selected Groups?");
    c.add(IDC_DELGROUP_FLOWS, ControlKind::Check, "Delete flows in groups?");
    AddOkCancelButtons(*this, "Yes", "No");
    using namespace tbxui;
    c.setLayout(WindowLayout{column({row({control(IDC_DELGROUP_ICON), control(IDC_DELGROUP_TEXT)}),
                                     control(IDC_DELGROUP_FLOWS), buttonRow({IDOK, IDCANCEL})}),
                             DialogUnits{147, 76}});
}

void CDelGroup::onInit() {
    controls().setPicture(IDC_DELGROUP_ICON, kQuestionIcon);
    exchange(false);
}

void CDelGroup::doExchange(tbxui::DataExchange& dx) { dx.check(IDC_DELGROUP_FLOWS, deleteFlows); }

CListGroupNamesDlg::CListGroupNamesDlg(Setup& setup) : setup_(setup) {
    tbxui::ControlSet& c = controls();
    c.add(IDC_INCLUDE_TEXT, ControlKind::Static,
          "Select group names from the list below,\n  for flows to be included into the target "
          "group.");
    c.add(IDC_INCLUDE_GROUPS, ControlKind::List).checkList = true;
    c.add(IDC_INCLUDE_TARGET, ControlKind::Edit).readOnly = true;
    AddOkCancelButtons(*this);
    using namespace tbxui;
    c.setLayout(WindowLayout{
        column({control(IDC_INCLUDE_TEXT).wrapped(), control(IDC_INCLUDE_GROUPS).stretched(1),
                field("Target group", IDC_INCLUDE_TARGET), buttonRow({IDOK, IDCANCEL})}),
        DialogUnits{220, 186}});
}

void CListGroupNamesDlg::onInit() {
    if (target_ != nullptr) {
        targetName = target_->name;
    }
    tbxui::ControlSet& c = controls();
    c.clearItems(IDC_INCLUDE_GROUPS);
    for (size_t g = 0; g < setup_.Groups().size(); ++g) {
        const CGroupData& group = *setup_.Groups()[g];
        if (target_ == nullptr || group.name != target_->name) {
            c.addItem(IDC_INCLUDE_GROUPS, group.name, uint32_t(g));
        }
    }
    exchange(false);
}

void CListGroupNamesDlg::doExchange(tbxui::DataExchange& dx) {
    dx.text(IDC_INCLUDE_TARGET, targetName);
}

bool CListGroupNamesDlg::onOK() {
    if (target_ == nullptr) {
        return true;
    }
    const tbxui::ControlSet& c = controls();
    for (int32_t i = 0; i < c.itemCount(IDC_INCLUDE_GROUPS); ++i) {
        if (c.state(IDC_INCLUDE_GROUPS).items[size_t(i)].check == 0) {
            continue;
        }
        const uint32_t g = c.itemData(IDC_INCLUDE_GROUPS, i);
        if (g >= setup_.Groups().size()) {
            continue;
        }
        const std::vector<uint32_t> flows = setup_.Groups()[g]->flowIndexes;
        for (uint32_t flow : flows) {
            if (target_->ContainsFlow(flow)) {
                continue;
            }
            target_->AddFlow(flow, true);
            if (flow < setup_.Flows().size() && !setup_.Flows().at(flow)->IsRtpFlow()) {
                ++target_->dataFlowCount;
            }
        }
    }
    target_->storedDataFlowCount = target_->dataFlowCount;
    return true;
}

} // namespace wickmere
