// The flow of ICMP messages over IPv4 sent from an Ethernet port (flow type 1010), untagged or
// with a tag of its own and up to seven stacked tags; its copies step the ICMP type and code as
// well as the addresses.
#pragma once

#include "catalogue/structs/typed_structures.h"
#include "flows/ethernet_flow.h"

#include <cstdint>

namespace RillwayApi {

class CICMPFlow : public CEthernetFlow {
public:
    CICMPFlow();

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
    uint16_t VlanId() override;
    uint16_t VlanPriority() override;
    void SetFrameLength(uint32_t length, uint8_t fromRandom) override;
    uint32_t FrameLength() override;
    void SetSourceMac(const uint8_t* mac) override;
    void CollectFieldValues(const FieldValueRequest& request) override;
    void EndpointAddresses(FlowEndpointAddresses* record, bool destination) override;
    void SetDestinationMac(const uint8_t* mac) override;

    bool IsTagged() const { return mTagged; }
    const StreamICMP& UntaggedStream() const { return mBaseStream.strIcmp; }
    const StreamICMPVLAN& TaggedStream() const { return mBaseStream.strIcmpVlan; }

private:
    // The live record: the tagged one for a tagged flow.
    template <typename Action> decltype(auto) WithLiveRecord(Action&& action) {
        return mTagged ? action(mBaseStream.strIcmpVlan) : action(mBaseStream.strIcmp);
    }
    // Raises the range message when start + count x step passes 255 for either count.
    void CheckIcmpRange(uint8_t start, int32_t step, std::string_view what);
    void AdjustHeaderForRun();

    bool mTagged = false;
    union {
        StreamICMP strIcmp;
        StreamICMPVLAN strIcmpVlan;
    } mBaseStream{};
};

} // namespace RillwayApi
