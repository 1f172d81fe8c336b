// The flow of UDP frames sent from a POS port (flow type 2003): the record's ports and UDP
// length behind the IPv4 header; the copies step the ports as well as the addresses.
#pragma once

#include "catalogue/structs/typed_structures.h"
#include "lines/pos_ipv4_flow.h"

namespace RillwayApi {

class CPosUDPFlow : public CPosIPv4Flow<StreamUDP> {
public:
    CPosUDPFlow();

    void Configure(FlowFlowRecord* record) override;
    uint32_t HeaderBytes() const override;

protected:
    uint8_t IpProtocol() const override;
    void DescribeTransport(CTextLog& log) override;
    void AddTransportObject(BKProtocolHeaderRequest& request) override;
    void CopyTransportObject(BKProtocolHeaderCopy& copy) override;
    void WriteTransportSteps(StreamUDP& steps) const override;
};

} // namespace RillwayApi
