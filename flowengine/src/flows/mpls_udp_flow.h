// The UDP flow whose frames carry an MPLS label stack between the Ethernet and IPv4 headers
// (flow type 1014); its UDP checksum stays off.
#pragma once

#include "flows/mpls_flow.h"
#include "flows/udp_flow.h"

namespace RillwayApi {

class CMPLSUDPFlow : public CMplsFlow<CUDPFlow> {
public:
    void Validate() override;
    void Configure(FlowFlowRecord* record) override;

protected:
    size_t WriteSampleLink(uint8_t* frame) const override;
};

} // namespace RillwayApi
