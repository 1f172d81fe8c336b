#include "core/flow_data.h"

#include "core/address_text.h"
#include "core/atm_port.h"
#include "core/flow_ids.h"
#include "core/port_data.h"
#include "core/setup.h"
#include "core/snapin_settings.h"
#include "core/wan_port.h"
#include "sheet/change_bus.h"
#include "sheet/page_host.h"

#include <algorithm>
#include <cstring>

namespace wickmere {

namespace {

constexpr int32_t kVariableCountDefault = 2;
constexpr uint8_t kBitmaskSizeDefault = 2;
constexpr int32_t kStreamIdPortScale = 0xFFFF;
constexpr int32_t kLastMplsEntryLabel = -1;
constexpr uint8_t kMulticastMac[3] = {0x01, 0x00, 0x5E};
constexpr uint8_t kMulticastSecondByteMask = 0x7F;
constexpr int32_t kProtocolIcmp = 1;
constexpr int32_t kProtocolTcp = 6;
constexpr int32_t kProtocolUdp = 17;
constexpr int32_t kIcmpVlanExcludedA = 40;
constexpr int32_t kIcmpVlanExcludedB = 68;
constexpr int32_t kMessageVlanStack = 702;
constexpr const char* kVlanStackWarning =
    "Since some flows are not VLAN enabled, non-VLAN stacked flows are created instead.";
constexpr int32_t kExclamationOk = 48;
constexpr size_t kMacSize = 6;
constexpr size_t kIPv4Size = 4;
constexpr uint8_t kFullAddress = 16;
constexpr uint8_t kShortAddress = 4;

bool IsEthernetIPv4(int32_t t) {
    return t == kFlowIp || t == kFlowUdp || t == kFlowTcp || t == kFlowRtp || t == kFlowIcmp ||
           t == kFlowMplsIp || t == kFlowMplsUdp;
}
bool IsPosIPv4(int32_t t) { return t >= kFlowPosIp && t <= kFlowPosMplsUdp; }
bool IsAtm(int32_t t) { return t >= kFlowAtmIp && t <= kFlowAtmIcmp; }

Ipv4Bytes ParseDotted(const std::string& text, bool* ok) {
    Ipv4Bytes b{};
    unsigned v[4] = {};
    char tail = 0;
    *ok = std::sscanf(text.c_str(), "%u.%u.%u.%u%c", &v[0], &v[1], &v[2], &v[3], &tail) == 4 &&
          v[0] < 256 && v[1] < 256 && v[2] < 256 && v[3] < 256;
    for (size_t k = 0; k < 4; ++k) {
        b[k] = uint8_t(v[k]);
    }
    return b;
}

} // namespace

size_t ChainPayloadSize(uint8_t code) {
    switch (code) {
    case kIPv6HopByHop:
    case kIPv6DestinationOptions:
        return kOptionsPayload;
    case kIPv6Tcp:
        return kTcpPayload;
    case kIPv6Udp:
        return kUdpPayload;
    case kIPv6Routing:
        return kRoutingPayload;
    case kIPv6Fragment:
        return kFragmentPayload;
    case kIPv6Esp:
        return kEspPayload;
    case kIPv6Authentication:
        return kAuthPayload;
    default:
        return 0;
    }
}

CFlowData::CFlowData() { labels[0] = {kLastMplsEntryLabel, 0, kDefaultTtl, 1}; }

CFlowData::CFlowData(const std::string& flowName, int32_t typeCode, int32_t tx, int32_t rx,
                     int32_t txV6, int32_t rxV6, int32_t txIndex, int32_t rxIndex)
    : name(flowName) {
    labels[0] = {kLastMplsEntryLabel, 0, kDefaultTtl, 1};
    if (Setup* setup = CurrentSetup(); setup != nullptr && setup->Paths().empty()) {
        // Label -1 always has a path to refer to; the path counter counts it.
        setup->Paths().push_back(MakeDefaultLsp());
        ++setup->Parameters().lspCounter;
    }
    txPort = tx;
    rxPort = rx;
    txIPv6 = txV6;
    rxIPv6 = rxV6;
    txAddressIndex = txIndex;
    rxAddressIndex = rxIndex;
    SetFlowType(typeCode);
    const uint16_t udpPort = IsRtpType(m_type) ? kRtpPort : 0;
    if (PortsView udp = GetUdpHeader()) {
        *udp.source = udpPort;
        *udp.destination = udpPort;
    }
    if (IsRtpType(m_type)) {
        *GetRtpHeader() = int32_t(AllocateStreamId());
    }
}

CFlowData::~CFlowData() {
    FreeReceiverNames();
    FreeFlowRecord();
}

void CFlowData::CopyName(const std::string& text) {
    const size_t n = std::min(text.size(), size_t(kFlowNameLimit));
    std::memset(m_record->flowName, 0, sizeof m_record->flowName);
    std::memcpy(m_record->flowName, text.data(), n);
}

void CFlowData::FreeFlowRecord() {
    if (m_record == nullptr) {
        return;
    }
    if (IsRtpType(m_type)) {
        ReleaseStreamId(uint32_t(*GetRtpHeader()));
    }
    m_vlanStack.clear();
    m_receiverNames.clear();
    m_ipv6Source.clear();
    m_ipv6Destination.clear();
    m_fullHead.reset();
    m_shortHead.reset();
    m_posHeadBlock.reset();
    m_chain.clear();
    m_chainLinks.clear();
    m_record.reset();
}

void CFlowData::SetFlowType(int32_t code) {
    FreeFlowRecord();
    if (FindFlowType(code) == nullptr) {
        code = kFlowIp;
    }
    m_type = code;
    if (code == kFlowMplsIp || code == kFlowMplsUdp) {
        baseType = baseType != 0 ? baseType : kFlowIp;
    } else if (code == kFlowPosMplsIp || code == kFlowPosMplsUdp) {
        baseType = baseType != 0 ? baseType : kFlowPosIp;
    } else {
        baseType = code;
    }
    if (!IsIPv6Type(code)) {
        lastIPv4Type = code;
    } else if (lastIPv4Type == 0) {
        lastIPv4Type = kFlowIp;
    }
    m_record = std::make_unique<FlowFlowRecord>();
    if (code == kFlowCustomFrame) {
        m_record->protocol.custom.firstFieldWidth = 1;
        m_record->protocol.custom.secondFieldWidth = 1;
    }
    FillCommonPart();
    crcLength = -1;
    extraValue2 = 0;
    Setup* setup = CurrentSetup();
    const bool severalPorts = setup != nullptr && setup->Ports().entries.size() > 1;
    if (IsIPv6Type(code)) {
        InitIPv6Header();
        m_record->secondVariableOn = (txIPv6 == 1 || rxIPv6 == 1) ? 1 : 0;
    } else if (Ipv4View ip = GetIPv4Header()) {
        *ip.timeToLive = kDefaultTtl;
        *ip.protocol = 0;
        const Ipv4Bytes def = ipv4FromDigits(kDefaultAddressText);
        std::memcpy(ip.source, def.data(), kIPv4Size);
        std::memcpy(ip.destination, def.data(), kIPv4Size);
        if (severalPorts) {
            LoadMacsFromPorts();
            LoadIPv4FromPorts();
        }
    }
    ApplyAddressOffset();
    flowId = NextFlowId();
}

void CFlowData::FillCommonPart() {
    FlowFlowRecord& r = *m_record;
    r.flowType = m_type;
    r.tagField = 1;
    CopyName(name);
    m_destinationMode = kDestinationUnicast;
    r.rxPortCount = 1;
    r.rxPortNames = &receiverNameBuffer;
    r.variableCount = kVariableCountDefault;
    r.secondVariableCount = kVariableCountDefault;
    r.weight = 1;
    const Medium medium = FlowTypeMedium(m_type);
    r.frameLength =
        medium == Medium::Wan || medium == Medium::Atm ? kCellFrameLength : kDefaultFrameLength;
    r.automationGroupIndex = 0;
    frameTableRow = 0;
    r.highDensity = 0;
    r.keptValue1 = kBitmaskSizeDefault;
    r.keptValue2 = kBitmaskSizeDefault;
    r.stutterCount = 1;
    r.secondStutterCount = 1;
    r.load = kNoRate;
}

void CFlowData::ApplyAddressOffset() {
    if (addressOffset <= 0) {
        return;
    }
    if (IsIPv6Type(m_type)) {
        if (offsetSource != 0 && !m_ipv6Source.empty()) {
            AddToBigEndian(uint64_t(addressOffset), m_ipv6Source.data(), m_ipv6Source.size());
        } else if (offsetDestination != 0 && !m_ipv6Destination.empty()) {
            AddToBigEndian(uint64_t(addressOffset), m_ipv6Destination.data(),
                           m_ipv6Destination.size());
        }
        return;
    }
    Ipv4View ip = GetIPv4Header();
    if (!ip) {
        return;
    }
    auto prefixOf = [](const CPortData* port) {
        if (port == nullptr || port->ipv4Networks.empty()) {
            return int32_t(32);
        }
        const uint8_t* m = port->ipv4Networks[0].mask;
        const uint32_t mask =
            uint32_t(m[0]) << 24 | uint32_t(m[1]) << 16 | uint32_t(m[2]) << 8 | m[3];
        return int32_t(std::popcount(mask));
    };
    if (offsetSource != 0) {
        AddToIpHost(uint64_t(addressOffset), ip.source, prefixOf(GetTxPortData()));
    } else if (offsetDestination != 0) {
        AddToIpHost(uint64_t(addressOffset), ip.destination, prefixOf(GetRxPortData()));
    }
}

char* CFlowData::GetFlowRecordName() const {
    return m_record != nullptr ? m_record->flowName : nullptr;
}

MacView CFlowData::GetMacHeader() const {
    if (m_record == nullptr) {
        return {};
    }
    auto& p = m_record->protocol;
    if (IsEthernetIPv4(m_type)) {
        return {p.ethernetIPv4.destinationMac, p.ethernetIPv4.sourceMac};
    }
    if (IsVlanPartType(m_type)) {
        return {p.vlanIPv4.destinationMac, p.vlanIPv4.sourceMac};
    }
    if (m_type == kFlowIPv6) {
        return {p.ethernetIPv6.destinationMac, p.ethernetIPv6.sourceMac};
    }
    if (IsAtm(m_type)) {
        return {p.atm.header.destinationMac, p.atm.header.sourceMac};
    }
    return {};
}

Ipv4View CFlowData::GetIPv4Header() const {
    if (m_record == nullptr) {
        return {};
    }
    auto& p = m_record->protocol;
    auto view = [](auto& part) {
        return Ipv4View{&part.typeOfService, &part.timeToLive, &part.ipProtocol, part.sourceIp,
                        part.destinationIp};
    };
    if (IsEthernetIPv4(m_type)) {
        return view(p.ethernetIPv4);
    }
    if (IsVlanPartType(m_type)) {
        return view(p.vlanIPv4);
    }
    if (IsPosIPv4(m_type)) {
        return view(p.posIPv4);
    }
    if (m_type == kFlowWanIp) {
        return view(p.wanIp);
    }
    if (m_type == kFlowWanUdp) {
        return view(p.wanUdp);
    }
    if (IsAtm(m_type)) {
        return view(p.atm.header);
    }
    return {};
}

Ipv6View CFlowData::GetIPv6Header() const {
    if (m_record == nullptr) {
        return {};
    }
    auto& p = m_record->protocol;
    if (m_type == kFlowIPv6) {
        return {&p.ethernetIPv6.txNetworkIndex, &p.ethernetIPv6.rxNetworkIndex};
    }
    if (m_type == kFlowPosIPv6) {
        return {&p.posIPv6.txNetworkIndex, &p.posIPv6.rxNetworkIndex};
    }
    return {};
}

PortsView CFlowData::GetUdpHeader() const {
    if (m_record == nullptr) {
        return {};
    }
    auto& p = m_record->protocol;
    switch (m_type) {
    case kFlowUdp:
    case kFlowRtp:
    case kFlowMplsUdp:
        return {&p.ethernetIPv4.l4.ports.sourcePort, &p.ethernetIPv4.l4.ports.destinationPort};
    case kFlowVlanUdp:
    case kFlowVlanRtp:
        return {&p.vlanIPv4.sourcePort, &p.vlanIPv4.destinationPort};
    case kFlowPosUdp:
    case kFlowPosMplsUdp:
        return {&p.posIPv4.l4.ports.sourcePort, &p.posIPv4.l4.ports.destinationPort};
    case kFlowWanUdp:
        return {&p.wanUdp.sourcePort, &p.wanUdp.destinationPort};
    case kFlowAtmUdp:
        return {&p.atm.kind.udp.sourcePort, &p.atm.kind.udp.destinationPort};
    default:
        break;
    }
    if (IsIPv6Type(m_type) && IPv6SourceIsFull()) {
        for (size_t i = 0; i + 1 < m_chain.size(); ++i) {
            if (m_chain[i].code == kIPv6Udp) {
                auto* ports = reinterpret_cast<uint16_t*>(ChainPayload(i));
                return {ports, ports + 1};
            }
        }
    }
    return {};
}

PortsView CFlowData::GetTcpHeader() const {
    if (m_record == nullptr) {
        return {};
    }
    auto& p = m_record->protocol;
    switch (m_type) {
    case kFlowTcp:
        return {&p.ethernetIPv4.l4.ports.sourcePort, &p.ethernetIPv4.l4.ports.destinationPort};
    case kFlowVlanTcp:
        return {&p.vlanIPv4.sourcePort, &p.vlanIPv4.destinationPort};
    case kFlowPosTcp:
        return {&p.posIPv4.l4.ports.sourcePort, &p.posIPv4.l4.ports.destinationPort};
    case kFlowAtmTcp:
        return {&p.atm.kind.tcp.sourcePort, &p.atm.kind.tcp.destinationPort};
    default:
        break;
    }
    if (IsIPv6Type(m_type) && IPv6SourceIsFull()) {
        for (size_t i = 0; i + 1 < m_chain.size(); ++i) {
            if (m_chain[i].code == kIPv6Tcp) {
                auto* ports = reinterpret_cast<uint16_t*>(ChainPayload(i));
                return {ports, ports + 1};
            }
        }
    }
    return {};
}

int32_t* CFlowData::GetRtpHeader() const {
    if (m_record == nullptr) {
        return nullptr;
    }
    if (m_type == kFlowRtp) {
        return &m_record->protocol.ethernetIPv4.l4.ports.tail.rtpSsrc;
    }
    return m_type == kFlowVlanRtp ? &m_record->protocol.vlanIPv4.rtpSsrc : nullptr;
}

IcmpView CFlowData::GetIcmpHeader() const {
    if (m_record == nullptr) {
        return {};
    }
    auto& p = m_record->protocol;
    switch (m_type) {
    case kFlowIcmp:
        return {&p.ethernetIPv4.l4.icmp.type, &p.ethernetIPv4.l4.icmp.code};
    case kFlowPosIcmp:
        return {&p.posIPv4.l4.icmp.type, &p.posIPv4.l4.icmp.code};
    case kFlowAtmIcmp:
        return {&p.atm.kind.icmp.type, &p.atm.kind.icmp.code};
    default:
        return {};
    }
}

FlowWanCircuit* CFlowData::GetWanHeader() const {
    if (m_record == nullptr) {
        return nullptr;
    }
    if (m_type == kFlowWanIp) {
        return &m_record->protocol.wanIp.circuit;
    }
    return m_type == kFlowWanUdp ? &m_record->protocol.wanUdp.circuit : nullptr;
}

VlanView CFlowData::GetVlanRecord() const {
    if (m_record == nullptr) {
        return {};
    }
    auto& p = m_record->protocol;
    if (IsVlanPartType(m_type)) {
        return {&p.vlanIPv4.vlanId, &p.vlanIPv4.vlanPriority, &p.vlanIPv4.vlanCfi};
    }
    if (m_type == kFlowIcmp) {
        auto& icmp = p.ethernetIPv4.l4.icmp;
        return {&icmp.vlanId, &icmp.vlanPriority, &icmp.vlanCfi};
    }
    return {};
}

FlowAtmCircuit* CFlowData::GetAtmRecord() const {
    if (m_record == nullptr) {
        return nullptr;
    }
    auto& k = m_record->protocol.atm.kind;
    switch (m_type) {
    case kFlowAtmIp:
        return &k.ip.circuit;
    case kFlowAtmUdp:
        return &k.udp.circuit;
    case kFlowAtmTcp:
        return &k.tcp.circuit;
    case kFlowAtmIcmp:
        return &k.icmp.circuit;
    default:
        return nullptr;
    }
}

FlowCustomPart* CFlowData::GetCustomFrameRecord() const {
    return m_record != nullptr && m_type == kFlowCustomFrame ? &m_record->protocol.custom : nullptr;
}

FlowMplsLabelStack* CFlowData::GetMplsRecord() const {
    if (m_record == nullptr) {
        return nullptr;
    }
    auto& p = m_record->protocol;
    switch (m_type) {
    case kFlowMplsIp:
        return &p.ethernetIPv4.l4.mplsIp;
    case kFlowMplsUdp:
        return &p.ethernetIPv4.l4.ports.tail.mpls;
    case kFlowPosMplsIp:
        return &p.posIPv4.l4.mplsIp;
    case kFlowPosMplsUdp:
        return &p.posIPv4.l4.ports.tail.mpls;
    default:
        return nullptr;
    }
}

bool CFlowData::HasStepTable() const {
    return m_record != nullptr &&
           std::any_of(std::begin(m_record->variableSteps), std::end(m_record->variableSteps),
                       [](int32_t w) { return w != 0; });
}

CPortData* CFlowData::GetTxPort(VANTAPORT** vanta, int32_t* index) const {
    Setup* setup = CurrentSetup();
    if (index != nullptr) {
        *index = txPort;
    }
    return setup != nullptr ? setup->GetPort(txPort, vanta) : nullptr;
}

CPortData* CFlowData::GetRxPort(VANTAPORT** vanta, int32_t* index) const {
    Setup* setup = CurrentSetup();
    if (index != nullptr) {
        *index = rxPort;
    }
    return setup != nullptr ? setup->GetPort(rxPort, vanta) : nullptr;
}

CPortData* CFlowData::GetTxPortData() const {
    Setup* setup = CurrentSetup();
    return setup != nullptr ? setup->GetPort(txPort) : nullptr;
}

CPortData* CFlowData::GetRxPortData() const {
    Setup* setup = CurrentSetup();
    return setup != nullptr ? setup->GetPort(rxPort) : nullptr;
}

// ----- ATM circuits -----

void CFlowData::SetAtmVc(int32_t vpi, int32_t vci, int32_t side) {
    (side == 1 ? txVpi : rxVpi) = vpi;
    (side == 1 ? txVci : rxVci) = vci;
}

void CFlowData::GetAtmVc(int32_t* vpi, int32_t* vci, int32_t side) const {
    *vpi = side == 1 ? txVpi : rxVpi;
    *vci = side == 1 ? txVci : rxVci;
}

void CFlowData::StoreAtmVc() {
    if (FlowCustomPart* custom = GetCustomFrameRecord()) {
        custom->keptValue1 = uint16_t(txVpi);
        custom->keptValue2 = uint8_t(cellLossPriority);
        custom->keptValue3 = uint16_t(txVci);
    } else if (FlowAtmCircuit* atm = GetAtmRecord()) {
        atm->vpi = uint16_t(txVpi);
        atm->vci = uint16_t(txVci);
        atm->cellLossPriority = uint8_t(cellLossPriority);
    }
}

// ----- multicast -----

void CFlowData::SetMulticastGroup(const std::string& groupName) {
    m_multicastGroup = groupName;
    if (IsCustomFrame()) {
        return;
    }
    m_destinationMode = groupName.empty() ? kDestinationUnicast : kDestinationMulticast;
    if (groupName.empty()) {
        return;
    }
    bool ok = false;
    const Ipv4Bytes group = ParseDotted(groupName, &ok);
    if (!ok) {
        return;
    }
    if (MacView mac = GetMacHeader()) {
        std::memcpy(mac.destination, kMulticastMac, sizeof kMulticastMac);
        mac.destination[3] = uint8_t(group[1] & kMulticastSecondByteMask);
        mac.destination[4] = group[2];
        mac.destination[5] = group[3];
    }
    if (Ipv4View ip = GetIPv4Header()) {
        std::memcpy(ip.destination, group.data(), kIPv4Size);
    }
}

int32_t CFlowData::GetReceiverCount() const {
    if (IsMulticast()) {
        Setup* setup = CurrentSetup();
        if (setup == nullptr) {
            return 0;
        }
        for (const auto& g : setup->MulticastGroups()) {
            if (g->address == m_multicastGroup) {
                return int32_t(g->receiverPorts.size());
            }
        }
        return 0;
    }
    return m_record != nullptr ? m_record->rxPortCount : 0;
}

void CFlowData::SetReceiverNames(const std::vector<std::string>& names) {
    if (m_record == nullptr) {
        return;
    }
    if (names.size() < 2) {
        FreeReceiverNames();
        std::memset(receiverNameBuffer, 0, sizeof receiverNameBuffer);
        if (!names.empty()) {
            std::memcpy(receiverNameBuffer, names[0].data(),
                        std::min(names[0].size(), size_t(kFlowNameLimit)));
        }
        return;
    }
    m_receiverNames.assign(names.size(), {});
    for (size_t i = 0; i < names.size(); ++i) {
        std::memcpy(m_receiverNames[i].data(), names[i].data(),
                    std::min(names[i].size(), size_t(kFlowNameLimit)));
    }
    m_record->rxPortCount = int32_t(names.size());
    m_record->rxPortNames =
        reinterpret_cast<const char(*)[kReceiverNameSize]>(m_receiverNames.data()->data());
}

void CFlowData::FreeReceiverNames() {
    if (m_record != nullptr && m_record->rxPortCount >= 2) {
        m_receiverNames.clear();
        m_record->rxPortNames = &receiverNameBuffer;
        m_record->rxPortCount = 1;
    }
}

// ----- IP protocol -----

bool CFlowData::SetIpProtocol(int32_t protocol) {
    if (IsIPv6Type(m_type)) {
        return SetIPv6UpperProtocol(protocol);
    }
    if (IsMulticast()) {
        return protocol == kProtocolUdp;
    }
    if (Ipv4View ip = GetIPv4Header()) {
        *ip.protocol = uint8_t(protocol);
    }
    return true;
}

int32_t CFlowData::GetIpProtocol() const {
    if (IsIPv6Type(m_type)) {
        if (IPv6HasUdp()) {
            return kProtocolUdp;
        }
        return IPv6HasTcp() ? kProtocolTcp : 0;
    }
    const Ipv4View ip = GetIPv4Header();
    return ip ? int32_t(*ip.protocol) : 0;
}

// ----- VLAN -----

bool CFlowData::UsesVlan() const {
    const CPortData* tx = GetTxPortData();
    if (tx == nullptr || IsMplsFlow() || txVlanId == kUntagged) {
        return false;
    }
    if (IsVlanPartType(m_type) || m_type == kFlowIPv6) {
        return true;
    }
    return m_type == kFlowIcmp && tx->CardModel() != kIcmpVlanExcludedA &&
           tx->CardModel() != kIcmpVlanExcludedB;
}

void CFlowData::SetVlanStack(const VlanTag* entries, uint32_t count, uint16_t priority, bool warn) {
    if (entries == nullptr || count == 0 || m_record == nullptr) {
        return;
    }
    auto& p = m_record->protocol;
    auto bind = [this, entries, count](const FlowStackedVlanEntry*& stack, uint32_t& n) {
        m_vlanStack.assign(entries, entries + count);
        stack = reinterpret_cast<const FlowStackedVlanEntry*>(m_vlanStack.data());
        n = count;
    };
    if (m_type == kFlowIPv6 && txVlanId != kUntagged) {
        bind(p.ethernetIPv6.stackedVlans, p.ethernetIPv6.stackedVlanCount);
        p.ethernetIPv6.vlanPriority = uint8_t(priority);
    } else if (IsVlanPartType(m_type)) {
        bind(p.vlanIPv4.stackedVlans, p.vlanIPv4.stackedVlanCount);
        p.vlanIPv4.vlanPriority = priority;
    } else if (m_type == kFlowIcmp) {
        bind(p.ethernetIPv4.l4.icmp.stackedVlans, p.ethernetIPv4.l4.icmp.stackedVlanCount);
        p.ethernetIPv4.l4.icmp.vlanPriority = priority;
    } else if (warn) {
        const PageHost* host = CurrentPageHost();
        if (host != nullptr && host->Loomhall() != nullptr) {
            int32_t answer = 0;
            host->Loomhall()->ShowMessageBox(kVlanStackWarning, &answer, kExclamationOk);
        }
    }
}

const VlanTag* CFlowData::GetVlanStack(uint32_t* count) const {
    *count = uint32_t(m_vlanStack.size());
    return m_vlanStack.empty() ? nullptr : m_vlanStack.data();
}

void CFlowData::ClearVlanStack() {
    m_vlanStack.clear();
    if (m_record == nullptr) {
        return;
    }
    auto& p = m_record->protocol;
    if (m_type == kFlowIPv6) {
        p.ethernetIPv6.stackedVlans = nullptr;
        p.ethernetIPv6.stackedVlanCount = 0;
    } else if (IsVlanPartType(m_type)) {
        p.vlanIPv4.stackedVlans = nullptr;
        p.vlanIPv4.stackedVlanCount = 0;
    } else if (m_type == kFlowIcmp) {
        p.ethernetIPv4.l4.icmp.stackedVlans = nullptr;
        p.ethernetIPv4.l4.icmp.stackedVlanCount = 0;
    }
}

// ----- RTP stream ids -----

uint32_t CFlowData::AllocateStreamId() {
    Setup* setup = CurrentSetup();
    VANTAPORT* vanta = nullptr;
    CPortData* tx = setup != nullptr ? setup->GetPort(txPort, &vanta) : nullptr;
    if (!IsRtpType(m_type) || tx == nullptr) {
        AddStreamId(0);
        return 0;
    }
    const int64_t portNumber = vanta != nullptr ? vanta->nPort : 0;
    auto id = uint32_t(int64_t(tx->streamIdCounter++) + portNumber * kStreamIdPortScale);
    while (IsStreamIdUsed(*tx, id)) {
        ++id;
    }
    AddStreamId(id);
    return id;
}

void CFlowData::AddStreamId(uint32_t id) {
    if (CPortData* tx = GetTxPortData()) {
        tx->streamIds.push_back(id);
    }
    extraValue2 = 1;
}

bool CFlowData::ReleaseStreamId(uint32_t id) {
    CPortData* tx = GetTxPortData();
    if (tx == nullptr) {
        return false;
    }
    const auto it = std::find(tx->streamIds.begin(), tx->streamIds.end(), id);
    if (it == tx->streamIds.end()) {
        return false;
    }
    tx->streamIds.erase(it);
    return true;
}

bool CFlowData::IsStreamIdUsed(const CPortData& port, uint32_t id) {
    // Every list counts, a one-id list too: no RTP flow may take an id in use.
    return std::find(port.streamIds.begin(), port.streamIds.end(), id) != port.streamIds.end();
}

// ----- DHCP -----

bool CFlowData::SetDhcpAddressing(int32_t side, bool on) {
    const CPortData* port = side != 0 ? GetTxPortData() : GetRxPortData();
    if (port == nullptr || !port->SupportsDhcp() || m_record == nullptr) {
        return false;
    }
    if (IsVlanPartType(m_type) && m_record->protocol.vlanIPv4.stackedVlanCount > 1) {
        return false;
    }
    const uint8_t value = on ? 1 : 0;
    uint8_t& byte = side != 0 ? m_record->sourceByDhcp : m_record->destinationByDhcp;
    if (byte != value) {
        m_record->variableSteps[side != 0 ? 1 : 0] = 0;
    }
    byte = value;
    return true;
}

int32_t CFlowData::GetDhcpBindState() const {
    if (m_record == nullptr) {
        return 0;
    }
    const bool src = m_record->sourceByDhcp != 0;
    const bool dst = m_record->destinationByDhcp != 0;
    if (!src && !dst) {
        return 0;
    }
    const bool learned = (!src || sourceLearned != 0) && (!dst || destinationLearned != 0);
    return learned ? 1 : 2;
}

bool CFlowData::UpdateAddresses(const RillwayApi::FlowDhcpResultEntry& learned) {
    const auto any = [](const uint8_t(&address)[4]) {
        return std::any_of(std::begin(address), std::end(address), [](uint8_t b) { return b; });
    };
    const bool source = any(learned.sourceIp);
    const bool destination = any(learned.destinationIp);
    const Ipv4View ip = GetIPv4Header();
    if (IsIPv6() || GetMedium() != Medium::Ethernet || !ip || (!source && !destination)) {
        return false;
    }
    if (source) {
        std::copy(std::begin(learned.sourceIp), std::end(learned.sourceIp), ip.source);
        sourceLearned = 1;
        RegisterLearnedNetwork(txPort, learned.sourceIp, learned.netmask, learned.gateway,
                               learned.vlanId);
    }
    if (destination) {
        std::copy(std::begin(learned.destinationIp), std::end(learned.destinationIp),
                  ip.destination);
        destinationLearned = 1;
        RegisterLearnedNetwork(rxPort, learned.destinationIp, learned.netmask, learned.gateway,
                               learned.vlanId);
    }
    return true;
}

int32_t CFlowData::RegisterLearnedNetwork(int32_t portIndex, const uint8_t (&address)[4],
                                          const uint8_t (&mask)[4], const uint8_t (&gateway)[4],
                                          int32_t vlanId) {
    constexpr uint8_t kLearnedHost = 3;
    constexpr uint16_t kNoVlan = 4096;
    Setup* setup = CurrentSetup();
    CPortData* port = setup != nullptr ? setup->GetPort(portIndex) : nullptr;
    if (port == nullptr) {
        return 0;
    }
    uint8_t network[kIPv4Size];
    for (size_t i = 0; i < kIPv4Size; ++i) {
        network[i] = uint8_t(address[i] & mask[i]);
    }
    const bool gatewayLearned =
        std::any_of(std::begin(gateway), std::end(gateway), [](uint8_t b) { return b != 0; });
    Ipv4NetworkList& networks = port->ipv4Networks;
    for (size_t n = 0; n < networks.size(); ++n) {
        FlowIPv4NetworkEntry& entry = networks[n];
        if (!std::equal(std::begin(network), std::end(network), entry.network)) {
            continue;
        }
        if (!gatewayLearned || std::equal(std::begin(gateway), std::end(gateway), entry.gateway)) {
            return 0;
        }
        std::copy(std::begin(gateway), std::end(gateway), entry.gateway);
        CurrentChangeBus()->ShowLearnedGateway(portIndex, int32_t(n));
        return 1;
    }
    FlowIPv4NetworkEntry entry{};
    std::copy(std::begin(network), std::end(network), entry.network);
    std::copy(std::begin(network), std::end(network), entry.address);
    entry.address[3] = kLearnedHost;
    std::copy(std::begin(mask), std::end(mask), entry.mask);
    if (gatewayLearned) {
        std::copy(std::begin(gateway), std::end(gateway), entry.gateway);
    } else if (!networks.empty()) {
        std::copy(std::begin(networks[0].gateway), std::end(networks[0].gateway), entry.gateway);
    }
    const bool tagged = vlanId > 0 && vlanId < kNoVlan;
    if (CurrentChangeBus()->AddLearnedNetwork(portIndex, entry, tagged ? vlanId : kNoVlan)) {
        return 1;
    }
    // No grid shows the port: the network goes straight into its list, as the grid adds one.
    entry.vlanListPresent = tagged ? 1 : 0;
    networks.Append(entry, {tagged ? uint16_t(vlanId) : uint16_t{1}});
    port->networkFlags.resize(networks.size(), 0);
    port->networkFlags.back() = 1;
    return 1;
}

// ----- addresses from the ports -----

void CFlowData::LoadMacsFromPorts(int32_t txEntry, int32_t rxEntry) {
    MacView mac = GetMacHeader();
    const PageHost* host = CurrentPageHost();
    if (!mac || host == nullptr) {
        return;
    }
    const bool overwrite = host->Settings().general.forceOverwriteMac == 1;
    auto load = [overwrite](CPortData* port, int32_t index, int32_t entry, uint8_t* out) {
        if (port == nullptr) {
            return;
        }
        MacBytes bytes{};
        if (port->GetPortClass() == kFlowPortEthernet) {
            std::copy_n(port->engine.medium.ethernet.macAddress, bytes.size(), bytes.begin());
            bytes = PortMacBytes(bytes, overwrite, entry);
        } else if (port->GetPortClass() == kFlowPortAtm) {
            bytes = MakeMacBytes(index + 1);
        } else {
            return;
        }
        std::memcpy(out, bytes.data(), kMacSize);
    };
    load(GetTxPortData(), txPort, txEntry, mac.source);
    load(GetRxPortData(), rxPort, rxEntry, mac.destination);
}

void CFlowData::LoadIPv4FromPorts(int32_t txEntry, int32_t rxEntry) {
    Ipv4View ip = GetIPv4Header();
    if (!ip) {
        return;
    }
    auto load = [this](const CPortData* port, int32_t side, int32_t entry, uint8_t* out) {
        if (port == nullptr) {
            return;
        }
        if (port->GetPortClass() == kFlowPortAtm) {
            // The side's VC, or the port's first one, which the flow then keeps.
            const CATMPort* atm = FindAtmPort(*port);
            if (atm == nullptr) {
                return;
            }
            int32_t vpi = 0;
            int32_t vci = 0;
            GetAtmVc(&vpi, &vci, side);
            const AtmVcRecord* vc = nullptr;
            if (vpi == -1 && vci == -1) {
                vc = atm->GetFirstVc(&vpi, &vci);
                if (vc != nullptr) {
                    SetAtmVc(vpi, vci, side);
                }
            } else {
                vc = atm->FindVc(vpi, vci);
            }
            if (vc != nullptr) {
                std::memcpy(out, vc->entry.address, kIPv4Size);
            }
            return;
        }
        if (port->GetPortClass() == kFlowPortWan) {
            // The port's first channel: its PVC 0 (or PPP) address and, for frame relay, the
            // DLCI of PVC 0; the channel fills the flow's WAN half.
            const CWANPort* wan = FindWanPort(port);
            const CChannel* channel = wan != nullptr ? wan->GetChannel(0) : nullptr;
            if (channel == nullptr) {
                return;
            }
            channel->GetPvcIpAddress(0, out);
            const int32_t dlci =
                channel->dataLink == kDataLinkFrameRelay ? channel->GetPvcDlci(0) : 0;
            channel->FillFlowWanHeader(GetWanHeader(), side, dlci);
            return;
        }
        if (port->GetPortClass() != kFlowPortEthernet && port->GetPortClass() != kFlowPortPos) {
            return;
        }
        const size_t i =
            entry >= 0 && size_t(entry) < port->ipv4Networks.size() ? size_t(entry) : 0;
        if (i < port->ipv4Networks.size()) {
            std::memcpy(out, port->ipv4Networks[i].address, kIPv4Size);
        }
    };
    load(GetTxPortData(), 1, txEntry, ip.source);
    load(GetRxPortData(), 0, rxEntry, ip.destination);
}

// ----- free helpers -----

size_t CopySwappedWords(uint8_t* destination, const uint16_t* words, size_t byteLength) {
    for (size_t i = 0; i < byteLength; ++i) {
        const uint16_t word = words[i / 2];
        destination[i] = i % 2 == 0 ? uint8_t(word >> 8) : uint8_t(word & 0xFF);
    }
    return byteLength;
}

void AddToBigEndian(uint64_t number, uint8_t* bytes, size_t length) {
    for (size_t i = length; i-- > 0 && number != 0;) {
        const uint64_t sum = uint64_t(bytes[i]) + (number & 0xFF);
        bytes[i] = uint8_t(sum & 0xFF);
        number = (number >> 8) + (sum >> 8);
    }
}

void AddToIpHost(uint64_t number, uint8_t* address, int32_t prefixLength) {
    constexpr int32_t kAddressBits = 32;
    constexpr int32_t kLastUsablePrefix = 30;
    if (prefixLength < 0 || prefixLength > kLastUsablePrefix) {
        return; // /31 and /32 have no host part to step through
    }
    const uint64_t value = uint64_t(address[0]) << 24 | uint64_t(address[1]) << 16 |
                           uint64_t(address[2]) << 8 | address[3];
    const uint64_t hostBits = kAddressBits - uint64_t(prefixLength);
    const uint64_t hostMask = (uint64_t(1) << hostBits) - 1;
    const uint64_t limit = hostMask - 1; // 2^(32-p) - 2 usable hosts
    uint64_t host = (value & hostMask) + number;
    if (host > limit) {
        host %= limit;
    }
    const uint64_t result = (value & ~hostMask & 0xFFFFFFFFu) | host;
    address[0] = uint8_t(result >> 24);
    address[1] = uint8_t(result >> 16);
    address[2] = uint8_t(result >> 8);
    address[3] = uint8_t(result);
}

} // namespace wickmere
