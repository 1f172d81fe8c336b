// The UDP flow with an IEEE 802.1Q tag of its own (flow type 1006), and stacked tags in front of
// it on the stream-object cards.
#pragma once

#include "flows/vlan_transport_flow.h"

namespace RillwayApi {

class CVLanUDPFlow : public CVlanTransportFlow<StreamUDPVLAN> {
public:
    CVLanUDPFlow();

    CTextLog& Describe(CTextLog& log) override;
    void Configure(FlowFlowRecord* record) override;

protected:
    const TransportForms& Forms() const override;
    void CreateTransportHeader(BKProtocolHeaderRequest& info) override;
    void CopyTransportHeader(BKProtocolHeaderCopy& copy, const StreamUDPVLAN& steps) override;
    void WriteTransportSample(uint8_t* transport) const override;
    std::string_view CannotBeTagged() const override;
};

} // namespace RillwayApi
