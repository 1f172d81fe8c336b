#include "flows/icmp_flow.h"

#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "core/flow_errors.h"
#include "core/flow_settings.h"
#include "core/flow_utils.h"
#include "core/text_log.h"
#include "flows/ethernet_flow_texts.h"
#include "flows/icmp_flow_records.h"
#include "flows/icmp_flow_texts.h"
#include "flows/ip_flow_records.h"
#include "flows/network_checks.h"
#include "flows/transport_flow_records.h"
#include "ports/card_attributes.h"
#include "ports/ethernet_port.h"
#include "ports/port_base.h"
#include "testcore/flow_registry.h"
#include "testcore/object_factories.h"
#include "testcore/test_core.h"

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace RillwayApi {

namespace {

constexpr uint32_t kIcmpMaxFrameLength = 1514;
constexpr uint32_t kIcmpTaggedMaxFrameLength = 1518;
constexpr uint32_t kIcmpMinFrameLength = 60;
constexpr uint32_t kIcmpTaggedMinFrameLength = 64;
constexpr uint32_t kBytesPerStackedTag = 4;
constexpr uint32_t kSignatureBytes = 18;
constexpr int16_t kIcmpHeaderOverhead = 14;
constexpr uint16_t kInitialSequenceNumber = 1;
constexpr int64_t kLargestIcmpValue = 255;
constexpr size_t kMostStackedTags = 7;
// The Tx port resolved the device's MAC address.
constexpr int32_t kDutResolved = 4;

// Field values of the QoS tracker's request over the frame image: Ethernet, the tag of a
// tagged flow, IPv4 and the ICMP type, code and checksum.
constexpr uint8_t kPrecedenceMode = 1;
constexpr int kPrecedenceShift = 5;
constexpr uint32_t kNoFieldValue = 0xFFFFFFFF;
constexpr uint32_t kUntaggedImageLength = 38;
constexpr uint32_t kTagBytes = 4;
constexpr uint32_t kIpChecksumByte = 24, kIcmpChecksumByte = 36;
constexpr size_t kImageRoom = 48;
constexpr uint16_t kTagProtocol = 0x8100;
constexpr uint16_t kEtherTypeIpv4 = 0x0800;
constexpr uint8_t kIpv4VersionAndLength = 0x45;
constexpr uint8_t kIpProtocolIcmp = 1;
constexpr uint16_t kEthernetHeaderBytes = 14;
constexpr int kPriorityShift = 13, kCfiShift = 12;
constexpr uint16_t kVlanIdMask = 0x0FFF;

std::unique_ptr<CFlow> CreateICMPFlow() { return std::make_unique<CICMPFlow>(); }

const FlowClassRegistration kIcmpFlowClass{"CICMPFlow", CreateICMPFlow};

bool IsDelta110Model(const RW_CPort& port) {
    return port.CardType() == kCardDelta110A || port.CardType() == kCardDelta110B;
}

VlanStackTag StackTagOf(const FlowStackedVlanEntry& entry) {
    VlanStackTag tag{};
    static_assert(sizeof tag == sizeof entry.bytes);
    std::memcpy(&tag, entry.bytes, sizeof tag);
    return tag;
}

// Writes the address steps of the flow into a record whose leading bytes are an IPv4 stream's.
template <typename Record> void CopyAddressSteps(const StreamIP& steps, Record& record) {
    std::memcpy(&record, &steps, kIpv4SharedBytes);
}

} // namespace

CICMPFlow::CICMPFlow() {
    mMaxFrameLength = kIcmpMaxFrameLength;
    mMinFrameLength = kIcmpMinFrameLength;
    mProtocolFeatures = kFeatureIpHeader | kFeatureIcmp | kFeatureModifiableLength;
    mHeaderOverhead = kIcmpHeaderOverhead;
}

void CICMPFlow::Configure(FlowFlowRecord* record) {
    const FlowEthernetIPv4Part& header = record->protocol.ethernetIPv4;
    const FlowEthernetIcmpFields& icmp = header.l4.icmp;
    mTagged = IsValidVlanId(icmp.vlanId);
    mVlanTagged = mTagged ? 1 : 0;
    std::memset(&mBaseStream, 0, sizeof mBaseStream);
    WithLiveRecord([&](auto& stream) {
        stream.ucActive = 1;
        stream.ucProtocolType = kStreamProtocolIcmp;
        stream.ucTagField = record->tagField;
        stream.uiFrameLength = static_cast<uint16_t>(record->frameLength);
        std::memcpy(stream.DestinationMAC, header.destinationMac, 6);
        std::memcpy(stream.SourceMAC, header.sourceMac, 6);
        stream.TypeOfService = header.typeOfService;
        stream.TimeToLive = header.timeToLive;
        stream.InitialSequenceNumber = kInitialSequenceNumber;
        std::memcpy(stream.SourceIP, header.sourceIp, 4);
        std::memcpy(stream.DestinationIP, header.destinationIp, 4);
        stream.ucType = icmp.type;
        stream.ucCode = icmp.code;
        stream.uiIdentifier = FlowOptions().ICMP_ID;
    });
    if (mTagged) {
        mBaseStream.strIcmpVlan.VLAN_Pri = icmp.vlanPriority;
        mBaseStream.strIcmpVlan.VLAN_Cfi = icmp.vlanCfi;
        mBaseStream.strIcmpVlan.VLAN_Vid = icmp.vlanId;
    }
    ConfigureCommon(record);
    mStackedTags.clear();
    if (!mTagged) {
        return;
    }
    if (icmp.stackedVlanCount > 0 && mCastType == kFlowCastMulticast) {
        std::ostringstream text;
        text << flowtext::kStackedMulticast;
        RaiseStreamError(text, kSeverityError, kErrorConfiguration);
    }
    for (uint32_t k = 0; k < icmp.stackedVlanCount && icmp.stackedVlans != nullptr; ++k) {
        mStackedTags.push_back(StackTagOf(icmp.stackedVlans[k]));
    }
}

CTextLog& CICMPFlow::Describe(CTextLog& log) {
    CEthernetFlow::Describe(log);
    return WithLiveRecord([&](auto& stream) -> CTextLog& {
        DescribeMacs(log, stream.SourceMAC, stream.DestinationMAC);
        DescribeIpv4(log, stream.TypeOfService, stream.TimeToLive, stream.SourceIP,
                     stream.DestinationIP);
        log.WriteText(flowtext::kIcmpTypeLabel).WriteByte(stream.ucType).WriteChar('\n');
        return log.WriteText(flowtext::kIcmpCodeLabel).WriteByte(stream.ucCode).WriteChar('\n');
    });
}

void CICMPFlow::CheckIcmpRange(uint8_t start, int32_t step, std::string_view what) {
    // In 64 bits: a 16-bit sum wraps and lets large counts through.
    const auto last = [&](uint32_t count) { return int64_t{start} + int64_t{count} * step; };
    bool outside = last(mVariableCount) > kLargestIcmpValue;
    if (mTxPort->IsGigaloftOrDelta110FamilyCard()) {
        outside = outside || last(mSecondVariableCount) > kLargestIcmpValue;
    }
    if (outside) {
        RaiseFlowError(std::string(what) + mName + std::string(flowtext::kOutsideValidRange),
                       kSeverityError, kErrorConfiguration, true);
    }
}

void CICMPFlow::Validate() {
    if (mTxPort->IsDelta160FamilyCard()) {
        RaiseFlowError(std::string(flowtext::kIcmpNotSupported) + mTxPort->Name(), kSeverityError,
                       kErrorLimit, true);
    }
    if (mTagged && IsDelta110Model(*mTxPort)) {
        RaiseFlowError(std::string(flowtext::kIcmpVlanNotSupported) + mTxPort->Name(),
                       kSeverityError, kErrorLimit, true);
    }
    CEthernetFlow::Validate();
    WithLiveRecord([&](auto& stream) {
        CheckTtlAtLeastTwo(mName, stream.TimeToLive);
        CTestCore* test = CurrentTest();
        if (test == nullptr || !test->CustomFrameLengthMode()) {
            ValidatePacketLength(stream.uiFrameLength);
        }
        CheckNetworks(stream);
        CheckGatewayRange(stream);
        CheckIcmpRange(stream.ucType, mSteps[kStepIcmpType], flowtext::kSomeIcmpTypes);
        CheckIcmpRange(stream.ucCode, mSteps[kStepIcmpCode], flowtext::kSomeIcmpCodes);
    });
    if (mTagged && mStackedTags.size() > kMostStackedTags) {
        RaiseFlowError(std::string(flowtext::kTooManyTags) +
                           std::to_string(mStackedTags.size() + 1) +
                           std::string(flowtext::kTagsOnFlow) + mName + ".\n",
                       kSeverityError, kErrorConfiguration, true);
    }
}

void CICMPFlow::ValidateStutter() {
    CEthernetFlow::ValidateStutter();
    if (!mTxPort->IsGigaloftEthernetOrDelta110Card()) {
        return;
    }
    mMinFrameLength = mTagged ? kIcmpTaggedMinFrameLength : kIcmpMinFrameLength;
    CTestCore* test = CurrentTest();
    if (test == nullptr || !test->AllowsOversizedFrames()) {
        mMaxFrameLength = mTagged ? kIcmpTaggedMaxFrameLength : kIcmpMaxFrameLength;
        if (mTagged && !mStackedTags.empty()) {
            mTxPort->SetPortFlag(kPortFlagStackedVlans);
            mMinFrameLength += kBytesPerStackedTag * static_cast<uint32_t>(mStackedTags.size());
        }
    }
    if (mSignature == 0) {
        mMinFrameLength -= kSignatureBytes;
    }
}

void CICMPFlow::ValidateNetworks() {
    WithLiveRecord([&](auto& stream) { ApplySourceNetwork(stream, mName, mTxPort->Networks()); });
}

void CICMPFlow::FormRxFlow(RxFlowRecord& record, int32_t dutType) {
    static const std::vector<FlowIPv4NetworkEntry*> kNoNetworks;
    const std::vector<FlowIPv4NetworkEntry*>& networks =
        mRxPorts.empty() ? kNoNetworks : mRxPorts.front()->Networks();
    WithLiveRecord([&](auto& stream) { FillRxFlow(record, stream, dutType, networks); });
    if (mTagged) {
        record.vlanId = IsValidVlanId(mVlanId) ? mVlanId : kFlowNoVlanId;
    }
}

void CICMPFlow::FormReverseRxFlow(RxFlowRecord& record, int32_t dutType) {
    WithLiveRecord([&](auto& stream) { FillReverseRxFlow(record, stream, dutType); });
    if (mTagged) {
        const uint16_t id = mBaseStream.strIcmpVlan.VLAN_Vid;
        record.vlanId = IsValidVlanId(id) ? id : kFlowNoVlanId;
    }
}

bool CICMPFlow::GetDestinationIp(uint8_t* address) {
    WithLiveRecord([&](auto& stream) { std::memcpy(address, stream.DestinationIP, 4); });
    return true;
}

uint16_t CICMPFlow::VlanId() { return mTagged ? mBaseStream.strIcmpVlan.VLAN_Vid : kFlowNoVlanId; }

uint16_t CICMPFlow::VlanPriority() { return mTagged ? mBaseStream.strIcmpVlan.VLAN_Pri : 0; }

void CICMPFlow::SetFrameLength(uint32_t length, uint8_t fromRandom) {
    WithLiveRecord([&](auto& stream) {
        if (fromRandom == 1) {
            stream.ucRandomLength = 1;
        }
        stream.uiFrameLength = static_cast<uint16_t>(length);
    });
}

uint32_t CICMPFlow::FrameLength() {
    return WithLiveRecord([](auto& stream) -> uint32_t { return stream.uiFrameLength; });
}

void CICMPFlow::SetSourceMac(const uint8_t* mac) {
    WithLiveRecord([&](auto& stream) { std::memcpy(stream.SourceMAC, mac, 6); });
}

void CICMPFlow::SetDestinationMac(const uint8_t* mac) {
    WithLiveRecord([&](auto& stream) { std::memcpy(stream.DestinationMAC, mac, 6); });
}

void CICMPFlow::EndpointAddresses(FlowEndpointAddresses* record, bool destination) {
    WithLiveRecord([&](auto& stream) {
        std::memcpy(record->mac, destination ? stream.DestinationMAC : stream.SourceMAC, 6);
        std::memcpy(record->ip, destination ? stream.DestinationIP : stream.SourceIP, 4);
    });
}

// ----- the streams -----

void CICMPFlow::AdjustHeaderForRun() {
    WithLiveRecord([&](auto& stream) {
        AdjustAddressesForRun(stream.DestinationMAC, stream.SourceIP, stream.DestinationIP,
                              stream.Netmask, stream.Gateway);
    });
}

void CICMPFlow::DefineStreams(uint32_t firstStreamIndex) {
    const uint32_t hub = mTxPort->Hub(), slot = mTxPort->Slot(), port = mTxPort->Port();
    const auto index = static_cast<int32_t>(firstStreamIndex);
    const bool first = firstStreamIndex == 1;
    AdjustHeaderForRun();
    WithLiveRecord([&](auto& stream) {
        stream.ucTagField = mSignature;
        stream.ucRandomData = mTxPort->RandomData() ? 1 : 0;
    });
    if (mTagged) {
        const int32_t type = first ? L3_DEFINE_ICMP_STREAM_VLAN : L3_MOD_ICMP_STREAM_VLAN;
        ChassisCall(flowtext::kCallIcmpVlanStream.data(), [&] {
            return HTSetStructure(type, index, 0, 0, &mBaseStream.strIcmpVlan,
                                  sizeof mBaseStream.strIcmpVlan, hub, slot, port);
        });
    } else {
        const int32_t type = first ? L3_DEFINE_ICMP_STREAM : L3_MOD_ICMP_STREAM;
        ChassisCall(flowtext::kCallIcmpStream.data(), [&] {
            return HTSetStructure(type, index, 0, 0, &mBaseStream.strIcmp,
                                  sizeof mBaseStream.strIcmp, hub, slot, port);
        });
    }

    L3StreamExtension se{};
    if (!IsDelta110Model(*mTxPort)) {
        FillExtensionChecks(&se);
    }
    AddCustomStreamId(se);
    const bool customId = SendFirstStreamExtension(se, firstStreamIndex);

    const uint32_t copies = GetVariableCount();
    if (copies == 0) {
        return;
    }
    StreamIP addressSteps{};
    WriteAddressSteps(addressSteps);
    if (mTxPort->DutType() == kDutResolved) {
        std::memset(addressSteps.DestinationMAC, 0, sizeof addressSteps.DestinationMAC);
    }
    const auto sendCopies = [&](auto tmp, int32_t type, std::string_view call) {
        CopyAddressSteps(addressSteps, tmp);
        tmp.ucType = static_cast<uint8_t>(mSteps[kStepIcmpType]);
        tmp.ucCode = static_cast<uint8_t>(mSteps[kStepIcmpCode]);
        ChassisCall(call.data(), [&] {
            return HTSetStructure(type, index, static_cast<int32_t>(copies), 0, &tmp, sizeof tmp,
                                  hub, slot, port);
        });
    };
    if (mTagged) {
        sendCopies(StreamICMPVLAN{}, L3_DEFINE_MULTI_ICMP_STREAM_VLAN,
                   flowtext::kCallMultiIcmpVlanStream);
    } else {
        sendCopies(StreamICMP{}, L3_DEFINE_MULTI_ICMP_STREAM, flowtext::kCallMultiIcmpStream);
    }
    FinishStreamCopies(firstStreamIndex, copies, customId);
}

void CICMPFlow::DefineStreamObjects(uint32_t firstStreamIndex) {
    const uint32_t handle = TxStreamObject();
    const auto index = static_cast<uint16_t>(firstStreamIndex);
    AdjustHeaderForRun();
    StreamIP header{}; // the live record's leading IPv4 stream fields
    WithLiveRecord([&](auto& stream) { std::memcpy(&header, &stream, kIpv4SharedBytes); });
    const uint8_t type = WithLiveRecord([](auto& stream) { return stream.ucType; });
    const uint8_t code = WithLiveRecord([](auto& stream) { return stream.ucCode; });
    const uint16_t identifier = WithLiveRecord([](auto& stream) { return stream.uiIdentifier; });

    BKProtocolHeaderRequest pHeaderInfo =
        CreateObjectStream(handle, index, header.SourceMAC, header.DestinationMAC);
    if (mTagged) {
        pHeaderInfo.uiHeaderKind = BK_HEADER_VLAN_LIST;
        BKVLANHeaderList vlanHeaderList{};
        const StreamICMPVLAN& tagged = mBaseStream.strIcmpVlan;
        FillVlanHeaderList(vlanHeaderList, tagged.VLAN_Pri, tagged.VLAN_Cfi, tagged.VLAN_Vid);
        ChassisCall(flowtext::kCallVlanHeaderList.data(), [&] {
            return BKCreateProtocolHeader(&pHeaderInfo, &vlanHeaderList, sizeof(BKVLANHeaderList));
        });
    }
    // The protocol byte carries the stream kind, not the IP protocol.
    CreateObjectIpv4Header(pHeaderInfo, Ipv4HeaderOf(header, header.ucProtocolType));
    pHeaderInfo.uiHeaderKind = BK_HEADER_ICMP;
    BKICMPHeader icmpHeader{};
    icmpHeader.ucType = type;
    icmpHeader.ucCode = code;
    icmpHeader.uiIdentifier = identifier;
    ChassisCall(flowtext::kCallIcmpHeader.data(), [&] {
        return BKCreateProtocolHeader(&pHeaderInfo, &icmpHeader, sizeof(BKICMPHeader));
    });

    L3StreamExtension se{};
    if (!IsDelta110Model(*mTxPort)) {
        FillExtensionChecks(&se);
    }
    const bool customId = CustomIdsOnObjectCard();
    SendObjectTxConfig(handle, firstStreamIndex, se, customId,
                       {header.uiFrameLength, mSignature, header.ucRandomLength});

    const uint32_t copies = GetVariableCount();
    if (copies == 0) {
        return;
    }
    StreamIP tmp{};
    WriteAddressSteps(tmp);
    if (mTxPort->DutType() == kDutResolved) {
        std::memset(tmp.DestinationMAC, 0, sizeof tmp.DestinationMAC);
    }
    const auto copyCount = static_cast<uint16_t>(copies);
    BKProtocolHeaderCopy pCopy =
        CopyObjectStream(handle, firstStreamIndex, copyCount, tmp.SourceMAC, tmp.DestinationMAC);
    uint16_t headerNumber = kEthernetHeaderNumber + 1;
    const auto nextHeader = [&](uint16_t kind) {
        pCopy.uiHeaderNumber = headerNumber++;
        pCopy.uiHeaderKind = kind;
    };
    if (mTagged) {
        nextHeader(BK_HEADER_VLAN_LIST);
        BKVLANHeaderList vlanHeaderList{};
        FillVlanSteps(vlanHeaderList);
        ChassisCall(flowtext::kCallCopyVlanHeaderList.data(),
                    [&] { return BKCopyProtocolHeader(&pCopy, &vlanHeaderList); });
    }
    CopyObjectIpv4Header(pCopy, headerNumber++, tmp.SourceIP, tmp.DestinationIP);
    nextHeader(BK_HEADER_ICMP);
    icmpHeader = BKICMPHeader{};
    icmpHeader.ucType = static_cast<uint8_t>(mSteps[kStepIcmpType]);
    icmpHeader.ucCode = static_cast<uint8_t>(mSteps[kStepIcmpCode]);
    ChassisCall(flowtext::kCallCopyIcmpHeader.data(),
                [&] { return BKCopyProtocolHeader(&pCopy, &icmpHeader); });

    FinishObjectCopies(handle, firstStreamIndex, copyCount, customId);
}

// ----- the values of a frame field over the flow's streams -----

void CICMPFlow::CollectFieldValues(const FieldValueRequest& request) {
    StreamIP header{};
    WithLiveRecord([&](auto& stream) { std::memcpy(&header, &stream, kIpv4SharedBytes); });
    if (request.mode == kPrecedenceMode) {
        AddFieldValue(static_cast<uint32_t>(header.TypeOfService >> kPrecedenceShift));
        return;
    }
    const uint32_t tag = mTagged ? kTagBytes : 0;
    const uint32_t offset = request.byteOffset;
    const uint32_t end = offset + (request.bitCount + request.shift + 7) / 8;
    const auto touches = [&](uint32_t checksum) {
        return offset <= checksum + tag + 1 && end > checksum + tag;
    };
    if (offset >= kUntaggedImageLength + tag || touches(kIpChecksumByte) ||
        touches(kIcmpChecksumByte)) {
        AddFieldValue(kNoFieldValue);
        return;
    }
    uint8_t frame[kImageRoom] = {};
    std::memcpy(frame, header.DestinationMAC, 6);
    std::memcpy(frame + 6, header.SourceMAC, 6);
    size_t at = 12;
    if (mTagged) {
        const StreamICMPVLAN& tagged = mBaseStream.strIcmpVlan;
        WriteBigEndian16(frame + at, kTagProtocol);
        WriteBigEndian16(frame + at + 2,
                         static_cast<uint16_t>(tagged.VLAN_Pri << kPriorityShift |
                                               (tagged.VLAN_Cfi != 0 ? 1 << kCfiShift : 0) |
                                               (tagged.VLAN_Vid & kVlanIdMask)));
        at += kTagBytes;
    }
    WriteBigEndian16(frame + at, kEtherTypeIpv4);
    uint8_t* ip = frame + at + 2;
    ip[0] = kIpv4VersionAndLength;
    ip[1] = header.TypeOfService;
    WriteBigEndian16(ip + 2, static_cast<uint16_t>(header.uiFrameLength - kEthernetHeaderBytes));
    ip[8] = header.TimeToLive;
    ip[9] = kIpProtocolIcmp;
    std::memcpy(ip + 12, header.SourceIP, 4);
    std::memcpy(ip + 16, header.DestinationIP, 4);
    WithLiveRecord([&](auto& stream) {
        ip[20] = stream.ucType;
        ip[21] = stream.ucCode;
    });

    CollectAddressValues(frame, request, ip);
}

} // namespace RillwayApi
