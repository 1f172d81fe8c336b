#include "flows/atm_ip_flow.h"

#include "catalogue/qvtbx_constants.h"
#include "core/text_log.h"
#include "flows/ethernet_flow_texts.h"
#include "flows/ip_flow_records.h"
#include "ports/atm_port.h"
#include "ports/port_base.h"
#include "testcore/object_factories.h"

#include <memory>

namespace RillwayApi {

namespace {

constexpr uint32_t kAtmMaxFrameLength = 32767;
constexpr uint32_t kAtmIpMinFrameLength = 38;
constexpr int16_t kAtmHeaderOverhead = 5;

constexpr AtmStreamForms kAtmIpForms{kStreamProtocolIp, L3_DEFINE_IP_STREAM, L3_MOD_IP_STREAM,
                                     L3_DEFINE_MULTI_IP_STREAM, flowtext::kCallMultiIpStream};

std::unique_ptr<CFlow> CreateAtmIpFlow() { return std::make_unique<CAtmIpFlow>(); }

const FlowClassRegistration kAtmIpFlowClass{"CAtmIpFlow", CreateAtmIpFlow};

} // namespace

CAtmIpFlow::CAtmIpFlow() {
    mMaxFrameLength = kAtmMaxFrameLength;
    mMinFrameLength = kAtmIpMinFrameLength;
    mProtocolFeatures = kDefaultProtocolFeatures;
    mHeaderOverhead = kAtmHeaderOverhead;
}

void CAtmIpFlow::Configure(FlowFlowRecord* record) {
    ConfigureIpv4Header(*record);
    mBaseStream.Protocol = record->protocol.atm.header.ipProtocol;
    FinishConfigure(record, record->protocol.atm.kind.ip.circuit);
}

CTextLog& CAtmIpFlow::Describe(CTextLog& log) {
    DescribeIpv4(log);
    log.WriteText(flowtext::kProtocolLabel).WriteByte(mBaseStream.Protocol).WriteChar('\n');
    return log.WriteChar('\n');
}

void CAtmIpFlow::Validate() {
    CAtmFlow::Validate();
    ValidateIpv4Header();
    MarkSignatureDetect();
}

void CAtmIpFlow::MarkSignatureDetect() {
    if (BoundEncapsulation() != kAtmEncapVcMuxRouted || mRxPorts.empty()) {
        return;
    }
    if (mRxPorts.front()->IsGigaloftNonAtmCard()) {
        mRxPorts.front()->RequestSignatureDetect();
    }
}

const AtmStreamForms& CAtmIpFlow::Forms() const { return kAtmIpForms; }

StreamIP CAtmIpFlow::CopySteps() const {
    StreamIP steps{};
    WriteAddressSteps(steps);
    return steps;
}

} // namespace RillwayApi
