// CVlan: the "VLAN" tab: the flow's transmit and receive VLAN ids from its networks' lists
// (4096 untagged), the transmit tag's priority, and the stack of further tags edited in the
// VLAN stack editor. Choosing a transmit id moves an IPv4 flow between its tagged and untagged
// type.
#pragma once

#include "flow_editor/header_page.h"
#include "sheet/page_context.h"

#include <cstdint>
#include <string>

namespace wickmere::flow_editor {

enum : tbxui::ControlId {
    IDC_VLAN_TX_LABEL = 6801,
    IDC_VLAN_TX,
    IDC_VLAN_RX_LABEL,
    IDC_VLAN_RX,
    IDC_VLAN_PRIORITY,
    IDC_VLAN_CFI,
    IDC_VLAN_STACKED,
    IDC_VLAN_STACKING,
    IDC_VLAN_EDITOR,
    IDC_VLAN_NOTE,
};

class CVlan final : public HeaderPage {
public:
    static constexpr const char* kCaption = "VLAN";
    static constexpr int32_t kUntaggedId = 4096;
    static constexpr size_t kStackedTextLimit = 100;
    static constexpr int32_t kPriorities = 8;
    static constexpr const char* kNoIcmpVlan = "VLan is not supported on ICMP flows";
    static constexpr int32_t kOkBox = 0;

    explicit CVlan(PageContext context);

    void LoadFromFlow(CFlowData& flow) override;
    int32_t SaveToFlow(CFlowData& flow) override;
    void EnableControls() override;
    void onCreate() override;
    void onSetActive() override;

    void FillVlanLists(CFlowData& flow);
    void UpdateStacking(CFlowData& flow);
    // "100; 200; 10(Base)": the stacked ids in stored order, then the transmit id.
    static std::string StackedIdsText(const CFlowData& flow);

    // Page values.
    int32_t m_priority = 0;
    int32_t m_cfi = 0;
    std::string m_stackedIds;
    int32_t m_stacking = 0;

protected:
    void DoDataExchange(tbxui::DataExchange& dx) override;

private:
    void FillSide(CFlowData& flow, bool transmit);
    void SelectIds(const CFlowData& flow);
    bool UntaggableIcmp(const CFlowData& flow) const;
    void ApplyUntaggableIcmp(CFlowData& flow);
    void OnTxId();
    void OnRxId();
    void OnStacking();
    void OnEditor();
    void RefreshTrafficTags();
};

} // namespace wickmere::flow_editor
