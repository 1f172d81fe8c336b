// The flow of plain IPv4 frames over one VC of an ATM port (flow type 4001).
#pragma once

#include "flows/atm_stream_flow.h"

namespace RillwayApi {

class CAtmIpFlow : public CAtmStreamFlow<StreamIP> {
public:
    CAtmIpFlow();

    CTextLog& Describe(CTextLog& log) override;
    void Validate() override;
    void Configure(FlowFlowRecord* record) override;

    // On a VC-multiplexed routed VC the first Rx port, when a Gigaloft card outside the ATM
    // cards, is switched to signature detection.
    void MarkSignatureDetect();

protected:
    const AtmStreamForms& Forms() const override;
    StreamIP CopySteps() const override;
};

} // namespace RillwayApi
