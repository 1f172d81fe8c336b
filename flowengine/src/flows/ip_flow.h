// The flow of plain IPv4 frames sent from an Ethernet port (flow type 1002): one stream, or the
// first stream and its copies whose addresses step from copy to copy, written to the Tx card as
// typed structures or, on the cards that build their streams as objects, as stream objects.
#pragma once

#include "catalogue/structs/typed_structures.h"
#include "flows/ethernet_flow.h"

#include <cstdint>

namespace RillwayApi {

class CIPFlow : public CEthernetFlow {
public:
    CIPFlow();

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
    void SetFrameLength(uint32_t length, uint8_t fromRandom) override;
    uint32_t FrameLength() override { return mPadding + mBaseStream.uiFrameLength; }
    void SetSourceMac(const uint8_t* mac) override;
    void CollectFieldValues(const FieldValueRequest& request) override;
    void EndpointAddresses(FlowEndpointAddresses* record, bool destination) override;
    bool SupportsDhcp() override { return true; }
    void ApplyDhcpAddresses(const DhcpAddressRecord* learned) override;
    void SetDestinationMac(const uint8_t* mac) override;

    const StreamIP& BaseStream() const { return mBaseStream; }

protected:
    // The first steps of every stream definition: the resolved DUT MAC, no gateway towards a
    // destination on the source's own network, the signature flag.
    void AdjustHeaderForRun();
    // The step record of the copies: MAC and IP steps; the copies keep a resolved DUT MAC.
    StreamIP CopySteps() const;
    // The sample frame whose fields CollectFieldValues reads, with room for a 32-bit read at
    // any accepted offset.
    static constexpr size_t kSampleFrameSize = 37;
    void BuildSampleFrame(uint8_t* frame) const;

    StreamIP mBaseStream{};
};

} // namespace RillwayApi
