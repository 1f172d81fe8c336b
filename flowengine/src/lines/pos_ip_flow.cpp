#include "lines/pos_ip_flow.h"

#include "catalogue/qvtbx_constants.h"
#include "testcore/object_factories.h"

#include <memory>

namespace RillwayApi {

namespace {

constexpr uint32_t kIpv4HeaderBytes = 20;
constexpr uint8_t kStreamProtocolIp = 2;
constexpr PosStreamTypes kIpStreamTypes = {L3_DEFINE_IP_STREAM, L3_MOD_IP_STREAM,
                                           L3_DEFINE_MULTI_IP_STREAM, kStreamProtocolIp};

std::unique_ptr<CFlow> CreatePosIPFlow() { return std::make_unique<CPosIPFlow>(); }

const FlowClassRegistration kPosIpFlowClass{"CPosIPFlow", CreatePosIPFlow};

} // namespace

CPosIPFlow::CPosIPFlow() : CPosIPv4Flow(kIpStreamTypes, MinimumLengthForType(kFlowPosIp, false)) {}

void CPosIPFlow::Configure(FlowFlowRecord* record) {
    ConfigureIpv4(record);
    mBaseStream.Protocol = record->protocol.posIPv4.ipProtocol;
    ConfigureCommon(record);
}

uint32_t CPosIPFlow::HeaderBytes() const { return kPosLinkHeaderBytes + kIpv4HeaderBytes; }

void CPosIPFlow::DescribeTransport(CTextLog& log) {
    log.WriteText(flowtext::kProtocolLabel).WriteByte(mBaseStream.Protocol).WriteChar('\n');
}

} // namespace RillwayApi
