#include "flows/mpls_udp_flow.h"

#include "core/flow_utils.h"
#include "flows/vlan_flow_texts.h"
#include "testcore/object_factories.h"

#include <memory>

namespace RillwayApi {

namespace {

std::unique_ptr<CFlow> CreateMPLSUDPFlow() { return std::make_unique<CMPLSUDPFlow>(); }

const FlowClassRegistration kMplsUdpFlowClass{"CMPLSUDPFlow", CreateMPLSUDPFlow};

constexpr size_t kSampleEtherType = 12, kSampleLabels = 14;
constexpr uint16_t kEtherTypeMpls = 0x8847;

} // namespace

void CMPLSUDPFlow::Configure(FlowFlowRecord* record) {
    CUDPFlow::Configure(record);
    mBaseStream.ucUDPChecksumEnable = 0; // the UDP fill has taken the record's length already
    TakeLabels(record->protocol.ethernetIPv4.l4.ports.tail.mpls);
}

void CMPLSUDPFlow::Validate() {
    CUDPFlow::Validate();
    if (mCastType == kFlowCastMulticast) {
        RaiseFlowError(std::string(flowtext::kFlowWord) + mName + ":\n" +
                           std::string(flowtext::kMulticastMpls),
                       kSeverityError, kErrorConfiguration, true);
    }
    CheckLabelCard();
}

size_t CMPLSUDPFlow::WriteSampleLink(uint8_t* frame) const {
    WriteBigEndian16(frame + kSampleEtherType, kEtherTypeMpls);
    return static_cast<size_t>(mLabels.WriteSampleWords(frame + kSampleLabels) - frame);
}

} // namespace RillwayApi
