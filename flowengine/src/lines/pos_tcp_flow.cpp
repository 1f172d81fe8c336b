#include "lines/pos_tcp_flow.h"

#include "catalogue/qvtbx_constants.h"
#include "testcore/object_factories.h"

#include <memory>

namespace RillwayApi {

namespace {

constexpr uint32_t kIpv4AndTcpBytes = 40;
constexpr uint8_t kIpProtocolTcp = 6;
constexpr uint8_t kStreamProtocolTcp = 11;
constexpr PosStreamTypes kTcpStreamTypes = {L3_DEFINE_TCP_STREAM, L3_MOD_TCP_STREAM,
                                            L3_DEFINE_MULTI_TCP_STREAM, kStreamProtocolTcp};

std::unique_ptr<CFlow> CreatePosTCPFlow() { return std::make_unique<CPosTCPFlow>(); }

const FlowClassRegistration kPosTcpFlowClass{"CPosTCPFlow", CreatePosTCPFlow};

} // namespace

CPosTCPFlow::CPosTCPFlow()
    : CPosIPv4Flow(kTcpStreamTypes, MinimumLengthForType(kFlowPosTcp, false)) {}

void CPosTCPFlow::Configure(FlowFlowRecord* record) {
    ConfigureIpv4(record);
    const FlowPosPortFields& ports = record->protocol.posIPv4.l4.ports;
    mBaseStream.SourcePort = ports.sourcePort;
    mBaseStream.DestPort = ports.destinationPort;
    mBaseStream.TCPAck = ports.tail.tcp.acknowledgement;
    mBaseStream.TCPSequence = ports.tail.tcp.sequence;
    mBaseStream.Window = ports.tail.tcp.window;
    mBaseStream.Flags = ports.tail.tcp.flags;
    ConfigureCommon(record);
}

uint32_t CPosTCPFlow::HeaderBytes() const { return kPosLinkHeaderBytes + kIpv4AndTcpBytes; }

uint8_t CPosTCPFlow::IpProtocol() const { return kIpProtocolTcp; }

void CPosTCPFlow::DescribeTransport(CTextLog& log) {
    log.WriteText("Source Port: ").WriteUnsigned(mBaseStream.SourcePort).WriteChar('\n');
    log.WriteText("Destination Port: ").WriteUnsigned(mBaseStream.DestPort).WriteChar('\n');
}

void CPosTCPFlow::AddTransportObject(BKProtocolHeaderRequest& request) {
    request.uiHeaderKind = BK_HEADER_TCP;
    BKTCPHeader tcpHeader{};
    tcpHeader.uiSourcePort = mBaseStream.SourcePort;
    tcpHeader.uiDestPort = mBaseStream.DestPort;
    tcpHeader.ulSequence = mBaseStream.TCPSequence;
    tcpHeader.ulAcknowledgement = mBaseStream.TCPAck;
    tcpHeader.ucFlags = mBaseStream.Flags;
    tcpHeader.uiWindow = mBaseStream.Window;
    ChassisCall(postext::kCallTcpHeader.data(),
                [&] { return BKCreateProtocolHeader(&request, &tcpHeader, sizeof(BKTCPHeader)); });
}

void CPosTCPFlow::CopyTransportObject(BKProtocolHeaderCopy& copy) {
    copy.uiHeaderNumber = kTransportHeaderNumber;
    copy.uiHeaderKind = BK_HEADER_TCP;
    BKTCPHeader tcpHeader{};
    tcpHeader.uiSourcePort = static_cast<uint16_t>(mSteps[kStepSourcePort]);
    tcpHeader.uiDestPort = static_cast<uint16_t>(mSteps[kStepDestinationPort]);
    ChassisCall(postext::kCallCopyTcpHeader.data(),
                [&] { return BKCopyProtocolHeader(&copy, &tcpHeader); });
}

void CPosTCPFlow::WriteTransportSteps(StreamTCP& steps) const {
    steps.SourcePort = static_cast<uint16_t>(mSteps[kStepSourcePort]);
    steps.DestPort = static_cast<uint16_t>(mSteps[kStepDestinationPort]);
}

} // namespace RillwayApi
