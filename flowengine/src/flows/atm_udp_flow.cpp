#include "flows/atm_udp_flow.h"

#include "catalogue/qvtbx_constants.h"
#include "core/text_log.h"
#include "flows/transport_flow_records.h"
#include "flows/transport_flow_texts.h"
#include "testcore/object_factories.h"

#include <cstring>
#include <memory>

namespace RillwayApi {

namespace {

constexpr uint32_t kAtmMaxFrameLength = 32767;
constexpr uint32_t kAtmUdpMinFrameLength = 46;
constexpr int16_t kAtmHeaderOverhead = 5;

constexpr AtmStreamForms kAtmUdpForms{kStreamProtocolUdp, L3_DEFINE_UDP_STREAM, L3_MOD_UDP_STREAM,
                                      L3_DEFINE_MULTI_UDP_STREAM, flowtext::kCallMultiUdpStream};

std::unique_ptr<CFlow> CreateAtmUdpFlow() { return std::make_unique<CAtmUdpFlow>(); }

const FlowClassRegistration kAtmUdpFlowClass{"CAtmUdpFlow", CreateAtmUdpFlow};

} // namespace

CAtmUdpFlow::CAtmUdpFlow() {
    mMaxFrameLength = kAtmMaxFrameLength;
    mMinFrameLength = kAtmUdpMinFrameLength;
    mProtocolFeatures = kFeatureUdpPayload | kDefaultProtocolFeatures;
    mHeaderOverhead = kAtmHeaderOverhead;
}

void CAtmUdpFlow::Configure(FlowFlowRecord* record) {
    ConfigureIpv4Header(*record);
    const FlowAtmUdpFields& udp = record->protocol.atm.kind.udp;
    mBaseStream.UDPSrc = udp.sourcePort;
    mBaseStream.UDPDest = udp.destinationPort;
    mBaseStream.UDPLen = udp.udpLength;
    FinishConfigure(record, udp.circuit);
}

CTextLog& CAtmUdpFlow::Describe(CTextLog& log) {
    DescribeIpv4(log);
    log.WriteText(flowtext::kSourcePortLabel).WriteInt(mBaseStream.UDPSrc).WriteChar('\n');
    log.WriteText(flowtext::kDestinationPortLabel).WriteInt(mBaseStream.UDPDest).WriteChar('\n');
    log.WriteText(flowtext::kUdpLengthLabel).WriteInt(mBaseStream.UDPLen).WriteChar('\n');
    return log.WriteChar('\n');
}

void CAtmUdpFlow::Validate() {
    CAtmFlow::Validate();
    ValidateIpv4Header();
}

const AtmStreamForms& CAtmUdpFlow::Forms() const { return kAtmUdpForms; }

StreamUDP CAtmUdpFlow::CopySteps() const {
    const StreamIP addressSteps = AddressSteps();
    StreamUDP steps{};
    std::memcpy(&steps, &addressSteps, kIpv4SharedBytes);
    steps.UDPDest = static_cast<uint16_t>(mSteps[kStepDestinationPort]);
    steps.UDPSrc = static_cast<uint16_t>(mSteps[kStepSourcePort]);
    return steps;
}

} // namespace RillwayApi
