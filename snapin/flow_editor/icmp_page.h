// CICMP: the "ICMP" tab of the flow sheet. It edits an ICMP flow's message type and code, as
// numbers or by name from the built-in lists; the code list follows the type.
#pragma once

#include "flow_editor/protocol_page.h"
#include "sheet/page_context.h"

#include <cstdint>

namespace wickmere::flow_editor {

enum : tbxui::ControlId {
    IDC_ICMP_TYPE_LIST = 6661,
    IDC_ICMP_TYPE_EQUALS,
    IDC_ICMP_TYPE,
    IDC_ICMP_CODE_LIST,
    IDC_ICMP_CODE_EQUALS,
    IDC_ICMP_CODE,
};

class CICMP final : public ProtocolPage {
public:
    static constexpr const char* kCaption = "ICMP";
    static constexpr uint32_t kMaxValue = 255;

    explicit CICMP(PageContext context);

    void LoadFromFlow(CFlowData& flow) override;
    int32_t SaveToFlow(CFlowData& flow) override;
    void EnableControls() override;
    void onCreate() override;

    // Fills the code list of a type and selects the current code's row (at most the last).
    void FillCodeList(uint32_t type);

    uint32_t m_type = 0;
    uint32_t m_code = 0;

private:
    static bool EditsType(int32_t type);
    void Layout();
    bool UpdateData(bool toData);
    uint32_t ClampedEdit(tbxui::ControlId id);
    void OnTypeEdit();
    void OnCodeEdit();
    void OnTypePick();
    void OnCodePick();

    bool loading_ = true;
};

} // namespace wickmere::flow_editor
