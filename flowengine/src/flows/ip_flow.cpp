#include "flows/ip_flow.h"

#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "core/flow_errors.h"
#include "core/flow_settings.h"
#include "core/flow_utils.h"
#include "core/text_log.h"
#include "flows/ethernet_flow_texts.h"
#include "flows/ip_flow_records.h"
#include "flows/network_checks.h"
#include "ports/ethernet_port.h"
#include "testcore/flow_registry.h"
#include "testcore/object_factories.h"
#include "testcore/test_core.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace RillwayApi {

namespace {

// The class's frame-length limits and properties.
constexpr uint32_t kIpMaxFrameLength = 1514;
constexpr uint32_t kIpMinFrameLength = 52;
constexpr uint32_t kIpNoSignatureMinFrameLength = 34;
constexpr int16_t kIpHeaderOverhead = 14;

// Ethernet frames shorter than this are padded by the card.
constexpr uint32_t kMinimumEthernetFrame = 60;
// The Tx port resolved the device's MAC address.
constexpr int32_t kDutResolved = 4;

// Field values of the QoS tracker's request.
constexpr uint8_t kPrecedenceMode = 1;
constexpr int kPrecedenceShift = 5;
constexpr uint32_t kNoFieldValue = 0xFFFFFFFF;
constexpr uint32_t kFirstOffsetPastHeader = 34;
constexpr uint32_t kChecksumFirstByte = 24;
constexpr uint32_t kChecksumLastByte = 25;

// The sample frame: Ethernet II and the IPv4 header.
constexpr size_t kSampleDestinationMac = 0, kSampleSourceMac = 6, kSampleEtherType = 12,
                 kSampleVersion = 14, kSampleTos = 15, kSampleTotalLength = 16, kSampleTtl = 22,
                 kSampleProtocol = 23, kSampleSourceIp = 26, kSampleDestinationIp = 30;
constexpr uint16_t kEtherTypeIpv4 = 0x0800;
constexpr uint8_t kIpv4VersionAndLength = 0x45;
constexpr uint16_t kEthernetHeaderBytes = 14;

std::unique_ptr<CFlow> CreateIPFlow() { return std::make_unique<CIPFlow>(); }

const FlowClassRegistration kIpFlowClass{"CIPFlow", CreateIPFlow};

} // namespace

CIPFlow::CIPFlow() {
    mMaxFrameLength = kIpMaxFrameLength;
    mMinFrameLength = kIpMinFrameLength;
    mProtocolFeatures = kDefaultProtocolFeatures;
    mHeaderOverhead = kIpHeaderOverhead;
}

void CIPFlow::Configure(FlowFlowRecord* record) {
    const FlowEthernetIPv4Part& header = record->protocol.ethernetIPv4;
    mBaseStream = StreamIP{};
    mBaseStream.ucActive = 1;
    mBaseStream.ucProtocolType = kStreamProtocolIp;
    mBaseStream.ucTagField = record->tagField;
    mBaseStream.ucRandomData = 0;
    mBaseStream.uiFrameLength = static_cast<uint16_t>(record->frameLength);
    std::memcpy(mBaseStream.DestinationMAC, header.destinationMac, 6);
    std::memcpy(mBaseStream.SourceMAC, header.sourceMac, 6);
    mBaseStream.TypeOfService = header.typeOfService;
    mBaseStream.TimeToLive = header.timeToLive;
    mBaseStream.Protocol = header.ipProtocol;
    std::memcpy(mBaseStream.SourceIP, header.sourceIp, 4);
    std::memcpy(mBaseStream.DestinationIP, header.destinationIp, 4);
    ConfigureCommon(record);
}

CTextLog& CIPFlow::Describe(CTextLog& log) {
    CEthernetFlow::Describe(log);
    DescribeMacs(log, mBaseStream.SourceMAC, mBaseStream.DestinationMAC);
    DescribeIpv4(log, mBaseStream.TypeOfService, mBaseStream.TimeToLive, mBaseStream.SourceIP,
                 mBaseStream.DestinationIP);
    log.WriteText(flowtext::kProtocolLabel).WriteByte(mBaseStream.Protocol).WriteChar('\n');
    return log.WriteChar('\n');
}

void CIPFlow::Validate() {
    CEthernetFlow::Validate();
    CheckTtlAtLeastTwo(mName, mBaseStream.TimeToLive);
    CTestCore* test = CurrentTest();
    if (test == nullptr || !test->CustomFrameLengthMode()) {
        ValidatePacketLength(mBaseStream.uiFrameLength);
    }
    CheckNetworks(mBaseStream);
    CheckGatewayRange(mBaseStream);
}

void CIPFlow::ValidateStutter() {
    CEthernetFlow::ValidateStutter();
    CTestCore* test = CurrentTest();
    if (mTxPort->IsGigaloftEthernetOrDelta110Card() &&
        (test == nullptr || !test->AllowsOversizedFrames())) {
        mMinFrameLength = mSignature != 0 ? kIpMinFrameLength : kIpNoSignatureMinFrameLength;
        mMaxFrameLength = kIpMaxFrameLength;
    }
}

void CIPFlow::ValidateNetworks() { ApplySourceNetwork(mBaseStream, mName, mTxPort->Networks()); }

void CIPFlow::FormRxFlow(RxFlowRecord& record, int32_t dutType) {
    static const std::vector<FlowIPv4NetworkEntry*> kNoNetworks;
    const std::vector<FlowIPv4NetworkEntry*>& networks =
        mRxPorts.empty() ? kNoNetworks : mRxPorts.front()->Networks();
    FillRxFlow(record, mBaseStream, dutType, networks);
    const FlowIPv4NetworkEntry* network =
        networkcheck::FindPortNetwork(networks, mBaseStream.DestinationIP);
    record.vlanId = network != nullptr && network->vlanListPresent != 0 && IsValidVlanId(mVlanId)
                        ? mVlanId
                        : kFlowNoVlanId;
}

void CIPFlow::FormReverseRxFlow(RxFlowRecord& record, int32_t dutType) {
    FillReverseRxFlow(record, mBaseStream, dutType);
}

bool CIPFlow::GetDestinationIp(uint8_t* address) {
    std::memcpy(address, mBaseStream.DestinationIP, 4);
    return true;
}

void CIPFlow::SetFrameLength(uint32_t length, uint8_t fromRandom) {
    if (fromRandom == 1) {
        mBaseStream.ucRandomLength = 1;
    }
    mBaseStream.uiFrameLength = static_cast<uint16_t>(length);
    mPadding = length < kMinimumEthernetFrame ? kMinimumEthernetFrame - length : 0;
}

void CIPFlow::SetSourceMac(const uint8_t* mac) { std::memcpy(mBaseStream.SourceMAC, mac, 6); }

void CIPFlow::SetDestinationMac(const uint8_t* mac) {
    std::memcpy(mBaseStream.DestinationMAC, mac, 6);
}

void CIPFlow::EndpointAddresses(FlowEndpointAddresses* record, bool destination) {
    std::memcpy(record->mac, destination ? mBaseStream.DestinationMAC : mBaseStream.SourceMAC, 6);
    std::memcpy(record->ip, destination ? mBaseStream.DestinationIP : mBaseStream.SourceIP, 4);
}

void CIPFlow::ApplyDhcpAddresses(const DhcpAddressRecord* learned) {
    TakeLearnedAddresses(*learned, mBaseStream.SourceIP, mBaseStream.DestinationIP,
                         mBaseStream.Gateway, mBaseStream.Netmask);
}

// ----- the streams -----

void CIPFlow::AdjustHeaderForRun() {
    AdjustAddressesForRun(mBaseStream.DestinationMAC, mBaseStream.SourceIP,
                          mBaseStream.DestinationIP, mBaseStream.Netmask, mBaseStream.Gateway);
}

StreamIP CIPFlow::CopySteps() const {
    StreamIP steps{};
    WriteAddressSteps(steps);
    if (mTxPort->DutType() == kDutResolved) {
        std::memset(steps.DestinationMAC, 0, sizeof steps.DestinationMAC);
    }
    return steps;
}

void CIPFlow::DefineStreams(uint32_t firstStreamIndex) {
    const uint32_t hub = mTxPort->Hub(), slot = mTxPort->Slot(), port = mTxPort->Port();
    const auto index = static_cast<int32_t>(firstStreamIndex);
    AdjustHeaderForRun();
    mBaseStream.ucTagField = mSignature;
    mBaseStream.ucRandomData = mTxPort->RandomData() ? 1 : 0;

    const int32_t streamType = firstStreamIndex == 1 ? L3_DEFINE_IP_STREAM : L3_MOD_IP_STREAM;
    ChassisCall(flowtext::kCallIpStream.data(), [&] {
        return HTSetStructure(streamType, index, 0, 0, &mBaseStream, sizeof mBaseStream, hub, slot,
                              port);
    });

    L3StreamExtension se{};
    FillExtensionChecks(&se);
    AddCustomStreamId(se);
    const bool customId = SendFirstStreamExtension(se, firstStreamIndex);

    const uint32_t copies = GetVariableCount();
    if (copies == 0) {
        return;
    }
    StreamIP tmp = CopySteps();
    ChassisCall(flowtext::kCallMultiIpStream.data(), [&] {
        return HTSetStructure(L3_DEFINE_MULTI_IP_STREAM, index, static_cast<int32_t>(copies), 0,
                              &tmp, sizeof(StreamIP), hub, slot, port);
    });
    FinishStreamCopies(firstStreamIndex, copies, customId);
}

// ----- the values of a frame field over the flow's streams -----

void CIPFlow::BuildSampleFrame(uint8_t* frame) const {
    std::memset(frame, 0, kSampleFrameSize);
    std::memcpy(frame + kSampleDestinationMac, mBaseStream.DestinationMAC, 6);
    std::memcpy(frame + kSampleSourceMac, mBaseStream.SourceMAC, 6);
    WriteBigEndian16(frame + kSampleEtherType, kEtherTypeIpv4);
    frame[kSampleVersion] = kIpv4VersionAndLength;
    frame[kSampleTos] = mBaseStream.TypeOfService;
    WriteBigEndian16(frame + kSampleTotalLength,
                     static_cast<uint16_t>(mBaseStream.uiFrameLength - kEthernetHeaderBytes));
    frame[kSampleTtl] = mBaseStream.TimeToLive;
    frame[kSampleProtocol] = mBaseStream.Protocol;
    std::memcpy(frame + kSampleSourceIp, mBaseStream.SourceIP, 4);
    std::memcpy(frame + kSampleDestinationIp, mBaseStream.DestinationIP, 4);
}

void CIPFlow::CollectFieldValues(const FieldValueRequest& request) {
    if (request.mode == kPrecedenceMode) {
        AddFieldValue(static_cast<uint32_t>(mBaseStream.TypeOfService >> kPrecedenceShift));
        return;
    }
    const uint32_t touched = (request.bitCount + request.shift + 7) / 8;
    if (request.byteOffset >= kFirstOffsetPastHeader ||
        (request.byteOffset + touched > kChecksumFirstByte &&
         request.byteOffset <= kChecksumLastByte)) {
        AddFieldValue(kNoFieldValue);
        return;
    }
    uint8_t frame[kSampleFrameSize];
    BuildSampleFrame(frame);
    CollectAddressValues(frame, request, frame + kSampleVersion); // the IPv4 header starts there
}

} // namespace RillwayApi
