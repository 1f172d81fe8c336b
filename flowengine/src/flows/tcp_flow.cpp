#include "flows/tcp_flow.h"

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

constexpr uint32_t kTcpMaxFrameLength = 1514;
constexpr uint32_t kTcpMinFrameLength = 72;
constexpr int16_t kTcpHeaderOverhead = 14;

constexpr TransportForms kTcpForms{L3_DEFINE_TCP_STREAM,
                                   L3_MOD_TCP_STREAM,
                                   L3_DEFINE_MULTI_TCP_STREAM,
                                   flowtext::kCallMultiTcpStream,
                                   BK_HEADER_TCP,
                                   flowtext::kCallTcpHeader,
                                   flowtext::kCallCopyTcpHeader,
                                   kTcpSampleLength,
                                   kIpProtocolTcp,
                                   kTcpChecksumByte};

std::unique_ptr<CFlow> CreateTCPFlow() { return std::make_unique<CTCPFlow>(); }

const FlowClassRegistration kTcpFlowClass{"CTCPFlow", CreateTCPFlow};

} // namespace

CTCPFlow::CTCPFlow() {
    mMaxFrameLength = kTcpMaxFrameLength;
    mMinFrameLength = kTcpMinFrameLength;
    mProtocolFeatures = kFeatureIpHeader | kFeatureModifiableLength;
    mHeaderOverhead = kTcpHeaderOverhead;
}

void CTCPFlow::Configure(FlowFlowRecord* record) {
    ConfigureIpv4Header(*record, kStreamProtocolTcp);
    SetFixedTcpSegment(mBaseStream);
    ConfigureCommon(record);
}

CTextLog& CTCPFlow::Describe(CTextLog& log) {
    DescribeAddresses(log);
    log.WriteText(flowtext::kTcpSequenceLabel)
        .WriteUnsigned(mBaseStream.TCPSequence)
        .WriteChar('\n');
    log.WriteText(flowtext::kTcpWindowLabel).WriteInt(mBaseStream.Window).WriteChar('\n');
    log.WriteText(flowtext::kTcpFlagsLabel).WriteByte(mBaseStream.Flags).WriteChar('\n');
    return log.WriteChar('\n');
}

const TransportForms& CTCPFlow::Forms() const { return kTcpForms; }

void CTCPFlow::CreateTransportHeader(BKProtocolHeaderRequest& info) {
    BKTCPHeader tcpHeader = TcpHeaderOf(mBaseStream);
    ChassisCall(flowtext::kCallTcpHeader.data(),
                [&] { return BKCreateProtocolHeader(&info, &tcpHeader, sizeof(BKTCPHeader)); });
}

void CTCPFlow::CopyTransportHeader(BKProtocolHeaderCopy& copy, const StreamTCP& steps) {
    BKTCPHeader tcpHeader = TcpPortStepsOf(steps);
    ChassisCall(flowtext::kCallCopyTcpHeader.data(),
                [&] { return BKCopyProtocolHeader(&copy, &tcpHeader); });
}

void CTCPFlow::WriteTransportSample(uint8_t* transport) const {
    WriteTcpSample(transport, mBaseStream);
}

} // namespace RillwayApi
