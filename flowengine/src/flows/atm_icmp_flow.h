// The flow of ICMP messages over IPv4 over one VC of an ATM port (flow type 4004); its copies step
// the ICMP type and code as well as the addresses.
#pragma once

#include "flows/atm_stream_flow.h"

#include <string_view>

namespace RillwayApi {

class CAtmICMPFlow : public CAtmStreamFlow<StreamICMP> {
public:
    CAtmICMPFlow();

    CTextLog& Describe(CTextLog& log) override;
    void Validate() override;
    void Configure(FlowFlowRecord* record) override;

protected:
    const AtmStreamForms& Forms() const override;
    StreamICMP CopySteps() const override;

private:
    // Raises the range message when start + variable count x step passes 255.
    void CheckIcmpRange(uint8_t start, int32_t step, std::string_view what);
};

} // namespace RillwayApi
