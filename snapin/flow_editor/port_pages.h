// CTcp and CUdp: the "TCP" and "UDP" tabs of the flow sheet. Each edits the source and
// destination port of a flow and the steps the engine uses when the Traffic page makes a port a
// variable field; a port is typed or picked by service name. The UDP page of the voice edition
// follows the RTP rules for voice flows: even ports from 1024 to 65534 and even steps.
#pragma once

#include "core/flow_data.h"
#include "flow_editor/port_tables.h"
#include "flow_editor/protocol_page.h"
#include "sheet/page_context.h"

#include <array>
#include <cstdint>
#include <span>

namespace wickmere::flow_editor {

enum : tbxui::ControlId {
    IDC_PORT_SRC_LIST = 6601,
    IDC_PORT_SRC_RTP,
    IDC_PORT_SRC_EQUALS,
    IDC_PORT_SRC,
    IDC_PORT_SRC_STEP_LABEL,
    IDC_PORT_SRC_STEP,
    IDC_PORT_DST_LIST,
    IDC_PORT_DST_RTP,
    IDC_PORT_DST_EQUALS,
    IDC_PORT_DST,
    IDC_PORT_DST_STEP_LABEL,
    IDC_PORT_DST_STEP,
    IDC_PORT_SRC_START,
    IDC_PORT_DST_START,
};

// The controls of one side.
struct PortSide {
    tbxui::ControlId list;
    tbxui::ControlId rtp;
    tbxui::ControlId port;
    tbxui::ControlId stepLabel;
    tbxui::ControlId step;
    bool source;
};
inline constexpr std::array<PortSide, 2> kPortSides = {{
    {IDC_PORT_SRC_LIST, IDC_PORT_SRC_RTP, IDC_PORT_SRC, IDC_PORT_SRC_STEP_LABEL, IDC_PORT_SRC_STEP,
     true},
    {IDC_PORT_DST_LIST, IDC_PORT_DST_RTP, IDC_PORT_DST, IDC_PORT_DST_STEP_LABEL, IDC_PORT_DST_STEP,
     false},
}};

class PortPage : public ProtocolPage {
public:
    static constexpr uint32_t kMaxPort = 65535;
    static constexpr uint32_t kMaxStep = 65535;
    static constexpr size_t kStepDigitsRead = 19;
    static constexpr int32_t kSourceStepWord = 3;
    static constexpr int32_t kDestinationStepWord = 2;

    void LoadFromFlow(CFlowData& flow) override;
    int32_t SaveToFlow(CFlowData& flow) override;
    void EnableControls() override;
    void onCreate() override;

    std::array<uint32_t, 2> m_ports{};       // source, destination
    std::array<uint32_t, 2> m_steps{{1, 1}}; // source, destination

protected:
    PortPage(const char* caption, PageContext context, std::span<const ServiceName> list,
             std::span<const int32_t> types, const char* stepMessage, bool udp);

    // The flow's ports for this page's protocol: its own types, or an IPv6 chain node.
    PortsView PortsOf(const CFlowData& flow) const;
    bool EditsFlow(const CFlowData& flow) const;
    void FillLists();
    virtual bool Exchange(bool toData);
    void OnPortEdit(const PortSide& side);
    void RunPortRules();

    std::span<const ServiceName> list_;
    std::span<const int32_t> types_;
    const char* stepMessage_;
    bool udp_;
    bool rtpMode_ = false;
    bool loading_ = false;

private:
    void AddControls();
    void Layout();
    void OnPick(const PortSide& side);
    void OnStepEdit(const PortSide& side);
    bool Usable(int32_t type) const;
    void EnableSteps(bool rtp);
    void ShowRtpSides();
    void ShowServiceLists();
};

class CTcp final : public PortPage {
public:
    static constexpr const char* kCaption = "TCP";
    static constexpr const char* kStepMessage = "TCP port number cannot be greater than 65535";
    explicit CTcp(PageContext context);
};

class CUdp final : public PortPage {
public:
    static constexpr const char* kCaption = "UDP";
    static constexpr const char* kStepMessage = "UDP port number cannot be greater than 65,535!";
    static constexpr uint32_t kMaxRtpPort = 65534;
    static constexpr uint32_t kMinRtpPort = 1024;
    static constexpr const char* kSourceRtp =
        "Please enter an even source port number between 1024 and 65534 for RTP";
    static constexpr const char* kDestinationRtp =
        "Please enter an even destination port number between 1024 and 65534 for RTP";
    static constexpr const char* kSourceStepRtp =
        "Please enter an even number for the source\nport step interval.";
    static constexpr const char* kDestinationStepRtp =
        "Please enter an even number for the destination\nport step interval.";
    explicit CUdp(PageContext context);
    bool RtpMode() const { return rtpMode_; }

    static bool IsRtpPort(uint32_t port);

private:
    bool Exchange(bool toData) override;
};

} // namespace wickmere::flow_editor
