// The Traffic page's port, channel and delivery controls and their handlers.
#include "flow_editor/atm_circuit_lists.h"
#include "flow_editor/ethernet_page.h"
#include "flow_editor/flow_sheet.h"
#include "flow_editor/mpls_page.h"
#include "flow_editor/traffic_page.h"
#include "flow_editor/traffic_ports.h"
#include "flow_editor/wan_channel_lists.h"

#include "core/atm_port.h"
#include "core/card_models.h"
#include "core/flow_data.h"
#include "core/multicast_group.h"
#include "core/port_data.h"
#include "core/setup.h"
#include "core/wan_port.h"
#include "sheet/page_host.h"

#include <cstring>

namespace wickmere::flow_editor {

namespace {

using tbxui::ControlId;

constexpr const char* kVpiHeading = "VPI";
constexpr const char* kVciHeading = "VCI";
constexpr size_t kIPv4Bytes = 4;

struct SideIds {
    ControlId port, channelHead, channel, pvcHead, pvc;
};
constexpr SideIds kTxIds{IDC_TR_SRC_PORT, IDC_TR_SRC_CHANNEL_HEAD, IDC_TR_SRC_CHANNEL,
                         IDC_TR_SRC_PVC_HEAD, IDC_TR_SRC_PVC};
constexpr SideIds kRxIds{IDC_TR_DST_PORT, IDC_TR_DST_CHANNEL_HEAD, IDC_TR_DST_CHANNEL,
                         IDC_TR_DST_PVC_HEAD, IDC_TR_DST_PVC};

const SideIds& IdsOf(Side side) { return side == Side::Transmit ? kTxIds : kRxIds; }
int32_t SideFlag(Side side) { return side == Side::Transmit ? 1 : 0; }

} // namespace

void CTraffic::AddHandlers() {
    using tbxui::ControlEvent;
    using tbxui::Notify;
    tbxui::ControlSet& c = controls();
    c.on(IDC_TR_SRC_PORT, Notify::SelEndOk, [this](const ControlEvent&) { OnTxPort(); });
    c.on(IDC_TR_DST_PORT, Notify::SelEndOk, [this](const ControlEvent&) { OnRxPort(); });
    for (const Side side : {Side::Transmit, Side::Receive}) {
        c.on(IdsOf(side).channel, Notify::SelChange,
             [this, side](const ControlEvent&) { OnChannel(side); });
        c.on(IdsOf(side).pvc, Notify::SelChange,
             [this, side](const ControlEvent&) { OnPvc(side); });
    }
    c.on(IDC_TR_UNICAST, Notify::Click, [this](const ControlEvent&) { OnDelivery(false); });
    c.on(IDC_TR_MULTICAST, Notify::Click, [this](const ControlEvent&) { OnDelivery(true); });
    c.on(IDC_TR_FRAME_LENGTH, Notify::Change,
         [this](const ControlEvent&) { OnFrameLengthTyped(); });
    c.on(IDC_TR_FRAME_LENGTH, Notify::KillFocus,
         [this](const ControlEvent&) { OnFrameLengthLeft(); });
    struct Count {
        ControlId id;
        CountEdit edit;
    };
    for (const Count& n : {Count{IDC_TR_VARIABLE_COUNT, CountEdit::Variable},
                           Count{IDC_TR_SRC_VARIABLE, CountEdit::SourceVariable},
                           Count{IDC_TR_DST_VARIABLE, CountEdit::DestinationVariable},
                           Count{IDC_TR_SRC_STUTTER, CountEdit::SourceStutter},
                           Count{IDC_TR_DST_STUTTER, CountEdit::DestinationStutter}}) {
        c.on(n.id, Notify::Change, [this, n](const ControlEvent&) { OnCountTyped(n.id, n.edit); });
        c.on(n.id, Notify::KillFocus,
             [this, n](const ControlEvent&) { OnCountLeft(n.id, n.edit); });
    }
    AddBoxHandlers();
    AddListHandlers();
}

// Port lists.

void CTraffic::FillPortCombos() {
    if (!realised()) {
        return;
    }
    tbxui::ControlSet& c = controls();
    c.clearItems(IDC_TR_SRC_PORT);
    c.clearItems(IDC_TR_DST_PORT);
    for (const int32_t index : ListedPorts(setup_)) {
        std::string name = setup_.GetPortDisplayName(size_t(index));
        setup_.ApplyPortAlias(name);
        for (const ControlId id : {IDC_TR_SRC_PORT, IDC_TR_DST_PORT}) {
            const int32_t item = c.addItem(id, name, uint32_t(index));
            c.setItemImage(id, item, 0);
        }
    }
    const int32_t listed = c.itemCount(IDC_TR_SRC_PORT);
    m_txPort = m_txPort >= listed ? 0 : m_txPort;
    m_rxPort = m_rxPort >= listed ? 0 : m_rxPort;
    if (CFlowData* flow = GetEditedFlow()) {
        SelectFlowPorts(*flow);
        if (c.isEnabled(IDC_TR_IPV6) && !(TxIPv6On() && RxSupportsIPv6())) {
            c.setCheck(IDC_TR_IPV6, 0);
            c.setEnabled(IDC_TR_IPV6, false);
            m_ipv6 = 0;
            TakeOutOfIPv6(*flow);
        }
    }
    if (listed > 0) {
        UpdateData(false);
        UpdateControls();
    }
    context_.changes.portListChanged = 0;
}

void CTraffic::SelectFlowPorts(CFlowData& flow) {
    tbxui::ControlSet& c = controls();
    const int32_t listed = c.itemCount(IDC_TR_SRC_PORT);
    const auto snapInPorts = int32_t(setup_.Ports().entries.size());
    const auto find = [&](ControlId id, int32_t port) {
        if (port < 0 || port >= snapInPorts) {
            return -1;
        }
        std::string name = setup_.GetPortDisplayName(size_t(port));
        setup_.ApplyPortAlias(name);
        return c.findExact(id, name);
    };
    m_txPort =
        SelectedPortIndex(find(IDC_TR_SRC_PORT, flow.txPort), snapInPorts, listed, Side::Transmit);
    m_rxPort =
        SelectedPortIndex(find(IDC_TR_DST_PORT, flow.rxPort), snapInPorts, listed, Side::Receive);
    c.setSelection(IDC_TR_SRC_PORT, m_txPort);
    c.setSelection(IDC_TR_DST_PORT, m_rxPort);
    RefreshCyclicUnavailable(flow);
}

// Channel lists.

void CTraffic::FillChannelCombos(CFlowData& flow, Side side) {
    tbxui::ControlSet& c = controls();
    const SideIds& ids = IdsOf(side);
    const CPortData* port = side == Side::Transmit ? TxPort() : RxPort();
    c.clearItems(ids.channel);
    c.clearItems(ids.pvc);
    const int32_t portClass = port != nullptr ? port->GetPortClass() : kNoTxClass;
    const bool lines = portClass == kFlowPortWan || portClass == kFlowPortAtm;
    for (const ControlId id : {ids.channelHead, ids.channel, ids.pvcHead, ids.pvc}) {
        c.setEnabled(id, lines);
    }
    c.setVisible(ids.pvc, true);
    (side == Side::Transmit ? m_txChannel : m_rxChannel) = nullptr;
    (side == Side::Transmit ? m_txPvc : m_rxPvc) = kNoPvc;
    if (portClass == kFlowPortWan) {
        FillWanLists(flow, side, *port);
    } else if (portClass == kFlowPortAtm) {
        FillAtmLists(flow, side, *port);
    }
}

void CTraffic::FillWanLists(CFlowData& flow, Side side, const CPortData& port) {
    tbxui::ControlSet& c = controls();
    const SideIds& ids = IdsOf(side);
    c.setText(ids.channelHead, kChannelHeading);
    c.setText(ids.pvcHead, kPvcHeading);
    const CWANPort* wan = FindWanPort(&port);
    if (wan == nullptr) {
        return;
    }
    const WanChannelLists lists =
        ChooseWanChannel(*wan, flow.GetWanHeader(), side == Side::Transmit);
    for (const std::string& name : lists.channels) {
        c.addItem(ids.channel, name);
    }
    c.setSelection(ids.channel, lists.channelIndex);
    c.setEnabled(ids.pvc, lists.channel != nullptr);
    for (const std::string& name : lists.pvcs) {
        c.addItem(ids.pvc, name);
    }
    c.setSelection(ids.pvc, lists.pvcIndex);
    c.setVisible(ids.pvc, lists.channel == nullptr || lists.pvcVisible);
    (side == Side::Transmit ? m_txChannel : m_rxChannel) = lists.channel;
    (side == Side::Transmit ? m_txPvc : m_rxPvc) = lists.dlci;
}

void CTraffic::FillAtmLists(CFlowData& flow, Side side, const CPortData& port) {
    tbxui::ControlSet& c = controls();
    const SideIds& ids = IdsOf(side);
    c.setText(ids.channelHead, kVpiHeading);
    c.setText(ids.pvcHead, kVciHeading);
    const CATMPort* atm = FindAtmPort(port);
    if (atm == nullptr) {
        return;
    }
    int32_t vpi = kNoCircuitValue;
    int32_t vci = kNoCircuitValue;
    flow.GetAtmVc(&vpi, &vci, SideFlag(side));
    const AtmCircuitLists lists = ChooseAtmCircuit(*atm, vpi, vci);
    if (lists.Empty()) {
        return;
    }
    for (const int32_t value : lists.vpis) {
        c.addItem(ids.channel, std::to_string(value), uint32_t(value));
    }
    for (const int32_t value : lists.vcis) {
        c.addItem(ids.pvc, std::to_string(value), uint32_t(value));
    }
    c.setSelection(ids.channel, c.findExact(ids.channel, std::to_string(lists.vpi)));
    c.setSelection(ids.pvc, c.findExact(ids.pvc, std::to_string(lists.vci)));
    if (!(flow.IsAtmFlow() && vpi == lists.vpi && vci == lists.vci)) {
        atm->ApplyVcToFlow(&flow, lists.vpi, lists.vci, SideFlag(side));
        ReloadIpPage(flow);
    }
}

void CTraffic::OnChannel(Side side) {
    CFlowData* flow = GetEditedFlow();
    const CPortData* port = side == Side::Transmit ? TxPort() : RxPort();
    if (flow == nullptr || port == nullptr) {
        return;
    }
    const SideIds& ids = IdsOf(side);
    const int32_t selection = controls().selection(ids.channel);
    if (port->GetPortClass() == kFlowPortAtm) {
        OnAtmVpi(side);
        return;
    }
    const CWANPort* wan = FindWanPort(port);
    const CChannel* channel = wan != nullptr ? wan->GetChannel(selection) : nullptr;
    if (channel == nullptr) {
        return;
    }
    FlowWanCircuit* header = flow->GetWanHeader();
    channel->FillFlowWanHeader(header, SideFlag(side), channel->GetPvcDlci(0));
    uint8_t address[kIPv4Bytes] = {};
    const Ipv4View ip = flow->GetIPv4Header();
    if (ip && channel->GetPvcIpAddress(0, address) != nullptr) {
        std::memcpy(side == Side::Transmit ? ip.source : ip.destination, address, kIPv4Bytes);
    }
    MarkModified();
    LoadFromFlow(*flow);
}

void CTraffic::OnPvc(Side side) {
    CFlowData* flow = GetEditedFlow();
    const CPortData* port = side == Side::Transmit ? TxPort() : RxPort();
    if (flow == nullptr || port == nullptr) {
        return;
    }
    const SideIds& ids = IdsOf(side);
    const int32_t selection = controls().selection(ids.pvc);
    if (port->GetPortClass() == kFlowPortAtm) {
        OnAtmVpi(side);
        return;
    }
    const CChannel* channel = side == Side::Transmit ? m_txChannel : m_rxChannel;
    if (channel == nullptr || selection < 0) {
        return;
    }
    channel->FillFlowWanHeader(flow->GetWanHeader(), SideFlag(side),
                               channel->GetPvcDlci(selection));
    uint8_t address[kIPv4Bytes] = {};
    const Ipv4View ip = flow->GetIPv4Header();
    if (ip && channel->GetPvcIpAddress(selection, address) != nullptr) {
        std::memcpy(side == Side::Transmit ? ip.source : ip.destination, address, kIPv4Bytes);
    }
    MarkModified();
    LoadFromFlow(*flow);
}

// A VPI or VCI chosen: the circuit of that pair (the VPI's first VCI when the pair is missing).
void CTraffic::OnAtmVpi(Side side) {
    CFlowData* flow = GetEditedFlow();
    const CPortData* port = side == Side::Transmit ? TxPort() : RxPort();
    const CATMPort* atm = port != nullptr ? FindAtmPort(*port) : nullptr;
    if (flow == nullptr || atm == nullptr) {
        return;
    }
    tbxui::ControlSet& c = controls();
    const SideIds& ids = IdsOf(side);
    const int32_t vpiItem = c.selection(ids.channel);
    const int32_t vciItem = c.selection(ids.pvc);
    if (vpiItem < 0) {
        return;
    }
    const auto vpi = int32_t(c.itemData(ids.channel, vpiItem));
    const int32_t vci = vciItem >= 0 ? int32_t(c.itemData(ids.pvc, vciItem)) : kNoCircuitValue;
    const AtmCircuitLists lists = ChooseAtmCircuit(*atm, vpi, vci);
    if (lists.Empty()) {
        return;
    }
    atm->ApplyVcToFlow(flow, lists.vpi, lists.vci, SideFlag(side));
    MarkModified();
    LoadFromFlow(*flow);
}

// Delivery.

void CTraffic::FillMulticastGroups() {
    tbxui::ControlSet& c = controls();
    c.clearItems(IDC_TR_MC_GROUP);
    for (const auto& group : setup_.MulticastGroups()) {
        c.addItem(IDC_TR_MC_GROUP, group->GetAddress());
    }
    context_.changes.multicastGroupsChanged = 0;
}

void CTraffic::ShowMulticastControls(bool multicast) {
    tbxui::ControlSet& c = controls();
    c.setVisible(IDC_TR_MC_HEAD, multicast);
    c.setVisible(IDC_TR_MC_GROUP, multicast);
    c.setEnabled(IDC_TR_MC_GROUP, multicast);
    c.setVisible(IDC_TR_DST_PORT, !multicast);
    c.setEnabled(IDC_TR_IP_PROTOCOLS, !multicast);
    c.setEnabled(IDC_TR_PROTOCOL, !multicast);
    if (!multicast) {
        return;
    }
    if (BoxOn(VariableBox::DestinationMac) != BoxOn(VariableBox::DestinationIp)) {
        ClearDestinationIpVariable();
        SetBox(VariableBox::DestinationMac, false);
        c.setCheck(IDC_TR_DST_MAC, 0);
    }
    if (const auto udp = FindProtocol(ProtocolNameTable, kProtocolUdp)) {
        c.setSelection(IDC_TR_IP_PROTOCOLS, int32_t(*udp));
        OnIpProtocolList();
    }
    c.setSelection(IDC_TR_MC_GROUP, 0);
}

void CTraffic::OnDelivery(bool multicast) {
    UpdateData(true);
    CFlowData* flow = GetEditedFlow();
    if ((m_delivery == 1) != multicast || flow == nullptr) {
        return;
    }
    tbxui::ControlSet& c = controls();
    ShowMulticastControls(multicast);
    if (multicast) {
        if (c.isEnabled(IDC_TR_IPV6)) {
            c.setEnabled(IDC_TR_IPV6, false);
            c.setCheck(IDC_TR_IPV6, 0);
            m_ipv6 = 0;
        }
        const int32_t group = c.selection(IDC_TR_MC_GROUP);
        flow->SetMulticastGroup(group >= 0 ? c.itemText(IDC_TR_MC_GROUP, group) : std::string());
    } else {
        const CPortData* rx = RxPort();
        if (!c.isEnabled(IDC_TR_IPV6) && TxIPv6On() && rx != nullptr &&
            rx->engine.ipv6Enable != 0) {
            c.setEnabled(IDC_TR_IPV6, true);
        }
        flow->SetMulticastGroup({});
    }
    OnRxPort();
    if (CFlowSheet* sheet = GetSheet()) {
        sheet->Host().SetVlanRefreshPending();
    }
    UpdateControls();
    MarkModified();
}

// Port changes.

void CTraffic::FollowPortAddress(CFlowData& flow, Side side) {
    const CPortData* port = side == Side::Transmit ? TxPort() : RxPort();
    if (port == nullptr) {
        return;
    }
    const bool transmit = side == Side::Transmit;
    const Ipv4View ip = flow.GetIPv4Header();
    if (port->GetPortClass() == kFlowPortAtm) {
        const CATMPort* atm = FindAtmPort(*port);
        int32_t vpi = kNoCircuitValue;
        int32_t vci = kNoCircuitValue;
        flow.GetAtmVc(&vpi, &vci, SideFlag(side));
        const AtmVcRecord* vc = atm != nullptr ? atm->FindVc(vpi, vci) : nullptr;
        if (vc != nullptr && ip && !flow.IsIPv6()) {
            std::memcpy(transmit ? ip.source : ip.destination, vc->entry.address, kIPv4Bytes);
        }
    } else if (!port->ipv4Networks.empty()) {
        const uint8_t* address = port->ipv4Networks[0].address;
        if (flow.IsIPv6()) {
            const uint8_t length =
                transmit ? flow.IPv6SourceLength() : flow.IPv6DestinationLength();
            if (length == kIPv4Bytes) {
                flow.SetIPv6Address(SideFlag(side), address, uint8_t(kIPv4Bytes));
            } else {
                flow.LoadIPv6AddressFromPort(SideFlag(side));
            }
        } else if (ip) {
            std::memcpy(transmit ? ip.source : ip.destination, address, kIPv4Bytes);
        }
    }
    int32_t& vlan = transmit ? flow.txVlanId : flow.rxVlanId;
    if (vlan != kUntagged) {
        vlan = kUntagged;
        if (CFlowSheet* sheet = GetSheet()) {
            sheet->Host().SetVlanRefreshPending();
        }
    }
    (transmit ? flow.txAddressIndex : flow.rxAddressIndex) = 0;
    (transmit ? flow.offsetSource : flow.offsetDestination) = 0;
    flow.addressOffset = 0;
    ReloadIpPage(flow);
}

// The Ethernet II page follows the port while it has a window (its store writes the MAC); else the
// flow's MAC follows here.
void CTraffic::FollowPortMac(CFlowData& flow, Side side, int32_t oldPort, int32_t newPort) {
    CFlowSheet* sheet = GetSheet();
    const int32_t index = sheet != nullptr ? sheet->PageIndex(PageKind::Ethernet) : -1;
    auto* ethernet = index >= 0 && sheet->pageRealised(index)
                         ? dynamic_cast<CEthernet*>(sheet->GetPage(PageKind::Ethernet))
                         : nullptr;
    if (ethernet == nullptr) {
        flow_editor::FollowPortMac(flow, side, oldPort, newPort, setup_, context_.host);
        return;
    }
    ethernet->FollowPortMac(side == Side::Transmit ? CEthernet::kSourceSide
                                                   : CEthernet::kDestinationSide,
                            PortAt(oldPort), oldPort, PortAt(newPort), newPort);
}

void CTraffic::ReloadMplsPage(CFlowData& flow) {
    CFlowSheet* sheet = GetSheet();
    if (sheet == nullptr) {
        return;
    }
    if (auto* mpls = dynamic_cast<CMPLS*>(sheet->GetPage(PageKind::Mpls))) {
        mpls->ReloadFromFlow(&flow);
    }
}

void CTraffic::TellPortChanged(int32_t oldPort, int32_t newPort) {
    if (CFlowSheet* sheet = GetSheet(); sheet != nullptr && newPort != oldPort) {
        sheet->Host().SetFlowsChangedPending();
    }
}

void CTraffic::OnTxPort() {
    tbxui::ControlSet& c = controls();
    CFlowData* flow = GetEditedFlow();
    if (c.selection(IDC_TR_SRC_PORT) < 0 || c.selection(IDC_TR_DST_PORT) < 0 || flow == nullptr) {
        return;
    }
    const int32_t oldPort = flow->txPort;
    UpdateData(true);
    const int32_t newPort = ListedPortIndex(IDC_TR_SRC_PORT);
    flow->txPort = newPort;
    FillChannelCombos(*flow, Side::Transmit);
    SaveToFlow(*flow, -1);
    TellPortChanged(oldPort, newPort);
    const bool mplsAllowed =
        cards::IsMplsFlowCardModel(TxModel()) && (flow->IsIPv6() || flow->txVlanId == kUntagged);
    c.setEnabled(IDC_TR_MPLS, mplsAllowed);
    if (!mplsAllowed && m_mpls != 0) {
        m_mpls = 0;
        c.setCheck(IDC_TR_MPLS, 0);
        SetFlowMpls(*flow, false);
        ShowMplsList(false);
        SelectNextProtocol(*flow, false);
    }
    ReloadMplsPage(*flow);
    const int32_t txClass = TxClass();
    if (txClass != kFlowPortPos && txClass != kFlowPortWan) {
        FollowPortMac(*flow, Side::Transmit, oldPort, newPort);
    }
    FollowPortAddress(*flow, Side::Transmit);
    FillSequenceList(*flow);
    UpdateControls();
    CheckIcmpSupport();
    if (!TxIPv6On() || flow->IsMulticast()) {
        c.setCheck(IDC_TR_IPV6, 0);
        c.setEnabled(IDC_TR_IPV6, false);
        m_ipv6 = 0;
        TakeOutOfIPv6(*flow);
        EnableFlowSwitches(*flow);
    } else if (!c.isEnabled(IDC_TR_IPV6) && RxSupportsIPv6()) {
        c.setEnabled(IDC_TR_IPV6, true);
    }
    LoadVlanTagFields(*flow);
    c.setEnabled(IDC_TR_CELL_LOSS, flow->IsAtmFlow());
    EnableCountEdits(true);
    RefreshCyclicUnavailable(*flow);
    if (m_cyclicUnavailable != 0) {
        c.setCheck(IDC_TR_CYCLIC, 0);
    }
    c.setEnabled(IDC_TR_CYCLIC, m_cyclicUnavailable == 0);
    OnCyclic();
    if (Setup::IsExtFeatureCardKind(TxModel()) && !setup_.Tables().imix.empty()) {
        c.setEnabled(IDC_TR_IMIX_FLOW, true);
    } else {
        if (flow->imixFlag != 0) {
            EndImixUse(*flow);
        }
        c.setCheck(IDC_TR_IMIX_FLOW, 0);
        c.setEnabled(IDC_TR_IMIX_FLOW, false);
        ArrangeFrameSizeArea(*flow);
    }
    MarkModified();
}

void CTraffic::OnRxPort() {
    tbxui::ControlSet& c = controls();
    CFlowData* flow = GetEditedFlow();
    if (c.selection(IDC_TR_SRC_PORT) < 0 || c.selection(IDC_TR_DST_PORT) < 0 || flow == nullptr) {
        return;
    }
    const int32_t oldPort = flow->rxPort;
    UpdateData(true);
    const int32_t newPort = ListedPortIndex(IDC_TR_DST_PORT);
    flow->rxPort = newPort;
    FillChannelCombos(*flow, Side::Receive);
    SaveToFlow(*flow, -1);
    TellPortChanged(oldPort, newPort);
    const int32_t txClass = TxClass();
    if (!flow->IsMulticast() && txClass != kFlowPortPos && txClass != kFlowPortWan) {
        FollowPortMac(*flow, Side::Receive, oldPort, newPort);
    }
    FollowPortAddress(*flow, Side::Receive);
    if (!RxSupportsIPv6() || flow->IsMulticast()) {
        c.setCheck(IDC_TR_IPV6, 0);
        c.setEnabled(IDC_TR_IPV6, false);
        m_ipv6 = 0;
        TakeOutOfIPv6(*flow);
    } else if (!c.isEnabled(IDC_TR_IPV6) && TxIPv6On()) {
        c.setEnabled(IDC_TR_IPV6, true);
    }
    MarkModified();
}

} // namespace wickmere::flow_editor
