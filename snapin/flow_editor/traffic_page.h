// CTraffic: the "Traffic" tab of the flow sheet. It chooses the flow's ports, channels and
// delivery, its next protocol, frame length or frame-size source, the header fields that vary
// and how, and the flow's properties; from these it derives the flow type every other page
// follows, and rebuilds the flow when that type changes.
#pragma once

#include "controls/edit_controls.h"
#include "flow_editor/flow_page.h"
#include "flow_editor/flow_rebuild.h"
#include "flow_editor/frame_size_area.h"
#include "flow_editor/traffic_protocols.h"
#include "flow_editor/traffic_rules.h"
#include "flow_editor/traffic_values.h"
#include "flow_editor/traffic_view.h"

#include "sheet/page_context.h"
#include "ui/core/data_exchange.h"
#include "ui/core/image_list.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tbxui {
class IDialogRunner;
}

namespace wickmere {
class Setup;
class CChannel;
class CPortData;
class ImixStep;
} // namespace wickmere

namespace wickmere {
class FlowEditHost;
}

namespace wickmere::flow_editor {

enum : tbxui::ControlId {
    IDC_TR_PORT_HEAD = 6401,
    IDC_TR_SRC_LABEL,
    IDC_TR_SRC_PORT,
    IDC_TR_SRC_CHANNEL_HEAD,
    IDC_TR_SRC_CHANNEL,
    IDC_TR_SRC_PVC_HEAD,
    IDC_TR_SRC_PVC,
    IDC_TR_DST_LABEL,
    IDC_TR_DST_PORT,
    IDC_TR_MC_HEAD,
    IDC_TR_MC_GROUP,
    IDC_TR_DST_CHANNEL_HEAD,
    IDC_TR_DST_CHANNEL,
    IDC_TR_DST_PVC_HEAD,
    IDC_TR_DST_PVC,
    IDC_TR_UNICAST,
    IDC_TR_MULTICAST,
    IDC_TR_IP_PROTOCOLS,
    IDC_TR_MPLS_PROTOCOLS,
    IDC_TR_EQUALS,
    IDC_TR_PROTOCOL,
    IDC_TR_WARNING,
    IDC_TR_RTP_VOICE,
    IDC_TR_FRAME_LENGTH,
    IDC_TR_AUTOMATION_LABEL,
    IDC_TR_AUTOMATION_NOTE,
    IDC_TR_SEQ_LABEL,
    IDC_TR_SEQUENCE,
    IDC_TR_EDIT_TABLE,
    IDC_TR_IMIX_LABEL,
    IDC_TR_IMIX,
    IDC_TR_FRAME_LABEL,
    IDC_TR_IMIX_FRAME,
    IDC_TR_VARIABLE_COUNT,
    IDC_TR_CYCLIC,
    IDC_TR_SKIP_SUBNET,
    IDC_TR_SRC_MAC,
    IDC_TR_DST_MAC,
    IDC_TR_SRC_IP,
    IDC_TR_DST_IP,
    IDC_TR_SRC_TCP_UDP,
    IDC_TR_DST_TCP_UDP,
    IDC_TR_INC_SRC,
    IDC_TR_INC_DST,
    IDC_TR_SRC_STUTTER,
    IDC_TR_DST_STUTTER,
    IDC_TR_SRC_VARIABLE,
    IDC_TR_DST_VARIABLE,
    IDC_TR_TAG1_LIST,
    IDC_TR_TAG1_ID,
    IDC_TR_TAG1_PRIORITY,
    IDC_TR_TAG2_LIST,
    IDC_TR_TAG2_ID,
    IDC_TR_TAG2_PRIORITY,
    IDC_TR_IPV6,
    IDC_TR_IMIX_FLOW,
    IDC_TR_MPLS,
    IDC_TR_CELL_LOSS,
    IDC_TR_SIGNATURE,
};

class CTraffic final : public TrafficFace, public ITrafficView {
public:
    static constexpr const char* kCaption = "Traffic";
    static constexpr int32_t kPortBitmap = 162;
    static constexpr int32_t kPortImageSize = 20;
    static constexpr tbxui::DialogUnits kPageSize{346, 342};
    static constexpr int32_t kNoticeBoxType = 48; // exclamation icon, OK
    static constexpr int32_t kEthernetCrcSize = 4;
    // The ten variable-field boxes, by VariableBox.
    static constexpr std::array<tbxui::ControlId, kVariableBoxes> kBoxIds = {
        IDC_TR_SRC_MAC,     IDC_TR_DST_MAC,      IDC_TR_SRC_IP,  IDC_TR_DST_IP,
        IDC_TR_SRC_TCP_UDP, IDC_TR_DST_TCP_UDP,  IDC_TR_TAG1_ID, IDC_TR_TAG1_PRIORITY,
        IDC_TR_TAG2_ID,     IDC_TR_TAG2_PRIORITY};

    static constexpr const char* kWarning = "WARNING: IP's Next Protocol\nset but not encoded";
    static constexpr const char* kNoIcmp = "SRC port doesn't support ICMP flow.";
    static constexpr const char* kNoVlanIcmp = "ICMP is not supported on VLAN flows";
    static constexpr const char* kIPv6Protocol =
        "IPv6/Multicast flows do not support the selected Next Protocol.\n Please refer to the "
        "online help for supported. ";
    static constexpr const char* kInvalidVariable = "Invalid variable for current stream type!";
    static constexpr const char* kDhcpCycled = "IP address can not be cycled for the DHCP flows. "
                                               "DHCP will be disabled for the IP address";
    static constexpr const char* kImixBelow =
        "Frame size value of %d bytes is less than the allowed minimum of %d bytes (with "
        "CRC).\nPlease change IMIX setting in IMIX editor.";
    static constexpr const char* kImixAbove =
        "Frame size value of %d bytes is greater than the allowed maximum of %d bytes (with "
        "CRC).\nPlease change IMIX setting in IMIX editor.";

    CTraffic(PageContext context, FlowEditHost& flowEdits);
    ~CTraffic() override;

    // The page contract.
    void LoadFromFlow(CFlowData& flow) override;
    int32_t SaveToFlow(CFlowData& flow) override { return SaveToFlow(flow, -1); }
    // -1 stores the type the controls select.
    int32_t SaveToFlow(CFlowData& flow, int32_t type);
    void EnableControls() override;
    VariableBoxes GetVariableBoxes() const override;

    void onCreate() override;
    bool onKillActive() override;
    void onSetActive() override;

    int32_t FlowTypeFromControls() override;
    void EnableSiblingPages();
    void UpdateControls() override;
    int32_t GetLineCrcSize();
    int32_t GetMinFrameLength();
    int32_t GetMaxFrameLength();
    // Rebuilds the flow for a new type keeping what both layouts share; false without a flow.
    bool ChangeFlowType(CFlowData* flow, int32_t newType) override;
    void SetFlowMpls(CFlowData& flow, bool on);
    void FillPortCombos();
    // Answers the previous delivery.
    int32_t SetDelivery(int32_t multicast) override;
    bool IsSourceIpVariable() const;
    bool IsDestinationIpVariable() const;
    void ClearSourceIpVariable();
    void ClearDestinationIpVariable();
    // Selects the protocol in the visible next-protocol list, then re-applies the enable rules.
    void SelectProtocolInList(int32_t protocol);
    // What the header pages read of the page and ask it (traffic_page_view.cpp).
    bool IsCyclicChecked() const override;
    bool IsSkipSubnetEnabled() const override;
    bool IsMplsChecked() const override;
    bool IsMulticastChosen() const override;
    std::string ChosenMulticastGroup() const override;
    bool HasSourcePort() const override;
    bool HasDestinationPort() const override;
    bool TxCircuitBridged(const CFlowData* flow) const override;
    bool IsVariableChecked(VariableBox box) const override;
    void ClearVariable(VariableBox box) override;
    void RefreshVlanTagLists() override;

    // Whether a flow may take the frame-size sequence at that position.
    int32_t CanUseSequence(int32_t position, const CFlowData& flow) const;
    // The frame-size area arranged again for the edited flow when the test set-up's frame-size
    // settings are no longer those it was arranged for: the Test Setup page changes them while
    // this page is out of sight, and the area follows as soon as the flows page shows again.
    void FollowFrameSizeSettings();
    // The dialogs "Edit &Table" opens; by default the set-up screen's.
    void SetDialogRunner(tbxui::IDialogRunner* runner) { dialogs_ = runner; }

    // Page values.
    int32_t m_txPort = 0;
    int32_t m_rxPort = 0;
    int32_t m_frameLength = kConstructionFrameLength;
    std::array<int32_t, kVariableBoxes> m_boxes{}; // by VariableBox
    uint32_t m_variableCount = 0;
    int32_t m_cyclic = 0;
    int32_t m_cyclicUnavailable = 0;
    int32_t m_skipSubnet = 0;
    int32_t m_mpls = 0;
    int32_t m_delivery = 0;
    int32_t m_ipv6 = 0;
    int32_t m_cellLoss = 0;
    uint32_t m_dstVariableCount = 0;
    uint32_t m_dstStutter = 1;
    uint32_t m_srcStutter = 1;
    uint32_t m_srcVariableCount = 0;
    int32_t m_signature = 1;
    bool m_loading = false;
    // Set while the exchange shows the values in the controls: the change notices the edits
    // send then are no edit of the user's.
    bool m_showing = false;
    bool m_initialised = false;
    const CChannel* m_txChannel = nullptr;
    const CChannel* m_rxChannel = nullptr;
    int32_t m_txPvc = -1;
    int32_t m_rxPvc = -1;

private:
    // Window and data exchange.
    void AddControls();
    void AddHandlers();
    void AddBoxHandlers();
    void AddListHandlers();
    void Layout();
    bool UpdateData(bool toData);
    void DoDataExchange(tbxui::DataExchange& dx);
    bool CheckLengthOnStore();
    void ColourFrameLength();
    // Marks the host's document modified for an edit of the user's (not while the page loads a
    // flow or shows its values).
    void MarkModified();
    int32_t ShowMessage(const std::string& text);
    int32_t PlatformBox(const std::string& text, uint32_t type);

    // The flow's ports and sides.
    CPortData* PortAt(int32_t index) const;
    int32_t ListedPortIndex(tbxui::ControlId combo) const;
    CPortData* TxPort() const;
    CPortData* RxPort() const;
    int32_t TxModel() const;
    int32_t TxClass() const;
    bool TxVoiceCapable() const;
    bool TxIPv6On() const;
    bool RxSupportsIPv6() const;
    bool CyclicStutter() const;
    bool BoxOn(VariableBox box) const { return m_boxes.at(size_t(box)) != 0; }
    void SetBox(VariableBox box, bool on) { m_boxes.at(size_t(box)) = on ? 1 : 0; }
    size_t BoxesOn() const;
    TypeChangeContext ContextFor(const CFlowData& flow);
    TrafficPageValues PageValues() const;
    void TakeValues(const TrafficPageValues& values);

    // Load, store and enable rules.
    void LoadEnableRules(CFlowData& flow, int32_t type);
    void LoadPropertyBoxes(CFlowData& flow);
    void EnableCountEdits(bool toData);
    void EnablePortBoxes(int32_t type);
    void EnableMacBoxes(const CFlowData* flow);
    void EnableSkipSubnet(const CFlowData* flow);
    void EnableFlowSwitches(CFlowData& flow);
    void StoreVoiceAndGroup(CFlowData& flow);
    void ApplyLengthTypingRule();
    void RefreshCyclicUnavailable(const CFlowData& flow);
    void RecountDhcpFlows();

    // Ports, channels and delivery.
    void SelectFlowPorts(CFlowData& flow);
    void FillChannelCombos(CFlowData& flow, Side side);
    void FillWanLists(CFlowData& flow, Side side, const CPortData& port);
    void FillAtmLists(CFlowData& flow, Side side, const CPortData& port);
    void ShowMulticastControls(bool multicast);
    void FollowPortAddress(CFlowData& flow, Side side);
    void FollowPortMac(CFlowData& flow, Side side, int32_t oldPort, int32_t newPort);
    void ReloadIpPage(CFlowData& flow);
    void ReloadMplsPage(CFlowData& flow);
    void ClearIpPageDhcp(VariableBox box);
    void TakeOutOfIPv6(CFlowData& flow);
    // A port the user chose tells the flows page that the flow's ports changed.
    void TellPortChanged(int32_t oldPort, int32_t newPort);
    void OnTxPort();
    void OnRxPort();
    void OnChannel(Side side);
    void OnPvc(Side side);
    void OnAtmVpi(Side side);
    void OnDelivery(bool multicast);
    void FillMulticastGroups();

    // Protocols, RTP, frame sizes and tags.
    void FillProtocolLists();
    int32_t GetFlowIpProtocol(const CFlowData& flow) const;
    void ShowProtocol(CFlowData& flow);
    void SelectNextProtocol(CFlowData& flow, bool mplsList);
    bool MplsListShown() const;
    void ShowMplsList(bool mpls);
    int32_t CheckIcmpSupport();
    int32_t SyncNextProtocol(bool message);
    void OnIpProtocolList();
    void OnMplsProtocolList();
    void OnProtocolTyped();
    void OnProtocolLeft();
    void OnRtpVoice();
    void ArrangeFrameSizeArea(CFlowData& flow);
    FrameSizeSettings CurrentFrameSizeSettings() const;
    void LoadImixList(CFlowData& flow);
    void FillImixFrameList(CFlowData& flow);
    void OnImixFlow();
    void OnImixList();
    void OnImixFrame();
    void EndImixUse(CFlowData& flow);
    void UseImixFrame(CFlowData& flow, ImixStep* step);
    void OnEditTable();
    void FillSequenceList(const CFlowData& flow);
    void LoadVlanTagFields(CFlowData& flow);
    void StoreVlanTagFields(CFlowData& flow);
    void OnTagList(int32_t group);
    int32_t CheckImixFrameSizes(int32_t smallest, int32_t largest);

    // Checks and variable fields.
    void OnFrameLengthTyped();
    void OnFrameLengthLeft();
    void OnCountTyped(tbxui::ControlId id, CountEdit edit);
    void OnCountLeft(tbxui::ControlId id, CountEdit edit);
    // A variable-field box was clicked (none: "RTP voice flow").
    void OnVariableFieldBox(std::optional<VariableBox> clicked);
    void CheckCyclicSelection(VariableBox box, bool turnedOn);
    void CheckCyclicOnEnable();
    void OnCyclic();
    void OnMplsBox();
    void OnIPv6Box();

    PageContext context_;
    Setup& setup_;
    FlowEditHost& flowEdits_;
    CHexEdit lengthEdit_;
    std::unique_ptr<tbxui::ImageList> portImages_;
    tbxui::IDialogRunner* dialogs_ = nullptr;
    bool lengthMarked_ = false;
    // The set-up's frame-size settings the frame-size area was last arranged for.
    FrameSizeSettings arrangedSizes_{};
};

} // namespace wickmere::flow_editor
