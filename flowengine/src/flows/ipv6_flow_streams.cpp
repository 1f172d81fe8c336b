// An IPv6 flow's streams on its Tx card: the first stream (always the modify form) and its
// extension, then the copies from one step record, as typed structures; or the same streams as
// stream objects with the extension headers of the flow's chain between the IPv6 header and the
// transport header. The step range check keeps the stepped addresses inside their prefixes.
#include "api/stream_config_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "core/flow_errors.h"
#include "core/flow_utils.h"
#include "flows/ethernet_flow_texts.h"
#include "flows/ipv6_flow.h"
#include "flows/ipv6_flow_texts.h"
#include "ports/port_base.h"
#include "testcore/flow_registry.h"
#include "testcore/test_core.h"

#include <algorithm>
#include <cstring>
#include <iomanip>
#include <sstream>

namespace RillwayApi {

namespace {

constexpr int32_t kModITypes[2][3] = {
    {L3_MOD_IPV6_STREAM, L3_MOD_TCP_IPV6_STREAM, L3_MOD_UDP_IPV6_STREAM},
    {L3_MOD_IPV6_STREAM_VLAN, L3_MOD_TCP_IPV6_STREAM_VLAN, L3_MOD_UDP_IPV6_STREAM_VLAN}};
constexpr int32_t kMultiITypes[2][3] = {
    {L3_DEFINE_MULTI_IPV6_STREAM, L3_DEFINE_MULTI_TCP_IPV6_STREAM, L3_DEFINE_MULTI_UDP_IPV6_STREAM},
    {L3_DEFINE_MULTI_IPV6_STREAM_VLAN, L3_DEFINE_MULTI_TCP_IPV6_STREAM_VLAN,
     L3_DEFINE_MULTI_UDP_IPV6_STREAM_VLAN}};

// Column of the tables above by flow type.
size_t TypeColumn(int32_t type) { return type == kFlowIPv6Tcp ? 1 : type == kFlowIPv6Udp ? 2 : 0; }

// Cards that take the transport flows' extension checks in the first stream's extension only.
bool SkipsTransportChecks(int32_t card) { return card == 40 || card == 68; }

// The extension headers as stream-object headers: their kinds and the size of their records.
struct ObjectExtension {
    uint8_t type;
    uint16_t kind;
    const char* call;
};
constexpr ObjectExtension kObjectExtensions[] = {
    {kIPv6HopByHop, BK_HEADER_IPV6_HOP_BY_HOP,
     "BKCreateProtocolHeader(&pHeaderInfo, pExtHeader->pHeaderContent, "
     "sizeof(BKIPv6ExtHopByHopHeader))"},
    {kIPv6Routing, BK_HEADER_IPV6_ROUTING,
     "BKCreateProtocolHeader(&pHeaderInfo, pExtHeader->pHeaderContent, "
     "sizeof(BKIPv6ExtRoutingHeader))"},
    {kIPv6Fragment, BK_HEADER_IPV6_FRAGMENT,
     "BKCreateProtocolHeader(&pHeaderInfo, pExtHeader->pHeaderContent, "
     "sizeof(BKIPv6ExtFragmentHeader))"},
    {kIPv6Esp, BK_HEADER_IPV6_ESP,
     "BKCreateProtocolHeader(&pHeaderInfo, pExtHeader->pHeaderContent, "
     "sizeof(BKIPv6ExtESPHeader))"},
    {kIPv6Authentication, BK_HEADER_IPV6_AUTHENTICATION,
     "BKCreateProtocolHeader(&pHeaderInfo, pExtHeader->pHeaderContent, "
     "sizeof(BKIPv6ExtAuthenticationHeader))"},
    {kIPv6DestinationOptions, BK_HEADER_IPV6_DESTINATION,
     "BKCreateProtocolHeader(&pHeaderInfo, pExtHeader->pHeaderContent, "
     "sizeof(BKIPv6ExtDestinationHeader))"},
};

// Header numbers of the copied headers (extension headers are not counted).
constexpr uint16_t kEthernetNumber = 0;
constexpr uint16_t kVlanNumber = 1;

uint64_t ReadWord64(const uint8_t* bytes) {
    uint64_t value = 0;
    for (size_t i = 0; i < 8; ++i) {
        value = value << 8 | bytes[i];
    }
    return value;
}

// The address as the range error shows it: two hexadecimal digits a byte, "::" after every
// second byte but the last.
std::string AddressText(const uint8_t* address) {
    std::ostringstream text;
    text << std::hex << std::setfill('0');
    for (size_t i = 0; i < kIPv6AddressBytes; ++i) {
        text << std::setw(2) << unsigned{address[i]};
        if (i % 2 == 1 && i + 1 < kIPv6AddressBytes) {
            text << "::";
        }
    }
    return text.str();
}

void RaiseStepRange(uint32_t step, uint32_t count, bool wide, const uint8_t* address) {
    std::ostringstream text;
    text << ipv6text::kOutOfRange << step << ipv6text::kCounter << count
         << (wide ? ipv6text::kAddrWide : ipv6text::kAddrNarrow) << AddressText(address);
    RaiseStreamError(text, kSeverityError, kErrorConfiguration);
}

} // namespace

void CheckIPv6StepRange(uint16_t prefixLength, const uint8_t* address, uint32_t step,
                        uint32_t count) {
    constexpr uint32_t kHalf = 64;
    uint64_t high = ReadWord64(address);
    uint64_t low = ReadWord64(address + 8);
    if (prefixLength <= kHalf) {
        const uint64_t mask = prefixLength == 0 ? 0 : ~uint64_t{0} << (kHalf - prefixLength);
        high &= ~mask;
        for (uint32_t n = 0; n < count; ++n) {
            const uint64_t before = low;
            low += step;
            if (low < before) {
                ++high;
                if ((high & mask) != 0) {
                    RaiseStepRange(step, count, true, address);
                    return;
                }
            }
        }
        return;
    }
    const uint32_t hostBits = 2 * kHalf - std::min<uint32_t>(prefixLength, 2 * kHalf);
    const uint64_t mask = hostBits == 0 ? ~uint64_t{0} : ~uint64_t{0} << hostBits;
    low &= ~mask;
    for (uint32_t n = 0; n < count; ++n) {
        low += step;
        if ((low & mask) != 0) {
            RaiseStepRange(step, count, false, address);
            return;
        }
    }
}

void WriteIPv6Step(uint32_t step, uint8_t* field) {
    if (step != 0) {
        WriteBigEndian32(field + 12, step);
    }
}

void CIPv6Flow::DefineStreams(uint32_t firstStreamIndex) {
    if (!FlowUsesIPv6(this)) {
        return;
    }
    if (mVlanTagged != 0) {
        DefineStreamsVlan(firstStreamIndex);
    } else {
        DefineStreamsPlain(firstStreamIndex);
    }
}

void CIPv6Flow::DefineStreamObjects(uint32_t firstStreamIndex) {
    if (!FlowUsesIPv6(this)) {
        return;
    }
    if (mVlanTagged != 0) {
        DefineStreamObjectsVlan(firstStreamIndex);
    } else {
        DefineStreamObjectsPlain(firstStreamIndex);
    }
}

// The two forms differ only in the records and iTypes the live member selects.
void CIPv6Flow::DefineStreamsPlain(uint32_t firstStreamIndex) {
    DefineTypedStreams(firstStreamIndex);
}
void CIPv6Flow::DefineStreamsVlan(uint32_t firstStreamIndex) {
    DefineTypedStreams(firstStreamIndex);
}
void CIPv6Flow::DefineStreamObjectsPlain(uint32_t firstStreamIndex) {
    DefineObjectStreams(firstStreamIndex);
}
void CIPv6Flow::DefineStreamObjectsVlan(uint32_t firstStreamIndex) {
    DefineObjectStreams(firstStreamIndex);
}

void CIPv6Flow::CheckStepRanges() {
    CheckIPv6StepRange(mSourcePrefixLength, Common().SourceIP,
                       static_cast<uint32_t>(mSteps[kStepSourceIp]), mVariableCount);
    CheckIPv6StepRange(mDestinationPrefixLength, Common().DestinationIP,
                       static_cast<uint32_t>(mSteps[kStepDestinationIp]), GetVariableCount());
}

IPv6BaseStream CIPv6Flow::CopySteps() const {
    IPv6BaseStream steps{};
    StreamIPv6& common = steps.statefulRec;
    WriteVariableStep(common.DestinationMAC, mSteps[kStepDestinationMac]);
    WriteVariableStep(common.SourceMAC, mSteps[kStepSourceMac]);
    WriteIPv6Step(static_cast<uint32_t>(mSteps[kStepDestinationIp]), common.DestinationIP);
    WriteIPv6Step(static_cast<uint32_t>(mSteps[kStepSourceIp]), common.SourceIP);
    const auto destinationPort = static_cast<uint16_t>(mSteps[kStepDestinationPort]);
    const auto sourcePort = static_cast<uint16_t>(mSteps[kStepSourcePort]);
    if (mFlowType == kFlowIPv6Tcp) {
        // The TCP ports lie at the same place in the tagged and the untagged member.
        steps.statefulTCP.DestPort = destinationPort;
        steps.statefulTCP.SourcePort = sourcePort;
    } else if (mFlowType == kFlowIPv6Udp) {
        steps.statefulUDP.UDPDest = destinationPort;
        steps.statefulUDP.UDPSrc = sourcePort;
    }
    return steps;
}

void CIPv6Flow::DefineTypedStreams(uint32_t firstStreamIndex) {
    const uint32_t hub = mTxPort->Hub(), slot = mTxPort->Slot(), port = mTxPort->Port();
    const auto index = static_cast<int32_t>(firstStreamIndex);
    const size_t tagged = mVlanTagged != 0 ? 1 : 0;
    const size_t column = TypeColumn(mFlowType);
    const auto size = static_cast<int32_t>(LiveStreamSize());
    L3StreamExtension se{};
    if (IsServedType()) {
        Common().ucTagField = mSignature;
        Common().ucActive = 1;
        ChassisCall(ipv6text::kCallFirst[tagged][column].data(), [&] {
            return HTSetStructure(kModITypes[tagged][column], index, 0, 0, &mBaseStream, size, hub,
                                  slot, port);
        });
        if (mFlowType == kFlowIPv6 || !SkipsTransportChecks(mTxPort->CardType())) {
            FillExtensionChecks(&se);
        }
    }
    const bool customId =
        TestUsesCustomStreamIds() && (mTxPort->IsGigaloftCard() || mTxPort->IsDelta110FamilyCard());
    if (customId) {
        se.ucEnableCustomStreamID = 1;
        se.ulCustomStreamID = CurrentTest()->StreamIdCounter();
    }
    if (se.ucDataCheckEnable == 1 || se.ucDataIntegrityErrorEnable == 1 ||
        se.ucEnableCustomStreamID == 1) {
        const int32_t tp =
            firstStreamIndex == 1 ? L3_DEFINE_STREAM_EXTENSION : L3_MOD_STREAM_EXTENSION;
        ChassisCall(ipv6text::kCallFirstExtension.data(), [&] {
            return HTSetStructure(tp, index, 0, 0, &se, sizeof(L3StreamExtension), hub, slot, port);
        });
    }
    AssignStreamId(firstStreamIndex);
    const uint32_t copies = GetVariableCount();
    if (copies == 0) {
        return;
    }
    CheckStepRanges();
    IPv6BaseStream blueprint = CopySteps();
    ChassisCall(ipv6text::kCallMulti[tagged][column].data(), [&] {
        return HTSetStructure(kMultiITypes[tagged][column], index, static_cast<int32_t>(copies), 0,
                              &blueprint, size, hub, slot, port);
    });
    se = L3StreamExtension{};
    if (customId) {
        se.ucEnableCustomStreamID = 1;
        se.ulCustomStreamID = 1; // each copy's id is the previous one's + 1
        ChassisCall(ipv6text::kCallMultiExtension.data(), [&] {
            return HTSetStructure(L3_DEFINE_MULTI_STREAM_EXTENSION, index,
                                  static_cast<int32_t>(copies), 0, &se, sizeof(L3StreamExtension),
                                  hub, slot, port);
        });
    }
    ForEachStream(firstStreamIndex + 1);
}

void CIPv6Flow::CreateObjectExtensionHeaders(BKProtocolHeaderRequest& request) {
    for (IPv6ChainNode& node : mChain) {
        if (node.type == kIPv6Tcp || node.type == kIPv6Udp) {
            continue;
        }
        const auto* header =
            std::ranges::find(kObjectExtensions, node.type, &ObjectExtension::type);
        if (header == std::end(kObjectExtensions) || node.content.empty()) {
            RaiseFlowError(ipv6text::kUnsupportedNextHeader, kSeverityError, kErrorConfiguration,
                           true);
            continue;
        }
        request.uiHeaderKind = header->kind;
        ChassisCall(header->call, [&] {
            return BKCreateProtocolHeader(&request, node.content.data(),
                                          static_cast<int32_t>(node.content.size()));
        });
    }
}

void CIPv6Flow::DefineObjectStreams(uint32_t firstStreamIndex) {
    const uint32_t handle = TxStreamObject();
    const auto index = static_cast<uint16_t>(firstStreamIndex);
    const bool tagged = mVlanTagged != 0;
    StreamIPv6& common = Common();
    if (IsServedType()) {
        common.ucTagField = mSignature;
        common.ucActive = 1;
    }
    BKProtocolHeaderRequest pHeaderInfo =
        CreateObjectStream(handle, index, common.SourceMAC, common.DestinationMAC);
    if (tagged) {
        BKVLANHeaderList vlanHeaderList{};
        FillVlanHeaderList(vlanHeaderList, VlanPriority(), 0, VlanId());
        pHeaderInfo.uiHeaderKind = BK_HEADER_VLAN_LIST;
        ChassisCall(ipv6text::kCallVlanList.data(), [&] {
            return BKCreateProtocolHeader(&pHeaderInfo, &vlanHeaderList, sizeof(BKVLANHeaderList));
        });
    }
    BKIPv6Header ipHeader{};
    ipHeader.ucTrafficClass = common.ucTrafficClass;
    ipHeader.ucNextHeader = common.ucNextHeader;
    ipHeader.ucHopLimit = common.ucHopLimit;
    ipHeader.ulFlowLabel = common.ulFlowLabel;
    std::memcpy(ipHeader.ucSourceIP, common.SourceIP, kIPv6AddressBytes);
    std::memcpy(ipHeader.ucDestinationIP, common.DestinationIP, kIPv6AddressBytes);
    std::memcpy(ipHeader.ucRouterIP, common.RouterIP, kIPv6AddressBytes);
    ipHeader.ucPayloadLengthError = common.ucPayloadLengthError;
    pHeaderInfo.uiHeaderKind = BK_HEADER_IPV6;
    ChassisCall(ipv6text::kCallIPv6Header.data(), [&] {
        return BKCreateProtocolHeader(&pHeaderInfo, &ipHeader, sizeof(BKIPv6Header));
    });
    CreateObjectExtensionHeaders(pHeaderInfo);
    if (mFlowType == kFlowIPv6Udp) {
        BKUDPHeader udpHeader{};
        udpHeader.uiSourcePort = BaseSourcePort();
        udpHeader.uiDestPort = BaseDestinationPort();
        udpHeader.uiLength =
            tagged ? mBaseStream.statefulUdpVlan.UDPLen : mBaseStream.statefulUDP.UDPLen;
        pHeaderInfo.uiHeaderKind = BK_HEADER_UDP;
        ChassisCall(ipv6text::kCallUdpHeader.data(), [&] {
            return BKCreateProtocolHeader(&pHeaderInfo, &udpHeader, sizeof(BKUDPHeader));
        });
    } else if (mFlowType == kFlowIPv6Tcp) {
        const StreamTCPIPv6& tcp = mBaseStream.statefulTCP;
        BKTCPHeader tcpHeader{};
        tcpHeader.uiSourcePort = tcp.SourcePort;
        tcpHeader.uiDestPort = tcp.DestPort;
        tcpHeader.ulSequence = tcp.TCPSequence;
        tcpHeader.ulAcknowledgement = tcp.TCPAck;
        tcpHeader.ucFlags = tcp.Flags;
        tcpHeader.uiWindow = tcp.Window;
        pHeaderInfo.uiHeaderKind = BK_HEADER_TCP;
        ChassisCall(ipv6text::kCallTcpHeader.data(), [&] {
            return BKCreateProtocolHeader(&pHeaderInfo, &tcpHeader, sizeof(BKTCPHeader));
        });
    }

    L3StreamExtension se{};
    if (!SkipsTransportChecks(mTxPort->CardType())) {
        FillExtensionChecks(&se);
    }
    const bool customId = CustomIdsOnObjectCard();
    if (customId) {
        se.ucEnableCustomStreamID = 1;
    }
    SendObjectTxConfig(handle, firstStreamIndex, se, customId,
                       {common.uiFrameLength, common.ucTagField, common.ucRandomLength});

    const uint32_t copies = GetVariableCount();
    if (copies == 0) {
        return;
    }
    CheckStepRanges();
    const IPv6BaseStream steps = CopySteps();
    const auto copyCount = static_cast<uint16_t>(copies);
    BKProtocolHeaderCopy pCopy =
        CopyObjectStream(handle, firstStreamIndex, copyCount, steps.statefulRec.SourceMAC,
                         steps.statefulRec.DestinationMAC);
    uint16_t number = kEthernetNumber + 1;
    if (tagged) {
        BKVLANHeaderList vlanHeaderList{};
        FillVlanSteps(vlanHeaderList);
        pCopy.uiHeaderNumber = kVlanNumber;
        pCopy.uiHeaderKind = BK_HEADER_VLAN_LIST;
        ChassisCall(ipv6text::kCallCopyVlanList.data(),
                    [&] { return BKCopyProtocolHeader(&pCopy, &vlanHeaderList); });
        ++number;
    }
    BKIPv6Header ipSteps{};
    std::memcpy(ipSteps.ucSourceIP, steps.statefulRec.SourceIP, kIPv6AddressBytes);
    std::memcpy(ipSteps.ucDestinationIP, steps.statefulRec.DestinationIP, kIPv6AddressBytes);
    pCopy.uiHeaderNumber = number++;
    pCopy.uiHeaderKind = BK_HEADER_IPV6;
    ChassisCall(ipv6text::kCallCopyIPv6Header.data(),
                [&] { return BKCopyProtocolHeader(&pCopy, &ipSteps); });
    if (mFlowType == kFlowIPv6Udp || mFlowType == kFlowIPv6Tcp) {
        pCopy.uiHeaderNumber = number;
        const auto sourceStep = static_cast<uint16_t>(mSteps[kStepSourcePort]);
        const auto destinationStep = static_cast<uint16_t>(mSteps[kStepDestinationPort]);
        if (mFlowType == kFlowIPv6Udp) {
            BKUDPHeader udpHeader{};
            udpHeader.uiSourcePort = sourceStep;
            udpHeader.uiDestPort = destinationStep;
            pCopy.uiHeaderKind = BK_HEADER_UDP;
            ChassisCall(ipv6text::kCallCopyUdpHeader.data(),
                        [&] { return BKCopyProtocolHeader(&pCopy, &udpHeader); });
        } else {
            BKTCPHeader tcpHeader{};
            tcpHeader.uiSourcePort = sourceStep;
            tcpHeader.uiDestPort = destinationStep;
            pCopy.uiHeaderKind = BK_HEADER_TCP;
            ChassisCall(ipv6text::kCallCopyTcpHeader.data(),
                        [&] { return BKCopyProtocolHeader(&pCopy, &tcpHeader); });
        }
    }
    FinishObjectCopies(handle, firstStreamIndex, copyCount, customId);
}

} // namespace RillwayApi
