#include "lines/pos_udp_flow.h"

#include "catalogue/qvtbx_constants.h"
#include "testcore/object_factories.h"

#include <memory>

namespace RillwayApi {

namespace {

constexpr uint32_t kIpv4AndUdpBytes = 28;
constexpr uint8_t kIpProtocolUdp = 17;
constexpr uint8_t kStreamProtocolUdp = 4;
constexpr PosStreamTypes kUdpStreamTypes = {L3_DEFINE_UDP_STREAM, L3_MOD_UDP_STREAM,
                                            L3_DEFINE_MULTI_UDP_STREAM, kStreamProtocolUdp};

std::unique_ptr<CFlow> CreatePosUDPFlow() { return std::make_unique<CPosUDPFlow>(); }

const FlowClassRegistration kPosUdpFlowClass{"CPosUDPFlow", CreatePosUDPFlow};

} // namespace

CPosUDPFlow::CPosUDPFlow()
    : CPosIPv4Flow(kUdpStreamTypes, MinimumLengthForType(kFlowPosUdp, false)) {
    mProtocolFeatures = kFeatureUdpPayload | kFeatureIpHeader | kFeatureModifiableLength;
}

void CPosUDPFlow::Configure(FlowFlowRecord* record) {
    ConfigureIpv4(record);
    const FlowPosPortFields& ports = record->protocol.posIPv4.l4.ports;
    mBaseStream.UDPSrc = ports.sourcePort;
    mBaseStream.UDPDest = ports.destinationPort;
    mBaseStream.UDPLen = ports.udpLength;
    mBaseStream.ucUDPChecksumEnable = 1;
    ConfigureCommon(record);
}

uint32_t CPosUDPFlow::HeaderBytes() const { return kPosLinkHeaderBytes + kIpv4AndUdpBytes; }

uint8_t CPosUDPFlow::IpProtocol() const { return kIpProtocolUdp; }

void CPosUDPFlow::DescribeTransport(CTextLog& log) {
    log.WriteText("Source Port: ").WriteUnsigned(mBaseStream.UDPSrc).WriteChar('\n');
    log.WriteText("Destination Port: ").WriteUnsigned(mBaseStream.UDPDest).WriteChar('\n');
}

void CPosUDPFlow::AddTransportObject(BKProtocolHeaderRequest& request) {
    request.uiHeaderKind = BK_HEADER_UDP;
    BKUDPHeader udpHeader{};
    udpHeader.uiSourcePort = mBaseStream.UDPSrc;
    udpHeader.uiDestPort = mBaseStream.UDPDest;
    udpHeader.uiLength = mBaseStream.UDPLen;
    ChassisCall(postext::kCallUdpHeader.data(),
                [&] { return BKCreateProtocolHeader(&request, &udpHeader, sizeof(BKUDPHeader)); });
}

void CPosUDPFlow::CopyTransportObject(BKProtocolHeaderCopy& copy) {
    copy.uiHeaderNumber = kTransportHeaderNumber;
    copy.uiHeaderKind = BK_HEADER_UDP;
    BKUDPHeader udpHeader{};
    udpHeader.uiSourcePort = static_cast<uint16_t>(mSteps[kStepSourcePort]);
    udpHeader.uiDestPort = static_cast<uint16_t>(mSteps[kStepDestinationPort]);
    ChassisCall(postext::kCallCopyUdpHeader.data(),
                [&] { return BKCopyProtocolHeader(&copy, &udpHeader); });
}

void CPosUDPFlow::WriteTransportSteps(StreamUDP& steps) const {
    steps.UDPSrc = static_cast<uint16_t>(mSteps[kStepSourcePort]);
    steps.UDPDest = static_cast<uint16_t>(mSteps[kStepDestinationPort]);
}

} // namespace RillwayApi
