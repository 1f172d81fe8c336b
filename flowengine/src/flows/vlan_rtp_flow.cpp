#include "flows/vlan_rtp_flow.h"

#include "api/stream_config_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "core/text_log.h"
#include "flows/transport_flow_texts.h"
#include "flows/vlan_flow_texts.h"
#include "testcore/flow_registry.h"
#include "testcore/object_factories.h"

#include <memory>

namespace RillwayApi {

namespace {

constexpr uint32_t kRtpUnlimitedFrameLength = 0xFFFFFFFF;
constexpr uint32_t kVlanRtpMaxFrameLength = 1518;
constexpr uint8_t kStreamProtocolRtpVlan = 14;

// The UDP flow's sample behind the own tag: 46 bytes, UDP checksum at 44.
constexpr uint8_t kIpProtocolUdp = 17;
constexpr uint32_t kUdpSampleLength = 42, kUdpChecksumByte = 40;

static_assert(sizeof(StreamRTPVLAN) == 116);
static_assert(offsetof(StreamRTPVLAN, Gateway) == 72 && offsetof(StreamRTPVLAN, UDPSrc) == 76 &&
              offsetof(StreamRTPVLAN, UDPDest) == 78 && offsetof(StreamRTPVLAN, UDPLen) == 80 &&
              offsetof(StreamRTPVLAN, RTPSyncSource) == 84 &&
              offsetof(StreamRTPVLAN, RTPPayloadType) == 88 &&
              offsetof(StreamRTPVLAN, VLAN_Pri) == 90 && offsetof(StreamRTPVLAN, VLAN_Cfi) == 92 &&
              offsetof(StreamRTPVLAN, VLAN_Vid) == 94 &&
              offsetof(StreamRTPVLAN, ucUDPChecksumEnable) == 96);

constexpr TransportForms kVlanRtpForms{L3_DEFINE_RTP_STREAM_VLAN,
                                       L3_MOD_RTP_STREAM_VLAN,
                                       L3_DEFINE_MULTI_RTP_STREAM_VLAN,
                                       flowtext::kCallMultiRtpVlanStream,
                                       BK_HEADER_UDP,
                                       {},
                                       {},
                                       kUdpSampleLength,
                                       kIpProtocolUdp,
                                       kUdpChecksumByte};

std::unique_ptr<CFlow> CreateVLanRTPFlow() { return std::make_unique<CVLanRTPFlow>(); }

const FlowClassRegistration kVlanRtpFlowClass{"CVLanRTPFlow", CreateVLanRTPFlow};

} // namespace

CVLanRTPFlow::CVLanRTPFlow() {
    mMaxFrameLength = kRtpUnlimitedFrameLength;
    mMinFrameLength = 0;
    mProtocolFeatures = kFeatureUdpPayload | kFeatureIpHeader | kFeatureModifiableLength;
}

void CVLanRTPFlow::Configure(FlowFlowRecord* record) {
    ConfigureVlanHeader(*record, kStreamProtocolRtpVlan);
    const FlowVlanIPv4Part& part = record->protocol.vlanIPv4;
    mBaseStream.UDPLen = part.udpLength;
    mBaseStream.RTPSyncSource = static_cast<uint32_t>(part.rtpSsrc);
    mBaseStream.RTPPayloadType = 0; // from the Tx port's codec in ValidateStutter
    mBaseStream.ucUDPChecksumEnable = 1;
    ConfigureCommon(record);
    TakeStackedTags(*record);
}

CTextLog& CVLanRTPFlow::Describe(CTextLog& log) {
    DescribeVlanAddresses(log);
    log.WriteText(flowtext::kUdpLengthLabel).WriteInt(mBaseStream.UDPLen).WriteChar('\n');
    log.WriteText(flowtext::kRtpSyncSourceLabel)
        .WriteUnsigned(mBaseStream.RTPSyncSource)
        .WriteChar('\n');
    log.WriteText(flowtext::kRtpPayloadTypeLabel)
        .WriteByte(mBaseStream.RTPPayloadType)
        .WriteChar('\n');
    return log.WriteChar('\n');
}

void CVLanRTPFlow::Validate() {
    CRtpFlowBody::Validate();
    ValidateTags();
}

void CVLanRTPFlow::ValidateStutter() {
    CRtpFlowBody::ValidateStutter();
    AllowForStackedTags();
}

const TransportForms& CVLanRTPFlow::Forms() const { return kVlanRtpForms; }

std::string_view CVLanRTPFlow::CannotBeTagged() const { return flowtext::kCannotBeTaggedNoBlank; }

uint32_t CVLanRTPFlow::LimitedMaxFrameLength() const { return kVlanRtpMaxFrameLength; }

} // namespace RillwayApi
