// CFlowCheckListBox: the groups page's list of all flows, a check box per flow; the checked
// flows are the members of the page's selected group. Every click on a check box reaches the
// page at once, and the host document is marked modified.
#pragma once

#include "controls/check_list_box.h"

#include <functional>

namespace wickmere {

class CFlowCheckListBox : public IconCheckListBox {
public:
    // The page's membership update (flow index, check state) and the host's modified mark.
    struct Targets {
        std::function<void(int32_t index, int32_t check)> flowChecked;
        std::function<void()> documentModified;
    };

    CFlowCheckListBox(tbxui::ControlSet& controls, tbxui::ControlId id, Selection selection,
                      int32_t iconBase);
    void SetTargets(Targets targets) { targets_ = std::move(targets); }
    bool Changed() const { return changed_ != 0; }

    void OnLButtonDown(int32_t index, bool onCheck, bool shift = false, bool ctrl = false) override;
    void OnLButtonDblClk(int32_t index, bool onCheck) override;

private:
    // After a click on a check box: the selection (in a multiple-selection list) or the item.
    void ReportChecks(int32_t index);
    void Report(int32_t index);

    Targets targets_;
    int32_t changed_ = 0;
};

} // namespace wickmere
