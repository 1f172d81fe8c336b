#include "flows/vlan_udp_flow.h"

#include "api/stream_config_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "core/flow_errors.h"
#include "core/flow_utils.h"
#include "core/text_log.h"
#include "flows/transport_flow_texts.h"
#include "flows/transport_headers.h"
#include "flows/vlan_flow_texts.h"
#include "testcore/flow_registry.h"
#include "testcore/object_factories.h"

#include <memory>

namespace RillwayApi {

namespace {

constexpr uint32_t kVlanUdpMinFrameLength = 64;
constexpr uint8_t kStreamProtocolUdpVlan = 7;

// The sample frame behind the own tag: UDP length 4 into the UDP header, 46 bytes in all with the
// checksum at 44 (the untagged frame's 42 and 40, moved on by every tag).
constexpr size_t kUdpLengthField = 4;
constexpr uint16_t kBytesBeforeUdpPayload = 34;
constexpr uint8_t kIpProtocolUdp = 17;
constexpr uint32_t kUdpSampleLength = 42, kUdpChecksumByte = 40;

static_assert(sizeof(StreamUDPVLAN) == 112);
static_assert(offsetof(StreamUDPVLAN, Gateway) == 72 && offsetof(StreamUDPVLAN, UDPSrc) == 76 &&
              offsetof(StreamUDPVLAN, UDPDest) == 78 && offsetof(StreamUDPVLAN, UDPLen) == 80 &&
              offsetof(StreamUDPVLAN, VLAN_Pri) == 82 && offsetof(StreamUDPVLAN, VLAN_Cfi) == 84 &&
              offsetof(StreamUDPVLAN, VLAN_Vid) == 86 &&
              offsetof(StreamUDPVLAN, ucUDPChecksumEnable) == 88 &&
              offsetof(StreamUDPVLAN, ulARPStart) == 100 &&
              offsetof(StreamUDPVLAN, ulARPGap) == 108);

constexpr TransportForms kVlanUdpForms{L3_DEFINE_UDP_STREAM_VLAN,
                                       L3_MOD_UDP_STREAM_VLAN,
                                       L3_DEFINE_MULTI_UDP_STREAM_VLAN,
                                       flowtext::kCallMultiUdpVlanStream,
                                       BK_HEADER_UDP,
                                       flowtext::kCallUdpHeader,
                                       flowtext::kCallCopyUdpHeader,
                                       kUdpSampleLength,
                                       kIpProtocolUdp,
                                       kUdpChecksumByte};

std::unique_ptr<CFlow> CreateVLanUDPFlow() { return std::make_unique<CVLanUDPFlow>(); }

const FlowClassRegistration kVlanUdpFlowClass{"CVLanUDPFlow", CreateVLanUDPFlow};

} // namespace

CVLanUDPFlow::CVLanUDPFlow() {
    mMinFrameLength = kVlanUdpMinFrameLength;
    mProtocolFeatures = kFeatureUdpPayload | kFeatureIpHeader | kFeatureModifiableLength;
}

void CVLanUDPFlow::Configure(FlowFlowRecord* record) {
    ConfigureVlanHeader(*record, kStreamProtocolUdpVlan);
    mBaseStream.UDPLen = record->protocol.vlanIPv4.udpLength;
    mBaseStream.ucUDPChecksumEnable = 1;
    ConfigureCommon(record);
    TakeStackedTags(*record);
}

CTextLog& CVLanUDPFlow::Describe(CTextLog& log) {
    DescribeVlanAddresses(log);
    log.WriteText(flowtext::kUdpLengthLabel).WriteInt(mBaseStream.UDPLen).WriteChar('\n');
    return log.WriteChar('\n');
}

const TransportForms& CVLanUDPFlow::Forms() const { return kVlanUdpForms; }

std::string_view CVLanUDPFlow::CannotBeTagged() const { return flowtext::kCannotBeTaggedNoBlank; }

void CVLanUDPFlow::CreateTransportHeader(BKProtocolHeaderRequest& info) {
    BKUDPHeader udpHeader = UdpHeaderOf(mBaseStream);
    ChassisCall(flowtext::kCallUdpHeader.data(),
                [&] { return BKCreateProtocolHeader(&info, &udpHeader, sizeof(BKUDPHeader)); });
}

void CVLanUDPFlow::CopyTransportHeader(BKProtocolHeaderCopy& copy, const StreamUDPVLAN& steps) {
    BKUDPHeader udpHeader = UdpPortStepsOf(steps);
    ChassisCall(flowtext::kCallCopyUdpHeader.data(),
                [&] { return BKCopyProtocolHeader(&copy, &udpHeader); });
}

void CVLanUDPFlow::WriteTransportSample(uint8_t* transport) const {
    WriteBigEndian16(transport + kUdpLengthField,
                     static_cast<uint16_t>(mBaseStream.uiFrameLength - kBytesBeforeUdpPayload));
}

} // namespace RillwayApi
