// The WAN flows' header, checks and streams, written once over their two header record types.
#include "lines/wan_flow.h"

#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "core/flow_errors.h"
#include "core/flow_utils.h"
#include "core/text_log.h"
#include "flows/network_checks.h"
#include "lines/wan_port.h"
#include "ports/pos_wan.h"
#include "testcore/object_factories.h"
#include "testcore/test_core.h"

#include <cstring>
#include <sstream>
#include <utility>
#include <vector>

namespace RillwayApi {

namespace {

// Frame limits of the WAN flows: the IPv4 (and UDP) header with the signature, up to the
// frame-relay default frame length.
constexpr uint32_t kWanMaxFrameLength = 1600;
constexpr uint32_t kWanIpMinFrameLength = 48;
constexpr uint32_t kWanUdpMinFrameLength = 48;
// The frame-relay address and the routed encapsulation in front of the IPv4 header.
constexpr int16_t kWanHeaderOverhead = 4;
constexpr uint8_t kStreamProtocolIp = 2;
constexpr uint8_t kStreamProtocolUdp = 4;

} // namespace

CWanPort* CWanFlow::TxWanPort() const { return dynamic_cast<CWanPort*>(mTxPort); }

template <typename Call> int32_t CWanFlow::CardCall(const char* callText, Call&& call) {
    if (CWanPort* port = TxWanPort()) {
        return port->PacedCall(callText, std::forward<Call>(call));
    }
    return ChassisCall(callText, std::forward<Call>(call));
}

uint32_t CWanFlow::RoundedLength(uint32_t length) const {
    const uint32_t unit = mTxPort != nullptr ? mTxPort->GetFrameLengthMultiple() : 1;
    return unit > 1 ? (length + unit - 1) / unit * unit : length;
}

void CWanFlow::WarnUnalignedLength(uint32_t length) {
    if (RoundedLength(length) == length) {
        return;
    }
    std::ostringstream text;
    text << "Flow: " << mName << "\nFrame length " << length << " is not a multiple of "
         << mTxPort->GetFrameLengthMultiple() << " bytes on WAN port " << mTxPort->Name()
         << "; frames of " << RoundedLength(length) << " bytes are sent.";
    RaiseFlowError(text.str(), kSeverityWarning4, kErrorOutOfRange, true);
}

void CWanFlow::ApplyChannelRate(uint32_t framesPerSecond) {
    if (mFirstStreamIndex != 0) {
        BindStreamsToCircuit(mFirstStreamIndex, framesPerSecond);
    }
}

void CWanFlow::BindStreamsToCircuit(uint32_t firstStreamIndex, uint32_t framesPerSecond) {
    const CWanPort* port = TxWanPort();
    const WanChannelRecord* channel =
        port != nullptr ? port->FindChannel(mCircuit.line, mCircuit.channel) : nullptr;
    WNStreamExtCfg extension{};
    extension.ulCount = StreamCount();
    extension.ulDLCI = mCircuit.dlci;
    extension.ulLineNo = mCircuit.line;
    extension.ulChannelNo = mCircuit.channel;
    extension.ulFrameRate = framesPerSecond;
    extension.ucEncapType = channel != nullptr && channel->dataLink == kWanLinkPpp
                                ? WN_RFC1662_RTD_PPP
                                : WN_RFC1490_RTD_NLPID;
    const uint32_t hub = mTxPort->Hub(), slot = mTxPort->Slot(), number = mTxPort->Port();
    CardCall("HTSetStructure(WN_STREAM_EXT_CFG, firstStreamIndex, 0, 0, (void*)&extension, "
             "sizeof(WNStreamExtCfg), hub, slot, port)",
             [&] {
                 return HTSetStructure(WN_STREAM_EXT_CFG, static_cast<int32_t>(firstStreamIndex), 0,
                                       0, &extension, sizeof extension, static_cast<int32_t>(hub),
                                       static_cast<int32_t>(slot), static_cast<int32_t>(number));
             });
}

// ----- one header record type -----

template <typename Stream> CWanFlowOf<Stream>::CWanFlowOf() {
    mMaxFrameLength = kWanMaxFrameLength;
    mHeaderOverhead = kWanHeaderOverhead;
}

template <typename Stream>
void CWanFlowOf<Stream>::ConfigureIpv4(const FlowFlowRecord& record, uint8_t protocolType,
                                       const FlowWanIpPart& header) {
    mBaseStream = Stream{};
    mBaseStream.ucActive = 1;
    mBaseStream.ucProtocolType = protocolType;
    mBaseStream.ucTagField = record.tagField;
    mBaseStream.TypeOfService = header.typeOfService;
    mBaseStream.TimeToLive = header.timeToLive;
    std::memcpy(mBaseStream.SourceIP, header.sourceIp, 4);
    std::memcpy(mBaseStream.DestinationIP, header.destinationIp, 4);
}

template <typename Stream> CTextLog& CWanFlowOf<Stream>::Describe(CTextLog& log) {
    CFlow::Describe(log);
    log.WriteText("Tx Line: ").WriteUnsigned(mCircuit.line).WriteChar('\n');
    log.WriteText("Tx Channel: ").WriteUnsigned(mCircuit.channel).WriteChar('\n');
    log.WriteText("Tx DLCI: ").WriteUnsigned(mCircuit.dlci).WriteChar('\n');
    log.WriteText("Source IP: ").WriteIPv4(mBaseStream.SourceIP).WriteChar('\n');
    log.WriteText("Destination IP: ").WriteIPv4(mBaseStream.DestinationIP).WriteChar('\n');
    return log;
}

template <typename Stream> void CWanFlowOf<Stream>::Validate() {
    CFlow::Validate();
    CheckTtlAtLeastTwo(mName, mBaseStream.TimeToLive);
    CTestCore* test = CurrentTest();
    if (test == nullptr || !test->CustomFrameLengthMode()) {
        ValidatePacketLength(mBaseStream.uiFrameLength);
    }
    CheckNetworks(mBaseStream);
}

template <typename Stream> void CWanFlowOf<Stream>::ValidatePacketLength(uint32_t length) {
    // The shortest frame the flow's own check looks at: the IMIX minimum when the sizes come
    // from it.
    const bool imixMinimum = mRandomLength != 0 && mOwnLength == 0 && mRandomMinLength >= 0;
    const uint32_t shortest = imixMinimum ? static_cast<uint32_t>(mRandomMinLength) : length;
    if (shortest >= mMinFrameLength) {
        CFlow::ValidatePacketLength(length);
    } else {
        // A short frame is the WAN frame size check's to report, once for the port's flows:
        // the flow's own check passes it and keeps its port and maximum checks.
        MarkWanSmallFrame(*this, shortest);
        const uint32_t minimum = std::exchange(mMinFrameLength, shortest);
        try {
            CFlow::ValidatePacketLength(length);
        } catch (...) {
            mMinFrameLength = minimum;
            throw;
        }
        mMinFrameLength = minimum;
    }
    WarnUnalignedLength(length);
}

template <typename Stream> bool CWanFlowOf<Stream>::GetDestinationIp(uint8_t* address) {
    std::memcpy(address, mBaseStream.DestinationIP, 4);
    return true;
}

template <typename Stream>
void CWanFlowOf<Stream>::SetFrameLength(uint32_t length, uint8_t fromRandom) {
    if (fromRandom == 1) {
        mBaseStream.ucRandomLength = 1;
    }
    mBaseStream.uiFrameLength = static_cast<uint16_t>(RoundedLength(length));
}

template <typename Stream>
void CWanFlowOf<Stream>::EndpointAddresses(FlowEndpointAddresses* record, bool destination) {
    std::memset(record->mac, 0, sizeof record->mac);
    std::memcpy(record->ip, destination ? mBaseStream.DestinationIP : mBaseStream.SourceIP, 4);
}

template <typename Stream> std::vector<Stream> CWanFlowOf<Stream>::StreamRecords() const {
    std::vector<Stream> streams(StreamCount(), mBaseStream);
    for (size_t copy = 1; copy < streams.size(); ++copy) {
        Stream& stream = streams[copy];
        const auto k = static_cast<int64_t>(copy);
        WriteBigEndian32(stream.DestinationIP,
                         static_cast<uint32_t>(ReadBigEndian32(mBaseStream.DestinationIP) +
                                               k * mSteps[kStepDestinationIp]));
        WriteBigEndian32(stream.SourceIP,
                         static_cast<uint32_t>(ReadBigEndian32(mBaseStream.SourceIP) +
                                               k * mSteps[kStepSourceIp]));
        if constexpr (requires { stream.UDPSrc; }) {
            stream.UDPSrc = static_cast<uint16_t>(mBaseStream.UDPSrc + k * mSteps[kStepSourcePort]);
            stream.UDPDest =
                static_cast<uint16_t>(mBaseStream.UDPDest + k * mSteps[kStepDestinationPort]);
        }
    }
    return streams;
}

template <typename Stream> void CWanFlowOf<Stream>::DefineStreams(uint32_t firstStreamIndex) {
    const uint32_t hub = mTxPort->Hub(), slot = mTxPort->Slot(), port = mTxPort->Port();
    mBaseStream.ucTagField = mSignature;
    mBaseStream.ucRandomData = mTxPort->RandomData() ? 1 : 0;
    mBaseStream.uiFrameLength = static_cast<uint16_t>(RoundedLength(mBaseStream.uiFrameLength));
    std::vector<Stream> streams = StreamRecords();
    constexpr bool udp = requires(Stream stream) { stream.UDPSrc; };
    const int32_t defineType = udp ? BK_DEFINE_UDP_STREAM : BK_DEFINE_IP_STREAM;
    const int32_t modifyType = udp ? BK_MOD_UDP_STREAM : BK_MOD_IP_STREAM;
    const auto size = static_cast<int32_t>(streams.size() * sizeof(Stream));
    if (firstStreamIndex == 1) {
        CardCall("HTSetStructure(defineType, 0, 0, 0, (void*)streams, size, hub, slot, port)", [&] {
            return HTSetStructure(defineType, 0, 0, 0, streams.data(), size,
                                  static_cast<int32_t>(hub), static_cast<int32_t>(slot),
                                  static_cast<int32_t>(port));
        });
    } else {
        CardCall("HTSetStructure(modifyType, firstStreamIndex, count, 0, (void*)streams, "
                 "size, hub, slot, port)",
                 [&] {
                     return HTSetStructure(modifyType, static_cast<int32_t>(firstStreamIndex),
                                           static_cast<int32_t>(streams.size()), 0, streams.data(),
                                           size, static_cast<int32_t>(hub),
                                           static_cast<int32_t>(slot), static_cast<int32_t>(port));
                 });
    }
    mFirstStreamIndex = firstStreamIndex;
    BindStreamsToCircuit(firstStreamIndex, 0);
    AssignStreamIds(firstStreamIndex);
}

template class CWanFlowOf<StreamIP>;
template class CWanFlowOf<StreamUDP>;

// ----- the two flow types -----

void CWanIpFlow::Configure(FlowFlowRecord* record) {
    const FlowWanIpPart& header = record->protocol.wanIp;
    mMinFrameLength = kWanIpMinFrameLength;
    ConfigureIpv4(*record, kStreamProtocolIp, header);
    mBaseStream.Protocol = header.ipProtocol;
    mCircuit = header.circuit;
    ConfigureCommon(record);
    SetFrameLength(static_cast<uint16_t>(record->frameLength), 0);
}

void CWanUdpFlow::Configure(FlowFlowRecord* record) {
    const FlowWanUdpPart& header = record->protocol.wanUdp;
    mMinFrameLength = kWanUdpMinFrameLength;
    FlowWanIpPart ip{};
    ip.typeOfService = header.typeOfService;
    ip.timeToLive = header.timeToLive;
    std::memcpy(ip.sourceIp, header.sourceIp, 4);
    std::memcpy(ip.destinationIp, header.destinationIp, 4);
    ConfigureIpv4(*record, kStreamProtocolUdp, ip);
    mBaseStream.UDPSrc = header.sourcePort;
    mBaseStream.UDPDest = header.destinationPort;
    mBaseStream.UDPLen = header.udpLength;
    mCircuit = header.circuit;
    ConfigureCommon(record);
    SetFrameLength(static_cast<uint16_t>(record->frameLength), 0);
}

CTextLog& CWanUdpFlow::Describe(CTextLog& log) {
    CWanFlowOf<StreamUDP>::Describe(log);
    log.WriteText("Source Port: ").WriteUnsigned(mBaseStream.UDPSrc).WriteChar('\n');
    log.WriteText("Destination Port: ").WriteUnsigned(mBaseStream.UDPDest).WriteChar('\n');
    return log;
}

namespace {

std::unique_ptr<CFlow> CreateWanIpFlow() { return std::make_unique<CWanIpFlow>(); }
std::unique_ptr<CFlow> CreateWanUdpFlow() { return std::make_unique<CWanUdpFlow>(); }

const FlowClassRegistration kWanIpFlowClass{"CWanIpFlow", CreateWanIpFlow};
const FlowClassRegistration kWanUdpFlowClass{"CWanUdpFlow", CreateWanUdpFlow};

} // namespace

} // namespace RillwayApi
