// The flow of TCP segments over IPv4 sent from an Ethernet port (flow type 1004): every frame
// carries the same fixed sequence, acknowledgement, window and flags (ACK and PSH).
#pragma once

#include "flows/transport_flow.h"

namespace RillwayApi {

class CTCPFlow : public CTransportFlow<StreamTCP> {
public:
    CTCPFlow();

    CTextLog& Describe(CTextLog& log) override;
    void Configure(FlowFlowRecord* record) override;

protected:
    const TransportForms& Forms() const override;
    void CreateTransportHeader(BKProtocolHeaderRequest& info) override;
    void CopyTransportHeader(BKProtocolHeaderCopy& copy, const StreamTCP& steps) override;
    void WriteTransportSample(uint8_t* transport) const override;
};

} // namespace RillwayApi
