#include "flows/atm_tcp_flow.h"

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
constexpr uint32_t kAtmTcpMinFrameLength = 58;
constexpr int16_t kAtmHeaderOverhead = 5;

constexpr AtmStreamForms kAtmTcpForms{kStreamProtocolTcp, L3_DEFINE_TCP_STREAM, L3_MOD_TCP_STREAM,
                                      L3_DEFINE_MULTI_TCP_STREAM, flowtext::kCallMultiTcpStream};

std::unique_ptr<CFlow> CreateAtmTcpFlow() { return std::make_unique<CAtmTcpFlow>(); }

const FlowClassRegistration kAtmTcpFlowClass{"CAtmTcpFlow", CreateAtmTcpFlow};

} // namespace

CAtmTcpFlow::CAtmTcpFlow() {
    mMaxFrameLength = kAtmMaxFrameLength;
    mMinFrameLength = kAtmTcpMinFrameLength;
    mProtocolFeatures = kDefaultProtocolFeatures;
    mHeaderOverhead = kAtmHeaderOverhead;
}

void CAtmTcpFlow::Configure(FlowFlowRecord* record) {
    ConfigureIpv4Header(*record);
    const FlowAtmTcpFields& tcp = record->protocol.atm.kind.tcp;
    mBaseStream.SourcePort = tcp.sourcePort;
    mBaseStream.DestPort = tcp.destinationPort;
    mBaseStream.TCPAck = tcp.acknowledgement;
    mBaseStream.TCPSequence = tcp.sequence;
    mBaseStream.Window = tcp.window;
    mBaseStream.Flags = tcp.flags;
    FinishConfigure(record, tcp.circuit);
}

CTextLog& CAtmTcpFlow::Describe(CTextLog& log) {
    DescribeIpv4(log);
    log.WriteText(flowtext::kSourcePortLabel).WriteInt(mBaseStream.SourcePort).WriteChar('\n');
    log.WriteText(flowtext::kDestinationPortLabel).WriteInt(mBaseStream.DestPort).WriteChar('\n');
    log.WriteText(flowtext::kTcpSequenceLabel)
        .WriteUnsigned(mBaseStream.TCPSequence)
        .WriteChar('\n');
    log.WriteText(flowtext::kTcpWindowLabel).WriteInt(mBaseStream.Window).WriteChar('\n');
    log.WriteText(flowtext::kTcpFlagsLabel).WriteByte(mBaseStream.Flags).WriteChar('\n');
    return log.WriteChar('\n');
}

void CAtmTcpFlow::Validate() {
    CAtmFlow::Validate();
    ValidateIpv4Header();
}

const AtmStreamForms& CAtmTcpFlow::Forms() const { return kAtmTcpForms; }

StreamTCP CAtmTcpFlow::CopySteps() const {
    const StreamIP addressSteps = AddressSteps();
    StreamTCP steps{};
    std::memcpy(&steps, &addressSteps, kIpv4SharedBytes);
    steps.DestPort = static_cast<uint16_t>(mSteps[kStepDestinationPort]);
    steps.SourcePort = static_cast<uint16_t>(mSteps[kStepSourcePort]);
    return steps;
}

} // namespace RillwayApi
