#include "flows/udp_flow.h"

#include "api/stream_config_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "core/flow_errors.h"
#include "core/flow_utils.h"
#include "core/text_log.h"
#include "flows/transport_flow_records.h"
#include "flows/transport_flow_texts.h"
#include "flows/transport_headers.h"
#include "testcore/flow_registry.h"
#include "testcore/object_factories.h"

#include <memory>

namespace RillwayApi {

namespace {

constexpr uint32_t kUdpMaxFrameLength = 1514;
constexpr uint32_t kUdpMinFrameLength = 60;
constexpr int16_t kUdpHeaderOverhead = 14;

// The sample frame: UDP length at 38 (4 into the UDP header), its checksum at 40, 42 bytes in all.
constexpr size_t kUdpLengthField = 4;
constexpr uint16_t kBytesBeforeUdpPayload = 34;
constexpr uint8_t kIpProtocolUdp = 17;
constexpr uint32_t kUdpSampleLength = 42, kUdpChecksumByte = 40;

constexpr TransportForms kUdpForms{L3_DEFINE_UDP_STREAM,
                                   L3_MOD_UDP_STREAM,
                                   L3_DEFINE_MULTI_UDP_STREAM,
                                   flowtext::kCallMultiUdpStream,
                                   BK_HEADER_UDP,
                                   flowtext::kCallUdpHeader,
                                   flowtext::kCallCopyUdpHeader,
                                   kUdpSampleLength,
                                   kIpProtocolUdp,
                                   kUdpChecksumByte};

std::unique_ptr<CFlow> CreateUDPFlow() { return std::make_unique<CUDPFlow>(); }

const FlowClassRegistration kUdpFlowClass{"CUDPFlow", CreateUDPFlow};

} // namespace

CUDPFlow::CUDPFlow() {
    mMaxFrameLength = kUdpMaxFrameLength;
    mMinFrameLength = kUdpMinFrameLength;
    mProtocolFeatures = kFeatureUdpPayload | kFeatureIpHeader | kFeatureModifiableLength;
    mHeaderOverhead = kUdpHeaderOverhead;
}

void CUDPFlow::Configure(FlowFlowRecord* record) {
    ConfigureIpv4Header(*record, kStreamProtocolUdp);
    mBaseStream.UDPLen = record->protocol.ethernetIPv4.l4.ports.udpLength;
    mBaseStream.ucUDPChecksumEnable = 1;
    ConfigureCommon(record);
}

CTextLog& CUDPFlow::Describe(CTextLog& log) {
    DescribeAddresses(log);
    log.WriteText(flowtext::kUdpLengthLabel).WriteInt(mBaseStream.UDPLen).WriteChar('\n');
    return log.WriteChar('\n');
}

const TransportForms& CUDPFlow::Forms() const { return kUdpForms; }

void CUDPFlow::CreateTransportHeader(BKProtocolHeaderRequest& info) {
    BKUDPHeader udpHeader = UdpHeaderOf(mBaseStream);
    ChassisCall(flowtext::kCallUdpHeader.data(),
                [&] { return BKCreateProtocolHeader(&info, &udpHeader, sizeof(BKUDPHeader)); });
}

void CUDPFlow::CopyTransportHeader(BKProtocolHeaderCopy& copy, const StreamUDP& steps) {
    BKUDPHeader udpHeader = UdpPortStepsOf(steps);
    ChassisCall(flowtext::kCallCopyUdpHeader.data(),
                [&] { return BKCopyProtocolHeader(&copy, &udpHeader); });
}

void CUDPFlow::WriteTransportSample(uint8_t* transport) const {
    WriteBigEndian16(transport + kUdpLengthField,
                     static_cast<uint16_t>(mBaseStream.uiFrameLength - kBytesBeforeUdpPayload));
}

} // namespace RillwayApi
