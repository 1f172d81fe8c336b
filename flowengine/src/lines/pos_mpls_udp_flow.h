// The POS UDP flow whose frames carry an MPLS label stack between the link header and the IPv4
// header (flow type 2007); the link header names MPLS as its protocol.
#pragma once

#include "flows/mpls_flow.h"
#include "lines/pos_udp_flow.h"

namespace RillwayApi {

class CPosMPLSUDPFlow : public CMplsFlow<CPosUDPFlow> {
public:
    void Validate() override;
    void Configure(FlowFlowRecord* record) override;
    uint32_t HeaderBytes() const override;
    uint16_t PppProtocol() const override { return kPppProtocolMpls; }
};

} // namespace RillwayApi
