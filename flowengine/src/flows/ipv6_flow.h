// The flow of IPv6 frames sent from an Ethernet port (flow type 1015; 1016 with a TCP header and
// 1017 with a UDP header in its header chain): the Ethernet header, optionally stacked VLAN tags
// and the flow's own tag, the IPv6 header, the extension headers of its chain, then TCP or UDP.
// The flow sends only through ports whose cards build IPv6 streams themselves.
#pragma once

#include "catalogue/structs/typed_structures.h"
#include "flows/ethernet_flow.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace RillwayApi {

// The chassis stream record of an IPv6 flow's first stream; the member that is live follows the
// flow type and the tagged flag. All members share their first 113 bytes.
union IPv6BaseStream {
    StreamIPv6 statefulRec;
    StreamIPv6VLAN statefulIpVlan;
    StreamTCPIPv6 statefulTCP;
    StreamTCPIPv6VLAN statefulTcpVlan;
    StreamUDPIPv6 statefulUDP;
    StreamUDPIPv6VLAN statefulUdpVlan;
};
static_assert(sizeof(IPv6BaseStream) == sizeof(StreamTCPIPv6VLAN));
static_assert(offsetof(StreamIPv6, ucPayloadLengthError) == 112 &&
              offsetof(StreamTCPIPv6, SourcePort) == 114 && offsetof(StreamUDPIPv6, UDPSrc) == 114);
static_assert(offsetof(StreamIPv6VLAN, VLAN_Pri) == 114 &&
              offsetof(StreamUDPIPv6VLAN, VLAN_Pri) == 120 &&
              offsetof(StreamTCPIPv6VLAN, VLAN_Pri) == 132);

// One node of the flow's copy of its IPv6 header chain: the next-header value that names the
// header, and the header's content record (empty for a node the flow cannot take).
struct IPv6ChainNode {
    uint8_t type = 0;
    std::vector<uint8_t> content;
};

// Places and counts of the 16-byte IPv6 step record fields the stream objects copy.
inline constexpr size_t kIPv6AddressBytes = 16;

// The step range check of an address stepped `count` times by `step` inside a prefix of
// `prefixLength` bits: raises "Out of Range for this variant of IPv6 ..." for the first step that
// leaves the prefix.
void CheckIPv6StepRange(uint16_t prefixLength, const uint8_t* address, uint32_t step,
                        uint32_t count);
// The bytes an extension header of the chain adds to the frame, read from its content record the
// way the IPv6 flows count them; 0 for an upper-layer header, an unknown one or a short record.
int32_t IPv6ExtensionBytes(uint8_t nextHeader, const std::vector<uint8_t>& content);
// Writes a non-zero step into bytes 12 to 15 of a 16-byte field, most significant byte first.
void WriteIPv6Step(uint32_t step, uint8_t* field);

class CIPv6Flow : public CEthernetFlow {
public:
    CIPv6Flow();

    CTextLog& Describe(CTextLog& log) override;
    void Validate() override;
    ~CIPv6Flow() override;
    void ValidateStutter() override;
    void Configure(FlowFlowRecord* record) override;
    void DefineStreams(uint32_t firstStreamIndex) override;
    void DefineStreamObjects(uint32_t firstStreamIndex) override;
    void ValidateNetworks() override;
    void* HeaderRecord() override;
    void FormRxFlow(RxFlowRecord& record, int32_t dutType) override;
    void FormReverseRxFlow(RxFlowRecord& record, int32_t dutType) override;
    void BuildCyclicVfds(BKVFD* first, uint8_t* firstInUse, BKVFD* second,
                         uint8_t* secondInUse) override;
    void BuildCyclicArpVfdsIPv6(BKVFD* first, uint8_t* firstInUse, BKVFD* second,
                                uint8_t* secondInUse, bool reverse, const StreamIPv6* record,
                                const StreamIPv6VLAN* taggedRecord) override;
    uint16_t VlanId() override;
    uint16_t VlanPriority() override;
    void SetFrameLength(uint32_t length, uint8_t fromRandom) override;
    uint32_t FrameLength() override;
    void ValidatePacketLength(uint32_t length) override;
    void CollectFieldValues(const FieldValueRequest& request) override;
    void ValidateIPv6Networks() override;
    void EndpointAddresses(FlowEndpointAddresses* record, bool destination) override;
    void SetDestinationMac(const uint8_t* mac) override;
    uint32_t ExtensionHeaderBytes() override { return static_cast<uint32_t>(mExtensionLength); }

    // --- the flow's own operations ---
    void BuildBaseStream();
    void CheckRouterAddresses();
    void CheckVlanAgainstPrefix();
    // False when the flow is no high-density flow on a high-speed card; else raises what a
    // cyclic IPv6 flow cannot do and answers true.
    bool CheckDecrementAndSkipSubnet();
    // Places an address definition (width 4) inside the 16-byte address of a side.
    void PlaceVfdInAddress(uint8_t bitOffset, uint64_t& step, bool sourceSide, BKVFD& vfd);
    // Lowers the definition's count so that its field never wraps.
    static void ClampVfdCount(BKVFD& vfd);
    // Asks once per test when the cycle would reach the network bits of the window.
    void WarnNetworkIncrement(uint32_t prefixPosition, uint64_t step, const BKVFD& vfd);
    int32_t StepWord(int index) const { return mSteps[index]; }

    // --- read by the tests ---
    int32_t ExtensionLength() const { return mExtensionLength; }
    const std::vector<IPv6ChainNode>& Chain() const { return mChain; }
    const std::vector<uint8_t>& SourceGateway() const { return mSourceGateway; }
    const std::vector<uint8_t>& DestinationGateway() const { return mDestinationGateway; }
    uint16_t SourcePrefixLength() const { return mSourcePrefixLength; }
    uint16_t DestinationPrefixLength() const { return mDestinationPrefixLength; }
    const IPv6BaseStream& BaseStream() const { return mBaseStream; }
    // The live member's size and the first 113 bytes every member shares.
    size_t LiveStreamSize() const;
    StreamIPv6& Common() { return mBaseStream.statefulRec; }
    const StreamIPv6& Common() const { return mBaseStream.statefulRec; }

private:
    bool IsServedType() const;
    // The live member's port fields (both 0 for a plain flow).
    uint16_t BaseSourcePort() const;
    uint16_t BaseDestinationPort() const;
    // The network of a side by the flow's index, or null.
    const FlowIPv6NetworkEntry* SourceNetwork() const;
    const FlowIPv6NetworkEntry* DestinationNetwork() const;
    // The chain walk of Configure.
    void CopyHeaderChain(const IPv6HeaderBlock& block);
    // The typed and object forms of the streams, untagged and tagged.
    void DefineStreamsPlain(uint32_t firstStreamIndex);
    void DefineStreamsVlan(uint32_t firstStreamIndex);
    void DefineStreamObjectsPlain(uint32_t firstStreamIndex);
    void DefineStreamObjectsVlan(uint32_t firstStreamIndex);
    void DefineTypedStreams(uint32_t firstStreamIndex);
    void DefineObjectStreams(uint32_t firstStreamIndex);
    // The extension headers of the chain as protocol header objects.
    void CreateObjectExtensionHeaders(BKProtocolHeaderRequest& request);
    void CheckStepRanges();
    // The step record of the copies, in the live member's layout.
    IPv6BaseStream CopySteps() const;
    // The frame header the field values are read from.
    std::vector<uint8_t> BuildSampleHeader() const;
    // Both records of the reverse and own receiving flow.
    void FillRxRecord(RxFlowRecord& record, int32_t dutType, bool reverse);

    int32_t mExtensionLength = 0;
    // The copied header record: traffic class, flow label, hop limit and the chain up to its end
    // node (type 59, not kept).
    uint8_t mTrafficClass = 0;
    uint32_t mFlowLabel = 0;
    uint8_t mHopLimit = 0;
    uint8_t mFirstNextHeader = 0;
    bool mHasHeader = false;
    std::vector<IPv6ChainNode> mChain;
    std::array<uint8_t, kIPv6AddressBytes> mSourceAddress{};
    uint8_t mSourceAddressLength = 0;
    std::array<uint8_t, kIPv6AddressBytes> mDestinationAddress{};
    uint8_t mDestinationAddressLength = 0;
    std::vector<uint8_t> mSourceGateway;
    std::vector<uint8_t> mDestinationGateway;
    uint8_t mDestinationMac[6] = {};
    uint8_t mSourceMac[6] = {};
    uint8_t mIPv6VlanPriority = 0;
    uint16_t mIPv6VlanId = kFlowNoVlanId;
    uint16_t mSourcePrefixLength = 0;
    uint16_t mDestinationPrefixLength = 0;
    uint32_t mSourceNetworkIndex = 0;
    uint32_t mDestinationNetworkIndex = 0;
    IPv6BaseStream mBaseStream{};
};

} // namespace RillwayApi
