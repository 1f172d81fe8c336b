#include "flows/vlan_transport_flow.h"

#include "api/stream_config_exports.h"
#include "core/flow_errors.h"
#include "core/flow_utils.h"
#include "core/text_log.h"
#include "flows/ethernet_flow_texts.h"
#include "flows/icmp_flow_texts.h"
#include "flows/network_checks.h"
#include "flows/transport_flow_texts.h"
#include "flows/vlan_flow_checks.h"
#include "flows/vlan_flow_texts.h"
#include "ports/port_base.h"
#include "testcore/test_core.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace RillwayApi {

namespace {

constexpr uint32_t kVlanMaxFrameLength = 1518;
constexpr int16_t kVlanHeaderOverhead = 18;
constexpr uint32_t kBytesPerTag = 4;
// The sample frame holds at most 32 stacked tags in front of the own one.
constexpr size_t kMostSampleTags = 32;
constexpr size_t kSampleTags = 12;
constexpr uint16_t kOwnTagProtocol = 0x8100;
constexpr uint16_t kEtherTypeIpv4 = 0x0800;
constexpr int kPriorityShift = 13;
constexpr uint16_t kCfiBit = 0x1000, kPriorityMask = 7, kIdMask = 0x0FFF;

uint16_t TagControl(uint16_t priority, uint16_t cfi, uint16_t vlanId) {
    return static_cast<uint16_t>((priority & kPriorityMask) << kPriorityShift |
                                 (cfi != 0 ? kCfiBit : 0) | (vlanId & kIdMask));
}

} // namespace

template <typename Stream> CVlanTransportFlow<Stream>::CVlanTransportFlow() {
    this->mMaxFrameLength = kVlanMaxFrameLength;
    this->mVlanTagged = 1;
    this->mHeaderOverhead = kVlanHeaderOverhead;
}

template <typename Stream>
void CVlanTransportFlow<Stream>::ConfigureVlanHeader(FlowFlowRecord& record,
                                                     uint8_t streamProtocol) {
    const FlowVlanIPv4Part& header = record.protocol.vlanIPv4;
    Stream& stream = this->mBaseStream;
    stream = Stream{};
    stream.ucActive = 1;
    stream.ucProtocolType = streamProtocol;
    stream.ucRandomData = 0;
    stream.ucTagField = record.tagField;
    stream.uiFrameLength = static_cast<uint16_t>(record.frameLength);
    std::memcpy(stream.DestinationMAC, header.destinationMac, 6);
    std::memcpy(stream.SourceMAC, header.sourceMac, 6);
    stream.VLAN_Vid = header.vlanId;
    stream.VLAN_Pri = header.vlanPriority;
    stream.VLAN_Cfi = header.vlanCfi;
    stream.TypeOfService = header.typeOfService;
    stream.TimeToLive = header.timeToLive;
    std::memcpy(stream.SourceIP, header.sourceIp, 4);
    std::memcpy(stream.DestinationIP, header.destinationIp, 4);
    SourcePortOf(stream) = header.sourcePort;
    DestinationPortOf(stream) = header.destinationPort;
}

template <typename Stream>
void CVlanTransportFlow<Stream>::TakeStackedTags(const FlowFlowRecord& record) {
    for (const VlanStackTag& tag : ReadVlanStackTags(record.protocol.vlanIPv4, this->mCastType)) {
        this->mStackedTags.push_back(tag);
    }
}

template <typename Stream> void CVlanTransportFlow<Stream>::DescribeVlanAddresses(CTextLog& log) {
    const Stream& stream = this->mBaseStream;
    CEthernetFlow::Describe(log);
    this->DescribeMacs(log, stream.SourceMAC, stream.DestinationMAC);
    log.WriteText(flowtext::kVlanPriorityLabel).WriteInt(stream.VLAN_Pri).WriteChar('\n');
    log.WriteText(flowtext::kVlanCfiLabel).WriteInt(stream.VLAN_Cfi).WriteChar('\n');
    log.WriteText(flowtext::kVlanIdLabel).WriteInt(stream.VLAN_Vid).WriteChar('\n');
    this->DescribeIpv4(log, stream.TypeOfService, stream.TimeToLive, stream.SourceIP,
                       stream.DestinationIP);
    log.WriteText(flowtext::kSourcePortLabel).WriteInt(SourcePortOf(stream)).WriteChar('\n');
    log.WriteText(flowtext::kDestinationPortLabel)
        .WriteInt(DestinationPortOf(stream))
        .WriteChar('\n');
}

template <typename Stream> void CVlanTransportFlow<Stream>::Validate() {
    CTransportFlow<Stream>::Validate();
    ValidateTags();
}

template <typename Stream> void CVlanTransportFlow<Stream>::ValidateTags() {
    CheckSourceVlan(this->mName, this->mTxPort->Networks(), this->mBaseStream.SourceIP,
                    this->mBaseStream.VLAN_Vid);
    CheckStackedTagLimit(this->mName, this->mStackedTags.size());
}

template <typename Stream> void CVlanTransportFlow<Stream>::ValidateStutter() {
    CEthernetFlow::ValidateStutter();
    CTestCore* test = CurrentTest();
    if (this->mTxPort->IsGigaloftEthernetOrDelta110Card() &&
        (test == nullptr || !test->AllowsOversizedFrames())) {
        this->mMaxFrameLength = kVlanMaxFrameLength;
    }
    AllowForStackedTags();
}

template <typename Stream> void CVlanTransportFlow<Stream>::AllowForStackedTags() {
    if (!this->mStackedTags.empty()) {
        this->mTxPort->SetPortFlag(kPortFlagStackedVlans);
        this->mMinFrameLength += kBytesPerTag * static_cast<uint32_t>(this->mStackedTags.size());
    }
}

template <typename Stream> void CVlanTransportFlow<Stream>::ValidateNetworks() {
    ApplySourceNetwork(this->mBaseStream, this->mName, this->mTxPort->Networks());
    CheckTaggable(this->mName, this->mBaseStream.VLAN_Vid, CannotBeTagged());
}

template <typename Stream>
void CVlanTransportFlow<Stream>::FormRxFlow(RxFlowRecord& record, int32_t dutType) {
    if (SupportsVlanDut(dutType)) {
        static const std::vector<FlowIPv4NetworkEntry*> kNoNetworks;
        FillRxFlow(record, this->mBaseStream, dutType,
                   this->mRxPorts.empty() ? kNoNetworks : this->mRxPorts.front()->Networks());
    }
    // The flow's VLAN id, whatever the destination network says.
    record.vlanId = IsValidVlanId(this->mVlanId) ? this->mVlanId : kFlowNoVlanId;
}

template <typename Stream>
void CVlanTransportFlow<Stream>::FormReverseRxFlow(RxFlowRecord& record, int32_t dutType) {
    if (!SupportsVlanDut(dutType)) {
        return; // the record stays as the caller gave it, its VLAN id included
    }
    FillReverseRxFlow(record, this->mBaseStream, dutType);
    record.vlanId = this->mBaseStream.VLAN_Vid;
}

// ----- the tags on the card and in the sample frame -----

template <typename Stream>
size_t CVlanTransportFlow<Stream>::WriteSampleLink(uint8_t* frame) const {
    return WriteSampleTags(frame, std::min(this->mStackedTags.size(), kMostSampleTags));
}

template <typename Stream>
size_t CVlanTransportFlow<Stream>::WriteSampleTags(uint8_t* frame, size_t stacked) const {
    const Stream& stream = this->mBaseStream;
    uint8_t* tag = frame + kSampleTags;
    for (size_t k = 0; k < stacked; ++k, tag += kBytesPerTag) {
        const VlanStackTag& entry = this->mStackedTags[k];
        WriteBigEndian16(tag, entry.tpid);
        WriteBigEndian16(tag + 2, TagControl(entry.priority, entry.cfi, entry.vlanId));
    }
    WriteBigEndian16(tag, kOwnTagProtocol);
    WriteBigEndian16(tag + 2, TagControl(stream.VLAN_Pri, stream.VLAN_Cfi, stream.VLAN_Vid));
    WriteBigEndian16(tag + kBytesPerTag, kEtherTypeIpv4);
    return static_cast<size_t>(tag + kBytesPerTag + 2 - frame);
}

template <typename Stream>
void CVlanTransportFlow<Stream>::CollectLinkValues(uint8_t* frame,
                                                   const FieldValueRequest& request) {
    this->CollectVlanIdValues(frame, request, false);
    this->CollectVlanIdValues(frame, request, true);
    this->CollectVlanPriorityValues(frame, request, false);
    this->CollectVlanPriorityValues(frame, request, true);
}

template <typename Stream>
void CVlanTransportFlow<Stream>::CreateLinkHeaders(BKProtocolHeaderRequest& info) {
    info.uiHeaderKind = BK_HEADER_VLAN_LIST;
    BKVLANHeaderList vlanHeaderList{};
    this->FillVlanHeaderList(vlanHeaderList, this->mBaseStream.VLAN_Pri, this->mBaseStream.VLAN_Cfi,
                             this->mBaseStream.VLAN_Vid);
    ChassisCall(flowtext::kCallVlanHeaderList.data(), [&] {
        return BKCreateProtocolHeader(&info, &vlanHeaderList, sizeof(BKVLANHeaderList));
    });
}

template <typename Stream>
void CVlanTransportFlow<Stream>::CopyLinkHeaders(BKProtocolHeaderCopy& copy) {
    constexpr uint16_t kVlanListHeaderNumber = 1;
    copy.uiHeaderNumber = kVlanListHeaderNumber;
    copy.uiHeaderKind = BK_HEADER_VLAN_LIST;
    BKVLANHeaderList vlanHeaderList{};
    this->FillVlanSteps(vlanHeaderList);
    ChassisCall(flowtext::kCallCopyVlanHeaderList.data(),
                [&] { return BKCopyProtocolHeader(&copy, &vlanHeaderList); });
}

template class CVlanTransportFlow<StreamUDPVLAN>;
template class CVlanTransportFlow<StreamTCPVLAN>;
template class CVlanTransportFlow<StreamRTPVLAN>;

} // namespace RillwayApi
