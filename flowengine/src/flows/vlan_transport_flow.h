// The VLAN-tagged UDP, TCP and RTP flows' common body: the transport flow over the VLAN form of
// its typed record, with the own tag in front of the EtherType and, on the stream-object cards,
// the stacked tags in a VLAN header list between the Ethernet and IPv4 headers. The record's
// signature byte goes out as it came, and the extension checks stay off on the Delta-110.
#pragma once

#include "flows/transport_flow.h"

#include <cstdint>
#include <string_view>

namespace RillwayApi {

template <typename Stream> class CVlanTransportFlow : public CTransportFlow<Stream> {
public:
    void Validate() override;
    void ValidateStutter() override;
    void ValidateNetworks() override;
    void FormRxFlow(RxFlowRecord& record, int32_t dutType) override;
    void FormReverseRxFlow(RxFlowRecord& record, int32_t dutType) override;
    uint16_t VlanId() override { return this->mBaseStream.VLAN_Vid; }
    uint16_t VlanPriority() override { return this->mBaseStream.VLAN_Pri; }

protected:
    CVlanTransportFlow();

    // The record's MACs, tags, IPv4 fields and ports; the stream kind and the fixed fields.
    void ConfigureVlanHeader(FlowFlowRecord& record, uint8_t streamProtocol);
    // After CFlow::ConfigureCommon: the stacked tags.
    void TakeStackedTags(const FlowFlowRecord& record);
    // The description up to the destination port, with the three tag lines.
    void DescribeVlanAddresses(CTextLog& log);
    // The VLAN checks that follow the twin's.
    void ValidateTags();
    // Raising the shortest frame by the stacked tags marks the Tx port.
    void AllowForStackedTags();
    // The class's wording of "cannot be tagged".
    virtual std::string_view CannotBeTagged() const = 0;

    size_t WriteSampleLink(uint8_t* frame) const override;
    // The first `stacked` stacked tags and the own tag behind the MACs, then the EtherType;
    // gives the IPv4 header's offset.
    size_t WriteSampleTags(uint8_t* frame, size_t stacked) const;
    void CollectLinkValues(uint8_t* frame, const FieldValueRequest& request) override;
    void RefreshTagField() override {} // the record's signature byte stays
    bool SkipsObjectExtensionChecks() const override { return this->SkipsExtensionChecks(); }
    void CreateLinkHeaders(BKProtocolHeaderRequest& info) override;
    void CopyLinkHeaders(BKProtocolHeaderCopy& copy) override;
    uint16_t LinkHeaderCount() const override { return 1; }
};

extern template class CVlanTransportFlow<StreamUDPVLAN>;
extern template class CVlanTransportFlow<StreamTCPVLAN>;
extern template class CVlanTransportFlow<StreamRTPVLAN>;

} // namespace RillwayApi
