#include "groups/flow_check_list.h"

namespace wickmere {

CFlowCheckListBox::CFlowCheckListBox(tbxui::ControlSet& controls, tbxui::ControlId id,
                                     Selection selection, int32_t iconBase)
    : IconCheckListBox(controls, id, selection, iconBase) {}

void CFlowCheckListBox::OnLButtonDown(int32_t index, bool onCheck, bool shift, bool ctrl) {
    IconCheckListBox::OnLButtonDown(index, onCheck, shift, ctrl);
    if (onCheck) {
        ReportChecks(index);
    }
}

void CFlowCheckListBox::OnLButtonDblClk(int32_t index, bool onCheck) {
    IconCheckListBox::OnLButtonDblClk(index, onCheck);
    if (onCheck) {
        ReportChecks(index);
    }
}

void CFlowCheckListBox::ReportChecks(int32_t index) {
    changed_ = 1;
    if (!IsMultiSelect()) {
        Report(index);
        return;
    }
    for (int32_t item : SelectedItems()) {
        Report(item);
    }
}

void CFlowCheckListBox::Report(int32_t index) {
    if (index < 0 || index >= GetCount()) {
        return;
    }
    if (targets_.flowChecked) {
        targets_.flowChecked(index, GetCheck(index));
    }
    if (targets_.documentModified) {
        targets_.documentModified();
    }
}

} // namespace wickmere
