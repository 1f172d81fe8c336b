// The POS IPv4 flow whose frames carry an MPLS label stack between the link header and the IPv4
// header (flow type 2005); the link header names MPLS as its protocol.
#pragma once

#include "flows/mpls_flow.h"
#include "lines/pos_ip_flow.h"

namespace RillwayApi {

class CPosMPLSIPFlow : public CMplsFlow<CPosIPFlow> {
public:
    void Validate() override;
    void Configure(FlowFlowRecord* record) override;
    uint32_t HeaderBytes() const override;
    uint16_t PppProtocol() const override { return kPppProtocolMpls; }
};

} // namespace RillwayApi
