// Page synchronisation: the flows brought in line with their ports' subnets, VLANs and MAC
// addresses where a change code of the set-up pages says so (the bus then tells the pages).
#include "controls/tab_controls.h"
#include "core/subnet_address.h"
#include "flow_editor/flow_rebuild.h"
#include "object/wickmere_in.h"
#include "ui/core/desktop.h"

#include <algorithm>
#include <cstdio>

namespace wickmere {

namespace {

constexpr int32_t kIpv4FlowRefresh = 20002;
constexpr int32_t kIpv6CapabilityCheck = 20004;
constexpr int32_t kMacRefresh = 20005;
constexpr int32_t kIpv6FlowRefresh = 20006;
constexpr int32_t kIpv4VlanCheck = 20008;
constexpr int32_t kIpv6VlanCheck = 20009;
constexpr int32_t kPortSettingsChanged = 20001;
constexpr int32_t kIpv6FlowType = 1015;
constexpr uint8_t kIpv4AddressLength = 4;
constexpr uint8_t kIpv6AddressLength = 16;
constexpr size_t kKeptMacBytes[] = {3, 4};
constexpr size_t kMacSize = 6;
constexpr size_t kBitsPerByte = 8;

// The VLAN flow types and the plain types a Tx side without VLAN falls back to.
constexpr std::pair<int32_t, int32_t> kUntaggedTypes[] = {
    {1005, 1002}, {1006, 1003}, {1007, 1004}, {1009, 1008}};

struct VlanList {
    const uint16_t* ids;
    uint16_t count;
    bool enabled;
};

VlanList VlanOf(const CPortData& port, size_t subnet, bool ipv6) {
    if (ipv6) {
        const FlowIPv6NetworkEntry& e = port.ipv6Networks[subnet];
        return {e.vlanIds, e.vlanIdCount, e.vlanListPresent != 0};
    }
    const FlowIPv4NetworkEntry& e = port.ipv4Networks[subnet];
    return {e.vlanIds, e.vlanIdCount, e.vlanListPresent != 0};
}

size_t SubnetCount(const CPortData& port, bool ipv6) {
    return ipv6 ? port.ipv6Networks.size() : port.ipv4Networks.size();
}

// The flow rebuilt for another type, keeping what both layouts share; the flow's own ports and
// networks decide, not the choices on the flow sheet (which show one flow being edited).
void ChangeFlowTypeKeeping(CFlowData& flow, int32_t type) {
    flow_editor::ChangeFlowType(&flow, type, flow_editor::TypeChangeContextFor(flow));
}

} // namespace

int32_t CompareVlanIds(uint16_t a, uint16_t b) { return int32_t(a) - int32_t(b); }

bool CWickmereIn::FindVlanInList(int32_t id, const CPortData& port, size_t subnet, bool ipv6) {
    const VlanList list = VlanOf(port, subnet, ipv6);
    for (uint16_t k = 0; k < list.count; ++k) {
        const int32_t c = CompareVlanIds(list.ids[k], uint16_t(id));
        if (c == 0) {
            return true;
        }
        if (c > 0) {
            break;
        }
    }
    return false;
}

void CWickmereIn::FixSubnetVlan(CFlowData& flow, const CPortData& port, size_t subnet,
                                FlowSide side, bool ipv6) {
    int32_t& id = side == FlowSide::Tx ? flow.txVlanId : flow.rxVlanId;
    const VlanList list = VlanOf(port, subnet, ipv6);
    if (!list.enabled) {
        id = kUntagged;
    } else if (!FindVlanInList(id, port, subnet, ipv6)) {
        id = list.count > 0 ? list.ids[0] : kUntagged;
    }
}

bool CWickmereIn::FixFlowVlan(CFlowData& flow, bool show, VlanPass& pass, FlowSide side) {
    const bool tx = side == FlowSide::Tx;
    const bool ipv6 = flow.GetFlowType() == kIpv6FlowType;
    const CPortData* port = tx ? flow.GetTxPortData() : flow.GetRxPortData();
    const int32_t subnet = tx ? flow.txAddressIndex : flow.rxAddressIndex;
    if (port == nullptr || subnet < 0 || size_t(subnet) >= SubnetCount(*port, ipv6)) {
        return false;
    }
    int32_t& id = tx ? flow.txVlanId : flow.rxVlanId;
    const VlanList list = VlanOf(*port, size_t(subnet), ipv6);
    const char* sideText = tx ? "TX" : "RX";
    char text[512];
    if (list.enabled && id != kUntagged && !FindVlanInList(id, *port, size_t(subnet), ipv6)) {
        const int32_t old = id;
        id = list.count > 0 ? list.ids[0] : kUntagged;
        std::snprintf(text, sizeof text,
                      ipv6 ? "%s VLAN ID \"%d\" used in flow\n \"%s\" does not exist anymore. "
                             "\nIt will be changed to \"%d\" instead."
                           : "%s VLAN ID \"%d\" used in flow \"%s\" does not exist anymore. "
                             "\nIt will be changed to \"%d\" instead.",
                      sideText, old, flow.name.c_str(), id);
    } else if (!list.enabled && id != kUntagged) {
        id = kUntagged;
        if (tx && !ipv6) {
            for (const auto& [tagged, plain] : kUntaggedTypes) {
                if (flow.GetFlowType() == tagged) {
                    ChangeFlowTypeKeeping(flow, plain);
                    break;
                }
            }
        }
        std::snprintf(text, sizeof text,
                      "VLAN has been disabled on %s subnet in flow\n \"%s\".\nThe flow will be "
                      "changed to VLAN untagged.",
                      sideText, flow.name.c_str());
    } else {
        return false;
    }
    if (show && !pass.yesToAll && pass.runner != nullptr) {
        customMsgBox box(text, nullptr);
        box.HideButton(customMsgBox::kNo);
        pass.yesToAll = box.DoModal(*pass.runner) == int32_t(customMsgBox::kYesToAll);
    }
    return true;
}

void CWickmereIn::RecheckFlowVlans(bool ipv6Flows) {
    VlanPass pass{m_pSheet->DialogRunner(), false};
    for (const auto& flow : setup_.Flows().flows) {
        if ((flow->GetFlowType() == kIpv6FlowType) != ipv6Flows) {
            continue;
        }
        FixFlowVlan(*flow, true, pass, FlowSide::Tx);
        FixFlowVlan(*flow, true, pass, FlowSide::Rx);
    }
}

void CWickmereIn::RefreshFlowMacs() {
    for (const auto& flow : setup_.Flows().flows) {
        const MacView mac = flow->GetMacHeader();
        if (!mac) {
            continue;
        }
        const auto take = [](const CPortData* port, uint8_t* header) {
            if (port == nullptr || port->GetPortClass() != kFlowPortEthernet) {
                return;
            }
            const uint8_t* own = port->engine.medium.ethernet.macAddress;
            for (size_t k = 0; k < kMacSize; ++k) {
                if (std::ranges::find(kKeptMacBytes, k) == std::end(kKeptMacBytes)) {
                    header[k] = own[k];
                }
            }
        };
        take(flow->GetTxPortData(), mac.source);
        take(flow->GetRxPortData(), mac.destination);
    }
}

void CWickmereIn::RefreshIpv4FlowAddresses() {
    for (const auto& flow : setup_.Flows().flows) {
        if (flow->IsCustomFrame() || flow->txIPv6 != 0 || flow->rxIPv6 != 0) {
            continue;
        }
        const Ipv4View header = flow->GetIPv4Header();
        if (!header) {
            continue;
        }
        const auto refresh = [&](CPortData* port, int32_t& subnet, uint8_t* address,
                                 int32_t increment, FlowSide side) {
            if (port == nullptr || port->ipv4Networks.empty()) {
                return;
            }
            if (subnet < 0 || size_t(subnet) >= port->ipv4Networks.size()) {
                subnet = 0;
            }
            const FlowIPv4NetworkEntry& e = port->ipv4Networks[size_t(subnet)];
            std::copy(e.address, e.address + 4, address);
            if (increment != 0) {
                NextSubnetAddress(flow->addressOffset, address, e.mask);
            }
            FixSubnetVlan(*flow, *port, size_t(subnet), side, false);
        };
        refresh(flow->GetTxPortData(), flow->txAddressIndex, header.source, flow->offsetSource,
                FlowSide::Tx);
        refresh(flow->GetRxPortData(), flow->rxAddressIndex, header.destination,
                flow->offsetDestination, FlowSide::Rx);
    }
}

void CWickmereIn::RefreshFlowAddresses() {
    const tbxui::WaitCursor wait;
    for (const auto& flow : setup_.Flows().flows) {
        if (!flow->IsIPv6()) {
            continue;
        }
        const auto refresh = [&](CPortData* port, int32_t& subnet, int32_t side, int32_t increment,
                                 FlowSide flowSide) {
            const uint8_t length =
                side == 1 ? flow->IPv6SourceLength() : flow->IPv6DestinationLength();
            const bool ipv6 = length == kIpv6AddressLength;
            if (port == nullptr || (!ipv6 && length != kIpv4AddressLength)) {
                return;
            }
            const size_t count = SubnetCount(*port, ipv6);
            if (count == 0) {
                return;
            }
            if (subnet < 0 || size_t(subnet) >= count) {
                subnet = 0;
            }
            const auto i = size_t(subnet);
            if (ipv6) {
                IPv6Bytes bytes = port->ipv6Networks.AddressesOf(i).wizardAddress;
                if (increment != 0) {
                    NextSubnetAddress6(flow->addressOffset, bytes.data(),
                                       port->ipv6Networks[i].prefixLength);
                }
                flow->SetIPv6Address(side, bytes.data(), kIpv6AddressLength);
            } else {
                const FlowIPv4NetworkEntry& e = port->ipv4Networks[i];
                uint8_t bytes[kIpv4AddressLength];
                std::copy(e.address, e.address + kIpv4AddressLength, bytes);
                if (increment != 0) {
                    NextSubnetAddress(flow->addressOffset, bytes, e.mask);
                }
                flow->SetIPv6Address(side, bytes, kIpv4AddressLength);
            }
            FixSubnetVlan(*flow, *port, i, flowSide, ipv6);
        };
        refresh(flow->GetTxPortData(), flow->txAddressIndex, 1, flow->offsetSource, FlowSide::Tx);
        refresh(flow->GetRxPortData(), flow->rxAddressIndex, 0, flow->offsetDestination,
                FlowSide::Rx);
    }
}

void CWickmereIn::RecheckIpv6Capability() {
    for (const auto& flow : setup_.Flows().flows) {
        if (!flow->IsIPv6() || (flow->txIPv6 == 0 && flow->rxIPv6 == 0)) {
            continue;
        }
        const CPortData* tx = flow->GetTxPortData();
        const CPortData* rx = flow->GetRxPortData();
        if (tx == nullptr || rx == nullptr) {
            continue; // outside the port list until the flow is moved into it
        }
        if (tx->engine.ipv6Enable == 1 && cards::IsRxCapableCardType(rx->CardModel())) {
            continue;
        }
        flow->txIPv6 = 0;
        flow->rxIPv6 = 0;
        ChangeFlowTypeKeeping(*flow, flow->baseType);
        changeBus_.RefreshFlowRow(*flow);
    }
}

void CWickmereIn::BringFlowsInLine(int32_t code) {
    switch (code) {
    case kPortSettingsChanged:
        m_changes.portsChanged = 1;
        m_changes.flowsPortRefresh = 1;
        m_changes.wanReload = 1;
        break;
    case kIpv4FlowRefresh:
        RefreshIpv4FlowAddresses();
        break;
    case kIpv6CapabilityCheck:
        RecheckIpv6Capability();
        break;
    case kMacRefresh:
        RefreshFlowMacs();
        break;
    case kIpv6FlowRefresh:
        RefreshFlowAddresses();
        break;
    case kIpv4VlanCheck:
    case kIpv6VlanCheck:
        setup_.FlowsChanged();
        RecheckFlowVlans(code == kIpv6VlanCheck);
        break;
    default:
        break;
    }
}

} // namespace wickmere
