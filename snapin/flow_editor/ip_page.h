// CIp: the "IP" tab: a flow's source and destination addresses (IPv4, or IPv6 per side) with
// their steps, cyclic bitmask sizes and bit offsets, the IPv4 type of service (as ToS fields or
// DiffServ halves) and TTL, the IPv6 traffic class, flow label and hop limit, and DHCP.
#pragma once

#include "flow_editor/header_page.h"
#include "flow_editor/subnet_check.h"
#include "sheet/page_context.h"

#include <cstdint>
#include <string>

namespace wickmere {
class CPortData;
class FlowEditHost;
} // namespace wickmere

namespace wickmere::flow_editor {

enum : tbxui::ControlId {
    IDC_IP_SRC_ADDR = 6701,
    IDC_IP_SRC_V6,
    IDC_IP_SRC_STEP_LABEL,
    IDC_IP_SRC_STEP,
    IDC_IP_SRC_MASK_LABEL,
    IDC_IP_SRC_MASK,
    IDC_IP_SRC_MASK_NOTE,
    IDC_IP_SRC_OFFSET_LABEL,
    IDC_IP_SRC_OFFSET,
    IDC_IP_SRC_OFFSET_NOTE,
    IDC_IP_SRC_DHCP,
    IDC_IP_DST_ADDR,
    IDC_IP_DST_V6,
    IDC_IP_DST_STEP_LABEL,
    IDC_IP_DST_STEP,
    IDC_IP_DST_MASK_LABEL,
    IDC_IP_DST_MASK,
    IDC_IP_DST_MASK_NOTE,
    IDC_IP_DST_OFFSET_LABEL,
    IDC_IP_DST_OFFSET,
    IDC_IP_DST_OFFSET_NOTE,
    IDC_IP_DST_DHCP,
    IDC_IP_TOS,
    IDC_IP_DIFFSERV,
    IDC_IP_PREC_LABEL,
    IDC_IP_PREC,
    IDC_IP_DELAY_LABEL,
    IDC_IP_DELAY,
    IDC_IP_THRU_LABEL,
    IDC_IP_THRU,
    IDC_IP_REL_LABEL,
    IDC_IP_REL,
    IDC_IP_DSCP_HI_LABEL,
    IDC_IP_DSCP_HI,
    IDC_IP_DSCP_LO_LABEL,
    IDC_IP_DSCP_LO,
    IDC_IP_BIN,
    IDC_IP_BIN_NOTE,
    IDC_IP_HEX,
    IDC_IP_HEX_NOTE,
    IDC_IP_TTL,
    IDC_IP_VERSION,
    IDC_IP_CLASS,
    IDC_IP_FLOW_LABEL,
    IDC_IP_NEXT,
    IDC_IP_HOP,
};

class CIp final : public HeaderPage {
public:
    static constexpr const char* kCaption = "IP";
    static constexpr uint32_t kCyclicStepLimit = 255;
    static constexpr uint32_t kStepLimit = 2147483647;
    static constexpr uint32_t kMinBitmask = 2;
    static constexpr uint32_t kMaxBitmask = 30;
    static constexpr uint32_t kMaxOffset = 127;
    static constexpr uint32_t kMaxFlowLabel = 0xFFFFF;
    static constexpr uint32_t kMaxByte = 255;
    static constexpr size_t kIPv6TextLimit = 50;
    static constexpr const char* kStepTooLarge = "\"Variable step\" cannot be greater than %lu.";
    static constexpr const char* kStepTooSmall = "\"Variable step\" must be at least %d.";
    static constexpr const char* kBitmaskRange = "Bitmask size should be between 2 and 30.";
    static constexpr const char* kSourceSpecial =
        "Error: Flow source IP address is a broadcast or network address.";
    static constexpr const char* kDestinationSpecial =
        "Warning: Flow destination IP address is a broadcast or network address.";
    static constexpr const char* kDhcpCycled = "IP address can not be cycled for the DHCP flows. "
                                               "IP address will be unchecked as a variable field";

    CIp(PageContext context, FlowEditHost& flowEdits);

    void LoadFromFlow(CFlowData& flow) override;
    int32_t SaveToFlow(CFlowData& flow) override;
    void EnableControls() override;
    void onCreate() override;
    void onSetActive() override;
    bool onKillActive() override;

    static constexpr int32_t kSourceSide = 1;
    static constexpr int32_t kDestinationSide = 0;
    void SetDhcpCheck(int32_t side, int32_t state);
    void ShowDhcpSourceAddress(const Ipv4Address& address);
    void ShowDhcpDestinationAddress(const Ipv4Address& address);
    // True accepts; a refusal has told the user, or moved the address through "Subnet Error".
    bool CheckSubnet(const Ipv4Address& address, const CPortData& port, int32_t side);

    // The ToS byte in its two views.
    void SplitTos(uint8_t tos);
    uint8_t ComposeTos() const;

    // Page values.
    uint32_t m_srcStep = 1;
    uint32_t m_dstStep = 1;
    uint32_t m_srcBitmask = kMinBitmask;
    uint32_t m_dstBitmask = kMinBitmask;
    uint32_t m_srcOffset = 0;
    uint32_t m_dstOffset = 0;
    std::string m_srcIPv6;
    std::string m_dstIPv6;
    Ipv4Address m_srcAddress{};
    Ipv4Address m_dstAddress{};
    int32_t m_tosMode = 0;
    int32_t m_precedence = 0;
    int32_t m_delay = 0;
    int32_t m_throughput = 0;
    int32_t m_reliability = 0;
    int32_t m_dscpHigh = 0;
    int32_t m_dscpLow = 0;
    std::string m_binary;
    std::string m_hex;
    uint32_t m_ttl = 0;
    uint32_t m_trafficClass = 0;
    uint32_t m_flowLabel = 0;
    uint32_t m_hopLimit = 0;
    uint32_t m_nextHeader = 59;
    uint32_t m_version = 6;
    int32_t m_srcDhcp = 0;
    int32_t m_dstDhcp = 0;

protected:
    void DoDataExchange(tbxui::DataExchange& dx) override;

private:
    void AddControls();
    void AddSide(bool source);
    void AddHandlers();
    void Layout();
    bool IsIPv4Flow(const CFlowData& flow) const;
    static bool SourceIsIPv6(const CFlowData& flow);
    static bool DestinationIsIPv6(const CFlowData& flow);
    void LoadRecord(const CFlowData& flow);
    void LoadTos(uint8_t tos);
    void StoreIPv4(CFlowData& flow);
    void StoreIPv6(CFlowData& flow);
    void StoreIPv6Side(CFlowData& flow, int32_t side, bool ipv6);
    void FollowSubnetIndex(CFlowData& flow, int32_t side);
    void ShowTosTexts(uint8_t tos);
    void OnTosCombo();
    void OnBinary();
    void OnHex();
    void OnTosMode();
    void OnStep(tbxui::ControlId id);
    void OnBitmaskTyped(tbxui::ControlId id);
    void OnBitmaskLeft(tbxui::ControlId id);
    void OnOffsetTyped(tbxui::ControlId id);
    void OnTtl();
    void OnHeaderField(tbxui::ControlId id, uint32_t limit);
    void OnHeaderFieldLeft(tbxui::ControlId id);
    void OnIPv6Typed(tbxui::ControlId id);
    void OnIPv6Left(tbxui::ControlId id);
    void OnDhcp(int32_t side);
    void UpdateDhcpCaption(int32_t side);
    void UpdateVariableSteps();
    void UpdateBitmaskControls();
    void ShowAddressControls();
    void ShowHeaderFields();
    void EnableTosMode();
    void EnableDestination();
    void SetMulticastDestination(const CFlowData& flow);
    bool CheckSide(int32_t side);
    bool CheckAddresses();
    bool IsMulticastDelivery() const;

    FlowEditHost& flowEdits_;
    bool firstActivation_ = true;
};

// "10111000" for 0xB8: the eight bits, most significant first.
std::string ByteToBinaryText(uint8_t value);
// Digit i of n weighs 2 to the n-1-i; only "1" counts.
uint8_t BinaryTextToByte(const std::string& text);

} // namespace wickmere::flow_editor
