#include "flows/tcp_flow.h"

#include "api/stream_config_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "core/flow_errors.h"
#include "core/flow_utils.h"
#include "core/text_log.h"
#include "flows/transport_flow_records.h"
#include "flows/transport_flow_texts.h"
#include "model/flow_registry.h"
#include "model/object_factories.h"

#include <memory>

namespace RillwayApi {

namespace {

constexpr uint32_t kTcpMaxFrameLength = 1514;
constexpr uint32_t kTcpMinFrameLength = 72;
constexpr int16_t kTcpHeaderOverhead = 14;

// The fixed segment every frame carries.
constexpr uint32_t kTcpAcknowledgement = 234567;
constexpr uint32_t kTcpSequence = 123456;
constexpr uint16_t kTcpWindow = 4096;
constexpr uint8_t kTcpFlagsAckPush = 24;

// The sample frame's TCP header from byte 34: sequence at 38, acknowledgement at 42, data offset
// 46, flags 47, window 48, checksum at 50, 54 bytes in all.
constexpr size_t kTcpSequenceField = 4, kTcpAcknowledgementField = 8, kTcpDataOffsetField = 12,
                 kTcpFlagsField = 13, kTcpWindowField = 14;
constexpr uint8_t kTcpDataOffsetFiveWords = 0x50;
constexpr uint8_t kIpProtocolTcp = 6;
constexpr uint32_t kTcpSampleLength = 54, kTcpChecksumByte = 50;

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
    mBaseStream.TCPAck = kTcpAcknowledgement;
    mBaseStream.TCPSequence = kTcpSequence;
    mBaseStream.Window = kTcpWindow;
    mBaseStream.Flags = kTcpFlagsAckPush;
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
    BKTCPHeader tcpHeader{};
    tcpHeader.uiSourcePort = mBaseStream.SourcePort;
    tcpHeader.uiDestPort = mBaseStream.DestPort;
    tcpHeader.ulSequence = mBaseStream.TCPSequence;
    tcpHeader.ulAcknowledgement = mBaseStream.TCPAck;
    tcpHeader.ucFlags = mBaseStream.Flags;
    tcpHeader.uiWindow = mBaseStream.Window;
    ChassisCall(flowtext::kCallTcpHeader.data(),
                [&] { return BKCreateProtocolHeader(&info, &tcpHeader, sizeof(BKTCPHeader)); });
}

void CTCPFlow::CopyTransportHeader(BKProtocolHeaderCopy& copy, const StreamTCP& steps) {
    BKTCPHeader tcpHeader{};
    tcpHeader.uiSourcePort = steps.SourcePort;
    tcpHeader.uiDestPort = steps.DestPort;
    ChassisCall(flowtext::kCallCopyTcpHeader.data(),
                [&] { return BKCopyProtocolHeader(&copy, &tcpHeader); });
}

void CTCPFlow::WriteTransportSample(uint8_t* transport) const {
    WriteBigEndian32(transport + kTcpSequenceField, mBaseStream.TCPSequence);
    WriteBigEndian32(transport + kTcpAcknowledgementField, mBaseStream.TCPAck);
    transport[kTcpDataOffsetField] = kTcpDataOffsetFiveWords;
    transport[kTcpFlagsField] = mBaseStream.Flags;
    WriteBigEndian16(transport + kTcpWindowField, mBaseStream.Window);
}

} // namespace RillwayApi
