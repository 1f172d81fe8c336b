#include "lines/pos_icmp_flow.h"

#include "catalogue/qvtbx_constants.h"
#include "testcore/object_factories.h"

#include <memory>

namespace RillwayApi {

namespace {

constexpr uint32_t kIpv4AndIcmpBytes = 28;
constexpr uint8_t kIpProtocolIcmp = 1;
constexpr uint8_t kStreamProtocolIcmp = 9;
constexpr PosStreamTypes kIcmpStreamTypes = {L3_DEFINE_ICMP_STREAM, L3_MOD_ICMP_STREAM,
                                             L3_DEFINE_MULTI_ICMP_STREAM, kStreamProtocolIcmp};

std::unique_ptr<CFlow> CreatePosICMPFlow() { return std::make_unique<CPosICMPFlow>(); }

const FlowClassRegistration kPosIcmpFlowClass{"CPosICMPFlow", CreatePosICMPFlow};

} // namespace

CPosICMPFlow::CPosICMPFlow()
    : CPosIPv4Flow(kIcmpStreamTypes, MinimumLengthForType(kFlowPosIcmp, false)) {
    mProtocolFeatures = kFeatureIcmp | kFeatureIpHeader | kFeatureModifiableLength;
}

void CPosICMPFlow::Configure(FlowFlowRecord* record) {
    ConfigureIpv4(record);
    const FlowIcmpFields& icmp = record->protocol.posIPv4.l4.icmp;
    mBaseStream.ucType = icmp.type;
    mBaseStream.ucCode = icmp.code;
    ConfigureCommon(record);
}

uint32_t CPosICMPFlow::HeaderBytes() const { return kPosLinkHeaderBytes + kIpv4AndIcmpBytes; }

uint8_t CPosICMPFlow::IpProtocol() const { return kIpProtocolIcmp; }

void CPosICMPFlow::DescribeTransport(CTextLog& log) {
    log.WriteText("ICMP Type: ").WriteUnsigned(mBaseStream.ucType).WriteChar('\n');
    log.WriteText("ICMP Code: ").WriteUnsigned(mBaseStream.ucCode).WriteChar('\n');
}

void CPosICMPFlow::AddTransportObject(BKProtocolHeaderRequest& request) {
    request.uiHeaderKind = BK_HEADER_ICMP;
    BKICMPHeader icmpHeader{};
    icmpHeader.ucType = mBaseStream.ucType;
    icmpHeader.ucCode = mBaseStream.ucCode;
    icmpHeader.uiIdentifier = mBaseStream.uiIdentifier;
    ChassisCall(postext::kCallIcmpHeader.data(), [&] {
        return BKCreateProtocolHeader(&request, &icmpHeader, sizeof(BKICMPHeader));
    });
}

void CPosICMPFlow::CopyTransportObject(BKProtocolHeaderCopy& copy) {
    copy.uiHeaderNumber = kTransportHeaderNumber;
    copy.uiHeaderKind = BK_HEADER_ICMP;
    BKICMPHeader icmpHeader{};
    icmpHeader.ucType = static_cast<uint8_t>(mSteps[kStepIcmpType]);
    icmpHeader.ucCode = static_cast<uint8_t>(mSteps[kStepIcmpCode]);
    ChassisCall(postext::kCallCopyIcmpHeader.data(),
                [&] { return BKCopyProtocolHeader(&copy, &icmpHeader); });
}

void CPosICMPFlow::WriteTransportSteps(StreamICMP& steps) const {
    steps.ucType = static_cast<uint8_t>(mSteps[kStepIcmpType]);
    steps.ucCode = static_cast<uint8_t>(mSteps[kStepIcmpCode]);
}

} // namespace RillwayApi
