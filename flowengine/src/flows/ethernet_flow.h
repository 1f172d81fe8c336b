// The common base of every flow sent from an Ethernet port: the stacked VLAN tags, the Ethernet
// checks and frame-length ceilings of the cards, the multicast MAC address, and the stream
// extension a flow's streams carry (rate, burst layout, interburst gap, custom stream id).
#pragma once

#include "api/stream_config_exports.h"
#include "flows/flow.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace RillwayApi {

// One stacked VLAN tag of a flow record.
struct VlanStackTag {
    uint16_t vlanId;
    uint16_t priority;
    uint16_t cfi;
    uint16_t tpid;
};
static_assert(sizeof(VlanStackTag) == 8);

// The largest interburst gap a card takes, in gap units (4100 us in units of 32 ns).
inline constexpr uint32_t kMaxBurstGap = 128125;
// The most packets a burst, and the most bursts, a continuous stream is split into.
inline constexpr uint32_t kMaxBurstQuantity = 268435454;

// A packet count as bursts: `multiplier` bursts of `quantity` packets.
struct PacketSplit {
    uint32_t multiplier;
    uint32_t quantity;
};
// The smallest multiplier (1 to 268435454) whose quantity floor(count / multiplier) is at most
// 268435454; none when no multiplier in that range gives one.
std::optional<PacketSplit> SplitPacketCount(uint64_t count);

// The gap between bursts of `burstSize` frames at `frameRate` on a port loaded `load` percent,
// in units of `gapUnit` ns; none when the computation falls below -1 (an internal error).
std::optional<uint32_t> InterburstGapUnits(double load, double frameRate, uint32_t burstSize,
                                           double gapUnit);
// The longest frame without CRC an Ethernet card of the model code sends.
uint32_t EthernetFrameCeiling(int32_t cardType);

// Copies the object stream at `firstStreamIndex` `copyCount` times; the request returned copies
// its header `headerNumber` of kind `headerKind` into each copy.
BKProtocolHeaderCopy CopyStreamObject(uint32_t handle, uint32_t firstStreamIndex,
                                      uint16_t copyCount, uint16_t headerNumber,
                                      uint16_t headerKind);

// A zeroed extension with the frame rate 100 and transmit mode 3.
void InitStreamExtension(L3StreamExtension& extension);

// The field a request names in a sample frame: the 32 bits at its byte offset, big-endian,
// without their top `shift` bits, then the next `bitCount` bits.
uint32_t ExtractFieldValue(const uint8_t* frame, const FieldValueRequest& request);

// An Ethernet protocol header of a stream object with the two MAC addresses.
BKEthernetHeader EthernetHeaderOf(const uint8_t* sourceMac, const uint8_t* destinationMac);

// An IPv4 protocol header of a stream object from the IPv4 fields of a flow's stream record,
// with `protocol` in its protocol byte.
template <typename Record> BKIPv4Header Ipv4HeaderOf(const Record& record, uint8_t protocol) {
    BKIPv4Header header{};
    header.ucTypeOfService = record.TypeOfService;
    header.ucTimeToLive = record.TimeToLive;
    header.uiInitialSequenceNumber = record.InitialSequenceNumber;
    std::memcpy(header.ucDestinationIP, record.DestinationIP, sizeof header.ucDestinationIP);
    std::memcpy(header.ucSourceIP, record.SourceIP, sizeof header.ucSourceIP);
    std::memcpy(header.ucNetmask, record.Netmask, sizeof header.ucNetmask);
    std::memcpy(header.ucGateway, record.Gateway, sizeof header.ucGateway);
    header.ucProtocol = protocol;
    return header;
}

class CEthernetFlow : public CFlow {
public:
    CEthernetFlow() = default;

    CTextLog& Describe(CTextLog& log) override;
    void Validate() override;
    ~CEthernetFlow() override;
    void ValidateStutter() override;
    void DeriveMulticastMac() override;
    void ApplyLoad(double frameRate, uint32_t firstStreamIndex, double portLoad, uint32_t burstSize,
                   double gapUnit) override;
    void WriteStreamExtension(double frameRate, uint32_t firstStreamIndex) override;
    void ValidatePacketLength(uint32_t length) override;

    // --- operations of the Ethernet flows, after those of CFlow ---
    // Writes the MAC into the DestinationMAC of the class's header record.
    virtual void SetDestinationMac(const uint8_t* mac) = 0;
    // 01-00-5E and the low 23 bits of the multicast group (multicast flows only).
    virtual void MakeMulticastMac(uint8_t* mac);

    // The VLAN header list of a new stream: the stacked tags in order, the flow's own tag last
    // with the TPID 0x8100 (tags past the list's room are left out).
    void FillVlanHeaderList(BKVLANHeaderList& list, uint16_t priority, uint16_t cfi,
                            uint16_t vlanId) const;
    // --- the VLAN fields of a high-density flow's variable field definitions ---
    enum VlanVfdKind {
        kVfdFirstVlanId = 0,
        kVfdSecondVlanId,
        kVfdFirstPriority,
        kVfdSecondPriority
    };
    // Refuses two variations of the same id or priority of one tag; `bothVaried` tells whether
    // an id and a priority variation change the same tag.
    void CheckSameVlanTag(bool& bothVaried, uint16_t fieldCode);
    // Fills the definition of a VLAN field: its place behind `stackedTags` stacked tags (the
    // flow's own tag counted apart), the tag's start value, step, block and cycle counts.
    void BuildVlanVfd(VlanVfdKind kind, BKVFD* vfd, bool bothVaried, uint32_t stackedTags);
    // Cuts the cycle so that the varied id stays below 4096 (the priority below 8).
    static void LimitVfdCycle(uint16_t start, BKVFD* vfd, bool idField);
    // Cuts the cycle of an id varied with its tag's priority so that it stays below 256.
    void LimitVlanIdCycle(uint16_t id, BKVFD* vfd);
    // The tag count and the per-copy VLAN id and priority steps of a VLAN header list.
    void FillVlanSteps(BKVLANHeaderList& list);
    // 0 for an untagged flow, else the stacked tags and the flow's own.
    uint32_t VlanTagCount() const;
    // The values of a requested field over the VLAN ids (priorities) the flow's streams carry,
    // for the first or the second variation.
    void CollectVlanIdValues(uint8_t* frame, const FieldValueRequest& request, bool second);
    void CollectVlanPriorityValues(uint8_t* frame, const FieldValueRequest& request, bool second);

protected:
    // The VLAN fields of the variable field definitions over the flow's own and stacked tags.
    void CheckVlanVariations(bool& bothVaried, uint16_t fieldCode) override {
        CheckSameVlanTag(bothVaried, fieldCode);
    }
    bool BuildVlanField(int kind, BKVFD* vfd, bool bothVaried, uint32_t stackedTags) override {
        BuildVlanVfd(static_cast<VlanVfdKind>(kind), vfd, bothVaried, stackedTags);
        return true;
    }
    // The current test gives its streams custom ids.
    static bool TestUsesCustomStreamIds();
    // The Tx port builds stream objects and the test gives its streams custom ids.
    bool CustomIdsOnObjectCard() const;
    // Appends a field value the flow does not hold yet.
    void AddFieldValue(uint32_t value);
    // Appends a field's values while the destination IP, the source IP, the destination MAC
    // and the source MAC each run in turn through the flow's copies; `ipHeader` is where the
    // IPv4 header starts in the Ethernet `frame`.
    void CollectAddressValues(uint8_t* frame, const FieldValueRequest& request, uint8_t* ipHeader);
    // Appends the field's values while one address field (4 or 6 bytes) runs through its copies.
    void CollectSteppedAddress(uint8_t* frame, const FieldValueRequest& request, uint8_t* field,
                               size_t width, int32_t step, uint32_t count);
    // The address lines of a flow's description: the source and destination MACs, then the
    // type of service, the time to live and the source and destination IPs.
    static void DescribeMacs(CTextLog& log, const uint8_t* sourceMac,
                             const uint8_t* destinationMac);
    static void DescribeIpv4(CTextLog& log, uint8_t typeOfService, uint8_t timeToLive,
                             const uint8_t* sourceIp, const uint8_t* destinationIp);
    // Takes the addresses DHCP learned into a stream record's fields (0.0.0.0: not learned).
    static void TakeLearnedAddresses(const DhcpAddressRecord& learned, uint8_t* sourceIp,
                                     uint8_t* destinationIp, uint8_t* gateway, uint8_t* netmask);
    // Readies a stream record's addresses for the run: the next hop's MAC as destination when
    // the Tx port resolved the device, no gateway when destination IP resolution finds both IPs
    // in one network.
    void AdjustAddressesForRun(uint8_t* destinationMac, const uint8_t* sourceIp,
                               const uint8_t* destinationIp, const uint8_t* netmask,
                               uint8_t* gateway) const;
    // --- the streams a Tx port defines one by one ---
    // Gives the extension the test's next custom id when the test gives its streams custom
    // ids and the Tx card takes them.
    void AddCustomStreamId(L3StreamExtension& extension) const;
    // Sends the first stream's extension when it enables a data check, the data integrity
    // error or a custom id, then gives the stream its id; tells whether the id is custom.
    bool SendFirstStreamExtension(const L3StreamExtension& extension, uint32_t firstStreamIndex);
    // After the copies' steps: the copies' custom ids (+ 1 per copy) when `customId`, then
    // every copy's id.
    void FinishStreamCopies(uint32_t firstStreamIndex, uint32_t copies, bool customId);
    // The tag control field of the tag a variation selects, inside the sample frame; none when
    // the selector names no tag of the flow.
    std::optional<size_t> VariedTagOffset(bool second) const;
    // The values a variation's VLAN field takes after the first.
    uint32_t VlanValueCount(int32_t step, bool second) const;

    // --- the stream objects of a Tx port that builds them ---
    // What the Tx configuration of a flow's first stream carries.
    struct ObjectTxSettings {
        uint32_t frameLength;
        uint8_t signature;
        uint8_t randomLength;
    };
    // The Tx port's stream object (0 off an Ethernet port).
    uint32_t TxStreamObject() const;
    // Creates one stream at `index` in the object with its Ethernet header; gives the header
    // request the stream's next headers go through.
    BKProtocolHeaderRequest CreateObjectStream(uint32_t handle, uint16_t index,
                                               const uint8_t* sourceMac,
                                               const uint8_t* destinationMac) const;
    // Adds the IPv4 header to the stream the request names.
    void CreateObjectIpv4Header(BKProtocolHeaderRequest& request, BKIPv4Header header) const;
    // Steps the copies' IPv4 header `headerNumber` by the addresses of the steps.
    void CopyObjectIpv4Header(BKProtocolHeaderCopy& copy, uint16_t headerNumber,
                              const uint8_t* sourceIpStep, const uint8_t* destinationIpStep) const;
    // The Tx configuration of the stream at `firstStreamIndex` (the checks of `checks`, the
    // test's next custom id when `customId`), then the stream's id.
    void SendObjectTxConfig(uint32_t handle, uint32_t firstStreamIndex,
                            const L3StreamExtension& checks, bool customId,
                            const ObjectTxSettings& settings);
    // Copies the stream `copyCount` times with its Ethernet header stepped by the MACs of
    // `steps`; gives the copy request the next headers' steps go through.
    BKProtocolHeaderCopy CopyObjectStream(uint32_t handle, uint32_t firstStreamIndex,
                                          uint16_t copyCount, const uint8_t* sourceMacStep,
                                          const uint8_t* destinationMacStep) const;
    // The copies' Tx configuration (custom id + 1 per copy when `customId`), then their ids.
    void FinishObjectCopies(uint32_t handle, uint32_t firstStreamIndex, uint16_t copyCount,
                            bool customId);

    std::vector<VlanStackTag> mStackedTags;
};

} // namespace RillwayApi
