// CIPv6ExtHeaderPage: the "IPv6 Ext Headers" tab of the flow sheet. For an IPv6 flow it builds
// the list of extension headers between the fixed header and the upper-layer header, edits each
// header's fields straight in the flow's records, and refuses to be left while the headers no
// longer fit the frame.
#pragma once

#include "flow_editor/flow_page.h"
#include "flow_editor/ipv6_ext_records.h"
#include "sheet/page_context.h"

#include <cstdint>
#include <string>

namespace tbxui {
class IDialogRunner;
}

namespace wickmere {
class Setup;
}

namespace wickmere::flow_editor {

enum : tbxui::ControlId {
    IDC_X6_SELECT_NOTE = 7401,
    IDC_X6_OPTIONS_LABEL,
    IDC_X6_OPTIONS,
    IDC_X6_ADD,
    IDC_X6_REMOVE,
    IDC_X6_UP,
    IDC_X6_DOWN,
    IDC_X6_LIST_LABEL,
    IDC_X6_LIST,
    IDC_X6_NEXT_LABEL,
    IDC_X6_NEXT,
    IDC_X6_NUM1_LABEL,
    IDC_X6_NUM1,
    IDC_X6_NUM2_LABEL,
    IDC_X6_NUM2,
    IDC_X6_NUM3_LABEL,
    IDC_X6_NUM3,
    IDC_X6_DATA1_LABEL,
    IDC_X6_DATA1_PREFIX,
    IDC_X6_DATA1,
    IDC_X6_DATA2_LABEL,
    IDC_X6_DATA2_PREFIX,
    IDC_X6_DATA2,
    IDC_X6_DATA3_LABEL,
    IDC_X6_DATA3_PREFIX,
    IDC_X6_DATA3,
    IDC_X6_ADDR_LABEL,
    IDC_X6_ADDRESSES,
    IDC_X6_EDIT,
    IDC_X6_ORDER_NOTE,
    IDC_X6_WARNING,
};

class CIPv6ExtHeaderPage : public FlowPage {
public:
    static constexpr const char* kCaption = "IPv6 Ext Headers";
    static constexpr int32_t kDialogId = 1409;
    static constexpr tbxui::DialogUnits kPageSize{346, 342};
    static constexpr uint32_t kMaxDataBytes = 128;
    static constexpr const char* kOrderNote = "The Hop by Hop extension header should precede all "
                                              "other headers as the IPv6 standard "
                                              "RFC-2460 requires.";
    static constexpr const char* kExceedsFrame = "Extension header length exceeded the frame size";
    static constexpr const char* kExceedsMaximum =
        "Extension header length exceeded the maximum allowed in frame";
    static constexpr const char* kRefused = "IPV6 Header list exceeds frame/max header length.";

    // The route editor runs through the runner (the platform's own by default).
    explicit CIPv6ExtHeaderPage(PageContext context, tbxui::IDialogRunner* runner = nullptr);

    void LoadFromFlow(CFlowData& flow) override;
    int32_t SaveToFlow(CFlowData& flow) override;
    void EnableControls() override;

    void onCreate() override;
    void onSetActive() override;
    bool onKillActive() override;

    // Commands, as the controls raise them.
    void OnAdd();
    void OnRemove();
    void OnUp();
    void OnDown();
    void OnEditAddresses();
    void OnListSelChange();
    void OnHexFieldChange(tbxui::ControlId id);
    void OnNumberFieldChange(tbxui::ControlId id);

    // Whether the headers fit the frame; shows or hides the warning.
    bool CheckHeaderLength();
    int32_t SelectedPosition() const { return selected_; }

private:
    void AddControls();
    void AddHandlers();
    void Layout();
    void FillOptionsList();
    void EnableHeaderControls(bool enabled);
    void HideAllFields();
    void ShowHeaderFields(uint8_t code);
    void ShowHeader(int32_t position);
    void StoreHeader(int32_t position);
    bool StoreAndCheck();
    void ShowNextHeader();
    void ShowRoutingAddresses(const ExtHeaderFields& fields);
    void UpdateButtons();
    void UpdateOrderWarning();
    void SelectItem(int32_t position);
    void SwapListItems(int32_t a, int32_t b);
    uint8_t ListCode(int32_t position);
    bool Usable(const CFlowData& flow) const;
    void MarkModified();
    void ShowMessage(const std::string& text);
    ExtHeaderChain Chain() const { return ExtHeaderChain(flow_); }

    PageContext context_;

    Setup& setup_;
    tbxui::IDialogRunner* runner_;
    CFlowData* flow_ = nullptr;
    bool loading_ = true;
    bool created_ = false;
    int32_t selected_ = 0;
};

} // namespace wickmere::flow_editor
