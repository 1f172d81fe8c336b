#include "flows/rtp_flow.h"

#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "core/flow_errors.h"
#include "core/flow_utils.h"
#include "core/text_log.h"
#include "flows/ethernet_flow_texts.h"
#include "flows/transport_flow_records.h"
#include "flows/transport_flow_texts.h"
#include "model/flow_registry.h"
#include "model/object_factories.h"
#include "model/test_core.h"
#include "model/test_results.h"
#include "ports/ethernet_port.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace RillwayApi {

namespace {

constexpr uint32_t kRtpUnlimitedFrameLength = 0xFFFFFFFF;
constexpr uint32_t kRtpMaxFrameLength = 1514;
constexpr int16_t kRtpHeaderOverhead = 14;

// Payload types of codecs 1 to 5: G.711 A-law, G.711 u-law, G.723.1, G.729, the fifth codec.
constexpr std::array<uint8_t, 5> kCodecPayloadTypes = {8, 0, 4, 18, 2};
constexpr uint8_t kNoPayloadType = 255;

// Ports past the last wrap to 1024.
constexpr int64_t kLastPort = 65535;
constexpr int64_t kPortWrap = 0xFC00;

// The sample frame is the UDP flow's: the UDP length at 38 (4 into the UDP header).
constexpr size_t kUdpLengthField = 4;
constexpr uint16_t kBytesBeforeUdpPayload = 34;
constexpr uint8_t kIpProtocolUdp = 17;
constexpr uint32_t kUdpSampleLength = 42, kUdpChecksumByte = 40;

constexpr TransportForms kRtpForms{L3_DEFINE_RTP_STREAM,
                                   L3_MOD_RTP_STREAM,
                                   L3_DEFINE_MULTI_RTP_STREAM,
                                   flowtext::kCallMultiRtpStream,
                                   BK_HEADER_UDP,
                                   {},
                                   {},
                                   kUdpSampleLength,
                                   kIpProtocolUdp,
                                   kUdpChecksumByte};

std::unique_ptr<CFlow> CreateRTPFlow() { return std::make_unique<CRTPFlow>(); }

const FlowClassRegistration kRtpFlowClass{"CRTPFlow", CreateRTPFlow};

bool IsOdd(int64_t value) { return value % 2 != 0; }

} // namespace

uint8_t RtpPayloadTypeForCodec(uint8_t codec) {
    return codec >= 1 && codec <= kCodecPayloadTypes.size() ? kCodecPayloadTypes[codec - 1]
                                                            : kNoPayloadType;
}

CRTPFlow::CRTPFlow() {
    mMaxFrameLength = kRtpUnlimitedFrameLength;
    mMinFrameLength = 0;
    mProtocolFeatures = kFeatureUdpPayload | kFeatureIpHeader | kFeatureModifiableLength;
    mHeaderOverhead = kRtpHeaderOverhead;
}

void CRTPFlow::Configure(FlowFlowRecord* record) {
    ConfigureIpv4Header(*record, kStreamProtocolRtp);
    const FlowUdpTcpRtpFields& ports = record->protocol.ethernetIPv4.l4.ports;
    mBaseStream.UDPLen = ports.udpLength;
    mBaseStream.RTPSyncSource = static_cast<uint32_t>(ports.tail.rtpSsrc);
    mBaseStream.RTPPayloadType = 0; // from the Tx port's codec in ValidateStutter
    mBaseStream.ucUDPChecksumEnable = 1;
    ConfigureCommon(record);
}

CTextLog& CRTPFlow::Describe(CTextLog& log) {
    DescribeAddresses(log);
    log.WriteText(flowtext::kUdpLengthLabel).WriteInt(mBaseStream.UDPLen).WriteChar('\n');
    log.WriteText(flowtext::kRtpSyncSourceLabel)
        .WriteUnsigned(mBaseStream.RTPSyncSource)
        .WriteChar('\n');
    log.WriteText(flowtext::kRtpPayloadTypeLabel)
        .WriteByte(mBaseStream.RTPPayloadType)
        .WriteChar('\n');
    return log.WriteChar('\n');
}

void CRTPFlow::CheckVoicePorts() {
    std::vector<RW_CPort*> ports{mTxPort};
    ports.insert(ports.end(), mRxPorts.begin(), mRxPorts.end());
    for (RW_CPort* port : ports) {
        if (!IsVoiceCapableCard(port)) {
            RaiseFlowError(std::string(flowtext::kPortWord) + port->Name() +
                               std::string(flowtext::kNoVoipTest),
                           kSeverityError, kErrorConfiguration, true);
        }
    }
}

void CRTPFlow::CheckEvenPorts() {
    const auto raise = [this](std::string_view text) {
        RaiseFlowError(std::string(text) + mName, kSeverityError, kErrorConfiguration, true);
    };
    if (IsOdd(mBaseStream.UDPSrc)) {
        raise(flowtext::kOddSourcePort);
    }
    if (IsOdd(mBaseStream.UDPDest)) {
        raise(flowtext::kOddDestinationPort);
    }
    if (mHighDensity == 0 && mVariableCount != 0) {
        if (IsOdd(mSteps[kStepSourcePort])) {
            raise(flowtext::kOddSourcePortStep);
        }
        if (IsOdd(mSteps[kStepDestinationPort])) {
            raise(flowtext::kOddDestinationPortStep);
        }
    }
}

void CRTPFlow::Validate() {
    CheckVoicePorts();
    CEthernetFlow::Validate();
    CheckTtlAtLeastTwo(mName, mBaseStream.TimeToLive);
    CheckEvenPorts();
    CheckNetworks(mBaseStream);
    CheckGatewayRange(mBaseStream);
}

void CRTPFlow::ValidateStutter() {
    CEthernetFlow::ValidateStutter();
    CTestCore* test = CurrentTest();
    if (mTxPort->IsGigaloftEthernetOrDelta110Card() &&
        (test == nullptr || !test->AllowsOversizedFrames())) {
        mMaxFrameLength = kRtpMaxFrameLength;
    }
    auto* ethernet = dynamic_cast<CEthernetPort*>(mTxPort);
    const uint8_t codec = ethernet != nullptr ? ethernet->CodecType() : 0;
    mBaseStream.RTPPayloadType = RtpPayloadTypeForCodec(codec);
    mBaseStream.uiFrameLength = static_cast<uint16_t>(
        ethernet != nullptr ? ethernet->VoicePacketLength(IsVlanTagged() != 0) : 0);
}

void CRTPFlow::DefineStreams(uint32_t firstStreamIndex) {
    const uint32_t hub = mTxPort->Hub(), slot = mTxPort->Slot(), port = mTxPort->Port();
    const auto index = static_cast<int32_t>(firstStreamIndex);
    AdjustHeaderForRun();
    mBaseStream.ucTagField = mSignature;
    mBaseStream.ucRandomData = mTxPort->RandomData() ? 1 : 0;

    const int32_t streamType = firstStreamIndex == 1 ? L3_DEFINE_RTP_STREAM : L3_MOD_RTP_STREAM;
    ChassisCall(flowtext::kCallIpStream.data(), [&] {
        return HTSetStructure(streamType, index, 0, 0, &mBaseStream, sizeof mBaseStream, hub, slot,
                              port);
    });

    // Only custom stream ids give the voice streams an extension.
    L3StreamExtension se{};
    AddCustomStreamId(se);
    if (se.ucEnableCustomStreamID == 1 && mTxPort->IsGigaloftCard()) {
        se.ucRandomBGEnable = mTxPort->RandomData() ? 1 : 0;
    }
    const bool customId = SendFirstStreamExtension(se, firstStreamIndex);
    if (mHighDensity != 0 || mVariableCount == 0) {
        return;
    }

    const uint32_t copies = GetVariableCount();
    StreamRTP tmp = CopySteps();
    ChassisCall(flowtext::kCallMultiRtpStream.data(), [&] {
        return HTSetStructure(L3_DEFINE_MULTI_RTP_STREAM, index, static_cast<int32_t>(copies), 0,
                              &tmp, sizeof(StreamRTP), hub, slot, port);
    });
    WrapCopyPorts(firstStreamIndex, kArrayFieldSourcePort, mBaseStream.UDPSrc,
                  mSteps[kStepSourcePort]);
    WrapCopyPorts(firstStreamIndex, kArrayFieldDestinationPort, mBaseStream.UDPDest,
                  mSteps[kStepDestinationPort]);
    FinishStreamCopies(firstStreamIndex, copies, customId);
}

void CRTPFlow::WrapCopyPorts(uint32_t firstStreamIndex, uint32_t field, uint16_t base,
                             int32_t step) {
    const uint32_t copies = GetVariableCount();
    if (int64_t{base} + int64_t{step} * copies <= kLastPort) {
        return;
    }
    // The array holds 8192 values: the copies after those keep the ports the step record gave.
    const uint32_t rewritten = std::min(copies, kModifyArrayValues);
    auto sa = std::make_unique<Layer3ModifyStreamArray>();
    sa->ulIndex = firstStreamIndex + 1;
    sa->ulCount = rewritten;
    sa->ulField = field;
    sa->ulFieldCount = rewritten;
    sa->ulFieldRepeat = 1;
    int64_t port = base;
    for (uint32_t k = 0; k < rewritten; ++k) {
        port += step;
        if (port > kLastPort) {
            port -= kPortWrap;
        }
        sa->ulData[k] = static_cast<uint32_t>(port);
    }
    ChassisCall(flowtext::kCallStreamsArray.data(), [&] {
        return HTSetStructure(L3_MOD_STREAMS_ARRAY, 0, 0, 0, sa.get(),
                              sizeof(Layer3ModifyStreamArray), mTxPort->Hub(), mTxPort->Slot(),
                              mTxPort->Port());
    });
}

const TransportForms& CRTPFlow::Forms() const { return kRtpForms; }

void CRTPFlow::WriteTransportSample(uint8_t* transport) const {
    WriteBigEndian16(transport + kUdpLengthField,
                     static_cast<uint16_t>(mBaseStream.uiFrameLength - kBytesBeforeUdpPayload));
}

} // namespace RillwayApi
