#include "flow_editor/flow_rebuild.h"

#include "core/atm_port.h"
#include "core/flow_data.h"
#include "core/frame_length.h"
#include "core/port_data.h"
#include "core/subnet_address.h"
#include "core/wan_port.h"
#include "flow_editor/flow_type_change.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <optional>

namespace wickmere::flow_editor {

namespace {

using Address4 = std::array<uint8_t, 4>;
inline constexpr size_t kCommonPartSize = offsetof(FlowFlowRecord, protocol);
inline constexpr size_t kMacSize = 6;
inline constexpr uint8_t kTrafficClassPrecedence = 0xE0; // the top three bits of a TOS byte

struct KeptChainNode {
    uint8_t code;
    std::vector<uint8_t> payload;
};

// What survives a rebuild.
struct Kept {
    int32_t crcLength = -1;
    int32_t flowId = 0;
    int32_t destinationMode = kDestinationUnicast;
    std::array<uint8_t, kCommonPartSize> common{};
    // IPv4 flows.
    bool hasMac = false;
    std::array<uint8_t, 2 * kMacSize> macs{}; // destination, then source
    bool hasIPv4 = false;
    Address4 source{}, destination{};
    uint8_t typeOfService = 0, timeToLive = kDefaultTtl, protocol = 0;
    // IPv6 flows.
    std::vector<uint8_t> source6, destination6;
    std::vector<KeptChainNode> chain; // without the terminator
    uint8_t trafficClass = 0;
    bool shortHead = false;
    // UDP ports (source, destination) of a UDP flow, and whether it was an RTP one.
    std::optional<std::array<uint16_t, 2>> udpPorts;
    bool rtp = false;
    // VLAN.
    bool hasVlan = false;
    uint16_t priority = 0;
    std::vector<VlanTag> stack;
};

bool IsEthernetIpType(int32_t type) {
    return FlowTypeMedium(type) == Medium::Ethernet && type != kFlowCustomFrame;
}

// The flow's own test where its transmit port is known; without one, by its record alone.
bool HasVlanTag(const CFlowData& flow) {
    if (flow.GetTxPortData() != nullptr) {
        return flow.UsesVlan();
    }
    if (flow.IsMplsFlow() || flow.txVlanId == kUntagged) {
        return false;
    }
    return flow.GetVlanRecord() || flow.GetFlowType() == kFlowIPv6;
}

uint16_t FirstTagPriority(const CFlowData& flow) {
    if (flow.GetFlowType() == kFlowIPv6) {
        return flow.GetFlowRecord()->protocol.ethernetIPv6.vlanPriority;
    }
    const VlanView vlan = flow.GetVlanRecord();
    return vlan ? *vlan.priority : 0;
}

void KeepIPv6(const CFlowData& flow, Kept& kept) {
    kept.source6.assign(flow.IPv6Source(), flow.IPv6Source() + flow.IPv6SourceLength());
    kept.destination6.assign(flow.IPv6Destination(),
                             flow.IPv6Destination() + flow.IPv6DestinationLength());
    if (const IPv6HeaderBlock* head = flow.IPv6FullHead(); head != nullptr) {
        kept.trafficClass = head->trafficClass;
    }
    const std::vector<uint8_t> codes = flow.ChainCodes();
    for (size_t i = 0; i < codes.size() && codes[i] != kIPv6NoNextHeader; ++i) {
        KeptChainNode node{codes[i], {}};
        if (const uint8_t* payload = flow.ChainPayload(i)) {
            node.payload.assign(payload, payload + ChainPayloadSize(codes[i]));
        }
        kept.chain.push_back(std::move(node));
    }
    if (const IPv6ShortHead* head = flow.IPv6ShortHeadRecord(); head != nullptr && codes.empty()) {
        kept.shortHead = true;
        kept.typeOfService = head->typeOfService;
        kept.timeToLive = head->timeToLive;
        kept.protocol = uint8_t(head->protocol);
    }
}

void KeepIPv4(const CFlowData& flow, Kept& kept) {
    if (const MacView mac = flow.GetMacHeader()) {
        kept.hasMac = true;
        std::memcpy(kept.macs.data(), mac.destination, kMacSize);
        std::memcpy(kept.macs.data() + kMacSize, mac.source, kMacSize);
    }
    if (const Ipv4View ip = flow.GetIPv4Header()) {
        kept.hasIPv4 = true;
        std::memcpy(kept.source.data(), ip.source, kept.source.size());
        std::memcpy(kept.destination.data(), ip.destination, kept.destination.size());
        kept.typeOfService = *ip.typeOfService;
        kept.timeToLive = *ip.timeToLive;
        kept.protocol = *ip.protocol;
    }
}

Kept KeepFlow(const CFlowData& flow, bool wasIPv6) {
    Kept kept;
    kept.crcLength = flow.crcLength;
    kept.flowId = flow.flowId;
    kept.destinationMode = flow.DestinationMode();
    std::memcpy(kept.common.data(), flow.GetFlowRecord(), kCommonPartSize);
    if (wasIPv6) {
        KeepIPv6(flow, kept);
    } else {
        KeepIPv4(flow, kept);
    }
    if (const PortsView udp = flow.GetUdpHeader()) {
        kept.udpPorts = std::array<uint16_t, 2>{*udp.source, *udp.destination};
        kept.rtp = flow.IsRtpFlow();
    }
    if (HasVlanTag(flow)) {
        kept.hasVlan = true;
        kept.priority = FirstTagPriority(flow);
        uint32_t count = 0;
        const VlanTag* stack = flow.GetVlanStack(&count);
        if (stack != nullptr) {
            kept.stack.assign(stack, stack + count);
        }
    }
    return kept;
}

// A kept VLAN id stays when the network tags and lists it, else the network's own id.
int32_t NetworkVlanId(const NetworkVlans& network, int32_t keptId) {
    if (!network.tagging || keptId == kUntagged) {
        return kUntagged;
    }
    if (std::find(network.ids.begin(), network.ids.end(), keptId) != network.ids.end()) {
        return keptId;
    }
    return network.ids.empty() ? int32_t(kUntagged) : int32_t(network.ids.front());
}

void RestoreIPv6Address(CFlowData& flow, int32_t side, const std::vector<uint8_t>& kept6,
                        const Address4* kept4) {
    const uint8_t length = side == 1 ? flow.IPv6SourceLength() : flow.IPv6DestinationLength();
    if (!kept6.empty() && kept6.size() == length) {
        flow.SetIPv6Address(side, kept6.data(), length);
    } else if (kept4 != nullptr && length == kept4->size()) {
        flow.SetIPv6Address(side, kept4->data(), length);
    }
}

void FillIPv6(CFlowData& flow, const Kept& kept, bool wasIPv6, const TypeChangeContext& context,
              int32_t keptTx, int32_t keptRx) {
    RestoreIPv6Address(flow, 1, kept.source6, kept.hasIPv4 ? &kept.source : nullptr);
    RestoreIPv6Address(flow, 2, kept.destination6, kept.hasIPv4 ? &kept.destination : nullptr);
    if (wasIPv6) {
        for (const KeptChainNode& node : kept.chain) {
            if (uint8_t* payload = flow.AppendChainNode(node.code)) {
                std::copy(node.payload.begin(), node.payload.end(), payload);
            }
        }
        flow.SetIPv6TrafficClass(kept.shortHead ? kept.typeOfService : kept.trafficClass);
    } else {
        if (IPv6ShortHead* head = flow.IPv6ShortHeadRecord(); head != nullptr) {
            head->protocol = kept.protocol; // linked by the traffic class below
        } else {
            flow.SetIPv6UpperProtocol(kept.protocol);
        }
        flow.SetIPv6TrafficClass(uint8_t(kept.typeOfService & kTrafficClassPrecedence));
    }
    flow.txVlanId = NetworkVlanId(context.txIPv6, keptTx);
    flow.rxVlanId = NetworkVlanId(context.rxIPv6, keptRx);
}

// The upper protocol an IPv6 chain hands to an IPv4 header: its first TCP or UDP node (none
// before a terminator gives 0).
uint8_t ChainProtocol(const std::vector<KeptChainNode>& chain) {
    for (const KeptChainNode& node : chain) {
        if (node.code == kIPv6Tcp || node.code == kIPv6Udp) {
            return node.code;
        }
    }
    return 0;
}

void FillIPv4(CFlowData& flow, const Kept& kept, int32_t oldType, bool wasIPv6,
              const TypeChangeContext& context, int32_t keptTx, int32_t keptRx) {
    const Ipv4View ip = flow.GetIPv4Header();
    if (!ip) {
        return;
    }
    const int32_t newType = flow.GetFlowType();
    const bool wanChange = FlowTypeMedium(oldType) == Medium::Wan &&
                           FlowTypeMedium(newType) == Medium::Wan && oldType != newType;
    // Whether each side took an address of the old flow's (or of its PVC).
    bool sourceKept = false;
    bool destinationKept = false;
    if (wanChange) {
        if (context.txPvcAddress) {
            std::memcpy(ip.source, context.txPvcAddress->data(), context.txPvcAddress->size());
            sourceKept = true;
        }
        if (context.rxPvcAddress) {
            std::memcpy(ip.destination, context.rxPvcAddress->data(), context.rxPvcAddress->size());
            destinationKept = true;
        }
    } else if (wasIPv6) {
        if (kept.source6.size() == kept.source.size()) {
            std::memcpy(ip.source, kept.source6.data(), kept.source6.size());
            sourceKept = true;
        }
        if (kept.destination6.size() == kept.destination.size()) {
            std::memcpy(ip.destination, kept.destination6.data(), kept.destination6.size());
            destinationKept = true;
        }
        if (kept.shortHead) {
            *ip.protocol = kept.protocol;
            *ip.typeOfService = kept.typeOfService;
            *ip.timeToLive = kept.timeToLive;
        } else {
            *ip.protocol = ChainProtocol(kept.chain);
            *ip.typeOfService = kept.trafficClass;
        }
    } else if (kept.hasIPv4) {
        std::memcpy(ip.source, kept.source.data(), kept.source.size());
        std::memcpy(ip.destination, kept.destination.data(), kept.destination.size());
        sourceKept = true;
        destinationKept = true;
        *ip.typeOfService = kept.typeOfService;
        *ip.timeToLive = kept.timeToLive;
        *ip.protocol = kept.protocol;
    }
    if (!sourceKept && context.txPortAddress) {
        std::memcpy(ip.source, context.txPortAddress->data(), context.txPortAddress->size());
    }
    if (!destinationKept && context.rxPortAddress) {
        std::memcpy(ip.destination, context.rxPortAddress->data(), context.rxPortAddress->size());
    }
    if (IsVlanPartType(newType)) {
        flow.txVlanId = NetworkVlanId(context.txIPv4, keptTx);
        flow.rxVlanId = NetworkVlanId(context.rxIPv4, keptRx);
    }
}

// A UDP flow that stays one of its kind (plain UDP or RTP), as when a VLAN check tags or untags
// it, keeps its ports; any other new UDP flow starts from its kind's ports.
void SetUdpPorts(CFlowData& flow, const Kept& kept) {
    const PortsView udp = flow.GetUdpHeader();
    if (!udp) {
        return;
    }
    if (kept.udpPorts && kept.rtp == flow.IsRtpFlow()) {
        *udp.source = (*kept.udpPorts)[0];
        *udp.destination = (*kept.udpPorts)[1];
        return;
    }
    const uint16_t port = flow.IsRtpFlow() ? kRtpPort : 0;
    *udp.source = port;
    *udp.destination = port;
}

void RestoreVlan(CFlowData& flow, const Kept& kept) {
    if (!kept.hasVlan || !HasVlanTag(flow) || flow.IsMulticast()) {
        return;
    }
    if (!kept.stack.empty()) {
        flow.SetVlanStack(kept.stack.data(), uint32_t(kept.stack.size()), kept.priority, false);
    } else if (flow.GetFlowType() == kFlowIPv6) {
        flow.GetFlowRecord()->protocol.ethernetIPv6.vlanPriority = uint8_t(kept.priority);
    } else if (const VlanView vlan = flow.GetVlanRecord()) {
        *vlan.priority = kept.priority;
    }
}

void Rebuild(CFlowData& flow, int32_t newType, const Kept& kept, bool wasIPv6,
             const TypeChangeContext& context, int32_t keptTx, int32_t keptRx) {
    const int32_t oldType = flow.GetFlowType();
    flow.SetFlowType(newType);
    flow.flowId = kept.flowId;
    // A new record is a unicast one: the flow stays multicast when it was.
    flow.SetDestinationMode(kept.destinationMode);
    if (kept.hasMac && IsEthernetIpType(newType)) {
        if (const MacView mac = flow.GetMacHeader()) {
            std::memcpy(mac.destination, kept.macs.data(), kMacSize);
            std::memcpy(mac.source, kept.macs.data() + kMacSize, kMacSize);
        }
    }
    flow.txVlanId = kUntagged;
    flow.rxVlanId = kUntagged;
    if (IsIPv6Type(newType)) {
        FillIPv6(flow, kept, wasIPv6, context, keptTx, keptRx);
    } else if (newType != kFlowCustomFrame) {
        FillIPv4(flow, kept, oldType, wasIPv6, context, keptTx, keptRx);
        SetUdpPorts(flow, kept);
    }
    flow.crcLength = kept.crcLength;
    RestoreVlan(flow, kept);
}

void WriteWanHeader(CFlowData& flow, const TypeChangeContext& context) {
    FlowWanCircuit* header = flow.GetWanHeader();
    if (header == nullptr) {
        return;
    }
    if (context.txChannel != nullptr) {
        context.txChannel->FillFlowWanHeader(header, 1, context.txDlci);
    }
    if (context.rxChannel != nullptr) {
        context.rxChannel->FillFlowWanHeader(header, 0, context.rxDlci);
    }
}

// The kept common part over the new record's, keeping the new record's own receiver names.
void RestoreCommonPart(CFlowData& flow, const Kept& kept) {
    FlowFlowRecord& record = *flow.GetFlowRecord();
    const int32_t rxPortCount = record.rxPortCount;
    const auto rxPortNames = record.rxPortNames;
    std::memcpy(&record, kept.common.data(), kCommonPartSize);
    record.flowType = flow.GetFlowType();
    record.rxPortCount = rxPortCount;
    record.rxPortNames = rxPortNames;
    record.secondVariableOn = (flow.txIPv6 == 1 || flow.rxIPv6 == 1) ? 1 : 0;
}

void StorePageValues(CFlowData& flow, const TrafficValues& values) {
    FlowFlowRecord& record = *flow.GetFlowRecord();
    record.variableCount = values.variableCount;
    record.highDensity = values.cyclic ? 1 : 0;
    record.skipSpecialAddress = values.skipSubnet ? 1 : 0;
    flow.mplsFlag = values.mpls ? 1 : 0;
    record.frameLength = int16_t(LengthWithoutCrc(values.frameLength, values.crcSize));
    flow.crcLength = values.crcSize;
    record.automationMode = 1;
    if (values.sequenceIndex) {
        flow.frameTableRow = *values.sequenceIndex;
        record.automationGroupIndex = *values.sequenceIndex;
    }
}

template <typename List> NetworkVlans VlansOfList(const List& list, int32_t network) {
    if (network < 0 || size_t(network) >= list.size()) {
        return {};
    }
    const size_t i = size_t(network);
    return {list[i].vlanListPresent != 0, list.VlanIds(i)};
}

} // namespace

NetworkVlans NetworkVlansOf(const CPortData* port, int32_t network, bool ipv6) {
    if (port == nullptr) {
        return {};
    }
    return ipv6 ? VlansOfList(port->ipv6Networks, network)
                : VlansOfList(port->ipv4Networks, network);
}

std::optional<Address4> PortSideAddress(const CFlowData& flow, int32_t side,
                                        const std::optional<Address4>& pvcAddress) {
    const bool transmit = side == 1;
    const CPortData* port = transmit ? flow.GetTxPortData() : flow.GetRxPortData();
    if (port == nullptr) {
        return std::nullopt;
    }
    if (port->GetPortClass() == kFlowPortWan) {
        return pvcAddress;
    }
    Address4 address{};
    if (port->GetPortClass() == kFlowPortAtm) {
        const CATMPort* atm = FindAtmPort(*port);
        int32_t vpi = -1;
        int32_t vci = -1;
        flow.GetAtmVc(&vpi, &vci, side);
        const AtmVcRecord* vc = atm != nullptr ? atm->FindVc(vpi, vci) : nullptr;
        if (vc == nullptr) {
            return std::nullopt;
        }
        std::memcpy(address.data(), vc->entry.address, address.size());
        return address;
    }
    const int32_t index = transmit ? flow.txAddressIndex : flow.rxAddressIndex;
    if (index < 0 || size_t(index) >= port->ipv4Networks.size()) {
        return std::nullopt;
    }
    const FlowIPv4NetworkEntry& network = port->ipv4Networks[size_t(index)];
    std::memcpy(address.data(), network.address, address.size());
    const int32_t ranged = transmit ? flow.offsetSource : flow.offsetDestination;
    if (ranged != 0 && flow.addressOffset > 0) {
        NextSubnetAddress(flow.addressOffset, address.data(), network.mask);
    }
    return address;
}

TypeChangeContext TypeChangeContextFor(const CFlowData& flow) {
    TypeChangeContext context;
    const CPortData* tx = flow.GetTxPortData();
    const CPortData* rx = flow.GetRxPortData();
    context.txIPv4 = NetworkVlansOf(tx, flow.txAddressIndex, false);
    context.rxIPv4 = NetworkVlansOf(rx, flow.rxAddressIndex, false);
    context.txIPv6 = NetworkVlansOf(tx, flow.txAddressIndex, true);
    context.rxIPv6 = NetworkVlansOf(rx, flow.rxAddressIndex, true);
    context.txPortAddress = PortSideAddress(flow, 1);
    context.rxPortAddress = PortSideAddress(flow, 0);
    return context;
}

bool ChangeFlowType(CFlowData* flow, int32_t newType, const TypeChangeContext& context) {
    if (flow == nullptr || flow->GetFlowRecord() == nullptr) {
        return false;
    }
    const bool wasIPv6 = flow->IsIPv6();
    const int32_t keptTx = flow->txVlanId;
    const int32_t keptRx = flow->rxVlanId;
    newType = AdjustVlanType(newType, context.txIPv4.tagging && keptTx != kUntagged);
    const bool rebuild = newType != flow->GetFlowType() || (wasIPv6 && IsIPv6Type(newType));
    if (rebuild) {
        const Kept kept = KeepFlow(*flow, wasIPv6);
        Rebuild(*flow, newType, kept, wasIPv6, context, keptTx, keptRx);
        RestoreCommonPart(*flow, kept);
    } else {
        StorePageValues(*flow, context.values);
    }
    WriteWanHeader(*flow, context);
    if (flow->IsRtpFlow() && flow->extraValue2 == 0) {
        *flow->GetRtpHeader() = int32_t(flow->AllocateStreamId());
    }
    return true;
}

void SetFlowMpls(CFlowData& flow, bool on, int32_t txModel, const TypeChangeContext& context) {
    if (on) {
        if (const std::optional<int32_t> type = MplsTypeFor(txModel)) {
            ChangeFlowType(&flow, *type, context);
        }
        flow.mplsFlag = 1;
    } else {
        ChangeFlowType(&flow, flow.baseType, context);
        flow.mplsFlag = 0;
    }
}

void ChooseMplsNextProtocol(CFlowData& flow, int32_t protocol, int32_t txModel,
                            const TypeChangeContext& context) {
    if (flow.mplsFlag == 0 || flow.IsCustomFrame()) {
        return;
    }
    if (const std::optional<int32_t> type = MplsListTypeFor(txModel, protocol)) {
        ChangeFlowType(&flow, *type, context);
    }
    if (const Ipv4View ip = flow.GetIPv4Header()) {
        *ip.protocol = uint8_t(protocol);
    }
}

void SetFlowIPv6(CFlowData& flow, bool on, const TypeChangeContext& context) {
    const int32_t flag = on ? 1 : 0;
    flow.txIPv6 = flag;
    flow.rxIPv6 = flag;
    if (!on) {
        ChangeFlowType(&flow, flow.lastIPv4Type, context);
        return;
    }
    const IPv6Switch to = IPv6TypeFor(flow.GetFlowType());
    ChangeFlowType(&flow, to.type, context);
    if (to.upperProtocol) {
        flow.SetIPv6UpperProtocol(*to.upperProtocol);
    }
}

} // namespace wickmere::flow_editor
