// The flow of plain IPv4 frames sent from a POS port (flow type 2002): the record's IP protocol
// number in the IPv4 header, nothing behind it.
#pragma once

#include "catalogue/structs/typed_structures.h"
#include "lines/pos_ipv4_flow.h"

namespace RillwayApi {

class CPosIPFlow : public CPosIPv4Flow<StreamIP> {
public:
    CPosIPFlow();

    void Configure(FlowFlowRecord* record) override;
    uint32_t HeaderBytes() const override;

protected:
    uint8_t IpProtocol() const override { return mBaseStream.Protocol; }
    void DescribeTransport(CTextLog& log) override;
};

} // namespace RillwayApi
