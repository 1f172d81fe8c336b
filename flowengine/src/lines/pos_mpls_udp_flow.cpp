#include "lines/pos_mpls_udp_flow.h"

#include "testcore/object_factories.h"

#include <memory>

namespace RillwayApi {

namespace {

std::unique_ptr<CFlow> CreatePosMPLSUDPFlow() { return std::make_unique<CPosMPLSUDPFlow>(); }

const FlowClassRegistration kPosMplsUdpFlowClass{"CPosMPLSUDPFlow", CreatePosMPLSUDPFlow};

} // namespace

void CPosMPLSUDPFlow::Configure(FlowFlowRecord* record) {
    CPosUDPFlow::Configure(record);
    TakeLabels(record->protocol.posIPv4.l4.ports.tail.mpls);
}

void CPosMPLSUDPFlow::Validate() {
    CPosUDPFlow::Validate();
    CheckLabelCard();
}

uint32_t CPosMPLSUDPFlow::HeaderBytes() const {
    return CPosUDPFlow::HeaderBytes() + mLabels.HeaderBytes();
}

} // namespace RillwayApi
