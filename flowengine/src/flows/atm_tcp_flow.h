// The flow of TCP segments over IPv4 over one VC of an ATM port (flow type 4003).
#pragma once

#include "flows/atm_stream_flow.h"

namespace RillwayApi {

class CAtmTcpFlow : public CAtmStreamFlow<StreamTCP> {
public:
    CAtmTcpFlow();

    CTextLog& Describe(CTextLog& log) override;
    void Validate() override;
    void Configure(FlowFlowRecord* record) override;

protected:
    const AtmStreamForms& Forms() const override;
    StreamTCP CopySteps() const override;
};

} // namespace RillwayApi
