// The flow of ICMP messages sent from a POS port (flow type 2006): the record's ICMP type and code
// behind the IPv4 header; the copies step them (step words 6 and 7) as well as the addresses.
#pragma once

#include "catalogue/structs/typed_structures.h"
#include "lines/pos_ipv4_flow.h"

namespace RillwayApi {

class CPosICMPFlow : public CPosIPv4Flow<StreamICMP> {
public:
    CPosICMPFlow();

    void Configure(FlowFlowRecord* record) override;
    uint32_t HeaderBytes() const override;

protected:
    uint8_t IpProtocol() const override;
    void DescribeTransport(CTextLog& log) override;
    void AddTransportObject(BKProtocolHeaderRequest& request) override;
    void CopyTransportObject(BKProtocolHeaderCopy& copy) override;
    void WriteTransportSteps(StreamICMP& steps) const override;
};

} // namespace RillwayApi
