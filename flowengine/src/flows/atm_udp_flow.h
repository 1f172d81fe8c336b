// The flow of UDP datagrams over IPv4 over one VC of an ATM port (flow type 4002).
#pragma once

#include "flows/atm_stream_flow.h"

namespace RillwayApi {

class CAtmUdpFlow : public CAtmStreamFlow<StreamUDP> {
public:
    CAtmUdpFlow();

    CTextLog& Describe(CTextLog& log) override;
    void Validate() override;
    void Configure(FlowFlowRecord* record) override;

protected:
    const AtmStreamForms& Forms() const override;
    StreamUDP CopySteps() const override;
};

} // namespace RillwayApi
