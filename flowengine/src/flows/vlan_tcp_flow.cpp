#include "flows/vlan_tcp_flow.h"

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

constexpr uint32_t kVlanTcpMinFrameLength = 76;
constexpr uint8_t kStreamProtocolTcpVlan = 10;

static_assert(sizeof(StreamTCPVLAN) == 112);
static_assert(offsetof(StreamTCPVLAN, Gateway) == 72 && offsetof(StreamTCPVLAN, SourcePort) == 76 &&
              offsetof(StreamTCPVLAN, DestPort) == 78 && offsetof(StreamTCPVLAN, Window) == 80 &&
              offsetof(StreamTCPVLAN, VLAN_Pri) == 82 && offsetof(StreamTCPVLAN, VLAN_Cfi) == 84 &&
              offsetof(StreamTCPVLAN, VLAN_Vid) == 86 && offsetof(StreamTCPVLAN, TCPAck) == 88 &&
              offsetof(StreamTCPVLAN, TCPSequence) == 92 && offsetof(StreamTCPVLAN, Flags) == 96 &&
              offsetof(StreamTCPVLAN, ulARPOut) == 100 && offsetof(StreamTCPVLAN, ulARPGap) == 108);

constexpr TransportForms kVlanTcpForms{L3_DEFINE_TCP_STREAM_VLAN,
                                       L3_MOD_TCP_STREAM_VLAN,
                                       L3_DEFINE_MULTI_TCP_STREAM_VLAN,
                                       flowtext::kCallMultiTcpVlanStream,
                                       BK_HEADER_TCP,
                                       flowtext::kCallTcpHeader,
                                       flowtext::kCallCopyTcpHeader,
                                       kTcpSampleLength,
                                       kIpProtocolTcp,
                                       kTcpChecksumByte};

std::unique_ptr<CFlow> CreateVLanTCPFlow() { return std::make_unique<CVLanTCPFlow>(); }

const FlowClassRegistration kVlanTcpFlowClass{"CVLanTCPFlow", CreateVLanTCPFlow};

} // namespace

CVLanTCPFlow::CVLanTCPFlow() {
    mMinFrameLength = kVlanTcpMinFrameLength;
    mProtocolFeatures = kFeatureIpHeader | kFeatureModifiableLength;
}

void CVLanTCPFlow::Configure(FlowFlowRecord* record) {
    ConfigureVlanHeader(*record, kStreamProtocolTcpVlan);
    SetFixedTcpSegment(mBaseStream);
    ConfigureCommon(record);
    TakeStackedTags(*record);
}

CTextLog& CVLanTCPFlow::Describe(CTextLog& log) {
    DescribeVlanAddresses(log);
    log.WriteText(flowtext::kTcpSequenceLabel)
        .WriteUnsigned(mBaseStream.TCPSequence)
        .WriteChar('\n');
    log.WriteText(flowtext::kTcpWindowLabel).WriteInt(mBaseStream.Window).WriteChar('\n');
    log.WriteText(flowtext::kTcpFlagsLabel).WriteByte(mBaseStream.Flags).WriteChar('\n');
    return log.WriteChar('\n');
}

const TransportForms& CVLanTCPFlow::Forms() const { return kVlanTcpForms; }

std::string_view CVLanTCPFlow::CannotBeTagged() const { return flowtext::kCannotBeTagged; }

std::string_view CVLanTCPFlow::FirstStreamCall() const { return flowtext::kCallTcpVlanStream; }

void CVLanTCPFlow::CreateTransportHeader(BKProtocolHeaderRequest& info) {
    BKTCPHeader tcpHeader = TcpHeaderOf(mBaseStream);
    ChassisCall(flowtext::kCallTcpHeader.data(),
                [&] { return BKCreateProtocolHeader(&info, &tcpHeader, sizeof(BKTCPHeader)); });
}

void CVLanTCPFlow::CopyTransportHeader(BKProtocolHeaderCopy& copy, const StreamTCPVLAN& steps) {
    BKTCPHeader tcpHeader = TcpPortStepsOf(steps);
    ChassisCall(flowtext::kCallCopyTcpHeader.data(),
                [&] { return BKCopyProtocolHeader(&copy, &tcpHeader); });
}

void CVLanTCPFlow::WriteTransportSample(uint8_t* transport) const {
    WriteTcpSample(transport, mBaseStream);
}

} // namespace RillwayApi
