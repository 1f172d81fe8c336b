// What the header pages of the flow sheet share: the page context (the set-up, the pages' marks
// they raise, the host), the loading guard, the notices and the data exchange of their controls.
#pragma once

#include "flow_editor/flow_page.h"
#include "flow_editor/traffic_view.h"

#include "sheet/page_context.h"
#include "ui/core/data_exchange.h"
#include "ui/core/dialog.h"

#include <array>
#include <cstdint>
#include <string>

namespace wickmere {
class Setup;
}

namespace wickmere::flow_editor {

// The card kinds that stack VLAN tags (and that keep MAC steps with MPLS on).
bool IsStackingCardKind(int32_t cardKind);

class HeaderPage : public FlowPage {
public:
    static constexpr int32_t kNoticeType = 48; // exclamation icon, OK
    static constexpr tbxui::DialogUnits kPageSize{346, 342};

    HeaderPage(std::string caption, PageContext context);

    // The modal dialogs the page opens; by default the set-up screen's.
    void SetDialogRunner(tbxui::IDialogRunner* runner) { runner_ = runner; }

protected:
    tbxui::IDialogRunner* Runner() const;
    ITrafficView* Traffic() const { return TrafficOf(*this); }
    // The type the Traffic page's controls select, or the flow's own without one.
    int32_t SelectedType(const CFlowData& flow) const;
    bool TrafficBox(VariableBox box) const;
    bool CyclicChecked() const;
    void Notice(const std::string& text) const;
    // The host's modified flag, not while the page fills its controls.
    void MarkModified() const;
    bool UpdateData(bool toData);
    virtual void DoDataExchange(tbxui::DataExchange& dx) = 0;
    // Writes a number into an edit, selects it and gives it the focus.
    void PutBack(tbxui::ControlId id, const std::string& text);

    bool loading_ = false;

    PageContext context_;
    Setup& setup_;

private:
    tbxui::IDialogRunner* runner_ = nullptr;
};

// printf of one value into a string.
std::string FormatText(const char* format, int64_t value);

} // namespace wickmere::flow_editor
