// The TCP flow with an IEEE 802.1Q tag of its own (flow type 1007), and stacked tags in front of
// it on the stream-object cards; every frame carries the TCP flow's fixed segment.
#pragma once

#include "flows/vlan_transport_flow.h"

namespace RillwayApi {

class CVLanTCPFlow : public CVlanTransportFlow<StreamTCPVLAN> {
public:
    CVLanTCPFlow();

    CTextLog& Describe(CTextLog& log) override;
    void Configure(FlowFlowRecord* record) override;

protected:
    const TransportForms& Forms() const override;
    void CreateTransportHeader(BKProtocolHeaderRequest& info) override;
    void CopyTransportHeader(BKProtocolHeaderCopy& copy, const StreamTCPVLAN& steps) override;
    void WriteTransportSample(uint8_t* transport) const override;
    std::string_view CannotBeTagged() const override;
    std::string_view FirstStreamCall() const override;
};

} // namespace RillwayApi
