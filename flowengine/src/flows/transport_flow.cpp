#include "flows/transport_flow.h"

#include "api/stream_config_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "core/flow_errors.h"
#include "core/flow_settings.h"
#include "core/flow_utils.h"
#include "core/text_log.h"
#include "flows/ethernet_flow_texts.h"
#include "flows/ip_flow_records.h"
#include "flows/network_checks.h"
#include "flows/transport_flow_records.h"
#include "flows/transport_flow_texts.h"
#include "ports/card_attributes.h"
#include "ports/ethernet_port.h"
#include "testcore/test_core.h"

#include <cstring>
#include <vector>

namespace RillwayApi {

namespace {

constexpr uint32_t kTransportMaxFrameLength = 1514;
// The Tx port resolved the device's MAC address.
constexpr int32_t kDutResolved = 4;

// Field values of the QoS tracker's request.
constexpr uint8_t kPrecedenceMode = 1;
constexpr int kPrecedenceShift = 5;
constexpr uint32_t kNoFieldValue = 0xFFFFFFFF;
constexpr uint32_t kIpChecksumByte = 24;

// The sample frame: Ethernet II and the IPv4 header from byte 14 (behind any tags or labels),
// the transport header behind it.
constexpr size_t kSampleDestinationMac = 0, kSampleSourceMac = 6, kSampleEtherType = 12,
                 kSampleVersion = 14;
constexpr size_t kIpTos = 1, kIpTotalLength = 2, kIpTtl = 8, kIpProtocol = 9, kIpSource = 12,
                 kIpDestination = 16, kIpHeaderBytes = 20;
// The longest sample (33 tags or 32 labels in front of a TCP header) and the zero bytes behind
// it that keep a 32-bit read inside.
constexpr size_t kSampleRoom = 64 + 4 * 33;
constexpr uint16_t kEtherTypeIpv4 = 0x0800;
constexpr uint8_t kIpv4VersionAndLength = 0x45;
constexpr uint16_t kEthernetHeaderBytes = 14;

} // namespace

// The extension checks stay off on the Delta-110 cards for the transport flows.
template <typename Stream> bool CTransportFlow<Stream>::SkipsExtensionChecks() const {
    return mTxPort->CardType() == kCardDelta110A || mTxPort->CardType() == kCardDelta110B;
}

template <typename Stream> std::string_view CTransportFlow<Stream>::FirstStreamCall() const {
    return flowtext::kCallIpStream;
}

template <typename Stream> size_t CTransportFlow<Stream>::WriteSampleLink(uint8_t* frame) const {
    WriteBigEndian16(frame + kSampleEtherType, kEtherTypeIpv4);
    return kSampleVersion;
}

template <typename Stream>
void CTransportFlow<Stream>::ConfigureIpv4Header(const FlowFlowRecord& record,
                                                 uint8_t streamProtocol) {
    const FlowEthernetIPv4Part& header = record.protocol.ethernetIPv4;
    mBaseStream = Stream{};
    mBaseStream.ucActive = 1;
    mBaseStream.ucProtocolType = streamProtocol;
    mBaseStream.ucRandomData = 0;
    mBaseStream.ucTagField = record.tagField;
    mBaseStream.uiFrameLength = static_cast<uint16_t>(record.frameLength);
    std::memcpy(mBaseStream.DestinationMAC, header.destinationMac, 6);
    std::memcpy(mBaseStream.SourceMAC, header.sourceMac, 6);
    mBaseStream.TypeOfService = header.typeOfService;
    mBaseStream.TimeToLive = header.timeToLive;
    std::memcpy(mBaseStream.SourceIP, header.sourceIp, 4);
    std::memcpy(mBaseStream.DestinationIP, header.destinationIp, 4);
    SourcePortOf(mBaseStream) = header.l4.ports.sourcePort;
    DestinationPortOf(mBaseStream) = header.l4.ports.destinationPort;
}

template <typename Stream> void CTransportFlow<Stream>::DescribeAddresses(CTextLog& log) {
    CEthernetFlow::Describe(log);
    DescribeMacs(log, mBaseStream.SourceMAC, mBaseStream.DestinationMAC);
    DescribeIpv4(log, mBaseStream.TypeOfService, mBaseStream.TimeToLive, mBaseStream.SourceIP,
                 mBaseStream.DestinationIP);
    log.WriteText(flowtext::kSourcePortLabel).WriteInt(SourcePortOf(mBaseStream)).WriteChar('\n');
    log.WriteText(flowtext::kDestinationPortLabel)
        .WriteInt(DestinationPortOf(mBaseStream))
        .WriteChar('\n');
}

template <typename Stream> void CTransportFlow<Stream>::Validate() {
    CEthernetFlow::Validate();
    CheckTtlAtLeastTwo(mName, mBaseStream.TimeToLive);
    CTestCore* test = CurrentTest();
    if (test == nullptr || !test->CustomFrameLengthMode()) {
        ValidatePacketLength(mBaseStream.uiFrameLength);
    }
    CheckNetworks(mBaseStream);
    CheckGatewayRange(mBaseStream);
}

template <typename Stream> void CTransportFlow<Stream>::ValidateStutter() {
    CEthernetFlow::ValidateStutter();
    CTestCore* test = CurrentTest();
    if (mTxPort->IsGigaloftEthernetOrDelta110Card() &&
        (test == nullptr || !test->AllowsOversizedFrames())) {
        mMaxFrameLength = kTransportMaxFrameLength;
    }
}

template <typename Stream> void CTransportFlow<Stream>::ValidateNetworks() {
    ApplySourceNetwork(mBaseStream, mName, mTxPort->Networks());
}

template <typename Stream>
void CTransportFlow<Stream>::FormRxFlow(RxFlowRecord& record, int32_t dutType) {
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

template <typename Stream>
void CTransportFlow<Stream>::FormReverseRxFlow(RxFlowRecord& record, int32_t dutType) {
    FillReverseRxFlow(record, mBaseStream, dutType);
}

template <typename Stream> bool CTransportFlow<Stream>::GetDestinationIp(uint8_t* address) {
    std::memcpy(address, mBaseStream.DestinationIP, 4);
    return true;
}

template <typename Stream>
void CTransportFlow<Stream>::SetFrameLength(uint32_t length, uint8_t fromRandom) {
    if (fromRandom == 1) {
        mBaseStream.ucRandomLength = 1;
    }
    mBaseStream.uiFrameLength = static_cast<uint16_t>(length);
}

template <typename Stream> void CTransportFlow<Stream>::SetSourceMac(const uint8_t* mac) {
    std::memcpy(mBaseStream.SourceMAC, mac, 6);
}

template <typename Stream> void CTransportFlow<Stream>::SetDestinationMac(const uint8_t* mac) {
    std::memcpy(mBaseStream.DestinationMAC, mac, 6);
}

template <typename Stream>
void CTransportFlow<Stream>::EndpointAddresses(FlowEndpointAddresses* record, bool destination) {
    std::memcpy(record->mac, destination ? mBaseStream.DestinationMAC : mBaseStream.SourceMAC, 6);
    std::memcpy(record->ip, destination ? mBaseStream.DestinationIP : mBaseStream.SourceIP, 4);
}

template <typename Stream>
void CTransportFlow<Stream>::ApplyDhcpAddresses(const DhcpAddressRecord* learned) {
    TakeLearnedAddresses(*learned, mBaseStream.SourceIP, mBaseStream.DestinationIP,
                         mBaseStream.Gateway, mBaseStream.Netmask);
}

// ----- the streams -----

template <typename Stream> void CTransportFlow<Stream>::AdjustHeaderForRun() {
    AdjustAddressesForRun(mBaseStream.DestinationMAC, mBaseStream.SourceIP,
                          mBaseStream.DestinationIP, mBaseStream.Netmask, mBaseStream.Gateway);
}

template <typename Stream> Stream CTransportFlow<Stream>::CopySteps() const {
    // The IPv4 part of the record lies as in the IPv4 stream.
    StreamIP addressSteps{};
    WriteAddressSteps(addressSteps);
    if (mTxPort->DutType() == kDutResolved) {
        std::memset(addressSteps.DestinationMAC, 0, sizeof addressSteps.DestinationMAC);
    }
    Stream steps{};
    std::memcpy(&steps, &addressSteps, kIpv4SharedBytes);
    DestinationPortOf(steps) = static_cast<uint16_t>(mSteps[kStepDestinationPort]);
    SourcePortOf(steps) = static_cast<uint16_t>(mSteps[kStepSourcePort]);
    return steps;
}

template <typename Stream> void CTransportFlow<Stream>::DefineStreams(uint32_t firstStreamIndex) {
    const uint32_t hub = mTxPort->Hub(), slot = mTxPort->Slot(), port = mTxPort->Port();
    const auto index = static_cast<int32_t>(firstStreamIndex);
    const TransportForms& forms = Forms();
    AdjustHeaderForRun();
    RefreshTagField();
    mBaseStream.ucRandomData = mTxPort->RandomData() ? 1 : 0;

    const int32_t streamType = firstStreamIndex == 1 ? forms.defineType : forms.modifyType;
    ChassisCall(FirstStreamCall().data(), [&] {
        return HTSetStructure(streamType, index, 0, 0, &mBaseStream, sizeof mBaseStream, hub, slot,
                              port);
    });

    L3StreamExtension se{};
    AddCustomStreamId(se);
    if (!SkipsExtensionChecks()) {
        FillExtensionChecks(&se);
    }
    const bool customId = SendFirstStreamExtension(se, firstStreamIndex);

    const uint32_t copies = GetVariableCount();
    if (copies == 0) {
        return;
    }
    Stream tmp = CopySteps();
    ChassisCall(forms.multiCall.data(), [&] {
        return HTSetStructure(forms.multiType, index, static_cast<int32_t>(copies), 0, &tmp,
                              sizeof(Stream), hub, slot, port);
    });
    FinishStreamCopies(firstStreamIndex, copies, customId);
}

template <typename Stream>
void CTransportFlow<Stream>::DefineStreamObjects(uint32_t firstStreamIndex) {
    const uint32_t handle = TxStreamObject();
    const auto index = static_cast<uint16_t>(firstStreamIndex);
    AdjustHeaderForRun();

    BKProtocolHeaderRequest pHeaderInfo =
        CreateObjectStream(handle, index, mBaseStream.SourceMAC, mBaseStream.DestinationMAC);
    CreateLinkHeaders(pHeaderInfo);

    // The protocol byte carries the stream kind, not the IP protocol.
    CreateObjectIpv4Header(pHeaderInfo, Ipv4HeaderOf(mBaseStream, mBaseStream.ucProtocolType));

    pHeaderInfo.uiHeaderKind = Forms().headerKind;
    CreateTransportHeader(pHeaderInfo);

    RefreshTagField();
    L3StreamExtension se{};
    if (!SkipsObjectExtensionChecks()) {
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
    const Stream tmp = CopySteps();
    const auto copyCount = static_cast<uint16_t>(copies);

    BKProtocolHeaderCopy pCopy =
        CopyObjectStream(handle, firstStreamIndex, copyCount, tmp.SourceMAC, tmp.DestinationMAC);

    CopyLinkHeaders(pCopy);
    const uint16_t linkHeaders = LinkHeaderCount();
    CopyObjectIpv4Header(pCopy, static_cast<uint16_t>(kIpv4HeaderNumber + linkHeaders),
                         tmp.SourceIP, tmp.DestinationIP);

    pCopy.uiHeaderNumber = static_cast<uint16_t>(kTransportHeaderNumber + linkHeaders);
    pCopy.uiHeaderKind = Forms().headerKind;
    CopyTransportHeader(pCopy, tmp);

    FinishObjectCopies(handle, firstStreamIndex, copyCount, customId);
}

// ----- the values of a frame field over the flow's streams -----

template <typename Stream>
void CTransportFlow<Stream>::CollectStepped(uint8_t* frame, const FieldValueRequest& request,
                                            uint8_t* field, size_t width, int32_t step,
                                            uint32_t count) {
    const uint64_t mask = width == 6 ? 0xFFFFFFFFFFFFull : (uint64_t{1} << (8 * width)) - 1;
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i) {
        value = value << 8 | field[i];
    }
    const uint32_t rounds = step == 0 ? 1 : count + 1;
    for (uint32_t k = 0; k < rounds; ++k) {
        for (size_t i = 0; i < width; ++i) {
            field[i] = static_cast<uint8_t>(value >> (8 * (width - 1 - i)));
        }
        AddFieldValue(ExtractFieldValue(frame, request));
        value = (value + static_cast<uint64_t>(static_cast<int64_t>(step))) & mask;
    }
}

template <typename Stream>
void CTransportFlow<Stream>::CollectFieldValues(const FieldValueRequest& request) {
    if (request.mode == kPrecedenceMode) {
        mFieldValues.push_back(
            static_cast<uint32_t>(mBaseStream.TypeOfService >> kPrecedenceShift));
        return;
    }
    uint8_t frame[kSampleRoom] = {};
    const size_t ipAt = WriteSampleLink(frame);
    // Tags and labels move every byte behind them.
    const auto moved = static_cast<uint32_t>(ipAt - kSampleVersion);
    const TransportForms& forms = Forms();
    const uint32_t offset = request.byteOffset;
    const uint32_t end = offset + (request.bitCount + request.shift + 7) / 8;
    const auto touches = [&](uint32_t checksum) {
        return offset <= checksum + moved + 1 && end > checksum + moved;
    };
    if (offset >= forms.sampleLength + moved || touches(kIpChecksumByte) ||
        touches(forms.transportChecksumByte)) {
        mFieldValues.push_back(kNoFieldValue);
        return;
    }
    std::memcpy(frame + kSampleDestinationMac, mBaseStream.DestinationMAC, 6);
    std::memcpy(frame + kSampleSourceMac, mBaseStream.SourceMAC, 6);
    uint8_t* ip = frame + ipAt;
    ip[0] = kIpv4VersionAndLength;
    ip[kIpTos] = mBaseStream.TypeOfService;
    WriteBigEndian16(ip + kIpTotalLength,
                     static_cast<uint16_t>(mBaseStream.uiFrameLength - kEthernetHeaderBytes));
    ip[kIpTtl] = mBaseStream.TimeToLive;
    ip[kIpProtocol] = forms.ipProtocol;
    std::memcpy(ip + kIpSource, mBaseStream.SourceIP, 4);
    std::memcpy(ip + kIpDestination, mBaseStream.DestinationIP, 4);
    uint8_t* transport = ip + kIpHeaderBytes;
    WriteBigEndian16(transport, SourcePortOf(mBaseStream));
    WriteBigEndian16(transport + 2, DestinationPortOf(mBaseStream));
    WriteTransportSample(transport);

    const uint32_t copies = GetVariableCount();
    const uint32_t destinationCount =
        copies != 0 ? copies
                    : (mTxPort->IsGigaloftOrDelta110FamilyCard() ? CyclicSecondVariableCount()
                                                                 : CyclicVariableCount());
    const uint32_t sourceCount = copies != 0 ? copies : CyclicVariableCount();
    CollectStepped(frame, request, ip + kIpDestination, 4, mSteps[kStepDestinationIp],
                   destinationCount);
    CollectStepped(frame, request, ip + kIpSource, 4, mSteps[kStepSourceIp], sourceCount);
    CollectStepped(frame, request, frame + kSampleDestinationMac, 6, mSteps[kStepDestinationMac],
                   destinationCount);
    CollectStepped(frame, request, frame + kSampleSourceMac, 6, mSteps[kStepSourceMac],
                   sourceCount);
    CollectStepped(frame, request, transport, 2, mSteps[kStepSourcePort], sourceCount);
    CollectStepped(frame, request, transport + 2, 2, mSteps[kStepDestinationPort], sourceCount);
    CollectLinkValues(frame, request);
}

template class CTransportFlow<StreamUDP>;
template class CTransportFlow<StreamTCP>;
template class CTransportFlow<StreamRTP>;
template class CTransportFlow<StreamUDPVLAN>;
template class CTransportFlow<StreamTCPVLAN>;
template class CTransportFlow<StreamRTPVLAN>;

} // namespace RillwayApi
