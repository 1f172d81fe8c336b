// The flow objects as the engine's interface, test core and ports see them: the flow base class,
// the process-wide flow list with its stream-id map, and the flow groups. The flow classes grow
// this base with their own fields and behaviour; operations whose behaviour the flow classes have
// not brought yet raise "Internal Error: ... not built".
#pragma once

#include "catalogue/structs/typed_structures.h"
#include "flowengine/flow_records.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace RillwayApi {

// The USB information a port in USB mode reads once its USB link is up (6 bytes).
struct USBInfo {
    uint8_t bytes[6];
};
static_assert(sizeof(USBInfo) == 6);

class CTextLog;
class RW_CPort;
class CResult;

// Rate values of flows besides explicit percentages: no rate, and a share of the rest.
inline constexpr float kFlowRateNone = -1.0F;
inline constexpr float kFlowRateRest = -2.0F;

// A run of consecutive stream indexes of a port (the first is 1-based).
struct StreamRange {
    uint32_t first = 0;
    uint32_t count = 0;
};

// Per-stream result object linked to a flow by the tests.
struct FlowStreamResult {
    uint32_t streamId = 0;
    int32_t destinationIndex = -1;
    CResult* result = nullptr;
};

// The record with which the learning trainers teach the device under test where a flow's
// addresses live. The trainer sizes every vector; a flow copies over their current length.
struct RxFlowRecord {
    std::vector<uint8_t> gateway;
    std::vector<uint8_t> mask;
    std::vector<uint8_t> peerIp;
    std::vector<uint8_t> ownIp;
    std::vector<uint8_t> ownMac;
    std::vector<uint8_t> peerMac;
    uint16_t vlanId = kFlowNoVlanId;
};

// What the QoS tracker asks of CollectFieldValues: the field at a byte offset, w bits after s.
struct FieldValueRequest {
    uint8_t mode = 0;
    uint32_t byteOffset = 0;
    uint32_t bitCount = 0;
    uint32_t shift = 0;
};

// The addresses DHCP learned for a flow (0.0.0.0: not learned), network order.
struct DhcpAddressRecord {
    uint32_t word;
    uint8_t sourceIp[4];
    uint8_t destinationIp[4];
    uint8_t gateway[4];
    uint8_t fourth[4];
    uint8_t netmask[4];
};
static_assert(sizeof(DhcpAddressRecord) == 24 && offsetof(DhcpAddressRecord, sourceIp) == 4 &&
              offsetof(DhcpAddressRecord, netmask) == 20);

// One end of a flow: its IP address and its MAC address.
struct FlowEndpointAddresses {
    uint8_t ip[4];
    uint8_t reserved[4];
    uint8_t mac[6];
};
static_assert(sizeof(FlowEndpointAddresses) == 14 && offsetof(FlowEndpointAddresses, mac) == 8);

class CFlow {
public:
    // Feature bits of HasProtocolFeature.
    static constexpr uint16_t kFeatureUdpPayload = 1;
    static constexpr uint16_t kFeatureIpHeader = 2;
    static constexpr uint16_t kFeatureIcmp = 4;
    static constexpr uint16_t kFeatureModifiableLength = 8;
    static constexpr uint16_t kDefaultProtocolFeatures =
        kFeatureIpHeader | kFeatureModifiableLength;
    static constexpr uint32_t kUnsetMinFrameLength = 0xFFFFFFFFU;
    // Step words.
    static constexpr int kStepDestinationIp = 0;
    static constexpr int kStepSourceIp = 1;
    static constexpr int kStepDestinationPort = 2;
    static constexpr int kStepSourcePort = 3;
    static constexpr int kStepDestinationMac = 4;
    static constexpr int kStepSourceMac = 5;
    static constexpr int kStepIcmpType = 6;
    static constexpr int kStepIcmpCode = 7;
    static constexpr int kStepVlanId = 8;
    static constexpr int kStepVlanPriority = 9;
    static constexpr int kStepSecondVlanId = 10;
    static constexpr int kStepSecondVlanPriority = 11;

    CFlow();
    CFlow(const CFlow&) = delete;
    CFlow& operator=(const CFlow&) = delete;

    // --- virtual operations, in the order of the flows' table ---
    // Writes the flow's block into the log.
    virtual CTextLog& Describe(CTextLog& log);
    // The flow's own checks; they raise their own errors.
    virtual void Validate();
    virtual ~CFlow();
    virtual void Reset();
    virtual void ValidateStutter();
    // Takes the flow record's fields: the class's header part, then ConfigureCommon.
    virtual void Configure(FlowFlowRecord* record) = 0;
    // Defines the flow's streams on its Tx port with the classic typed structures, or through the
    // stream configuration object functions.
    virtual void DefineStreams(uint32_t firstStreamIndex) = 0;
    virtual void DefineStreamObjects(uint32_t firstStreamIndex);
    // Takes the gateway and mask of the Tx port's network of the source address into the header.
    virtual void ValidateNetworks() = 0;
    // The typed header structure the flow sends (StreamIP-shaped; IPv6 records for IPv6 flows).
    virtual void* HeaderRecord() = 0;
    virtual void FormRxFlow(RxFlowRecord& record, int32_t dutType);
    virtual void FormReverseRxFlow(RxFlowRecord& record, int32_t dutType);
    // Gives ids to the flow's streams from the first index on; answers their number.
    virtual uint32_t AssignStreamIds(uint32_t firstStreamIndex);
    // Checks a high-density flow against its card and writes the extension's manipulation fields:
    // 1 when written, 0 otherwise.
    virtual int32_t ValidateCyclic(L3StreamExtension* extension, bool useRxCard, bool learning);
    virtual void BuildCyclicVfds(BKVFD* first, uint8_t* firstInUse, BKVFD* second,
                                 uint8_t* secondInUse);
    virtual void BuildCyclicArpVfds(BKVFD* first, uint8_t* firstInUse, BKVFD* second,
                                    uint8_t* secondInUse, bool destinationSide,
                                    const StreamIP* record, const StreamIP* taggedRecord);
    // The learning frames' fields of a high-density IPv6 flow, from its learning records.
    virtual void BuildCyclicArpVfdsIPv6(BKVFD* first, uint8_t* firstInUse, BKVFD* second,
                                        uint8_t* secondInUse, bool reverse,
                                        const StreamIPv6* record,
                                        const StreamIPv6VLAN* taggedRecord);
    virtual void DeriveMulticastMac();
    // Receiver multiplier: the copies one Rx port should see.
    virtual uint32_t RxStreamCount(uint32_t rxPortIndex);
    virtual bool IsEthernetUnicastTx();
    virtual bool IsEthernetUnicastRx();
    virtual uint16_t Vpi();
    virtual uint16_t Vci();
    virtual uint8_t CellLossPriority();
    virtual int32_t VcIndex();
    virtual void SetVcIndex(int32_t vcIndex);
    // Programs the rate of each of the flow's streams.
    virtual void ApplyLoad(double frameRate, uint32_t firstStreamIndex, double portLoad,
                           uint32_t burstSize, double gapUnit);
    virtual void WriteStreamExtension(double frameRate, uint32_t firstStreamIndex);
    // The destination IPv4 address (4 bytes, network order); false when the flow has none.
    virtual bool GetDestinationIp(uint8_t* address);
    virtual uint16_t VlanId();
    virtual uint16_t VlanPriority();
    virtual void SetFrameLength(uint32_t length, uint8_t fromRandom);
    // Frame length without CRC.
    virtual uint32_t FrameLength();
    virtual void SetSourceMac(const uint8_t* mac);
    // CRC size of a POS Tx port (2 or 4), 0 on every other port.
    virtual int32_t CrcAdjustment();
    virtual void ValidatePacketLength(uint32_t length);
    virtual uint8_t IsVlanTagged();
    virtual uint8_t IsCustomFrame();
    virtual bool HasProtocolFeature(uint16_t mask);
    virtual int16_t HeaderOverhead();
    virtual int32_t MplsLabelCount();
    virtual void SetMplsLabel(int32_t index, int32_t label);
    virtual int32_t MplsLabel(int32_t index);
    virtual void LogMplsLabels();
    virtual void SetHeaderOverhead(int16_t overhead);
    // True for flows whose FrameLength counts no link header (ATM).
    virtual bool LengthExcludesHeader();
    virtual void CollectFieldValues(const FieldValueRequest& request);
    // The destination's (flag set) or the source's IP and MAC address.
    virtual void EndpointAddresses(FlowEndpointAddresses* record, bool destination) = 0;
    virtual bool SupportsDhcp();
    virtual void ApplyDhcpAddresses(const DhcpAddressRecord* learned);
    // Gives the stream of the index its id and registers it in the flow list.
    virtual void AssignStreamId(uint32_t streamIndex);
    virtual void ValidateIPv6Networks();

    // --- what an Ethernet port asks of its flows to define and rate their streams ---
    // The flow is sent to a multicast group.
    virtual bool IsMulticastFlow() { return mCastType == kFlowCastMulticast; }
    // The receive side counts this flow's streams in the port's receive stream index.
    virtual bool HasRxStreamIndex() { return false; }
    // Header sizes behind the fixed headers: VLAN tags of the stack, IPv6 extension header
    // bytes, and the custom frame's long signature.
    virtual uint32_t VlanStackCount() { return mStackedTagCount; }
    virtual uint32_t ExtensionHeaderBytes() { return 0; }
    virtual bool HasLongSignature() { return false; }

    // --- operations the base offers the classes, the ports and the test core ---
    // Takes the common part of the record.
    void ConfigureCommon(FlowFlowRecord* record);
    // Ids for the copies after the first stream (none for a high-density flow).
    void ForEachStream(uint32_t firstStreamIndex);
    // Links a per-stream result to the flow; the result learns the flow's record.
    void AddResultRecord(const FlowStreamResult& result);
    // The first result linked for the stream id, or null.
    FlowStreamResult* FindResultRecord(uint32_t streamId);
    // The address the stream of an index carries (4-byte or 16-byte field).
    void SourceIpOfStream(const uint8_t* base, uint32_t streamIndex, uint8_t* out, size_t width);
    void DestinationIpOfStream(const uint8_t* base, uint32_t streamIndex, uint8_t* out,
                               size_t width);
    // Writes the MAC and IP address steps into a 108-byte step record.
    void WriteAddressSteps(StreamIP& steps) const;
    // The data-check, data-integrity-error and random-background bytes of an extension.
    void FillExtensionChecks(L3StreamExtension* extension) const;
    void SetLearningCount();
    // The base checks the classes call.
    void ValidateMinimumLength(uint32_t length);
    void ReportDataIntegrityLength(uint32_t length, uint32_t minimum, const std::string& name);
    void ValidateVlanSteps();
    void PacketCountForBurst(uint64_t& count, double rate, uint32_t burstSize,
                             uint32_t streamIndex);
    // The gap between bursts of `burstSize` frames at `frameRate` on an Ethernet port, in units
    // of `gapUnit` ns.
    uint32_t EthernetInterburstGap(double frameRate, uint32_t burstSize, double gapUnit);
    // A fresh extension's frame rate, checks, random background and burst counts for the flow's
    // packet count at `frameRate`; a count that cannot be sent raises `countText`.
    void FillBurstExtension(L3StreamExtension& extension, double frameRate,
                            uint32_t firstStreamIndex, double portLoad, uint32_t burstSize,
                            const std::string& countText);
    // The extension of the first stream (define form at index 1), then, for a flow with copies,
    // the copies' step extension (custom id + 1 per copy when `customId`).
    void SendStreamExtensions(L3StreamExtension& extension, uint32_t firstStreamIndex,
                              bool customId);
    void ValidateDhcp();
    // Source then destination side of the flow's address ranges against its ports' networks,
    // and the ranges against the gateways; written once for every IPv4 header record.
    template <typename Header> void CheckNetworks(const Header& header);
    template <typename Header> void CheckGatewayRange(const Header& header);

    // --- attributes the engine's interface keeps ---
    FlowFlowRecord* Record() const { return mRecord; }
    void SetRecord(FlowFlowRecord* record) { mRecord = record; }
    const std::string& Name() const { return mName; }
    // Whether DHCP gives the flow its source address (on its Tx port) or its destination address
    // (on its first Rx port).
    bool DhcpSource() const { return mDhcpSource != 0; }
    bool DhcpDestination() const { return mDhcpDestination != 0; }
    uint32_t FlowId() const { return mFlowId; }
    void SetFlowId(uint32_t id) { mFlowId = id; }
    int32_t FlowType() const { return mFlowType; }
    uint32_t CastType() const { return mCastType; }
    RW_CPort* TxPort() const { return mTxPort; }
    const std::string& TxPortName() const { return mTxPortName; }
    const std::vector<std::string>& RxPortNames() const { return mRxPortNames; }
    const std::vector<uint32_t>& StreamIds() const { return mStreamIds; }
    const std::vector<RW_CPort*>& RxPorts() const { return mRxPorts; }
    // Binding by the engine: the Tx port, and each Rx port once in binding order.
    void SetTxPort(RW_CPort* port) { mTxPort = port; }
    void AddRxPort(RW_CPort* port);
    // Forgets the bound Tx and Rx ports (a validation binds them again).
    void ClearPortBindings();
    // The multicast binding names the receivers of the flow's groups.
    void SetRxPortNames(std::vector<std::string> names) { mRxPortNames = std::move(names); }
    // The flow's rate list (one rate, or one per iteration).
    std::vector<float>& RateList() { return mLoads; }
    const std::vector<uint32_t>& FieldValues() const { return mFieldValues; }
    // Streams the flow takes on its Tx port.
    uint32_t StreamCount() const { return GetVariableCount() + 1; }
    std::vector<FlowStreamResult>& Results() { return mResults; }
    bool IsMplsFlow() const;
    // Port hooks: the active flag, the IPv6 flag, the counts of both variable fields and the
    // flow's own stream ids.
    bool IsActive() const { return mActive != 0; }
    bool IsIPv6Flow() const { return mIPv6 != 0; }
    bool IsHighDensity() const { return mHighDensity != 0; }
    // The flow keeps a frame length of its own instead of following the custom frame-size table.
    bool HasFixedFrameLength() const { return mOwnLength != 0; }
    // The position of the port among the flow's receive ports (-1 none).
    int32_t DestinationIndexOf(RW_CPort* port) const {
        const auto found = mRxPortIndex.find(port);
        return found == mRxPortIndex.end() ? -1 : found->second;
    }
    // The flow's row of the custom frame-size table (the record's automation group index).
    uint32_t FrameSizeTableIndex() const { return mRecordWord3; }
    // The flow keeps its frame length through frame-length automation and the custom sizes.
    bool ExemptFromLengthChanges() const { return mLengthExempt != 0; }
    // Bytes the flow pads its short frames with; cards that cannot pad get 0.
    uint32_t Padding() const { return mPadding; }
    void ClearPadding() { mPadding = 0; }
    // The flow's option bits include the mask.
    bool HasOption(uint16_t mask) { return HasProtocolFeature(mask); }
    // The flow sends random (IMIX) frame sizes: the record's IMIX flag.
    bool IsImixFlow() const { return mRandomLength == 1; }
    uint32_t VariableCount() const { return mVariableCount; }
    uint32_t SecondVariableCount() const { return mSecondVariableCount; }
    int32_t Step(int index) const { return mSteps[index]; }
    double Weight() const { return mWeight; }
    uint32_t MinFrameLength() const { return mMinFrameLength; }
    uint32_t MaxFrameLength() const { return mMaxFrameLength; }
    uint16_t StutterCount() const { return mStutterCount; }
    uint16_t SecondStutterCount() const { return mSecondStutterCount; }
    uint8_t Signature() const { return mSignature; }
    bool RateIsSpecial() const { return mRateIsSpecial != 0; }
    bool HasRatePerFlow() const { return mRatePerFlow != 0; }
    // Packets each stream sends in an iteration, set by the port's transmit set-up.
    double PacketsPerStream() const { return mPacketsPerStream; }
    void SetPacketsPerStream(double packets) { mPacketsPerStream = packets; }
    // The weight of the flow's streams in a per-stream rate split.
    double RateWeight() const { return mWeight; }
    // The flow's measured transmit rate; -1.0 while the port spaces its frames at random.
    double MeasuredTxRate() const { return mMeasuredTxRate; }
    void SetMeasuredTxRate(double rate) { mMeasuredTxRate = rate; }
    bool HasStreamId(uint32_t id) const {
        return std::find(mStreamIds.begin(), mStreamIds.end(), id) != mStreamIds.end();
    }
    // Streams after the first: 0 for a high-density flow, else the first variable count.
    uint32_t GetVariableCount() const { return mHighDensity != 0 ? 0 : mVariableCount; }
    uint32_t CyclicVariableCount() const { return mHighDensity != 0 ? mVariableCount : 0; }
    uint32_t CyclicSecondVariableCount() const {
        return mHighDensity != 0 ? mSecondVariableCount : 0;
    }
    // --- the variable field definitions of a high-density flow ---
    // The bytes of link header in front of the network header on the Tx card (label entries of
    // an MPLS flow included), and the bit position of the MAC addresses.
    struct LinkHeader {
        uint32_t length = 0;
        uint32_t macBits = 0;
    };
    LinkHeader LinkHeaderLength();
    // The encapsulation of the flow's VC on an ATM Tx port; none off one.
    std::optional<uint8_t> VcEncapsulation();
    // The values a field of a cyclic flow's card takes, by its side and the sides varied.
    uint32_t VariationValueCount(bool source, bool sourceVaried, bool destinationVaried) const;
    // Whether the flow's variations leave the learning frames a cyclic ARP request can carry;
    // raises what stands in the way.
    bool CanRunCyclicArp(bool destinationSide);
    // The frame's bit offset of a VLAN variation's tag (0 or 1): 8 x the link header when the
    // variation changes a tag, else 0.
    uint32_t VlanFieldBitOffset(int variation);
    // The flow varies a field of its own VLAN tag.
    bool VariesOwnVlanTag() const;
    // The steps the reverse direction's learning frames take: the source MAC step, and the VLAN
    // id step of the variation that changes the outermost tag (0 when neither does); their sum.
    int64_t LearningSteps(int32_t& sourceMacStep, int32_t& vlanStep) const;
    // CRC length of the flow's port or WAN channel (4 bytes on LAN, ATM and POS ports).
    uint32_t GetCrcSize();
    // The flow's rate for an iteration from its per-iteration rate list.
    float LoadForIteration(uint32_t iteration);
    // The express-mode stream hook: gives the stream its id.
    void CallPerStreamSetup(uint32_t streamIndex);
    // Drops the ids of the flow's streams before its port defines them anew, so that the flow
    // holds the ids of its current streams once; the flow list stops naming the flow for them.
    void ForgetStreamIds();
    // The rate the flow's load refers to (line, channel or virtual-channel rate), in bit/s.
    double TxLineRate();

    // --- IMIX membership, rates per flow and stream kinds read by the Ethernet port ---
    bool IsVoiceFlow() const { return mFlowType == kFlowRtp || mFlowType == kFlowVlanRtp; }
    int16_t ImixId() const { return mImixId; }
    float ImixRate() const { return mImixRate; }
    // The record's rate was -2: the flow shares what the explicit rates leave.
    bool IsRestFlow() const { return mRateIsSpecial != 0; }
    bool HasRatesPerIteration() const { return mRatesPerIteration != 0; }
    // The flow's first load named a table of per-iteration rates.
    void MarkRatesPerIteration() { mRatesPerIteration = 1; }
    // The record's fixed-frame-length flag: clear when the frame size follows the custom
    // frame-size table (random sizes allowed).
    bool HasFixedSize() const { return mOwnLength != 0; }
    // The flow's row in the custom frame-size table (its automation group index).
    uint32_t FrameSizeIndex() const { return mRecordWord3; }
    bool IsCyclicArpMode() const { return mCyclicArpMode == kCyclicArpMode; }
    bool TakesPartInTest() const { return mTakesPart != 0; }
    // The flow's rate of iteration i: the IMIX rate, entry min(i, last) of a per-iteration list,
    // else the first entry. A rest flow holds -2 there until its port shares the rest, and then
    // its share, which the transmit set-up programs (IsRestFlow still names its kind).
    float RateForIteration(uint32_t iteration) const;
    void SetRateForIteration(uint32_t iteration, float rate);
    double LoadShare() const { return mLoadShare; }
    // The frame loss the flow accepts in a throughput trial, in percent.
    double AcceptableLoss() const { return mAcceptableLoss; }
    void SetAcceptableLoss(double percent) { mAcceptableLoss = percent; }
    void SetLoadShare(double share) { mLoadShare = share; }
    uint32_t WireSize() const { return mWireSize; }
    void SetWireSize(uint32_t size) { mWireSize = size; }
    // The USB information its port read once the USB link came up.
    void TakeUsbInfo(const USBInfo& info) { mUsbInfo = info; }
    const USBInfo& UsbInfo() const { return mUsbInfo; }

protected:
    // The VLAN fields of the variable field definitions; a flow without VLAN tags has none.
    // Refuses variations its tags cannot take and tells whether an id and a priority variation
    // change the same tag.
    virtual void CheckVlanVariations(bool& bothVaried, uint16_t fieldCode);
    // Fills the definition of a VLAN field (0 first id, 1 second id, 2 first priority, 3 second
    // priority) behind `stackedTags` stacked tags; false when the flow has no such field.
    virtual bool BuildVlanField(int kind, BKVFD* vfd, bool bothVaried, uint32_t stackedTags);
    // An address or port field of a variable field definition, its start value already in the
    // definition: where the network and its bit mask come from, and the field's step.
    struct VfdAddressField {
        bool ip = false;                  // an IPv4 address
        const uint8_t* address = nullptr; // the address looked up in `networks`
        RW_CPort* networks = nullptr;     // null: no network (F = 0, P = 0)
        bool lookUp = false;              // an address whose network must be found
        uint8_t bitMask = 0;              // the side's bit mask
        uint64_t step = 0;
        const char* skipSpecialLead = nullptr; // start of the skip-special-address text
    };
    // What the first checks of a field leave for its cycle count: the host part H that may
    // change, the start's host bits u, and the network's prefix length P.
    struct VfdLimits {
        uint64_t hostMask = 0;
        uint64_t start = 0;
        uint32_t prefix = 0;
    };
    // The network, bit mask, skip-special-address and step checks of a field; none when the
    // field cannot be varied at all.
    std::optional<VfdLimits> CheckVfdField(BKVFD& vfd, const VfdAddressField& field);
    // The last value's all-ones host part (skip special address), then the step's shift and
    // byte.
    void FinishVfdField(BKVFD& vfd, const VfdAddressField& field, const VfdLimits& limits);
    // Raises a message of this flow's checks (with throw: an abort answer unwinds).
    static int32_t Raise(const std::string& text, int32_t severity, int32_t code);
    // The last value of a stepped field: base + step x count, outside 0 to 2^32 - 1 when the
    // range leaves the 32-bit addresses.
    static int64_t RangeEnd(uint32_t base, int32_t step, uint32_t count);
    // The count that steps the destination address: the first count, else the second.
    uint32_t DestinationStepCount() const;
    void AddressOfStream(const uint8_t* base, uint32_t streamIndex, int32_t step, uint8_t* out,
                         size_t width);
    void DecideCastType();
    void ValidateMulticast();

    FlowFlowRecord* mRecord = nullptr;
    int16_t mRandomMinLength = -1;
    int16_t mRandomMaxLength = -1;
    uint32_t mPadding = 0;
    uint32_t mRecordWord1 = 0;
    uint32_t mRecordWord2 = 0;
    std::string mName;
    uint32_t mFlowId = 0;
    uint32_t mCastType = 0;
    RW_CPort* mTxPort = nullptr;
    std::vector<RW_CPort*> mRxPorts;
    uint32_t mVariableCount = 0;
    uint32_t mSecondVariableCount = 0;
    int32_t mSteps[kFlowVariableSteps] = {};
    uint8_t mHighDensity = 0;
    uint8_t mVlanTagIndex = 0;
    uint8_t mVlanTagIndex2 = 0;
    uint32_t mHighDensityCount = 0;
    uint32_t mBitOffset = 0;
    uint32_t mBitOffset2 = 0;
    uint8_t mSkipSpecialAddress = 0;
    uint8_t mSourceBitMask = 0;
    uint8_t mDestinationBitMask = 0;
    uint8_t mIPv6BitOffset = 0;
    uint8_t mIPv6BitOffset2 = 0;
    double mWeight = 0.0;
    int32_t mFlowType = 0;
    uint16_t mVlanId = kFlowNoVlanId;
    std::vector<uint32_t> mStreamIds;
    std::vector<FlowStreamResult> mResults;
    std::string mTxPortName;
    std::vector<std::string> mRxPortNames;
    double mPacketsPerStream = 0.0;
    double mMeasuredTxRate = 0.0;
    uint32_t mRecordWord3 = 0;
    uint8_t mOwnLength = 0;
    // Set by flow kinds whose frame length no automation may change.
    uint8_t mLengthExempt = 0;

    // Limits and properties of the flow's class, set by each class's constructor.
    uint32_t mMaxFrameLength = 0;
    uint32_t mMinFrameLength = kUnsetMinFrameLength;
    uint8_t mVlanTagged = 0;
    uint16_t mProtocolFeatures = kDefaultProtocolFeatures;
    int16_t mHeaderOverhead = 0;
    uint8_t mIPv6 = 0;
    uint8_t mSignature = 1;

    uint16_t mStutterCount = 0;
    uint16_t mSecondStutterCount = 0;
    std::vector<float> mLoads;
    std::vector<uint32_t> mFieldValues;
    uint8_t mRandomLength = 0;
    uint8_t mCustomFrame = 0;
    uint8_t mVlanAdjusted = 0;
    std::map<RW_CPort*, int32_t> mRxPortIndex;
    uint8_t mRateIsSpecial = 0;
    uint8_t mRatePerFlow = 0;
    uint8_t mDhcpSource = 0;
    uint8_t mDhcpDestination = 0;
    // Stacked tags the tagged classes carry besides their own (4 bytes each on the wire).
    uint32_t mStackedTagCount = 0;
    uint8_t mActive = 1;

    static constexpr uint8_t kCyclicArpMode = 1;
    int16_t mImixId = 0;
    float mImixRate = 0.0F;
    uint8_t mRatesPerIteration = 0;
    uint8_t mCyclicArpMode = 0;
    uint8_t mTakesPart = 1;
    double mLoadShare = 0.0;
    double mAcceptableLoss = 0.0;
    uint32_t mWireSize = 0;
    USBInfo mUsbInfo{};
};

// Checks every IPv4 flow's TTL: 0 and 1 raise "Flow: <name> has a TTL less than two".
void CheckTtlAtLeastTwo(const std::string& name, uint8_t ttl);
// The smallest frame length without CRC of a flow type (tagged or not).
uint32_t MinimumLengthForType(int32_t flowType, bool vlanTagged);
// On the cards whose receivers keep their own mode numbering, modes 18 and 28 become 17 and 23
// becomes 24.
uint8_t MapModeForRxCard(uint8_t mode, int32_t cardType);

// True when the flow's Tx port and its first Rx port are both in IPv6 mode.
bool FlowUsesIPv6(CFlow* flow);

// All flows of the loaded set-up, in the order of FlowAddFlow, and the map from stream id to the
// flow that owns the stream.
class FlowList {
public:
    // Stream ids are kept and found by their low 28 bits, the part the cards report back.
    static constexpr uint32_t kStreamIdKeyMask = 0x0FFFFFFFU;

    static FlowList& Instance();

    // The new flow for a flow type code (null after an error); count must be 1.
    std::unique_ptr<CFlow> Create(int32_t flowTypeCode, int32_t count);
    // Appends the flow (the list owns it) and counts it when it is a multicast flow.
    void Add(std::unique_ptr<CFlow> flow);
    // Deletes every flow in list order and forgets every stream id.
    void Clear();
    CFlow* FindById(uint32_t streamId) const;
    // An id registered before keeps its first flow.
    void RegisterStreamId(uint32_t streamId, CFlow* flow);
    // Forgets the id when it names the flow.
    void ForgetStreamId(uint32_t streamId, const CFlow* flow);
    // Empties every flow's list of per-stream result objects (the objects stay).
    void ClearResultRecords();
    void LogMplsLabels();
    // Probes the routers of the IPv6 flows' receiving ports before a test (training method 1).
    void RunNeighborDiscovery();

    size_t Count() const { return flows_.size(); }
    uint32_t FlowCount() const { return flowCount_; }
    uint32_t MulticastFlowCount() const { return multicastFlowCount_; }
    auto begin() const { return flows_.begin(); }
    auto end() const { return flows_.end(); }

private:
    FlowList() = default;

    std::vector<std::unique_ptr<CFlow>> flows_;
    uint32_t flowCount_ = 0;
    uint32_t multicastFlowCount_ = 0;
    std::unordered_map<uint32_t, CFlow*> flowsByStreamId_;
};

// A named group of flows. The record gives flow names; the engine's flow set-up resolves them
// into the flows (the group does not own them).
class CGroup {
public:
    CGroup() = default;
    virtual CTextLog& Describe(CTextLog& log); // writes nothing
    virtual void Validate();                   // checks nothing
    virtual ~CGroup() = default;

    // Takes the group name, the flow names and the acceptable frame loss.
    void Init(const FlowGroupRecord& record);
    void AddFlowName(const char* name);
    // True when a flow of the group has exactly this name.
    bool ContainsFlowName(const std::string& name) const;

    const std::string& Name() const { return mName; }
    void SetName(std::string name) { mName = std::move(name); }
    const std::vector<std::string>& FlowNames() const { return mFlowNames; }
    std::vector<CFlow*>& Flows() { return mFlows; }
    double AcceptableLoss() const { return mAcceptableLoss; }
    int32_t GroupId() const { return mId; }
    void SetGroupId(int32_t id) { mId = id; }
    // The row of the group's latest throughput iteration (not owned).
    void* LastResult() const { return mLastResult; }
    void SetLastResult(void* row) { mLastResult = row; }

private:
    double mAcceptableLoss = 0.0;
    int32_t mId = 0;
    std::string mName;
    std::vector<CFlow*> mFlows;
    std::vector<std::string> mFlowNames;
    void* mLastResult = nullptr;
};

// All groups of the loaded set-up: "Totals" first when the set-up asks for it, then the groups of
// FlowAddGroup in call order, then the engine's ":Tx" and ":Rx" groups.
class GroupList {
public:
    static GroupList& Instance();

    // A new, empty group that is not yet in the list; count must be 1.
    std::unique_ptr<CGroup> Create(int32_t count);
    void Add(std::unique_ptr<CGroup> group);
    void AddFront(std::unique_ptr<CGroup> group);
    // Deletes the last count groups (all when there are fewer).
    void RemoveLast(size_t count);
    // The first group in list order with exactly this name, or null.
    CGroup* FindByName(const std::string& name) const;
    void Clear();
    // The all-group: the engine's "Totals" group of every flow, wherever it stands in the list;
    // null when the set-up asks for none.
    CGroup* AllGroup() const { return allGroup_; }
    void SetAllGroup(CGroup* group) { allGroup_ = group; }

    size_t Count() const { return groups_.size(); }
    auto begin() const { return groups_.begin(); }
    auto end() const { return groups_.end(); }

private:
    GroupList() = default;

    std::vector<std::unique_ptr<CGroup>> groups_;
    CGroup* allGroup_ = nullptr;
};

// The set-up flags of the engine's own groups.
struct EngineGroupFlags {
    bool perTxPort = false;
    bool perRxPort = false;
    bool totals = false;
};
// Makes the engine's own groups for the ports in port order (":Tx" and ":Rx" groups of the ports
// that send or receive flows, appended) and "Totals" (every flow, at the front); each takes its
// id from the counter, which goes up by one per group.
void AddEngineGroups(const std::vector<RW_CPort*>& ports, const EngineGroupFlags& flags,
                     int32_t& groupCounter);

} // namespace RillwayApi
