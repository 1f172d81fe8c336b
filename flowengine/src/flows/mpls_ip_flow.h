// The IPv4 flow whose frames carry an MPLS label stack between the Ethernet and IPv4 headers
// (flow type 1012).
#pragma once

#include "flows/ip_flow.h"
#include "flows/mpls_flow.h"

namespace RillwayApi {

class CMPLSIPFlow : public CMplsFlow<CIPFlow> {
public:
    void Validate() override;
    void Configure(FlowFlowRecord* record) override;
    void CollectFieldValues(const FieldValueRequest& request) override;
};

} // namespace RillwayApi
