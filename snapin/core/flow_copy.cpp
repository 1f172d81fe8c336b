// A flow made as a copy of another: the caller has made it with the source's type and ports.
#include "core/flow_data.h"

#include <cstring>

namespace wickmere {

void CFlowData::CopyFrom(const CFlowData& source, const std::string& newName) {
    if (m_record == nullptr || source.m_record == nullptr) {
        return;
    }
    baseType = source.baseType;
    std::memcpy(receiverNameBuffer, source.receiverNameBuffer, sizeof receiverNameBuffer);
    crcLength = source.crcLength;
    tosStyle = source.tosStyle;
    extraValue1 = source.extraValue1;
    extraValue2 = source.extraValue2;
    active = source.active;
    txAddressIndex = source.txAddressIndex;
    rxAddressIndex = source.rxAddressIndex;
    addressOffset = source.addressOffset;
    offsetSource = source.offsetSource;
    offsetDestination = source.offsetDestination;
    labelCount = source.labelCount;
    labels = source.labels;
    mplsFlag = source.mplsFlag;
    frameTableRow = source.frameTableRow;
    customFurtherValue = source.customFurtherValue;
    m_destinationMode = source.m_destinationMode;

    // The common part, with this record's own pointers kept.
    FlowFlowRecord& r = *m_record;
    const FlowFlowRecord& s = *source.m_record;
    const auto protocol = r.protocol;
    const auto receivers = r.rxPortNames;
    const int32_t receiverCountValue = r.rxPortCount;
    r = s;
    r.protocol = protocol;
    r.rxPortNames = receivers;
    r.rxPortCount = receiverCountValue;
    name = newName;
    CopyName(newName);

    if (!IsIPv6()) {
        if (Ipv4View to = GetIPv4Header(); to) {
            if (const Ipv4View from = source.GetIPv4Header()) {
                *to.typeOfService = *from.typeOfService;
                *to.timeToLive = *from.timeToLive;
                *to.protocol = *from.protocol;
                std::memcpy(to.source, from.source, 4);
                std::memcpy(to.destination, from.destination, 4);
            }
        }
    }
    if (MacView to = GetMacHeader(); to) {
        if (const MacView from = source.GetMacHeader()) {
            std::memcpy(to.destination, from.destination, 6);
            std::memcpy(to.source, from.source, 6);
        }
    }
    if (PortsView to = GetUdpHeader(); to) {
        if (const PortsView from = source.GetUdpHeader()) {
            *to.source = *from.source;
            *to.destination = *from.destination;
        }
    }
    if (PortsView to = GetTcpHeader(); to) {
        if (const PortsView from = source.GetTcpHeader()) {
            *to.source = *from.source;
            *to.destination = *from.destination;
        }
    }
    if (int32_t* to = GetRtpHeader()) {
        if (const int32_t* from = source.GetRtpHeader()) {
            // The copy sends with the source's id: its own goes back to the port, and the
            // port counts the shared id once for each flow.
            ReleaseStreamId(uint32_t(*to));
            *to = *from;
            AddStreamId(uint32_t(*from));
        }
    }
    if (IcmpView to = GetIcmpHeader(); to) {
        if (const IcmpView from = source.GetIcmpHeader()) {
            *to.type = *from.type;
            *to.code = *from.code;
        }
    }
    if (FlowWanCircuit* to = GetWanHeader()) {
        if (const FlowWanCircuit* from = source.GetWanHeader()) {
            *to = *from;
        }
    }
    if (IsIPv6() && source.IsIPv6()) {
        if (m_ipv6SourceLength == source.m_ipv6SourceLength) {
            SetIPv6Address(1, source.m_ipv6Source.data(), source.m_ipv6SourceLength);
        }
        if (m_ipv6DestinationLength == source.m_ipv6DestinationLength) {
            SetIPv6Address(0, source.m_ipv6Destination.data(), source.m_ipv6DestinationLength);
        }
        if (m_fullHead != nullptr && source.m_fullHead != nullptr) {
            m_fullHead->trafficClass = source.m_fullHead->trafficClass;
            m_fullHead->flowLabel = source.m_fullHead->flowLabel;
            m_fullHead->hopLimit = source.m_fullHead->hopLimit;
            // Codes and the first 4 payload bytes of every node, ending with 59.
            m_chain.clear();
            for (const ChainNode& node : source.m_chain) {
                if (node.code == kIPv6NoNextHeader) {
                    break;
                }
                ChainNode copy;
                copy.code = node.code;
                copy.payload.assign(ChainPayloadSize(node.code), 0);
                std::memcpy(copy.payload.data(), node.payload.data(),
                            std::min<size_t>({4, node.payload.size(), copy.payload.size()}));
                m_chain.push_back(std::move(copy));
            }
            m_chain.push_back(ChainNode{});
        } else if (m_shortHead != nullptr && source.m_shortHead != nullptr) {
            *m_shortHead = *source.m_shortHead;
        }
        RelinkChain();
    }
    txVlanId = source.txVlanId;
    rxVlanId = source.rxVlanId;
    if (VlanView to = GetVlanRecord(); to) {
        if (const VlanView from = source.GetVlanRecord();
            from && (m_type != kFlowIcmp || txVlanId != kUntagged)) {
            *to.priority = *from.priority;
        }
    }
    if (m_type == kFlowIPv6 && source.m_type == kFlowIPv6) {
        m_record->protocol.ethernetIPv6.vlanPriority =
            source.m_record->protocol.ethernetIPv6.vlanPriority;
    }
    cellLossPriority = source.cellLossPriority;
    txVpi = source.txVpi;
    txVci = source.txVci;
    rxVpi = source.rxVpi;
    rxVci = source.rxVci;
    uint32_t stackCount = 0;
    const VlanTag* stack = source.GetVlanStack(&stackCount);
    const VlanView vlan = GetVlanRecord();
    SetVlanStack(stack, stackCount, vlan ? *vlan.priority : uint16_t(0), true);
    if (FlowCustomPart* to = GetCustomFrameRecord()) {
        if (const FlowCustomPart* from = source.GetCustomFrameRecord()) {
            *to = *from;
        }
    }
    if (source.IsMulticast()) {
        SetMulticastGroup(source.m_multicastGroup);
    }
}

} // namespace wickmere
