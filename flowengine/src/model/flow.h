// The flow objects as the engine's interface, test core and ports see them: the flow base class,
// the process-wide flow list with its stream-id map, and the flow groups. The flow classes grow
// this base with their own fields and behaviour; operations whose behaviour the flow classes have
// not brought yet raise "Internal Error: ... not built".
#pragma once

#include "flowengine/flow_records.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct L3StreamExtension;
struct BKVFD;

namespace RillwayApi {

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
    // Takes the flow record's fields (the common part and the kind's protocol part).
    virtual void Configure(FlowFlowRecord* record) = 0;
    // Defines the flow's streams on its Tx port with the classic typed structures, or through the
    // stream configuration object functions.
    virtual void DefineStreams(uint32_t firstStreamIndex) = 0;
    virtual void DefineStreamObjects(uint32_t firstStreamIndex);
    // Checks the flow's addresses against the networks of its Tx port.
    virtual void ValidateNetworks() = 0;
    // The typed header structure the flow sends (StreamIP-shaped; IPv6 records for IPv6 flows).
    virtual void* HeaderRecord() = 0;
    // Receiver multiplier: the copies one Rx port should see.
    virtual uint32_t RxStreamCount(uint32_t rxPortIndex);
    virtual uint16_t Vpi();
    virtual uint16_t Vci();
    virtual int32_t VcIndex();
    virtual void SetVcIndex(int32_t vcIndex);
    // Programs the rate of each of the flow's streams.
    virtual void ApplyLoad(double frameRate, uint32_t firstStreamIndex, double portLoad,
                           uint32_t burstSize, double gapUnit);
    virtual void WriteStreamExtension(double frameRate, uint32_t firstStreamIndex);
    // The destination IPv4 address (4 bytes, network order); false when the flow has none.
    virtual bool GetDestinationIp(uint8_t* address);
    virtual uint16_t VlanId();
    virtual void SetFrameLength(uint32_t length, uint8_t fromRandom);
    // Frame length without CRC.
    virtual uint32_t FrameLength();
    // CRC size of a POS Tx port (2 or 4), 0 on every other port.
    virtual int32_t CrcAdjustment();
    virtual void ValidatePacketLength(uint32_t length);
    virtual uint8_t IsVlanTagged();
    virtual bool HasProtocolFeature(uint16_t mask);
    virtual int16_t HeaderOverhead();

    // --- what an Ethernet port asks of its flows to define and rate their streams ---
    // The flow is sent to a multicast group.
    virtual bool IsMulticastFlow() { return mCastType == kFlowCastMulticast; }
    // The receive side counts this flow's streams in the port's receive stream index.
    virtual bool HasRxStreamIndex() { return false; }
    // Fills the extension of the flow's streams (flags 0, 0 for transmit streams).
    virtual void FillStreamExtension(L3StreamExtension& extension, uint8_t first, uint8_t second);
    // The flow's two variable fields and whether each is present.
    virtual void GetVfds(BKVFD& first, bool& firstPresent, BKVFD& second, bool& secondPresent);
    // Header sizes behind the fixed headers: VLAN tags of the stack, MPLS labels, IPv6 extension
    // header bytes, and the custom frame's long signature.
    virtual uint32_t VlanStackCount() { return 0; }
    virtual uint32_t MplsLabelCount() { return 0; }
    virtual uint32_t ExtensionHeaderBytes() { return 0; }
    virtual bool HasLongSignature() { return false; }
    // The five values an express packet image takes from the flow's stream record: source IP,
    // destination IP, gateway, netmask and the one-byte stream value.
    virtual std::array<uint32_t, 5> ExpressPacketValues();

    // --- attributes the engine's interface keeps ---
    FlowFlowRecord* Record() const { return mRecord; }
    void SetRecord(FlowFlowRecord* record) { mRecord = record; }
    const std::string& Name() const { return mName; }
    uint32_t FlowId() const { return mFlowId; }
    void SetFlowId(uint32_t id) { mFlowId = id; }
    int32_t FlowType() const { return mFlowType; }
    uint32_t CastType() const { return mCastType; }
    RW_CPort* TxPort() const { return mTxPort; }
    const std::string& TxPortName() const { return mTxPortName; }
    const std::vector<std::string>& RxPortNames() const { return mRxPortNames; }
    const std::vector<uint32_t>& StreamIds() const { return mStreamIds; }
    const std::vector<RW_CPort*>& RxPorts() const { return mRxPorts; }
    // The flow's rate list (one rate, or one per iteration).
    std::vector<float>& RateList() { return mLoads; }
    // Streams the flow takes on its Tx port.
    uint32_t StreamCount() const { return GetVariableCount() + 1; }
    std::vector<FlowStreamResult>& Results() { return mResults; }
    bool IsMplsFlow() const;
    // Port hooks: the active flag, the IPv6 flag, the counts of both variable fields and the
    // flow's own stream ids.
    bool IsActive() const { return mActive != 0; }
    bool IsIPv6Flow() const { return mIPv6 != 0; }
    uint32_t VariableCount() const { return mVariableCount; }
    uint32_t SecondVariableCount() const { return mSecondVariableCount; }
    // Packets each stream sends in an iteration, set by the port's transmit set-up.
    double PacketsPerStream() const { return mPacketsPerStream; }
    void SetPacketsPerStream(double packets) { mPacketsPerStream = packets; }
    bool HasStreamId(uint32_t id) const {
        return std::find(mStreamIds.begin(), mStreamIds.end(), id) != mStreamIds.end();
    }
    // Streams after the first: 0 for a high-density flow, else the first variable count.
    uint32_t GetVariableCount() const { return mHighDensity != 0 ? 0 : mVariableCount; }
    uint32_t CyclicVariableCount() const { return mHighDensity != 0 ? mVariableCount : 0; }
    uint32_t CyclicSecondVariableCount() const {
        return mHighDensity != 0 ? mSecondVariableCount : 0;
    }
    // CRC length of the flow's port or WAN channel (4 bytes on LAN, ATM and POS ports).
    uint32_t GetCrcSize();
    // The flow's rate for an iteration from its per-iteration rate list.
    float LoadForIteration(uint32_t iteration);
    // The express-mode stream hook: gives the stream its id.
    virtual void CallPerStreamSetup(uint32_t streamIndex);
    // The rate the flow's load refers to (line, channel or virtual-channel rate).
    long double TxLineRate();

    // --- IMIX membership, rates per flow and stream kinds read by the Ethernet port ---
    bool IsVoiceFlow() const { return mFlowType == kFlowRtp || mFlowType == kFlowVlanRtp; }
    bool IsImixFlow() const { return mImix != 0; }
    int16_t ImixId() const { return mImixId; }
    float ImixRate() const { return mImixRate; }
    // The record's rate was -2: the flow shares what the explicit rates leave.
    bool IsRestFlow() const { return mRateIsSpecial != 0; }
    bool HasRatesPerIteration() const { return mRatesPerIteration != 0; }
    // Clear when the frame size follows the custom frame-size table (random sizes allowed).
    bool HasFixedSize() const { return mFixedSize != 0; }
    bool IsCyclicArpMode() const { return mCyclicArpMode == kCyclicArpMode; }
    bool TakesPartInTest() const { return mTakesPart != 0; }
    // The flow's rate of iteration i: -2 for a rest flow, the IMIX rate, entry min(i, last) of a
    // per-iteration list, else the first entry.
    float RateForIteration(uint32_t iteration) const;
    void SetRateForIteration(uint32_t iteration, float rate);
    double LoadShare() const { return mLoadShare; }
    void SetLoadShare(double share) { mLoadShare = share; }
    uint32_t WireSize() const { return mWireSize; }
    void SetWireSize(uint32_t size) { mWireSize = size; }

protected:
    FlowFlowRecord* mRecord = nullptr;
    std::string mName;
    uint32_t mFlowId = 0;
    uint32_t mCastType = 0;
    RW_CPort* mTxPort = nullptr;
    std::vector<RW_CPort*> mRxPorts;
    std::map<RW_CPort*, int32_t> mRxPortIndex;
    uint32_t mVariableCount = 0;
    uint32_t mSecondVariableCount = 0;
    int32_t mSteps[kFlowVariableSteps] = {};
    uint8_t mHighDensity = 0;
    double mWeight = 0.0;
    int32_t mFlowType = 0;
    uint16_t mVlanId = kFlowNoVlanId;
    std::vector<uint32_t> mStreamIds;
    std::vector<FlowStreamResult> mResults;
    std::string mTxPortName;
    std::vector<std::string> mRxPortNames;
    std::vector<float> mLoads;
    uint8_t mRandomLength = 0;
    uint8_t mRateIsSpecial = 0;
    uint8_t mRatePerFlow = 0;

    // Limits and properties of the flow's class, set by each class's constructor.
    uint32_t mMaxFrameLength = 0;
    uint32_t mMinFrameLength = kUnsetMinFrameLength;
    uint8_t mVlanTagged = 0;
    uint16_t mProtocolFeatures = kDefaultProtocolFeatures;
    int16_t mHeaderOverhead = 0;
    uint8_t mIPv6 = 0;
    uint8_t mSignature = 1;
    uint8_t mActive = 1;
    double mPacketsPerStream = 0.0;

    static constexpr uint8_t kCyclicArpMode = 1;
    uint8_t mImix = 0;
    int16_t mImixId = 0;
    float mImixRate = 0.0F;
    uint8_t mRatesPerIteration = 0;
    uint8_t mFixedSize = 1;
    uint8_t mCyclicArpMode = 0;
    uint8_t mTakesPart = 1;
    double mLoadShare = 0.0;
    uint32_t mWireSize = 0;
};

// True when the flow's Tx port and its first Rx port are both in IPv6 mode.
bool FlowUsesIPv6(CFlow* flow);

// All flows of the loaded set-up, in the order of FlowAddFlow, and the map from stream id to the
// flow that owns the stream.
class FlowList {
public:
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
    // Empties every flow's list of per-stream result objects (the objects stay).
    void ClearResultRecords();

    size_t Count() const { return flows_.size(); }
    uint32_t MulticastFlowCount() const { return multicastFlowCount_; }
    auto begin() const { return flows_.begin(); }
    auto end() const { return flows_.end(); }

private:
    FlowList() = default;

    std::vector<std::unique_ptr<CFlow>> flows_;
    uint32_t multicastFlowCount_ = 0;
    std::map<uint32_t, CFlow*> flowsByStreamId_;
};

// A named group of flows. Its flow list is filled by the pre-run validation from the names.
class CGroup {
public:
    CGroup() = default;
    virtual CTextLog& Describe(CTextLog& log); // writes nothing
    virtual void Validate();                   // checks nothing
    virtual ~CGroup() = default;

    // Takes the group name, the flow names and the record's 8-byte value.
    void Init(const FlowGroupRecord* record);

    const std::string& Name() const { return mName; }
    const std::vector<std::string>& FlowNames() const { return mFlowNames; }
    std::vector<CFlow*>& Flows() { return mFlows; }
    uint64_t Value() const { return mValue; }
    int32_t GroupId() const { return mGroupId; }
    void SetGroupId(int32_t id) { mGroupId = id; }

private:
    std::string mName;
    std::vector<std::string> mFlowNames;
    std::vector<CFlow*> mFlows;
    uint64_t mValue = 0;
    int32_t mGroupId = 0;
};

// All groups of the loaded set-up, in the order of FlowAddGroup.
class GroupList {
public:
    static GroupList& Instance();

    // A new group (null after an error); count must be 1.
    std::unique_ptr<CGroup> Create(int32_t count);
    void Add(std::unique_ptr<CGroup> group);
    void AddFront(std::unique_ptr<CGroup> group);
    void Clear();

    size_t Count() const { return groups_.size(); }
    auto begin() const { return groups_.begin(); }
    auto end() const { return groups_.end(); }

private:
    GroupList() = default;

    std::vector<std::unique_ptr<CGroup>> groups_;
};

} // namespace RillwayApi
