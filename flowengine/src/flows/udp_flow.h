// The flow of UDP frames over IPv4 sent from an Ethernet port (flow type 1003).
#pragma once

#include "flows/transport_flow.h"

namespace RillwayApi {

class CUDPFlow : public CTransportFlow<StreamUDP> {
public:
    CUDPFlow();

    CTextLog& Describe(CTextLog& log) override;
    void Configure(FlowFlowRecord* record) override;

protected:
    const TransportForms& Forms() const override;
    void CreateTransportHeader(BKProtocolHeaderRequest& info) override;
    void CopyTransportHeader(BKProtocolHeaderCopy& copy, const StreamUDP& steps) override;
    void WriteTransportSample(uint8_t* transport) const override;
};

} // namespace RillwayApi
