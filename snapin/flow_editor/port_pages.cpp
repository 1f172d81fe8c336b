#include "flow_editor/port_pages.h"

#include "core/flow_types.h"
#include "core/setup.h"
#include "sheet/page_host.h"

#include "ui/core/data_exchange.h"
#include "ui/core/edit_filters.h"
#include "ui/core/prompt.h"

#include <algorithm>
#include <string>

namespace wickmere::flow_editor {

namespace {

using tbxui::ControlKind;

using tbxui::kWhite;
constexpr tbxui::Rgb kRed{255, 0, 0};
constexpr const char* kRtpText = "RTP";
constexpr uint32_t kRtpStep = 2;

constexpr std::array<int32_t, 4> kTcpTypes = {kFlowTcp, kFlowVlanTcp, kFlowPosTcp, kFlowAtmTcp};
constexpr std::array<int32_t, 9> kUdpTypes = {kFlowUdp,        kFlowVlanUdp, kFlowRtp,
                                              kFlowVlanRtp,    kFlowMplsUdp, kFlowPosUdp,
                                              kFlowPosMplsUdp, kFlowWanUdp,  kFlowAtmUdp};

size_t Index(const PortSide& side) { return side.source ? 0 : 1; }

constexpr uint8_t kFullAddress = 16;

// An IPv6 flow of a full source whose header chain reaches the protocol's node before its end
// (59, no next header).
bool ChainHolds(const CFlowData& flow, uint8_t code) {
    if (!flow.IsIPv6() || flow.IPv6SourceLength() != kFullAddress) {
        return false;
    }
    for (const uint8_t node : flow.ChainCodes()) {
        if (node == code) {
            return true;
        }
        if (node == kIPv6NoNextHeader) {
            return false;
        }
    }
    return false;
}

// The loading guard over one programmatic refresh.
class Guard {
public:
    explicit Guard(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~Guard() { flag_ = was_; }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

private:
    bool& flag_;
    bool was_;
};

} // namespace

PortPage::PortPage(const char* caption, PageContext context, std::span<const ServiceName> list,
                   std::span<const int32_t> types, const char* stepMessage, bool udp)
    : ProtocolPage(caption, context), list_(list), types_(types), stepMessage_(stepMessage),
      udp_(udp) {
    AddControls();
    Layout();
}

void PortPage::AddControls() {
    tbxui::ControlSet& c = controls();
    const auto digits =
        std::make_shared<tbxui::CharacterFilter>(tbxui::CharacterRule{tbxui::kDecimalDigits});
    for (const PortSide& side : kPortSides) {
        c.add(side.source ? IDC_PORT_SRC_START : IDC_PORT_DST_START, ControlKind::Static,
              "Start :");
        c.add(side.list, ControlKind::ComboList);
        c.add(side.rtp, ControlKind::Edit, kRtpText).visible = false;
        c.setReadOnly(side.rtp, true);
        c.add(side.source ? IDC_PORT_SRC_EQUALS : IDC_PORT_DST_EQUALS, ControlKind::Static, "=");
        c.add(side.port, ControlKind::Edit, "0");
        c.add(side.stepLabel, ControlKind::Static, "Variable step :");
        c.add(side.step, ControlKind::Edit, "1");
        c.setEditFilter(side.port, digits);
        c.setEditFilter(side.step, digits);
        c.on(side.port, tbxui::Notify::Change,
             [this, &side](const tbxui::ControlEvent&) { OnPortEdit(side); });
        c.on(side.list, tbxui::Notify::SelChange,
             [this, &side](const tbxui::ControlEvent&) { OnPick(side); });
        c.on(side.step, tbxui::Notify::Change,
             [this, &side](const tbxui::ControlEvent&) { OnStepEdit(side); });
    }
}

void PortPage::Layout() {
    using namespace tbxui;
    auto side = [](const char* title, const PortSide& s, ControlId start, ControlId equals) {
        return group(
            title, grid({control(start).at(0, 0), control(s.list).at(0, 1), control(s.rtp).at(0, 1),
                         control(equals).at(0, 2), control(s.port).at(0, 3),
                         control(s.stepLabel).at(1, 0), control(s.step).at(1, 1)}));
    };
    controls().setLayout(WindowLayout{
        column({side("Src port", kPortSides[0], IDC_PORT_SRC_START, IDC_PORT_SRC_EQUALS),
                side("Dst port", kPortSides[1], IDC_PORT_DST_START, IDC_PORT_DST_EQUALS),
                stretch()}),
        kPageSize});
}

void PortPage::FillLists() {
    tbxui::ControlSet& c = controls();
    for (const PortSide& side : kPortSides) {
        c.clearItems(side.list);
        for (const ServiceName& row : list_) {
            c.addItem(side.list, row.name, uint32_t(row.port));
        }
    }
}

void PortPage::onCreate() {
    if (!udp_ || !context_.host.VoiceEdition()) {
        FillLists();
    } else {
        const int32_t type = SelectedFlowType();
        rtpMode_ = type == kFlowRtp || type == kFlowVlanRtp;
        if (rtpMode_) {
            for (const PortSide& side : kPortSides) {
                uint32_t& port = m_ports.at(Index(side));
                if (port < CUdp::kMinRtpPort) {
                    port = kRtpPort;
                    const Guard guard(loading_);
                    controls().setText(side.port, std::to_string(kRtpPort));
                }
            }
        }
    }
    if (CFlowData* flow = GetEditedFlow()) {
        LoadFromFlow(*flow);
    }
}

bool PortPage::Usable(int32_t type) const {
    if (std::ranges::find(types_, type) != types_.end()) {
        return true;
    }
    const CFlowData* flow = GetEditedFlow();
    return flow != nullptr && ChainHolds(*flow, udp_ ? kIPv6Udp : kIPv6Tcp);
}

bool PortPage::EditsFlow(const CFlowData& flow) const {
    const bool own = std::ranges::find(types_, flow.GetFlowType()) != types_.end();
    return own || ChainHolds(flow, udp_ ? kIPv6Udp : kIPv6Tcp);
}

PortsView PortPage::PortsOf(const CFlowData& flow) const {
    return udp_ ? flow.GetUdpHeader() : flow.GetTcpHeader();
}

void PortPage::EnableControls() {
    const int32_t type = SelectedFlowType();
    tbxui::ControlSet& c = controls();
    if (udp_) {
        rtpMode_ = type == kFlowRtp || type == kFlowVlanRtp;
        for (const PortSide& side : kPortSides) {
            c.setVisible(side.rtp, false);
        }
    }
    const bool usable = Usable(type);
    EnablePageControls(*this, usable);
    if (!usable) {
        return;
    }
    for (const PortSide& side : kPortSides) {
        c.setEnabled(side.step, false);
        c.setEnabled(side.stepLabel, false);
    }
    if (MplsChecked()) {
        return;
    }
    EnableSteps(udp_ && rtpMode_);
    if (udp_ && rtpMode_) {
        ShowRtpSides();
    } else if (udp_ && context_.host.VoiceEdition()) {
        ShowServiceLists();
    }
    RunPortRules();
}

void PortPage::EnableSteps(bool rtp) {
    tbxui::ControlSet& c = controls();
    for (const PortSide& side : kPortSides) {
        if (!PortBoxChecked(side.source)) {
            continue;
        }
        c.setEnabled(side.step, true);
        c.setEnabled(side.stepLabel, true);
        const uint32_t step = ReadUnsigned(c.text(side.step));
        if (step == 0 || (rtp && step == 1)) {
            const uint32_t raised = rtp ? kRtpStep : 1;
            m_steps.at(Index(side)) = raised;
            const Guard guard(loading_);
            c.setText(side.step, std::to_string(raised));
        }
    }
}

void PortPage::ShowRtpSides() {
    tbxui::ControlSet& c = controls();
    for (const PortSide& side : kPortSides) {
        c.setVisible(side.list, false);
        c.setVisible(side.rtp, true);
        c.setText(side.rtp, kRtpText);
        if (ReadUnsigned(c.text(side.port)) < CUdp::kMinRtpPort) {
            m_ports.at(Index(side)) = kRtpPort;
            const Guard guard(loading_);
            c.setText(side.port, std::to_string(kRtpPort));
        }
    }
}

// The service lists in place of the RTP texts; the ports stay as the user or the flow has them
// (the rules run at every enable, and a reset there would lose them each time).
void PortPage::ShowServiceLists() {
    tbxui::ControlSet& c = controls();
    FillLists();
    for (const PortSide& side : kPortSides) {
        c.setVisible(side.rtp, false);
        c.setVisible(side.list, true);
        c.setEnabled(side.list, true);
    }
}

void PortPage::RunPortRules() {
    const Guard guard(loading_);
    for (const PortSide& side : kPortSides) {
        OnPortEdit(side);
    }
}

void PortPage::LoadFromFlow(CFlowData& flow) {
    if (!realised()) {
        return;
    }
    if (flow.IsCustomFrame()) {
        EnablePageControls(*this, false);
        return;
    }
    EnablePageControls(*this, true);
    EnableControls();
    const PortsView ports = PortsOf(flow);
    const FlowFlowRecord* record = flow.GetFlowRecord();
    if (record == nullptr) {
        return;
    }
    // A flow without this page's header shows the ports a change to a type with it gives the
    // flow (0 and 0), never those of the flow shown before: they would be stored into it once
    // it takes the header.
    const bool edits = EditsFlow(flow) && ports;
    m_ports = {edits ? *ports.source : 0u, edits ? *ports.destination : 0u};
    m_steps = {uint32_t(record->variableSteps[kSourceStepWord]),
               uint32_t(record->variableSteps[kDestinationStepWord])};
    const Guard guard(loading_);
    Exchange(false);
    RunPortRules();
}

int32_t PortPage::SaveToFlow(CFlowData& flow) {
    const PortsView ports = PortsOf(flow);
    FlowFlowRecord* record = flow.GetFlowRecord();
    if (!realised() || flow.IsCustomFrame() || !EditsFlow(flow) || !ports || record == nullptr) {
        return 1;
    }
    if (!Exchange(true)) {
        return 0;
    }
    record->variableSteps[kSourceStepWord] = int32_t(m_steps[0]);
    record->variableSteps[kDestinationStepWord] = int32_t(m_steps[1]);
    *ports.source = uint16_t(m_ports[0]);
    *ports.destination = uint16_t(m_ports[1]);
    return 1;
}

bool PortPage::Exchange(bool toData) {
    tbxui::ControlSet& c = controls();
    tbxui::DataExchange dx(c, tbxui::prompts(), toData);
    for (const PortSide& side : kPortSides) {
        uint32_t& port = m_ports.at(Index(side));
        if (toData) {
            port = std::min(ReadUnsigned(c.text(side.port)), kMaxPort);
        } else {
            c.setText(side.port, std::to_string(port));
        }
    }
    dx.uint32(IDC_PORT_SRC_STEP, m_steps[0], 0, kMaxStep);
    dx.uint32(IDC_PORT_DST_STEP, m_steps[1], 0, kMaxStep);
    return dx.ok();
}

void PortPage::OnPortEdit(const PortSide& side) {
    tbxui::ControlSet& c = controls();
    const bool rtp = udp_ && rtpMode_;
    const uint32_t max = rtp ? CUdp::kMaxRtpPort : kMaxPort;
    uint32_t port = ReadUnsigned(c.text(side.port));
    if (port > max) {
        port = max;
        const Guard guard(loading_);
        c.setText(side.port, std::to_string(max));
    }
    if (rtp) {
        c.setColours(side.port, std::nullopt, CUdp::IsRtpPort(port) ? kWhite : kRed);
    } else {
        c.setSelection(side.list, ServiceRowOf(list_, port));
    }
    MarkModified(loading_);
}

void PortPage::OnPick(const PortSide& side) {
    tbxui::ControlSet& c = controls();
    const int32_t row = std::clamp(c.selection(side.list), 0, int32_t(list_.size()) - 1);
    c.setText(side.port, std::to_string(list_[size_t(row)].port));
    MarkModified(!udp_ && loading_);
}

void PortPage::OnStepEdit(const PortSide& side) {
    // The steps a flow's load shows are no edit, on the UDP page as on the TCP page.
    MarkModified(loading_);
    tbxui::ControlSet& c = controls();
    const std::string read = c.text(side.step).substr(0, kStepDigitsRead);
    if (std::strtoull(read.c_str(), nullptr, 10) <= kMaxStep) {
        return;
    }
    ShowNotice(stepMessage_);
    c.setText(side.step, std::to_string(kMaxStep));
    c.setTextSelection(side.step, 0, -1);
    c.setFocus(side.step);
}

CTcp::CTcp(PageContext context)
    : PortPage(kCaption, context, ServiceNameTable, kTcpTypes, kStepMessage, false) {}

CUdp::CUdp(PageContext context)
    : PortPage(kCaption, context, UdpServiceNameTable, kUdpTypes, kStepMessage, true) {}

bool CUdp::IsRtpPort(uint32_t port) {
    return port >= kMinRtpPort && port <= kMaxRtpPort && port % 2 == 0;
}

bool CUdp::Exchange(bool toData) {
    if (!rtpMode_) {
        return PortPage::Exchange(toData);
    }
    tbxui::ControlSet& c = controls();
    if (!toData) {
        const bool ok = PortPage::Exchange(false);
        for (const PortSide& side : kPortSides) {
            c.setColours(side.port, std::nullopt,
                         IsRtpPort(m_ports.at(Index(side))) ? kWhite : kRed);
        }
        return ok;
    }
    if (!PortPage::Exchange(true)) {
        return false;
    }
    struct Check {
        bool failed;
        tbxui::ControlId id;
        const char* message;
    };
    const std::array<Check, 4> checks = {{
        {!IsRtpPort(m_ports[0]), IDC_PORT_SRC, kSourceRtp},
        {!IsRtpPort(m_ports[1]), IDC_PORT_DST, kDestinationRtp},
        {m_steps[0] % 2 != 0 && PortBoxChecked(true), IDC_PORT_SRC_STEP, kSourceStepRtp},
        {m_steps[1] % 2 != 0 && PortBoxChecked(false), IDC_PORT_DST_STEP, kDestinationStepRtp},
    }};
    for (const Check& check : checks) {
        if (check.failed) {
            c.setFocus(check.id);
            ShowNotice(check.message);
            return false;
        }
    }
    return true;
}

} // namespace wickmere::flow_editor
