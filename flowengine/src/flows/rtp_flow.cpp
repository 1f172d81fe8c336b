#include "flows/rtp_flow.h"

#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "core/flow_errors.h"
#include "core/flow_utils.h"
#include "core/text_log.h"
#include "flows/ethernet_flow_texts.h"
#include "flows/transport_flow_records.h"
#include "flows/transport_flow_texts.h"
#include "flows/vlan_transport_flow.h"
#include "ports/ethernet_port.h"
#include "testcore/flow_registry.h"
#include "testcore/object_factories.h"
#include "testcore/test_core.h"
#include "testcore/test_results.h"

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

template <typename Base> void CRtpFlowBody<Base>::CheckVoicePorts() {
    std::vector<RW_CPort*> ports{this->mTxPort};
    ports.insert(ports.end(), this->mRxPorts.begin(), this->mRxPorts.end());
    for (RW_CPort* port : ports) {
        if (!IsVoiceCapableCard(port)) {
            RaiseFlowError(std::string(flowtext::kPortWord) + port->Name() +
                               std::string(flowtext::kNoVoipTest),
                           kSeverityError, kErrorConfiguration, true);
        }
    }
}

template <typename Base> void CRtpFlowBody<Base>::CheckEvenPorts() {
    const auto raise = [this](std::string_view text) {
        RaiseFlowError(std::string(text) + this->mName, kSeverityError, kErrorConfiguration, true);
    };
    if (IsOdd(this->mBaseStream.UDPSrc)) {
        raise(flowtext::kOddSourcePort);
    }
    if (IsOdd(this->mBaseStream.UDPDest)) {
        raise(flowtext::kOddDestinationPort);
    }
    if (this->mHighDensity == 0 && this->mVariableCount != 0) {
        if (IsOdd(this->mSteps[CFlow::kStepSourcePort])) {
            raise(flowtext::kOddSourcePortStep);
        }
        if (IsOdd(this->mSteps[CFlow::kStepDestinationPort])) {
            raise(flowtext::kOddDestinationPortStep);
        }
    }
}

template <typename Base> void CRtpFlowBody<Base>::Validate() {
    CheckVoicePorts();
    CEthernetFlow::Validate();
    CheckTtlAtLeastTwo(this->mName, this->mBaseStream.TimeToLive);
    CheckEvenPorts();
    this->CheckNetworks(this->mBaseStream);
    this->CheckGatewayRange(this->mBaseStream);
}

template <typename Base> uint32_t CRtpFlowBody<Base>::LimitedMaxFrameLength() const {
    return kRtpMaxFrameLength;
}

template <typename Base> void CRtpFlowBody<Base>::ValidateStutter() {
    CEthernetFlow::ValidateStutter();
    CTestCore* test = CurrentTest();
    if (this->mTxPort->IsGigaloftEthernetOrDelta110Card() &&
        (test == nullptr || !test->AllowsOversizedFrames())) {
        this->mMaxFrameLength = LimitedMaxFrameLength();
    }
    auto* ethernet = dynamic_cast<CEthernetPort*>(this->mTxPort);
    const uint8_t codec = ethernet != nullptr ? ethernet->CodecType() : 0;
    this->mBaseStream.RTPPayloadType = RtpPayloadTypeForCodec(codec);
    this->mBaseStream.uiFrameLength = static_cast<uint16_t>(
        ethernet != nullptr ? ethernet->VoicePacketLength(this->IsVlanTagged() != 0) : 0);
}

template <typename Base> void CRtpFlowBody<Base>::DefineStreams(uint32_t firstStreamIndex) {
    RW_CPort& txPort = *this->mTxPort;
    const uint32_t hub = txPort.Hub(), slot = txPort.Slot(), port = txPort.Port();
    const auto index = static_cast<int32_t>(firstStreamIndex);
    const TransportForms& forms = this->Forms();
    auto& stream = this->mBaseStream;
    this->AdjustHeaderForRun();
    this->RefreshTagField();
    stream.ucRandomData = txPort.RandomData() ? 1 : 0;

    const int32_t streamType = firstStreamIndex == 1 ? forms.defineType : forms.modifyType;
    ChassisCall(this->FirstStreamCall().data(), [&] {
        return HTSetStructure(streamType, index, 0, 0, &stream, sizeof stream, hub, slot, port);
    });

    // Only custom stream ids give the voice streams an extension.
    L3StreamExtension se{};
    this->AddCustomStreamId(se);
    if (se.ucEnableCustomStreamID == 1 && txPort.IsGigaloftCard()) {
        se.ucRandomBGEnable = txPort.RandomData() ? 1 : 0;
    }
    const bool customId = this->SendFirstStreamExtension(se, firstStreamIndex);
    if (this->mHighDensity != 0 || this->mVariableCount == 0) {
        return;
    }

    const uint32_t copies = this->GetVariableCount();
    auto tmp = this->CopySteps();
    ChassisCall(forms.multiCall.data(), [&] {
        return HTSetStructure(forms.multiType, index, static_cast<int32_t>(copies), 0, &tmp,
                              sizeof tmp, hub, slot, port);
    });
    WrapCopyPorts(firstStreamIndex, kArrayFieldSourcePort, stream.UDPSrc,
                  this->mSteps[CFlow::kStepSourcePort]);
    WrapCopyPorts(firstStreamIndex, kArrayFieldDestinationPort, stream.UDPDest,
                  this->mSteps[CFlow::kStepDestinationPort]);
    this->FinishStreamCopies(firstStreamIndex, copies, customId);
}

template <typename Base>
void CRtpFlowBody<Base>::WrapCopyPorts(uint32_t firstStreamIndex, uint32_t field, uint16_t base,
                                       int32_t step) {
    const uint32_t copies = this->GetVariableCount();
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
    const RW_CPort& txPort = *this->mTxPort;
    ChassisCall(flowtext::kCallStreamsArray.data(), [&] {
        return HTSetStructure(L3_MOD_STREAMS_ARRAY, 0, 0, 0, sa.get(),
                              sizeof(Layer3ModifyStreamArray), txPort.Hub(), txPort.Slot(),
                              txPort.Port());
    });
}

template <typename Base> void CRtpFlowBody<Base>::WriteTransportSample(uint8_t* transport) const {
    WriteBigEndian16(
        transport + kUdpLengthField,
        static_cast<uint16_t>(this->mBaseStream.uiFrameLength - kBytesBeforeUdpPayload));
}

template class CRtpFlowBody<CTransportFlow<StreamRTP>>;
template class CRtpFlowBody<CVlanTransportFlow<StreamRTPVLAN>>;

const TransportForms& CRTPFlow::Forms() const { return kRtpForms; }

} // namespace RillwayApi
