#include "flows/atm_icmp_flow.h"

#include "catalogue/qvtbx_constants.h"
#include "core/flow_errors.h"
#include "core/flow_settings.h"
#include "core/text_log.h"
#include "flows/atm_flow_texts.h"
#include "flows/icmp_flow_records.h"
#include "flows/icmp_flow_texts.h"
#include "flows/transport_flow_records.h"
#include "ports/port_base.h"
#include "testcore/object_factories.h"

#include <cstring>
#include <memory>
#include <string>

namespace RillwayApi {

namespace {

constexpr uint32_t kAtmMaxFrameLength = 32767;
constexpr uint32_t kAtmIcmpMinFrameLength = 46;
constexpr int16_t kAtmHeaderOverhead = 5;
constexpr uint16_t kInitialSequenceNumber = 1;
constexpr int64_t kLargestIcmpValue = 255;

constexpr AtmStreamForms kAtmIcmpForms{kStreamProtocolIcmp, L3_DEFINE_ICMP_STREAM,
                                       L3_MOD_ICMP_STREAM, L3_DEFINE_MULTI_ICMP_STREAM,
                                       flowtext::kCallMultiIcmpStream};

std::unique_ptr<CFlow> CreateAtmIcmpFlow() { return std::make_unique<CAtmICMPFlow>(); }

const FlowClassRegistration kAtmIcmpFlowClass{"CAtmICMPFlow", CreateAtmIcmpFlow};

} // namespace

CAtmICMPFlow::CAtmICMPFlow() {
    mMaxFrameLength = kAtmMaxFrameLength;
    mMinFrameLength = kAtmIcmpMinFrameLength;
    mProtocolFeatures = kFeatureIpHeader | kFeatureIcmp | kFeatureModifiableLength;
    mHeaderOverhead = kAtmHeaderOverhead;
}

void CAtmICMPFlow::Configure(FlowFlowRecord* record) {
    ConfigureIpv4Header(*record);
    const FlowAtmIcmpFields& icmp = record->protocol.atm.kind.icmp;
    mBaseStream.ucType = icmp.type;
    mBaseStream.ucCode = icmp.code;
    mBaseStream.InitialSequenceNumber = kInitialSequenceNumber;
    mBaseStream.uiIdentifier = FlowOptions().ICMP_ID;
    FinishConfigure(record, icmp.circuit);
}

CTextLog& CAtmICMPFlow::Describe(CTextLog& log) {
    DescribeIpv4(log);
    log.WriteText(flowtext::kIcmpTypeLabel).WriteByte(mBaseStream.ucType).WriteChar('\n');
    log.WriteText(flowtext::kIcmpCodeLabel).WriteByte(mBaseStream.ucCode).WriteChar('\n');
    return log.WriteChar('\n');
}

void CAtmICMPFlow::CheckIcmpRange(uint8_t start, int32_t step, std::string_view what) {
    // In 64 bits: a 16-bit product or sum wraps and lets large counts through.
    if (int64_t{start} + int64_t{mVariableCount} * step > kLargestIcmpValue) {
        RaiseFlowError(std::string(what) + mName + std::string(flowtext::kOutsideValidRange),
                       kSeverityError, kErrorOutOfRange, true);
    }
}

void CAtmICMPFlow::Validate() {
    CAtmFlow::Validate();
    ValidateIpv4Header();
    CheckIcmpRange(mBaseStream.ucType, mSteps[kStepIcmpType], flowtext::kSomeIcmpTypes);
    CheckIcmpRange(mBaseStream.ucCode, mSteps[kStepIcmpCode], flowtext::kSomeIcmpCodes);
    RaiseFlowError(std::string(flowtext::kAtmIcmpFlow) + mName +
                       std::string(flowtext::kAtmIcmpStreams) + mTxPort->Name(),
                   kSeverityError, kErrorConfiguration, true);
}

const AtmStreamForms& CAtmICMPFlow::Forms() const { return kAtmIcmpForms; }

StreamICMP CAtmICMPFlow::CopySteps() const {
    const StreamIP addressSteps = AddressSteps();
    StreamICMP steps{};
    std::memcpy(&steps, &addressSteps, kIpv4SharedBytes);
    steps.ucType = static_cast<uint8_t>(mSteps[kStepIcmpType]);
    steps.ucCode = static_cast<uint8_t>(mSteps[kStepIcmpCode]);
    return steps;
}

} // namespace RillwayApi
