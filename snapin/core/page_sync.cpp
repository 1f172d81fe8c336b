// Page synchronisation: the change codes the set-up pages send, the page reloads they raise,
// and the flows brought in line with their ports' subnets, VLANs and MAC addresses.
#include "controls/tab_controls.h"
#include "core/wickmere_in.h"
#include "ui/core/desktop.h"

#include <algorithm>
#include <cstdio>

namespace wickmere {

namespace {

constexpr int32_t kIpv4FlowRefresh = 20002;
constexpr int32_t kMacRefresh = 20005;
constexpr int32_t kIpv4VlanCheck = 20008;
constexpr int32_t kIpv6VlanCheck = 20009;
constexpr int32_t kPortSettingsChanged = 20001;
constexpr int32_t kIpv6FlowType = 1015;
constexpr uint32_t kNoSkipMask = 0xFFFFFFFBu;
constexpr uint32_t kFirstHostNumber = 3; // 0, 1 and 2 are skipped
constexpr size_t kKeptMacBytes[] = {3, 4};
constexpr size_t kMacSize = 6;
constexpr size_t kBitsPerByte = 8;

// The VLAN flow types and the plain types a Tx side without VLAN falls back to.
constexpr std::pair<int32_t, int32_t> kUntaggedTypes[] = {
    {1005, 1002}, {1006, 1003}, {1007, 1004}, {1009, 1008}};

// The process-wide count of host numbers skipped since the last offset 0.
uint32_t skippedHosts = 0;

uint32_t Value(const uint8_t* b) {
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
}

void Store(uint32_t v, uint8_t* b) {
    b[0] = uint8_t(v >> 24);
    b[1] = uint8_t(v >> 16);
    b[2] = uint8_t(v >> 8);
    b[3] = uint8_t(v);
}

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

} // namespace

int32_t CompareVlanIds(uint16_t a, uint16_t b) { return int32_t(a) - int32_t(b); }

void CopyBitField(uint8_t* destination, const uint8_t* source, size_t bits) {
    const size_t whole = bits / kBitsPerByte;
    std::copy(source, source + whole, destination);
    const size_t rest = bits % kBitsPerByte;
    if (rest != 0) {
        const auto high = uint8_t(0xFFu << (kBitsPerByte - rest));
        destination[whole] = uint8_t((source[whole] & high) | (destination[whole] & ~high));
    }
}

void CWickmereIn::NextSubnetAddress(int32_t offset, uint8_t address[4], const uint8_t mask[4]) {
    if (offset == 0) {
        skippedHosts = 0;
    }
    const uint32_t m = Value(mask);
    const uint32_t a = Value(address);
    uint32_t candidate = (a & ~m) + uint32_t(offset) + skippedHosts;
    if (m < kNoSkipMask) {
        for (;;) {
            candidate &= ~m;
            if (candidate < kFirstHostNumber || candidate == ~m) {
                ++candidate;
                ++skippedHosts;
                continue;
            }
            break;
        }
    }
    Store(candidate + (a & m), address);
}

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
                    flow.SetFlowType(plain);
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
    for (const auto& flow : m_flows.flows) {
        if ((flow->GetFlowType() == kIpv6FlowType) != ipv6Flows) {
            continue;
        }
        FixFlowVlan(*flow, true, pass, FlowSide::Tx);
        FixFlowVlan(*flow, true, pass, FlowSide::Rx);
    }
}

void CWickmereIn::RefreshFlowMacs() {
    for (const auto& flow : m_flows.flows) {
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
    for (const auto& flow : m_flows.flows) {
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

void CWickmereIn::FollowChangeCode(int32_t code, std::function<void()> reload) {
    m_pageReloads.emplace(code, std::move(reload));
}

int32_t CWickmereIn::MarkPagesDirty(int32_t code) {
    switch (code) {
    case kPortSettingsChanged:
        m_changes.portsChanged = 1;
        m_changes.flowsPortRefresh = 1;
        break;
    case kIpv4FlowRefresh:
        RefreshIpv4FlowAddresses();
        break;
    case kMacRefresh:
        RefreshFlowMacs();
        break;
    case kIpv4VlanCheck:
    case kIpv6VlanCheck:
        FlowsChanged();
        RecheckFlowVlans(code == kIpv6VlanCheck);
        break;
    default:
        break;
    }
    const auto [first, last] = m_pageReloads.equal_range(code);
    for (auto it = first; it != last; ++it) {
        it->second();
    }
    if (m_onPagesDirty) {
        m_onPagesDirty(code);
    }
    return 1;
}

} // namespace wickmere
