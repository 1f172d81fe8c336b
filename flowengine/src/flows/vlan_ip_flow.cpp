#include "flows/vlan_ip_flow.h"

#include "api/stream_config_exports.h"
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
#include "flows/vlan_flow_checks.h"
#include "flows/vlan_flow_texts.h"
#include "ports/card_attributes.h"
#include "ports/ethernet_port.h"
#include "ports/port_base.h"
#include "testcore/flow_registry.h"
#include "testcore/object_factories.h"
#include "testcore/test_core.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace RillwayApi {

namespace {

constexpr uint32_t kVlanIpMaxFrameLength = 1518;
constexpr uint32_t kVlanIpMinFrameLength = 56;
constexpr uint32_t kVlanIpMinFrameLengthOtherCards = 60;
constexpr uint32_t kSignatureBytes = 18;
constexpr uint32_t kBytesPerStackedTag = 4;
constexpr int16_t kVlanIpHeaderOverhead = 18;
constexpr uint8_t kStreamProtocolIpVlan = 6;
constexpr uint32_t kMinimumEthernetFrame = 60;
constexpr int32_t kDutResolved = 4;
// The numbers of the copied headers: Ethernet, the VLAN header list, IPv4.
constexpr uint16_t kVlanListHeaderNumber = 1, kTaggedIpv4HeaderNumber = 2;

static_assert(sizeof(StreamIPVLAN) == 112);
static_assert(offsetof(StreamIPVLAN, Gateway) == 72 && offsetof(StreamIPVLAN, Protocol) == 76 &&
              offsetof(StreamIPVLAN, VLAN_Pri) == 82 && offsetof(StreamIPVLAN, VLAN_Cfi) == 84 &&
              offsetof(StreamIPVLAN, VLAN_Vid) == 86 && offsetof(StreamIPVLAN, ulARPStart) == 100 &&
              offsetof(StreamIPVLAN, ulARPGap) == 108);

std::unique_ptr<CFlow> CreateVLanIPFlow() { return std::make_unique<CVLanIPFlow>(); }

const FlowClassRegistration kVlanIpFlowClass{"CVLanIPFlow", CreateVLanIPFlow};

bool IsDelta110Model(const RW_CPort& port) {
    return port.CardType() == kCardDelta110A || port.CardType() == kCardDelta110B;
}

// The tagged sample frame of the tracked field values: the MACs, the stacked tags and the own tag
// (4 bytes each), then the IPv4 flow's sample from its EtherType on.
constexpr uint8_t kPrecedenceMode = 1;
constexpr int kPrecedenceShift = 5;
constexpr uint32_t kNoFieldValue = 0xFFFFFFFF;
constexpr uint32_t kUntaggedSampleLength = 34;
constexpr uint32_t kTagBytes = 4;
constexpr uint32_t kIpChecksumByte = 24;
constexpr size_t kSampleRoom = 64 + kTagBytes * 33;
constexpr uint16_t kOwnTagProtocol = 0x8100;
constexpr uint16_t kEtherTypeIpv4 = 0x0800;
constexpr uint8_t kIpv4VersionAndLength = 0x45;
constexpr uint16_t kEthernetHeaderBytes = 14;
constexpr int kPriorityShift = 13;
constexpr uint16_t kCfiBit = 0x1000, kPriorityMask = 7, kIdMask = 0x0FFF;

uint16_t TagControl(uint16_t priority, uint16_t cfi, uint16_t vlanId) {
    return static_cast<uint16_t>((priority & kPriorityMask) << kPriorityShift |
                                 (cfi != 0 ? kCfiBit : 0) | (vlanId & kIdMask));
}

} // namespace

CVLanIPFlow::CVLanIPFlow() {
    mMaxFrameLength = kVlanIpMaxFrameLength;
    mMinFrameLength = kVlanIpMinFrameLength;
    mVlanTagged = 1;
    mProtocolFeatures = kDefaultProtocolFeatures;
    mHeaderOverhead = kVlanIpHeaderOverhead;
}

void CVLanIPFlow::Configure(FlowFlowRecord* record) {
    const FlowVlanIPv4Part& header = record->protocol.vlanIPv4;
    mBaseStream = StreamIPVLAN{};
    mBaseStream.ucActive = 1;
    mBaseStream.ucProtocolType = kStreamProtocolIpVlan;
    mBaseStream.ucRandomData = 0;
    mBaseStream.ucTagField = record->tagField;
    mBaseStream.uiFrameLength = static_cast<uint16_t>(record->frameLength);
    std::memcpy(mBaseStream.DestinationMAC, header.destinationMac, 6);
    std::memcpy(mBaseStream.SourceMAC, header.sourceMac, 6);
    mBaseStream.VLAN_Vid = header.vlanId;
    mBaseStream.VLAN_Pri = header.vlanPriority;
    mBaseStream.VLAN_Cfi = header.vlanCfi;
    mBaseStream.TypeOfService = header.typeOfService;
    mBaseStream.TimeToLive = header.timeToLive;
    mBaseStream.Protocol = header.ipProtocol;
    std::memcpy(mBaseStream.SourceIP, header.sourceIp, 4);
    std::memcpy(mBaseStream.DestinationIP, header.destinationIp, 4);
    ConfigureCommon(record);
    for (const VlanStackTag& tag : ReadVlanStackTags(header, mCastType)) {
        mStackedTags.push_back(tag);
    }
}

CTextLog& CVLanIPFlow::Describe(CTextLog& log) {
    CEthernetFlow::Describe(log);
    DescribeMacs(log, mBaseStream.SourceMAC, mBaseStream.DestinationMAC);
    log.WriteText(flowtext::kVlanPriorityLabel).WriteInt(mBaseStream.VLAN_Pri).WriteChar('\n');
    log.WriteText(flowtext::kVlanCfiLabel).WriteInt(mBaseStream.VLAN_Cfi).WriteChar('\n');
    log.WriteText(flowtext::kVlanIdLabel).WriteInt(mBaseStream.VLAN_Vid).WriteChar('\n');
    DescribeIpv4(log, mBaseStream.TypeOfService, mBaseStream.TimeToLive, mBaseStream.SourceIP,
                 mBaseStream.DestinationIP);
    log.WriteText(flowtext::kProtocolLabel).WriteByte(mBaseStream.Protocol).WriteChar('\n');
    return log.WriteChar('\n');
}

void CVLanIPFlow::Validate() {
    CEthernetFlow::Validate();
    CheckTtlAtLeastTwo(mName, mBaseStream.TimeToLive);
    CTestCore* test = CurrentTest();
    if (test == nullptr || !test->CustomFrameLengthMode()) {
        ValidatePacketLength(mBaseStream.uiFrameLength);
    }
    CheckNetworks(mBaseStream);
    CheckGatewayRange(mBaseStream);
    CheckSourceVlan(mName, mTxPort->Networks(), mBaseStream.SourceIP, mBaseStream.VLAN_Vid);
    CheckStackedTagLimit(mName, mStackedTags.size());
}

void CVLanIPFlow::ValidateStutter() {
    CEthernetFlow::ValidateStutter();
    CTestCore* test = CurrentTest();
    if (mTxPort->IsGigaloftEthernetOrDelta110Card() &&
        (test == nullptr || !test->AllowsOversizedFrames())) {
        mMaxFrameLength = kVlanIpMaxFrameLength;
        mMinFrameLength = mTxPort->IsGigaloftNonAtmCard() ? kVlanIpMinFrameLength
                                                          : kVlanIpMinFrameLengthOtherCards;
        if (mSignature == 0) {
            mMinFrameLength -= kSignatureBytes;
        }
    }
    if (!mStackedTags.empty()) {
        mTxPort->SetPortFlag(kPortFlagStackedVlans);
        mMinFrameLength += kBytesPerStackedTag * static_cast<uint32_t>(mStackedTags.size());
    }
}

void CVLanIPFlow::ValidateNetworks() {
    ApplySourceNetwork(mBaseStream, mName, mTxPort->Networks());
    CheckTaggable(mName, mBaseStream.VLAN_Vid, flowtext::kCannotBeTagged);
}

void CVLanIPFlow::FormRxFlow(RxFlowRecord& record, int32_t dutType) {
    if (SupportsVlanDut(dutType)) {
        static const std::vector<FlowIPv4NetworkEntry*> kNoNetworks;
        FillRxFlow(record, mBaseStream, dutType,
                   mRxPorts.empty() ? kNoNetworks : mRxPorts.front()->Networks());
    }
    // The flow's VLAN id, whatever the destination network says.
    record.vlanId = IsValidVlanId(mVlanId) ? mVlanId : kFlowNoVlanId;
}

void CVLanIPFlow::FormReverseRxFlow(RxFlowRecord& record, int32_t dutType) {
    if (!SupportsVlanDut(dutType)) {
        return; // the record stays as the caller gave it, its VLAN id included
    }
    FillReverseRxFlow(record, mBaseStream, dutType);
    record.vlanId = mBaseStream.VLAN_Vid;
}

bool CVLanIPFlow::GetDestinationIp(uint8_t* address) {
    std::memcpy(address, mBaseStream.DestinationIP, 4);
    return true;
}

void CVLanIPFlow::SetFrameLength(uint32_t length, uint8_t fromRandom) {
    if (fromRandom == 1) {
        mBaseStream.ucRandomLength = 1;
    }
    mBaseStream.uiFrameLength = static_cast<uint16_t>(length);
    mPadding = length < kMinimumEthernetFrame ? kMinimumEthernetFrame - length : 0;
}

void CVLanIPFlow::SetSourceMac(const uint8_t* mac) { std::memcpy(mBaseStream.SourceMAC, mac, 6); }

void CVLanIPFlow::SetDestinationMac(const uint8_t* mac) {
    std::memcpy(mBaseStream.DestinationMAC, mac, 6);
}

void CVLanIPFlow::EndpointAddresses(FlowEndpointAddresses* record, bool destination) {
    std::memcpy(record->mac, destination ? mBaseStream.DestinationMAC : mBaseStream.SourceMAC, 6);
    std::memcpy(record->ip, destination ? mBaseStream.DestinationIP : mBaseStream.SourceIP, 4);
}

void CVLanIPFlow::ApplyDhcpAddresses(const DhcpAddressRecord* learned) {
    TakeLearnedAddresses(*learned, mBaseStream.SourceIP, mBaseStream.DestinationIP,
                         mBaseStream.Gateway, mBaseStream.Netmask);
}

void CVLanIPFlow::CollectFieldValues(const FieldValueRequest& request) {
    if (request.mode == kPrecedenceMode) {
        AddFieldValue(static_cast<uint32_t>(mBaseStream.TypeOfService >> kPrecedenceShift));
        return;
    }
    const size_t stacked = std::min<size_t>(mStackedTags.size(), 32);
    const auto tags = static_cast<uint32_t>(kTagBytes * (stacked + 1));
    const uint32_t offset = request.byteOffset;
    const uint32_t end = offset + (request.bitCount + request.shift + 7) / 8;
    const uint32_t checksum = kIpChecksumByte + tags;
    if (offset >= kUntaggedSampleLength + tags || (offset <= checksum + 1 && end > checksum)) {
        AddFieldValue(kNoFieldValue);
        return;
    }
    uint8_t frame[kSampleRoom] = {};
    std::memcpy(frame, mBaseStream.DestinationMAC, 6);
    std::memcpy(frame + 6, mBaseStream.SourceMAC, 6);
    uint8_t* tag = frame + 12;
    for (size_t k = 0; k < stacked; ++k, tag += kTagBytes) {
        const VlanStackTag& entry = mStackedTags[k];
        WriteBigEndian16(tag, entry.tpid);
        WriteBigEndian16(tag + 2, TagControl(entry.priority, entry.cfi, entry.vlanId));
    }
    WriteBigEndian16(tag, kOwnTagProtocol);
    WriteBigEndian16(tag + 2,
                     TagControl(mBaseStream.VLAN_Pri, mBaseStream.VLAN_Cfi, mBaseStream.VLAN_Vid));
    WriteBigEndian16(tag + kTagBytes, kEtherTypeIpv4);
    uint8_t* ip = tag + kTagBytes + 2;
    ip[0] = kIpv4VersionAndLength;
    ip[1] = mBaseStream.TypeOfService;
    WriteBigEndian16(ip + 2,
                     static_cast<uint16_t>(mBaseStream.uiFrameLength - kEthernetHeaderBytes));
    ip[8] = mBaseStream.TimeToLive;
    ip[9] = mBaseStream.Protocol;
    std::memcpy(ip + 12, mBaseStream.SourceIP, 4);
    std::memcpy(ip + 16, mBaseStream.DestinationIP, 4);

    CollectAddressValues(frame, request, ip);
    CollectVlanIdValues(frame, request, false);
    CollectVlanIdValues(frame, request, true);
    CollectVlanPriorityValues(frame, request, false);
    CollectVlanPriorityValues(frame, request, true);
}

// ----- the streams -----

void CVLanIPFlow::AdjustHeaderForRun() {
    AdjustAddressesForRun(mBaseStream.DestinationMAC, mBaseStream.SourceIP,
                          mBaseStream.DestinationIP, mBaseStream.Netmask, mBaseStream.Gateway);
}

StreamIP CVLanIPFlow::CopySteps() const {
    StreamIP steps{};
    WriteAddressSteps(steps);
    if (mTxPort->DutType() == kDutResolved) {
        std::memset(steps.DestinationMAC, 0, sizeof steps.DestinationMAC);
    }
    return steps;
}

void CVLanIPFlow::DefineStreams(uint32_t firstStreamIndex) {
    const uint32_t hub = mTxPort->Hub(), slot = mTxPort->Slot(), port = mTxPort->Port();
    const auto index = static_cast<int32_t>(firstStreamIndex);
    AdjustHeaderForRun(); // the tag field keeps the record's signature byte
    mBaseStream.ucRandomData = mTxPort->RandomData() ? 1 : 0;

    const int32_t streamType =
        firstStreamIndex == 1 ? L3_DEFINE_IP_STREAM_VLAN : L3_MOD_IP_STREAM_VLAN;
    ChassisCall(flowtext::kCallIpStream.data(), [&] {
        return HTSetStructure(streamType, index, 0, 0, &mBaseStream, sizeof mBaseStream, hub, slot,
                              port);
    });

    L3StreamExtension se{};
    AddCustomStreamId(se);
    if (!IsDelta110Model(*mTxPort)) {
        FillExtensionChecks(&se);
    }
    const bool customId = SendFirstStreamExtension(se, firstStreamIndex);

    const uint32_t copies = GetVariableCount();
    if (copies == 0) {
        return;
    }
    const StreamIP addressSteps = CopySteps();
    StreamIPVLAN tmp{}; // no VLAN step on this path
    std::memcpy(&tmp, &addressSteps, kIpv4SharedBytes);
    ChassisCall(flowtext::kCallMultiIpVlanStream.data(), [&] {
        return HTSetStructure(L3_DEFINE_MULTI_IP_STREAM_VLAN, index, static_cast<int32_t>(copies),
                              0, &tmp, sizeof(StreamIPVLAN), hub, slot, port);
    });
    FinishStreamCopies(firstStreamIndex, copies, customId);
}

void CVLanIPFlow::DefineStreamObjects(uint32_t firstStreamIndex) {
    const uint32_t handle = TxStreamObject();
    const auto index = static_cast<uint16_t>(firstStreamIndex);
    AdjustHeaderForRun();

    BKProtocolHeaderRequest pHeaderInfo =
        CreateObjectStream(handle, index, mBaseStream.SourceMAC, mBaseStream.DestinationMAC);

    pHeaderInfo.uiHeaderKind = BK_HEADER_VLAN_LIST;
    BKVLANHeaderList vlanHeaderList{};
    FillVlanHeaderList(vlanHeaderList, mBaseStream.VLAN_Pri, mBaseStream.VLAN_Cfi,
                       mBaseStream.VLAN_Vid);
    ChassisCall(flowtext::kCallVlanHeaderList.data(), [&] {
        return BKCreateProtocolHeader(&pHeaderInfo, &vlanHeaderList, sizeof(BKVLANHeaderList));
    });

    CreateObjectIpv4Header(pHeaderInfo, Ipv4HeaderOf(mBaseStream, mBaseStream.Protocol));

    L3StreamExtension se{};
    if (!IsDelta110Model(*mTxPort)) {
        FillExtensionChecks(&se);
    }
    const bool customId = CustomIdsOnObjectCard();
    SendObjectTxConfig(
        handle, firstStreamIndex, se, customId,
        {mBaseStream.uiFrameLength, mBaseStream.ucTagField, mBaseStream.ucRandomLength});

    const uint32_t copies = GetVariableCount();
    if (copies == 0) {
        return;
    }
    const StreamIP tmp = CopySteps();
    const auto copyCount = static_cast<uint16_t>(copies);
    BKProtocolHeaderCopy pCopy =
        CopyObjectStream(handle, firstStreamIndex, copyCount, tmp.SourceMAC, tmp.DestinationMAC);

    pCopy.uiHeaderNumber = kVlanListHeaderNumber;
    pCopy.uiHeaderKind = BK_HEADER_VLAN_LIST;
    vlanHeaderList = BKVLANHeaderList{};
    FillVlanSteps(vlanHeaderList);
    ChassisCall(flowtext::kCallCopyVlanHeaderList.data(),
                [&] { return BKCopyProtocolHeader(&pCopy, &vlanHeaderList); });

    CopyObjectIpv4Header(pCopy, kTaggedIpv4HeaderNumber, tmp.SourceIP, tmp.DestinationIP);

    FinishObjectCopies(handle, firstStreamIndex, copyCount, customId);
}

} // namespace RillwayApi
