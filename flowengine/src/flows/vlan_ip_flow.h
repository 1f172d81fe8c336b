// The flow of IPv4 frames with an IEEE 802.1Q tag of its own sent from an Ethernet port (flow type
// 1005): the IPv4 flow's frames with the tag in front of the EtherType, on typed streams or, on
// the stream-object cards, with a VLAN header list between the Ethernet and IPv4 headers.
#pragma once

#include "catalogue/structs/typed_structures.h"
#include "flows/ethernet_flow.h"

#include <cstdint>

namespace RillwayApi {

class CVLanIPFlow : public CEthernetFlow {
public:
    CVLanIPFlow();

    CTextLog& Describe(CTextLog& log) override;
    void Validate() override;
    void ValidateStutter() override;
    void Configure(FlowFlowRecord* record) override;
    void DefineStreams(uint32_t firstStreamIndex) override;
    void DefineStreamObjects(uint32_t firstStreamIndex) override;
    void ValidateNetworks() override;
    void* HeaderRecord() override { return &mBaseStream; }
    void FormRxFlow(RxFlowRecord& record, int32_t dutType) override;
    void FormReverseRxFlow(RxFlowRecord& record, int32_t dutType) override;
    bool GetDestinationIp(uint8_t* address) override;
    uint16_t VlanId() override { return mBaseStream.VLAN_Vid; }
    uint16_t VlanPriority() override { return mBaseStream.VLAN_Pri; }
    void SetFrameLength(uint32_t length, uint8_t fromRandom) override;
    uint32_t FrameLength() override { return mPadding + mBaseStream.uiFrameLength; }
    void SetSourceMac(const uint8_t* mac) override;
    void CollectFieldValues(const FieldValueRequest& request) override;
    void EndpointAddresses(FlowEndpointAddresses* record, bool destination) override;
    bool SupportsDhcp() override { return true; }
    void ApplyDhcpAddresses(const DhcpAddressRecord* learned) override;
    void SetDestinationMac(const uint8_t* mac) override;

    const StreamIPVLAN& BaseStream() const { return mBaseStream; }

private:
    void AdjustHeaderForRun();
    StreamIP CopySteps() const;

    StreamIPVLAN mBaseStream{};
};

} // namespace RillwayApi
