#include "lines/pos_mpls_ip_flow.h"

#include "testcore/object_factories.h"

#include <memory>

namespace RillwayApi {

namespace {

std::unique_ptr<CFlow> CreatePosMPLSIPFlow() { return std::make_unique<CPosMPLSIPFlow>(); }

const FlowClassRegistration kPosMplsIpFlowClass{"CPosMPLSIPFlow", CreatePosMPLSIPFlow};

} // namespace

void CPosMPLSIPFlow::Configure(FlowFlowRecord* record) {
    CPosIPFlow::Configure(record);
    TakeLabels(record->protocol.posIPv4.l4.mplsIp);
}

void CPosMPLSIPFlow::Validate() {
    CPosIPFlow::Validate();
    CheckLabelCard();
}

uint32_t CPosMPLSIPFlow::HeaderBytes() const {
    return CPosIPFlow::HeaderBytes() + mLabels.HeaderBytes();
}

} // namespace RillwayApi
