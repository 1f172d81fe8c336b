// A flow's archive: always written in the newest layout, read under the version gates of the
// set-up being loaded. Stored counts and lengths are checked before they are used.
#include "core/address_text.h"
#include "core/flow_data.h"
#include "core/imix.h"
#include "core/port_data.h"
#include "core/setup.h"
#include "sheet/page_host.h"

#include <cstring>

namespace wickmere {

namespace {

// Version gates (the 7-digit version texts as numbers).
enum Gate : int32_t {
    kV0101000 = 101000,
    kV0101006 = 101006,
    kV0101007 = 101007,
    kV0110012 = 110012,
    kV0110015 = 110015,
    kV0120000 = 120000,
    kV0120012 = 120012,
    kV0140000 = 140000,
    kV0140001 = 140001,
    kV0140002 = 140002,
    kV0200000 = 200000,
    kV0200011 = 200011,
    kV0200012 = 200012,
    kV0200016 = 200016,
    kV0200017 = 200017,
    kV0200018 = 200018,
    kV0200019 = 200019,
    kV0300001 = 300001,
    kV0300025 = 300025,
    kV0300066 = 300066,
    kV0300079 = 300079,
    kV0350000 = 350000,
    kV0350003 = 350003,
    kV0400009 = 400009,
    kV0400043 = 400043,
    kV0400062 = 400062,
    kV0400081 = 400081,
    kV0400117 = 400117,
    kV0410001 = 410001,
    kV0450074 = 450074,
    kV0460001 = 460001,
    kV0470004 = 470004,
    kV0500002 = 500002,
};

constexpr int32_t kOldTypeBase = 1000;
constexpr int32_t kOldNumberedFirst = 10000;
constexpr int32_t kOldNumberedLast = 10020;
constexpr int32_t kOldNumberedShift = 9000;
constexpr int32_t kMaxChainNodes = 64;
constexpr uint32_t kMaxVlanStack = 64;
constexpr uint32_t kMaxMplsLabels = kMplsStackSize;
constexpr uint64_t kMplsItemBytes = 8;
constexpr uint64_t kStackItemBytes = 4;
constexpr int32_t kCrcEthernet = 4;
constexpr int32_t kCrcShort = 2;
constexpr int32_t kNotChosen = -1;
constexpr int32_t kLabelOfLaterEntries = 16;
constexpr uint8_t kFullAddress = 16;
constexpr uint8_t kShortAddress = 4;

// Step kinds of the oldest archives and the step word each sets.
struct OldStepKind {
    int32_t kind;
    int32_t word;
};
constexpr OldStepKind kOldStepKinds[] = {{4, 0}, {5, 1}, {9, 2}, {8, 3}, {0, 4}, {1, 5}};

std::string MacText(const uint8_t* mac) { return macText(mac); }

void ReadMac(ArchiveCodec& codec, uint8_t* mac) {
    const MacBytes bytes = macFromText(codec.ReadText());
    if (mac != nullptr) {
        std::memcpy(mac, bytes.data(), bytes.size());
    }
}

std::string IpText(const uint8_t* ip) {
    Ipv4Bytes b{};
    std::memcpy(b.data(), ip, b.size());
    return ipv4Text(b, false);
}

void ReadIp(ArchiveCodec& codec, uint8_t* ip) {
    const Ipv4Bytes b = ipv4FromDigits(codec.ReadText());
    std::memcpy(ip, b.data(), b.size());
}

bool IsEthernetMacType(int32_t t) {
    return (t >= kFlowIp && t <= kFlowIcmp) || t == kFlowMplsIp || t == kFlowMplsUdp;
}
bool IsAtmType(int32_t t) { return t >= kFlowAtmIp && t <= kFlowAtmIcmp; }
bool IsPosIPv4Type(int32_t t) { return t >= kFlowPosIp && t <= kFlowPosMplsUdp; }

int32_t DefaultProtocol(int32_t t) {
    switch (t) {
    case kFlowUdp:
    case kFlowPosUdp:
    case kFlowAtmUdp:
    case kFlowVlanUdp:
    case kFlowRtp:
    case kFlowVlanRtp:
    case kFlowMplsUdp:
    case kFlowPosMplsUdp:
        return 17;
    case kFlowTcp:
    case kFlowPosTcp:
    case kFlowAtmTcp:
    case kFlowVlanTcp:
        return 6;
    case kFlowIcmp:
    case kFlowPosIcmp:
    case kFlowAtmIcmp:
        return 1;
    default:
        return 0;
    }
}

ImixStep* FindImixEntry(const std::string& table, uint32_t stepId) {
    Setup* setup = CurrentSetup();
    if (setup == nullptr) {
        return nullptr;
    }
    for (const auto& t : setup->Tables().imix) {
        if (t->name == table) {
            return stepId < t->steps.size() ? t->steps[stepId].get() : nullptr;
        }
    }
    return nullptr;
}

// The IMIX table and step id of a step: its table's name and its place in it.
bool ImixLink(const ImixStep* step, std::string* table, uint32_t* id) {
    if (step == nullptr || step->owner == nullptr) {
        return false;
    }
    for (size_t i = 0; i < step->owner->steps.size(); ++i) {
        if (step->owner->steps[i].get() == step) {
            *table = step->owner->name;
            *id = uint32_t(i);
            return true;
        }
    }
    return false;
}

void CopyBytes(ArchiveCodec& codec, uint8_t* p, size_t n) {
    if (codec.IsStoring()) {
        codec.WriteBytes(p, n);
    } else {
        codec.ReadBytes(p, n);
    }
}

template <class T> void Field(ArchiveCodec& codec, uint8_t* p) {
    T value{};
    if (codec.IsStoring()) {
        std::memcpy(&value, p, sizeof value);
        codec.Write(value);
    } else {
        value = codec.Read<T>();
        std::memcpy(p, &value, sizeof value);
    }
}

// A length byte and that many bytes, bounded by the room the payload has.
void LengthAndBytes(ArchiveCodec& codec, uint8_t* p, size_t lengthAt, size_t room) {
    Field<uint8_t>(codec, p + lengthAt);
    if (p[lengthAt] > room) {
        throw ArchiveError("The set-up archive holds an IPv6 header longer than its record.");
    }
    CopyBytes(codec, p + lengthAt + 1, p[lengthAt]);
}

void PayloadFields(ArchiveCodec& codec, uint8_t code, uint8_t* p) {
    switch (code) {
    case kIPv6HopByHop:
    case kIPv6DestinationOptions:
        CopyBytes(codec, p, 2);
        LengthAndBytes(codec, p, kOptionsLengthAt, kOptionsPayload - kOptionsLengthAt - 1);
        break;
    case kIPv6Routing:
        CopyBytes(codec, p, kRoutingCountAt);
        Field<uint8_t>(codec, p + kRoutingCountAt);
        if (p[kRoutingCountAt] > kRoutingMaxAddresses) {
            throw ArchiveError("The set-up archive holds too many routing addresses.");
        }
        CopyBytes(codec, p + kRoutingCountAt + 1, size_t(p[kRoutingCountAt]) * 16);
        break;
    case kIPv6Fragment:
        Field<uint8_t>(codec, p);
        Field<uint16_t>(codec, p + kFragmentWordAt);
        Field<uint8_t>(codec, p + kFragmentByteAt);
        Field<uint32_t>(codec, p + kFragmentValueAt);
        break;
    case kIPv6Authentication:
        CopyBytes(codec, p, 2);
        Field<uint32_t>(codec, p + kAuthValuesAt);
        Field<uint32_t>(codec, p + kAuthValuesAt + 4);
        LengthAndBytes(codec, p, kAuthLengthAt, kAuthPayload - kAuthLengthAt - 1);
        break;
    case kIPv6Esp:
        Field<uint8_t>(codec, p);
        Field<uint32_t>(codec, p + kEspValuesAt);
        Field<uint32_t>(codec, p + kEspValuesAt + 4);
        LengthAndBytes(codec, p, kEspBlockAt[0], kEspBlockAt[1] - kEspBlockAt[0] - 1);
        LengthAndBytes(codec, p, kEspBlockAt[1], kEspBlockAt[2] - kEspBlockAt[1] - 1);
        LengthAndBytes(codec, p, kEspBlockAt[2], kEspPayload - kEspBlockAt[2] - 1);
        break;
    default:
        break;
    }
}

} // namespace

bool CFlowData::HasIPv6Block() const {
    return (txIPv6 != 0 || rxIPv6 != 0) && m_type != kFlowCustomFrame && IsIPv6Type(m_type);
}

bool CFlowData::HasIPv4Block() const {
    return txIPv6 == 0 && rxIPv6 == 0 && m_type != kFlowCustomFrame;
}

bool CFlowData::HasStackRow() const {
    return (m_type == kFlowIPv6 && txVlanId != kUntagged) || IsVlanPartType(m_type) ||
           m_type == kFlowIcmp;
}

void CFlowData::Serialize(ArchiveCodec& codec) {
    if (codec.IsStoring()) {
        Store(codec);
    } else {
        Load(codec);
    }
}

void CFlowData::StorePayload(ArchiveCodec& codec, const ChainNode& node) {
    if (node.code == kIPv6Tcp || node.code == kIPv6Udp) {
        uint16_t ports[2] = {};
        if (node.payload.size() >= sizeof ports) {
            std::memcpy(ports, node.payload.data(), sizeof ports);
        }
        codec.Write(ports[0]);
        codec.Write(ports[1]);
        return;
    }
    std::vector<uint8_t> copy = node.payload;
    copy.resize(ChainPayloadSize(node.code));
    PayloadFields(codec, node.code, copy.data());
}

void CFlowData::LoadPayload(ArchiveCodec& codec, ChainNode& node) {
    node.payload.assign(ChainPayloadSize(node.code), 0);
    if (node.code == kIPv6Tcp || node.code == kIPv6Udp) {
        const uint16_t ports[2] = {codec.Read<uint16_t>(), codec.Read<uint16_t>()};
        std::memcpy(node.payload.data(), ports, sizeof ports);
        return;
    }
    if (codec.Version() >= kV0500002) {
        PayloadFields(codec, node.code, node.payload.data());
    }
}

void CFlowData::Store(ArchiveCodec& codec) {
    FlowFlowRecord& r = *m_record;
    codec.WriteText(name);
    std::string table;
    uint32_t stepId = 0;
    const bool imix = imixFlag != 0 && ImixLink(imixStep, &table, &stepId);
    codec.Write(int32_t(imix ? 1 : 0));
    if (imix) {
        codec.WriteText(table);
        codec.Write(stepId);
    }
    codec.Write(m_type);
    codec.Write(txIPv6);
    codec.Write(rxIPv6);
    for (const int32_t v : {txVpi, txVci, rxVpi, rxVci, txPort, rxPort}) {
        codec.Write(v);
    }
    for (const int32_t step : r.variableSteps) {
        codec.Write(step);
    }
    codec.Write(r.highDensity);
    codec.Write(r.keptValue3);
    codec.Write(r.keptValue4);
    codec.Write(r.skipSpecialAddress);
    codec.Write(r.variableCount);
    codec.Write(int32_t(r.frameLength));
    codec.Write(r.weight);
    codec.Write(frameTableRow);
    codec.Write(r.load);
    if (HasIPv6Block()) {
        StoreIPv6Block(codec);
    } else if (HasIPv4Block()) {
        StoreIPv4Block(codec);
    }
    StoreTail(codec);
}

void CFlowData::StoreIPv6Block(ArchiveCodec& codec) {
    const MacView mac = GetMacHeader();
    const uint8_t zero[6] = {};
    codec.WriteText(MacText(mac ? mac.destination : zero));
    codec.WriteText(MacText(mac ? mac.source : zero));
    codec.Write(m_ipv6SourceLength);
    codec.WriteBytes(m_ipv6Source.data(), m_ipv6SourceLength);
    codec.Write(m_ipv6DestinationLength);
    codec.WriteBytes(m_ipv6Destination.data(), m_ipv6DestinationLength);
    if (txIPv6 == 1 && m_fullHead != nullptr) {
        codec.Write(m_fullHead->trafficClass);
        codec.Write(m_fullHead->flowLabel);
        codec.Write(m_fullHead->hopLimit);
        codec.Write(m_chain.front().code);
        for (size_t i = 0; i < m_chain.size() && m_chain[i].code != kIPv6NoNextHeader; ++i) {
            StorePayload(codec, m_chain[i]);
            codec.Write(i + 1 < m_chain.size() ? m_chain[i + 1].code : uint8_t(kIPv6NoNextHeader));
        }
    } else {
        const IPv6ShortHead head = m_shortHead != nullptr ? *m_shortHead : IPv6ShortHead{};
        codec.Write(head.timeToLive);
        codec.Write(head.typeOfService);
        codec.Write(tosStyle);
        codec.Write(extraValue1);
        codec.Write(extraValue2);
        codec.Write(head.protocol);
    }
    if (m_type == kFlowIPv6) {
        codec.Write(m_record->protocol.ethernetIPv6.vlanPriority);
    }
}

void CFlowData::StoreIPv4Block(ArchiveCodec& codec) {
    const MacView mac = GetMacHeader();
    if (IsEthernetMacType(m_type)) {
        codec.WriteText(MacText(mac.destination));
        codec.WriteText(MacText(mac.source));
    }
    if (IsEthernetMacType(m_type) || IsAtmType(m_type)) {
        codec.WriteText(MacText(mac.destination));
        codec.WriteText(MacText(mac.source));
    }
    const Ipv4View ip = GetIPv4Header();
    const bool ipRows = IsEthernetMacType(m_type) || IsAtmType(m_type) || IsPosIPv4Type(m_type);
    if (ipRows) {
        codec.WriteText(IpText(ip.destination));
        codec.WriteText(IpText(ip.source));
        codec.Write(*ip.timeToLive);
        codec.Write(*ip.typeOfService);
        codec.Write(tosStyle);
        codec.Write(extraValue1);
        codec.Write(extraValue2);
    }
    const PortsView udp = GetUdpHeader();
    const PortsView tcp = GetTcpHeader();
    const PortsView ports = udp ? udp : tcp;
    auto writePorts = [&codec, &ports] {
        codec.Write(*ports.source);
        codec.Write(*ports.destination);
    };
    auto writeLabels = [&codec, this] {
        const FlowMplsLabelStack* mpls = GetMplsRecord();
        const uint32_t n = std::min<uint32_t>(mpls->labelCount, kMaxMplsLabels);
        codec.Write(n);
        for (uint32_t i = 0; i < n; ++i) {
            codec.Write(mpls->labels[i].label);
            codec.Write(mpls->labels[i].experimental);
            codec.Write(mpls->labels[i].timeToLive);
            codec.WriteBytes(mpls->labels[i].notRead, 2);
        }
    };
    const VlanView vlan = GetVlanRecord();
    switch (m_type) {
    case kFlowUdp:
    case kFlowPosUdp:
    case kFlowAtmUdp:
    case kFlowTcp:
    case kFlowPosTcp:
    case kFlowAtmTcp:
        writePorts();
        break;
    case kFlowVlanIp:
        codec.Write(*vlan.priority);
        codec.Write(*vlan.cfi);
        break;
    case kFlowVlanUdp:
    case kFlowVlanTcp:
        writePorts();
        codec.Write(*vlan.priority);
        codec.Write(*vlan.cfi);
        break;
    case kFlowRtp:
        writePorts();
        codec.Write(*GetRtpHeader());
        break;
    case kFlowVlanRtp:
        writePorts();
        codec.Write(*vlan.priority);
        codec.Write(*vlan.cfi);
        codec.Write(*GetRtpHeader());
        break;
    case kFlowIcmp:
    case kFlowPosIcmp:
    case kFlowAtmIcmp:
        codec.Write(*GetIcmpHeader().type);
        codec.Write(*GetIcmpHeader().code);
        break;
    case kFlowMplsIp:
    case kFlowPosMplsIp:
        writeLabels();
        break;
    case kFlowMplsUdp:
    case kFlowPosMplsUdp:
        writePorts();
        writeLabels();
        break;
    case kFlowWanIp:
    case kFlowWanUdp: {
        codec.WriteText(IpText(ip.source));
        codec.WriteText(IpText(ip.destination));
        codec.Write(*ip.timeToLive);
        codec.Write(*ip.typeOfService);
        const FlowWanCircuit* w = GetWanHeader();
        for (const uint16_t word :
             {w->line, w->channel, w->dlci, w->rxLine, w->rxChannel, w->rxDlci}) {
            codec.Write(word);
        }
        if (m_type == kFlowWanUdp) {
            writePorts();
        }
        break;
    }
    default:
        break;
    }
    codec.Write(uint16_t(*ip.protocol));
}

void CFlowData::StoreTail(ArchiveCodec& codec) {
    const FlowFlowRecord& r = *m_record;
    codec.Write(crcLength);
    codec.Write(active);
    codec.Write(mplsFlag);
    codec.Write(labelCount);
    for (size_t i = 0; i < std::min<size_t>(labelCount, kMplsStackSize); ++i) {
        codec.Write(labels[i].label);
        codec.Write(labels[i].experimental);
        codec.Write(labels[i].bottomOfStack);
        codec.Write(labels[i].timeToLive);
    }
    for (const int32_t v :
         {txAddressIndex, rxAddressIndex, addressOffset, offsetSource, offsetDestination}) {
        codec.Write(v);
    }
    codec.WriteText(m_multicastGroup);
    codec.Write(m_destinationMode);
    codec.Write(txVlanId);
    codec.Write(rxVlanId);
    codec.Write(r.secondVariableCount);
    codec.Write(int32_t(r.stutterCount));
    codec.Write(int32_t(r.secondStutterCount));
    if (HasStackRow()) {
        codec.Write(uint32_t(m_vlanStack.size()));
        for (const VlanTag& tag : m_vlanStack) {
            codec.Write(tag.id);
            codec.Write(tag.priority);
            codec.Write(tag.etype);
        }
    }
    if (const FlowCustomPart* c = GetCustomFrameRecord()) {
        for (const uint16_t w :
             {c->headerIndex, c->headerLength, c->firstFieldOffset, c->firstFieldWidth,
              c->secondFieldOffset, c->secondFieldWidth, c->thirdFieldOffset, c->thirdFieldRange,
              customFurtherValue, c->keptValue1, uint16_t(c->keptValue2), c->keptValue3}) {
            codec.Write(w);
        }
        codec.Write(uint8_t(c->firstFieldOn == 1 ? 1 : 0));
        codec.Write(uint8_t(c->secondFieldOn == 1 ? 1 : 0));
        codec.Write(c->firstFieldStart);
        codec.Write(c->secondFieldStart);
    }
    codec.Write(r.keptValue2);
    codec.Write(r.keptValue1);
    codec.Write(r.stepBitOffset);
    codec.Write(r.highDensityParameter1);
    codec.Write(uint8_t(r.tagField == 1 ? 1 : 0));
    codec.Write(uint8_t(r.sourceByDhcp == 1 ? 1 : 0));
    codec.Write(uint8_t(r.destinationByDhcp == 1 ? 1 : 0));
}

void CFlowData::Load(ArchiveCodec& codec) {
    const int32_t v = codec.Version();
    name = codec.ReadText();
    std::string table;
    uint32_t stepId = 0;
    bool imix = false;
    if (v >= kV0350003) {
        imix = codec.Read<int32_t>() != 0;
        if (imix) {
            table = codec.ReadText();
            stepId = codec.Read<uint32_t>();
        }
    }
    imixFlag = imix ? 1 : 0;
    imixStep = imix ? FindImixEntry(table, stepId) : nullptr;
    if (imixStep == nullptr) {
        imixFlag = 0;
    }
    int32_t type = codec.Read<int32_t>();
    if (v < kV0101000) {
        type = type >= 3 && type <= 7 ? kOldTypeBase + type : kFlowIp;
    } else if (v < kV0140000 && type > kOldNumberedFirst && type < kOldNumberedLast) {
        type -= kOldNumberedShift;
    }
    const PageHost* host = CurrentPageHost();
    const bool flowEdition = host == nullptr || !host->VoiceEdition();
    dropRtpId_ = false;
    if (flowEdition && IsRtpType(type)) {
        type = type == kFlowRtp ? kFlowUdp : kFlowVlanUdp;
        dropRtpId_ = true;
    }
    if (v >= kV0200012) {
        txIPv6 = codec.Read<int32_t>();
        rxIPv6 = codec.Read<int32_t>();
    }
    if (v >= kV0300001) {
        txVpi = codec.Read<int32_t>();
        txVci = codec.Read<int32_t>();
        rxVpi = codec.Read<int32_t>();
        rxVci = codec.Read<int32_t>();
    }
    m_type = -1;
    SetFlowType(type);
    FlowFlowRecord& r = *m_record;
    if (v >= kV0350000) {
        txPort = codec.Read<int32_t>();
        rxPort = codec.Read<int32_t>();
    } else if (v >= kV0110015) {
        int32_t triple[6] = {};
        for (int32_t& t : triple) {
            t = codec.Read<int32_t>();
        }
        Setup* setup = CurrentSetup();
        int32_t tx = -1;
        int32_t rx = -1;
        if (setup != nullptr) {
            setup->FindPort(triple[0], triple[1], triple[2], nullptr, &tx);
            setup->FindPort(triple[3], triple[4], triple[5], nullptr, &rx);
        }
        txPort = tx;
        rxPort = rx;
    } else {
        codec.ReadText();
        codec.ReadText();
    }
    if (v >= kV0101000) {
        for (int32_t& step : r.variableSteps) {
            step = codec.Read<int32_t>();
        }
        r.highDensity = codec.Read<int32_t>();
    } else {
        const int32_t kind = codec.Read<int32_t>();
        const int32_t value = codec.Read<int32_t>();
        for (const auto& k : kOldStepKinds) {
            if (k.kind == kind) {
                r.variableSteps[k.word] = value;
            }
        }
    }
    if (v >= kV0450074) {
        r.keptValue3 = codec.Read<uint8_t>();
        r.keptValue4 = codec.Read<uint8_t>();
    }
    if (v >= kV0140001) {
        r.skipSpecialAddress = codec.Read<int32_t>();
    }
    r.variableCount = std::max(codec.Read<int32_t>(), 2);
    r.frameLength = int16_t(v >= kV0101000 ? codec.Read<int32_t>() : codec.Read<int16_t>());
    r.weight = v >= kV0101000 ? codec.Read<uint32_t>() : 1;
    frameTableRow = v >= kV0140001 ? codec.Read<int32_t>() : -1;
    r.automationGroupIndex = frameTableRow;
    r.load = v >= kV0200019 ? codec.Read<float>() : kNoRate;
    r.secondVariableOn = (txIPv6 == 1 || rxIPv6 == 1) ? 1 : 0;
    if (HasIPv6Block()) {
        LoadIPv6Block(codec);
    } else if (HasIPv4Block()) {
        LoadIPv4Block(codec);
    }
    LoadTail(codec);
}

void CFlowData::LoadIPv6Block(ArchiveCodec& codec) {
    const int32_t v = codec.Version();
    MacView mac = GetMacHeader();
    ReadMac(codec, mac ? mac.destination : nullptr);
    ReadMac(codec, mac ? mac.source : nullptr);
    for (const int32_t side : {1, 0}) {
        const uint8_t n = codec.Read<uint8_t>();
        if (n != kFullAddress && n != kShortAddress) {
            throw ArchiveError("The set-up archive holds an IPv6 address of a bad length.");
        }
        uint8_t bytes[kFullAddress] = {};
        codec.ReadBytes(bytes, n);
        SetIPv6Address(side, bytes, n);
    }
    if (txIPv6 == 1) {
        if (m_fullHead == nullptr) {
            m_fullHead = std::make_unique<IPv6HeaderBlock>();
            m_shortHead.reset();
        }
        m_fullHead->trafficClass = codec.Read<uint8_t>();
        m_fullHead->flowLabel = codec.Read<uint32_t>();
        m_fullHead->hopLimit = codec.Read<uint8_t>();
        m_chain.clear();
        ChainNode node;
        node.code = codec.Read<uint8_t>();
        if (v >= kV0200016) {
            while (node.code != kIPv6NoNextHeader) {
                if (int32_t(m_chain.size()) >= kMaxChainNodes) {
                    throw ArchiveError("The set-up archive holds too long an IPv6 header chain.");
                }
                LoadPayload(codec, node);
                m_chain.push_back(std::move(node));
                node = ChainNode{};
                node.code = codec.Read<uint8_t>();
            }
        } else if (node.code != kIPv6NoNextHeader) {
            node.payload.assign(ChainPayloadSize(node.code), 0);
            m_chain.push_back(std::move(node));
        }
        m_chain.push_back(ChainNode{});
    } else {
        if (m_shortHead == nullptr) {
            m_shortHead = std::make_unique<IPv6ShortHead>();
            m_fullHead.reset();
        }
        m_shortHead->timeToLive = codec.Read<uint8_t>();
        m_shortHead->typeOfService = codec.Read<uint8_t>();
        tosStyle = codec.Read<int32_t>();
        extraValue1 = codec.Read<int32_t>();
        extraValue2 = codec.Read<int32_t>();
        m_shortHead->protocol = codec.Read<uint16_t>();
        m_chain.assign(1, ChainNode{});
    }
    RelinkChain();
    if (m_type == kFlowIPv6) {
        m_record->protocol.ethernetIPv6.vlanPriority = v >= kV0200017 ? codec.Read<uint8_t>() : 0;
    }
}

void CFlowData::LoadIPv4Block(ArchiveCodec& codec) {
    const int32_t v = codec.Version();
    MacView mac = GetMacHeader();
    if (IsEthernetMacType(m_type)) {
        ReadMac(codec, mac.destination);
        ReadMac(codec, mac.source);
    }
    if ((IsEthernetMacType(m_type) || IsAtmType(m_type)) && v >= kV0400009) {
        ReadMac(codec, mac.destination);
        ReadMac(codec, mac.source);
    }
    Ipv4View ip = GetIPv4Header();
    const bool ipRows = IsEthernetMacType(m_type) || IsAtmType(m_type) || IsPosIPv4Type(m_type);
    if (ipRows) {
        ReadIp(codec, ip.destination);
        ReadIp(codec, ip.source);
        if (v < kV0101000) {
            // The oldest archives keep host bits only: the ports' first networks add the rest.
            auto orNetwork = [](const CPortData* port, int32_t index, uint8_t* address) {
                if (index != 0 && port != nullptr && !port->ipv4Networks.empty()) {
                    for (size_t k = 0; k < 4; ++k) {
                        address[k] = uint8_t(address[k] | (port->ipv4Networks[0].network[k] &
                                                           port->ipv4Networks[0].mask[k]));
                    }
                }
            };
            orNetwork(GetRxPortData(), rxPort, ip.destination);
            orNetwork(GetTxPortData(), txPort, ip.source);
        }
        *ip.timeToLive = codec.Read<uint8_t>();
        *ip.typeOfService = codec.Read<uint8_t>();
        if (v >= kV0110012) {
            tosStyle = codec.Read<int32_t>();
        }
        if (v >= kV0120000) {
            extraValue1 = codec.Read<int32_t>();
            extraValue2 = codec.Read<int32_t>();
        }
    }
    const PortsView udp = GetUdpHeader();
    const PortsView ports = udp ? udp : GetTcpHeader();
    auto readPorts = [&codec, &ports] {
        *ports.source = codec.Read<uint16_t>();
        *ports.destination = codec.Read<uint16_t>();
    };
    auto readLabels = [&codec, this] {
        FlowMplsLabelStack* mpls = GetMplsRecord();
        const uint32_t n = codec.CheckCount(codec.Read<uint32_t>(), kMaxMplsLabels, kMplsItemBytes);
        mpls->labelCount = n;
        for (uint32_t i = 0; i < n; ++i) {
            mpls->labels[i].label = codec.Read<uint32_t>();
            mpls->labels[i].experimental = codec.Read<uint8_t>();
            mpls->labels[i].timeToLive = codec.Read<uint8_t>();
            codec.ReadBytes(mpls->labels[i].notRead, 2);
        }
    };
    VlanView vlan = GetVlanRecord();
    auto readVlan = [&codec, &vlan, v, this] {
        *vlan.priority = codec.Read<uint16_t>();
        *vlan.cfi = codec.Read<uint16_t>();
        if (v < kV0101006) {
            // The old per-flow VLAN ids go to the ports' first networks.
            const uint16_t ids[2] = {codec.Read<uint16_t>(), codec.Read<uint16_t>()};
            CPortData* owners[2] = {txPort != 0 ? GetTxPortData() : nullptr,
                                    rxPort != 0 ? GetRxPortData() : nullptr};
            for (size_t k = 0; k < 2; ++k) {
                if (owners[k] != nullptr && !owners[k]->ipv4Networks.empty()) {
                    std::vector<uint16_t> list = owners[k]->ipv4Networks.VlanIds(0);
                    if (list.empty()) {
                        list.push_back(ids[k]);
                    } else {
                        list[0] = ids[k];
                    }
                    owners[k]->ipv4Networks.SetVlanIds(0, std::move(list));
                }
            }
        }
    };
    auto readRtp = [&codec, this] {
        const int32_t id = codec.Read<int32_t>();
        if (!dropRtpId_) {
            if (int32_t* rtp = GetRtpHeader()) {
                *rtp = id;
                AddStreamId(uint32_t(id));
            }
        }
    };
    switch (m_type) {
    case kFlowUdp:
    case kFlowPosUdp:
    case kFlowAtmUdp:
    case kFlowTcp:
    case kFlowPosTcp:
    case kFlowAtmTcp:
        readPorts();
        if (dropRtpId_ && m_type == kFlowUdp) {
            readRtp();
        }
        break;
    case kFlowVlanIp:
        readVlan();
        break;
    case kFlowVlanUdp:
        readPorts();
        readVlan();
        if (dropRtpId_) {
            readRtp();
        }
        break;
    case kFlowVlanTcp:
        readPorts();
        readVlan();
        break;
    case kFlowRtp:
        readPorts();
        readRtp();
        break;
    case kFlowVlanRtp:
        readPorts();
        readVlan();
        readRtp();
        break;
    case kFlowIcmp:
    case kFlowPosIcmp:
    case kFlowAtmIcmp:
        *GetIcmpHeader().type = codec.Read<uint8_t>();
        *GetIcmpHeader().code = codec.Read<uint8_t>();
        break;
    case kFlowMplsIp:
    case kFlowPosMplsIp:
        readLabels();
        break;
    case kFlowMplsUdp:
    case kFlowPosMplsUdp:
        readPorts();
        readLabels();
        break;
    case kFlowWanIp:
    case kFlowWanUdp:
        if (v >= kV0140001) {
            ReadIp(codec, ip.source);
            ReadIp(codec, ip.destination);
            *ip.timeToLive = codec.Read<uint8_t>();
            *ip.typeOfService = codec.Read<uint8_t>();
            FlowWanCircuit* w = GetWanHeader();
            for (uint16_t* word :
                 {&w->line, &w->channel, &w->dlci, &w->rxLine, &w->rxChannel, &w->rxDlci}) {
                *word = codec.Read<uint16_t>();
            }
            if (m_type == kFlowWanUdp) {
                readPorts();
            }
        }
        break;
    default:
        break;
    }
    *ip.protocol = uint8_t(v >= kV0101007 ? codec.Read<uint16_t>() : DefaultProtocol(m_type));
}

void CFlowData::LoadTail(ArchiveCodec& codec) {
    const int32_t v = codec.Version();
    FlowFlowRecord& r = *m_record;
    if (v >= kV0120012) {
        crcLength = codec.Read<int32_t>();
    } else if (GetMedium() == Medium::Ethernet) {
        crcLength = kCrcEthernet;
    } else {
        const CPortData* tx = GetTxPortData();
        crcLength = tx != nullptr && tx->GetPortClass() == kFlowPortPos &&
                            tx->engine.medium.pos.crcSize == uint32_t(kCrcShort)
                        ? kCrcShort
                        : kCrcEthernet;
    }
    active = v >= kV0140001 ? codec.Read<int32_t>() : 1;
    if (v >= kV0140002) {
        mplsFlag = codec.Read<int32_t>();
        const uint8_t n = codec.Read<uint8_t>();
        if (n > kMaxMplsLabels) {
            throw ArchiveError("The set-up archive holds more MPLS labels than a flow has.");
        }
        labelCount = n;
        for (size_t i = 0; i < n; ++i) {
            labels[i].label = codec.Read<int32_t>();
            labels[i].experimental = codec.Read<uint8_t>();
            labels[i].bottomOfStack = codec.Read<uint8_t>();
            labels[i].timeToLive = codec.Read<uint8_t>();
        }
    } else {
        mplsFlag = 0;
        labelCount = 1;
        labels[0] = {kNotChosen, 0, kDefaultTtl, 1};
        for (size_t i = 1; i < labels.size(); ++i) {
            labels[i] = {kLabelOfLaterEntries, 0, kDefaultTtl, 0};
        }
    }
    if (v >= kV0200000) {
        for (int32_t* p : {&txAddressIndex, &rxAddressIndex, &addressOffset, &offsetSource,
                           &offsetDestination}) {
            *p = codec.Read<int32_t>();
        }
    }
    if (v >= kV0200011) {
        const std::string group = codec.ReadText();
        const int32_t mode = codec.Read<int32_t>();
        SetMulticastGroup(group);
        m_destinationMode = mode;
    }
    if (v >= kV0200018 && v < kV0350000) {
        txPort = codec.Read<int32_t>();
        rxPort = codec.Read<int32_t>();
    }
    auto vlanFromPort = [](const CPortData* port, int32_t index) {
        if (port != nullptr && index >= 0 && size_t(index) < port->ipv4Networks.size() &&
            port->ipv4Networks[size_t(index)].vlanListPresent != 0 &&
            !port->ipv4Networks.VlanIds(size_t(index)).empty()) {
            return int32_t(port->ipv4Networks.VlanIds(size_t(index)).front());
        }
        return int32_t(kUntagged);
    };
    txVlanId =
        v >= kV0300025 ? codec.Read<int32_t>() : vlanFromPort(GetTxPortData(), txAddressIndex);
    rxVlanId =
        v >= kV0300066 ? codec.Read<int32_t>() : vlanFromPort(GetRxPortData(), rxAddressIndex);
    if (v >= kV0300079) {
        r.secondVariableCount = std::max(codec.Read<int32_t>(), 2);
        const auto first = uint16_t(codec.Read<int32_t>());
        const auto second = uint16_t(codec.Read<int32_t>());
        r.stutterCount = first == 0 ? 1 : first;
        r.secondStutterCount = second == 0 ? 1 : second;
    } else {
        r.secondVariableCount = r.variableCount;
        r.stutterCount = 1;
        r.secondStutterCount = 1;
    }
    if (v >= kV0400043 && HasStackRow()) {
        const uint64_t itemBytes = kStackItemBytes + (v >= kV0400062 ? 2 : 0);
        const uint32_t n = codec.CheckCount(codec.Read<uint32_t>(), kMaxVlanStack, itemBytes);
        std::vector<VlanTag> tags(n);
        for (VlanTag& tag : tags) {
            tag.id = codec.Read<uint16_t>();
            tag.priority = codec.Read<uint16_t>();
            tag.etype = v >= kV0400062 ? codec.Read<uint16_t>() : kDefaultVlanEtype;
        }
        if (n > 0) {
            const VlanView vlan = GetVlanRecord();
            const uint16_t priority = m_type == kFlowIPv6
                                          ? m_record->protocol.ethernetIPv6.vlanPriority
                                          : (vlan ? *vlan.priority : uint16_t(0));
            SetVlanStack(tags.data(), n, priority, false);
        }
    }
    if (FlowCustomPart* c = GetCustomFrameRecord(); c != nullptr && v >= kV0400081) {
        uint16_t clp = 0;
        for (uint16_t* w :
             {&c->headerIndex, &c->headerLength, &c->firstFieldOffset, &c->firstFieldWidth,
              &c->secondFieldOffset, &c->secondFieldWidth, &c->thirdFieldOffset,
              &c->thirdFieldRange, &customFurtherValue, &c->keptValue1, &clp, &c->keptValue3}) {
            *w = codec.Read<uint16_t>();
        }
        c->keptValue2 = uint8_t(clp);
        c->firstFieldOn = codec.Read<uint8_t>() == 1 ? 1 : 0;
        c->secondFieldOn = codec.Read<uint8_t>() == 1 ? 1 : 0;
        c->firstFieldStart = codec.Read<uint32_t>();
        c->secondFieldStart = codec.Read<uint32_t>();
    }
    if (v >= kV0400117) {
        r.keptValue2 = codec.Read<uint8_t>();
        r.keptValue1 = codec.Read<uint8_t>();
    }
    if (v >= kV0410001) {
        r.stepBitOffset = codec.Read<uint8_t>();
        r.highDensityParameter1 = codec.Read<uint8_t>();
    }
    r.tagField = v >= kV0460001 ? (codec.Read<uint8_t>() == 1 ? 1 : 0) : 1;
    if (v >= kV0470004) {
        r.sourceByDhcp = codec.Read<uint8_t>() == 1 ? 1 : 0;
        r.destinationByDhcp = codec.Read<uint8_t>() == 1 ? 1 : 0;
    }
    CopyName(name);
}

} // namespace wickmere
