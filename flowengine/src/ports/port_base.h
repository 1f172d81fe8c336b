// The port of the flow engine: one object per port record handed to FlowAddPort. It carries the
// port's place on the chassis, the identity of its card, its addresses and networks, its loads,
// the flows it sends and receives and their stream counts, and the 108 virtual operations through
// which the tests and the port set drive every medium the same way. The media (Ethernet, ATM,
// POS, WAN) derive from it.
#pragma once

#include "flowengine/flow_records.h"
#include "flows/flow.h"
#include "model/mpls_objects.h"
#include "ports/card_attributes.h"
#include "ports/pattern_buffer.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace RillwayApi {

class CTextLog;
class CFlow;
class CResult;
class CObservedSubject;
class CPortLoadMonitor;
class MulticastGroupEntry;
struct CustomLoadCell;

// The card's firmware version record (24 bytes): major, minor and build are used.
struct PortFirmwareVersion {
    uint16_t top;
    uint16_t major;
    uint16_t minor;
    uint16_t build;
    uint8_t rest[16];
};
static_assert(sizeof(PortFirmwareVersion) == 24 && offsetof(PortFirmwareVersion, major) == 2 &&
              offsetof(PortFirmwareVersion, build) == 6);

// Random inter-frame gap range and random frame length range of a port.
struct PortGapRange {
    uint32_t minimum;
    uint32_t maximum;
    uint32_t unit;
};
struct PortLengthRange {
    int16_t minimum;
    int16_t maximum;
};

// The DHCP lease a port learns a network from: the source side's and the destination side's
// address, gateway and mask.
struct PortLeaseTriple {
    uint8_t address[4];
    uint8_t gateway[4];
    uint8_t mask[4];
};
struct PortLease {
    PortLeaseTriple source;
    PortLeaseTriple destination;
};

// One flow of an IMIX on a port.
struct ImixEntry {
    uint32_t flowId;
    uint32_t frameLength;
    float packetPercentage;
};

// Feature bits of the port (SetPortFlag, TestPortFlag).
inline constexpr uint32_t kPortFlagStackedVlans = 0x40;
// Option bit set by Configure for the record's option on Gigaloft Ethernet cards.
inline constexpr uint32_t kPortOptionRecordOption = 0x08;
inline constexpr int32_t kNoSubModel = 9999;
inline constexpr int32_t kOwnLoadMode = -1;
inline constexpr double kRandomGapLoad = -1.0;
inline constexpr uint16_t kNoIgmpVlan = 4096;
// The most raw tags the card of any model holds.
inline constexpr uint32_t kLargestCaptureRecords = 131070;

class RW_CPort {
public:
    RW_CPort();
    RW_CPort(const RW_CPort&) = delete;
    RW_CPort& operator=(const RW_CPort&) = delete;

    // ----- virtual operations, in their order of declaration -----
    virtual CTextLog& Describe(CTextLog& log);
    virtual void Validate();
    virtual ~RW_CPort();
    virtual uint16_t CheckVersions();
    virtual void CheckMinimumFirmware();
    virtual void Configure(FlowPortRecord* record);
    virtual void DefineStreams() = 0;
    virtual uint32_t GetHistogramRecordCount();
    virtual void WriteStatisticsLine(std::FILE* file);
    virtual void ConfigureTimestampClock();
    virtual void ConfigureHardware() = 0;
    virtual void StartAutoNegotiation();
    virtual void CheckAutoNegotiation();
    virtual void WaitForLink();
    virtual void ClearPort();
    virtual void ClearStreams();
    virtual void ClearLoadSubject();
    virtual void DefineDefaultStream();
    virtual void ResetPort();
    virtual int32_t SetStreamRangeState(bool enable, uint32_t first, uint32_t count);
    virtual void SetAllTxStreamsState(bool enable);
    virtual void SetMarkedFlowStreamsState(bool enable);
    virtual int32_t StartArps();
    virtual uint32_t ScaleArpGap(uint32_t microseconds);
    virtual int32_t ResetStreamCounters();
    virtual uint32_t GetExtraStreamCount();
    virtual void DefineLearningStreams();
    virtual void EnableTestStreams(bool enable);
    virtual void EnableResolutionStreams(bool enable);
    virtual bool UpdateStreamExtensions();
    virtual void SetCastStreamsState(uint32_t castType, bool enable);
    virtual bool AddIgmpMembership(uint32_t group, uint16_t vlan);
    virtual uint32_t GetIgmpMembershipCount();
    virtual bool ConfigureIgmp();
    virtual uint32_t JoinIgmpGroups();
    virtual uint32_t LeaveAllIgmpGroups();
    virtual int32_t JoinIgmpGroupAt(uint32_t index);
    virtual int32_t LeaveIgmpGroupAt(uint32_t index);
    virtual uint32_t CountMembershipsForFlow(CFlow* flow);
    virtual std::vector<uint16_t> GetIgmpVlans(uint32_t group);
    virtual bool ReadRates(uint32_t& txRate, uint32_t& rxRate);
    virtual int32_t WaitForArps();
    virtual void EstimateResolutionTime(bool firstList, bool secondList);
    virtual void WaitForTransmitEnd();
    virtual double SetLoad(double load);
    virtual uint32_t SetIterationLoad(uint32_t iteration);
    virtual void SetupTransmit(int32_t mode) = 0;
    virtual void CheckBurstSize(double frames);
    virtual void CheckBurstCount(double bursts);
    virtual void CheckExpectedPacketCount();
    virtual void CheckTxStreamCount();
    virtual void RepeatPerStreamSetup();
    virtual void FindMiiAddress();
    virtual void ConfigureArp(bool enable);
    virtual int32_t CreateMplsInterface();
    virtual int32_t TearDownMpls();
    virtual void StartMpls();
    virtual void ReadMplsLabels();
    virtual void ReadMplsLabelData();
    virtual void UpdateLspLabels();
    virtual int32_t CreateLsps();
    virtual void ApplyLabelData();
    virtual void ApplyLspStatus();
    virtual int32_t ResolveDynamicLabels();
    virtual int32_t FindLspLabel(int32_t lspKey);
    virtual double GetLineRate();
    virtual void RoundFlowFrameLengths() = 0;
    virtual void ComputeOfferedLoads() = 0;
    virtual void ValidateLoad(const CustomLoadCell& cell);
    virtual const uint8_t* GetMacAddress();
    // Reads the port's error counters; when one is not zero writes a row to the report (the
    // header first into an empty report) and fills the record. True when a row was written.
    virtual bool WriteCountersReport(std::array<uint8_t, 92>& record, int32_t iteration,
                                     std::ostream* report) = 0;
    virtual void SetStreamRates();
    virtual void SetRatesPerFlow();
    virtual uint32_t GetFrameLengthMultiple() = 0;
    virtual void EnablePadding();
    virtual void DisablePadding();
    virtual bool IsLegacyPosCard();
    virtual bool IsEthernetPort();
    virtual bool IsPosPort();
    virtual bool IsWanPort();
    virtual bool IsAtmPort();
    virtual bool IsDualMediaCard();
    virtual bool IsTenGigabitCard();
    // Reads count records of recordSize bytes into the buffer of bufferSize bytes; a buffer too
    // small for them is not handed to the card.
    virtual void ReadHistogramRecords(void* buffer, size_t bufferSize, int32_t type,
                                      int32_t recordSize, int32_t count);
    virtual void ReadPacketRecords(void* buffer, size_t bufferSize, int32_t type,
                                   int32_t recordSize, int32_t count);
    virtual int32_t DefaultPppIpv6Params(void* cfg);
    virtual int32_t DefaultPppParams(void* cfg);
    virtual void FillPppIpv6Params(void* cfg, const FlowPppSettings& settings);
    virtual void FillPppParams(void* cfg, const FlowPppSettings& settings);
    virtual int32_t DefaultPppControl(void* cfg);
    virtual bool SupportsIpv6();
    virtual bool HasLargeHeaderFlow();
    virtual uint16_t GetDefaultVlanId();
    virtual void ShareRestOfRate();
    virtual int32_t AddImixFlow(CFlow* flow) = 0;
    virtual void ApplyImixRates() = 0;
    virtual bool CheckRatesPerFlow(uint32_t iteration);
    virtual void SetRatesPerIteration(uint8_t value);
    virtual bool HasRatesPerIteration();
    virtual void ResizeIterationTables(int32_t iterations);
    virtual void CommitStreams();
    virtual uint16_t GetVlanTpid();
    virtual void CreatePlaceholderStream();
    virtual bool RegisterReceiveStreamId(uint32_t id, CFlow* flow);
    virtual void NormalizeReceiveStreamId(uint32_t& id);
    virtual bool ReadCounters(uint64_t& first, uint64_t& second);
    virtual double ConvertLoad(double value, int32_t unit) = 0;
    virtual bool IsLoadAbove100(double value, int32_t unit) = 0;

    // ----- MPLS -----
    // Pre-run check that the card carries the label-switching software.
    void CheckMplsSoftware();
    // The daemon's CheckComplete result (0 without interface).
    int32_t CheckMplsComplete();
    // A path that starts at this port (the path registry keeps it).
    void AddLsp(CMplsLSP* path) { mLsps.push_back(path); }
    const std::vector<CMplsLSP*>& Lsps() const { return mLsps; }
    CMplsInterface* MplsInterface() const { return mMplsInterface.get(); }

    // ----- card capability groups and limits -----
    bool IsGigaloftCard() const;
    bool IsGigaloftNonAtmCard() const;
    bool IsGigaloftEthernetCard() const;
    bool IsGigaloftEthernetOrPosPort();
    bool IsLabelCapableCard() const;
    bool IsGigaloftEthernetOrDelta110Card() const;
    bool IsGigaloftOrDelta110Card() const;
    bool IsGigaloftOrDelta110FamilyCard() const;
    bool IsDelta110FamilyCard() const;
    bool IsDelta110Card() const;
    bool IsDelta160FamilyCard() const;
    bool IsDelta170FamilyCard() const;
    bool IsTenGigabitGigaloftCard() const;
    bool SupportsDhcp() const;
    bool UsesShortStreamIdLayout() const;
    bool IsKappa430OrDelta110Card() const;
    bool SupportsRateReading() const;
    bool UsesClock40MHz() const;
    bool SupportsIgmp() const;
    bool LacksAverageLatency();
    // The raw tags the port's card holds: at most kLargestCaptureRecords, 0 without raw tags.
    uint32_t MaxCaptureRecords() const;
    uint32_t MaxIgmpGroups() const;

    // ----- card identification -----
    // The row of the card attribute table (all zero, after -502, when the code has none).
    static CardAttributeRow CardAttributes(int32_t code);
    // The chassis library's version; the outputs stay as they are when it cannot be read.
    static void ReadLibraryVersion(uint32_t& major, uint32_t& minor, uint32_t& build);

    // ----- counters and the load monitor -----
    // The card's 64-bit transmitted frame count; also kept in mExtendedCounter.
    int64_t ReadExtendedCounter();
    int64_t ExtendedCounter() const { return mExtendedCounter; }
    // Binds the port to the subject's load through the port's monitor: 0, or -1 no subject, -2
    // no monitor, -3 attach refused, -4 monitor already bound.
    int32_t AttachLoadMonitor(CObservedSubject* subject);
    // 0, or -1 for no subject.
    int32_t DetachLoadMonitor(CObservedSubject* subject);

    // ----- frame-count transmission -----
    // The time one flow needs for its share of the frame count, in ms; raises when the share
    // cannot be sent in time or the count is no multiple of the burst size.
    double FrameCountDuration(double flows, double rate);
    // Programs the transmit mode, burst count and burst size for the frame count shared by the
    // flows; answers the burst count and sets the frames per burst.
    uint32_t SetupFrameCountBursts(uint32_t flows, double rate, uint32_t& framesPerBurst);

    // ----- validation -----
    void AddRandomLengthRange(const PortLengthRange& range);
    void AskRandomRangeMerge();
    // 0 when the length fits the card; otherwise throws the message text as a std::string.
    int32_t ValidateFrameLength(uint32_t length);

    // ----- IGMP memberships, ARP configuration and signature detection -----
    // Stops the card's pending address-resolution requests while the ARP stop request is set.
    void StopArps();
    // The packet-receipt confirmation switches the card's signature detection on once; the end of
    // a run switches it off again (the flag stays set, so the port never switches it on again).
    void EnableSignatureDetect();
    void DisableSignatureDetect();
    // A port command with its structure: as a command on the cards 23, 24, 32, 38 and 9876, as a
    // structure of `size` bytes on the others. The chassis result or the error answer.
    int32_t SendPortCommand(int32_t command, void* structure, int32_t size);
    // The group table size the IGMP configuration asks of the card: 300 on card 40 while the test
    // allows oversized frames, else the card's IGMP limit.
    uint16_t IgmpGroupLimit() const;
    bool ArpConfigured() const { return mArpConfigured; }
    bool IgmpConfigured() const { return mIgmpConfigured; }
    bool SignatureDetect() const { return mSignatureDetect; }
    // Group address (first octet in the high byte) to VLAN id (4096: untagged), by group.
    const std::multimap<uint32_t, uint16_t>& IgmpMemberships() const { return mIgmpMemberships; }
    const std::map<uint32_t, MulticastGroupEntry*>& MulticastGroups() const {
        return mMulticastGroups;
    }

    // ----- small operations -----
    uint32_t Hub() const { return mHub; }
    uint32_t Slot() const { return mSlot; }
    uint32_t Port() const { return mPort; }
    const std::string& Name() const { return mName; }
    int32_t PortId() const { return mPortId; }
    void SetPortId(int32_t id) { mPortId = id; }
    int32_t CardType() const { return mCardType; }
    int32_t SubModel() const { return mSubModel; }
    const std::string& CardModelName() const { return mCardModelName; }
    const PortFirmwareVersion& FirmwareVersion() const { return mFwVersion; }
    const CardAttributeRow& Attributes() const { return mCardAttributes; }
    const PatternBuffer& BackgroundPattern() const { return mBackgroundPattern; }
    const std::vector<FlowIPv4NetworkEntry*>& Networks() const { return mNetworks; }
    const std::vector<FlowIPv6NetworkEntry*>& Ipv6Networks() const { return mIpv6Networks; }
    const std::set<int32_t>& RxProtocolCodes() const { return mRxProtocolCodes; }
    uint32_t TxStreamCount() const { return mTxStreamCount; }
    uint32_t RxStreamCount() const { return mRxStreamCount; }
    uint32_t FrameCount() const { return mFrameCount; }
    uint32_t PortOptions() const { return mPortOptions; }
    uint8_t TimestampMode() const { return mTimestampMode; }
    int32_t LoadMode() const { return mLoadMode; }
    double Load() const { return mLoad; }
    void SetLoadMode(int32_t mode) { mLoadMode = mode; }
    // Back to the start load for a port that steps its load, else 0.
    void ResetLoad() { mLoad = mLoadMode != 0 ? mStartLoad : 0.0; }
    bool HasTxFlows() const { return !mTxFlows.empty(); }
    // Address resolution: the stream maps are complete when they hold an entry for every
    // stream of their list.
    bool FirstListComplete() const { return mTxStreamCount == mMulticastTxStreams.size(); }
    bool SecondListComplete() const { return mRxStreamCount == mRxStreamIndex.size(); }
    bool StreamsDefined() const { return mStreamsDefined; }
    bool HasTxMulticastFlows() const { return !mTxMulticastFlows.empty(); }
    void ClearArpConfigured() { mArpConfigured = false; }
    const std::vector<CFlow*>& TxFlows() const { return mTxFlows; }
    uint32_t ActiveTxStreams() const { return mActiveTxStreams; }
    // Rates per flow or IMIX in use: the port's counts are read per stream.
    bool UsesRatesPerFlow() const { return mRatesFlag; }
    bool IdleInStep() const { return mIdleInStep; }
    void SetIdleInStep(bool idle) { mIdleInStep = idle; }
    // The random inter-frame gap range of the current load step (a copy the port keeps).
    void SetGapRange(const PortGapRange& range) {
        mStepGapRange = range;
        mGapRange = &mStepGapRange;
    }
    // Grouping and histogram state of the test core's iteration set-up.
    // The port's result row of the current iteration (the concrete test attaches it).
    CResult* ResultObject() const { return mResultObject; }
    void SetResultObject(CResult* result) { mResultObject = result; }
    bool InGroup() const { return mInGroup; }
    void SetInGroup(bool inGroup) { mInGroup = inGroup; }
    bool HistogramConfigured() const { return mHistogramConfigured; }
    void SetHistogramConfigured(bool configured) { mHistogramConfigured = configured; }
    uint32_t ActiveRxStreams() const { return mActiveRxStreams; }
    // The port asks for signature detection; a flow it receives asks for it.
    bool SignatureRequested() const { return mSignatureRequest; }
    void RequestSignatureDetect() { mSignatureRequest = true; }
    void SetMeasuredLoad(double load) { mOfferedLoad = load; }
    // The stray streams counted on the port over its life.
    uint32_t& StrayStreamCount() { return mStrayStreamCount; }
    double FrameDurationMs() const { return mFrameDurationMs; }
    int32_t DutType() const { return mDutType; }
    // The port's latency mode (1: average latency).
    int16_t LatencyOption() const { return mLatencyOption; }
    bool Ipv6Enabled() const { return mIpv6Enabled; }
    const PortMplsSettings& MplsSettings() const { return mMplsSettings; }
    bool RandomRangeConflict() const { return mRandomRangeConflict; }
    PortLengthRange RandomLengthRange() const { return {mRandomLengthMin, mRandomLengthMax}; }

    const std::vector<CFlow*>& RxFlows() const { return mRxFlows; }
    uint32_t MaxTxStreams() const { return mMaxTxStreams; }
    // The random-data byte of the port's streams.
    bool RandomData() const { return mBackgroundPattern.IsRandom(); }
    // CRC bytes of a POS port (2 or 4); 0 on the other ports.
    uint32_t PosCrcSize() const { return mPosCrcSize; }
    // The encapsulation code of a POS port's frames (33: they begin FF 03, 37: 0F 00); 0 on the
    // other ports.
    uint32_t PosEncapsulation() const { return mPosEncapsulation; }
    // The speed code of the port record.
    int32_t SpeedCode() const { return mSpeed; }
    // The learning transmission takes the port (set by the flows that need it).
    bool Learning() const { return mLearning; }
    void SetLearning() { mLearning = true; }
    // The handle of the port's stream configuration object (0 when it has none).
    uint32_t StreamObjectHandle() const { return mStreamObject; }
    // What the flows mark on their ports: the burst rounding question was asked, the transmit
    // time in ms, the port receives or sends frames shorter than 60 bytes.
    struct FlowMarks {
        uint8_t burstRoundingAsked = 0;
        double transmitTimeMs = 0.0;
        uint8_t shortFrameRx = 0;
        uint8_t shortFrameTx = 0;
    };
    FlowMarks& Marks() { return mFlowMarks; }
    void AddTxFlow(CFlow* flow);
    void AddRxFlow(CFlow* flow);
    // Stores the value as the burst value (packets per stream) of every transmit flow.
    void SetFlowsBurstValue(double value);
    // Forgets what a validation bound to the port: its flows, receive protocol codes, IGMP
    // memberships, multicast groups and IMIX tables.
    virtual void ClearFlowBindings();
    void AddRxProtocolCode(CFlow* flow);
    CFlow* FindRxFlowByStreamId(uint32_t id) const;
    std::vector<CFlow*> FindTxMulticastFlows(uint32_t groupAddress) const;
    std::vector<CFlow*> FindRxMulticastFlows(uint32_t groupAddress) const;
    // A transmit flow follows the custom frame-size table.
    bool HasTableSizedTxFlow() const;
    // The first transmit flow that follows the table is no IMIX flow (false without one).
    bool FirstTableSizedTxFlowNotImix() const;
    bool HasVariableTxFlow() const;
    bool AllFlowsIpv6() const;
    void AddNetworkFromLease(const PortLease& lease, uint16_t vlanId, bool destinationSide);
    double TicksToMicroseconds(uint64_t ticks) const;
    void SetPortFlag(uint32_t mask) { mPortFlags |= mask; }
    bool TestPortFlag(uint32_t bit) const { return ((mPortFlags >> bit) & 1U) != 0; }
    void SetLoadSubject(CObservedSubject* subject) { mLoadSubject = subject; }

protected:
    // Keeps the registry's entry of a group the port became a member of.
    void NoteMulticastGroup(uint32_t group);
    // The membership at a position of the list order; none past the end.
    const std::pair<const uint32_t, uint16_t>* MembershipAt(uint32_t index) const;
    // The join (a stop request or abort answer ends it) and leave (runs to its end) of one group,
    // untagged.
    void SendIgmpJoin(uint32_t group);
    void SendIgmpLeave(uint32_t group);
    // One explicit-route object per distinct hop of the port, shared by the paths through it.
    void AddExplicitRoutes(CMplsLSP& path);
    // Keeps the entries of the port's flows whose label names a path (a negative label), once.
    void RememberDynamicLabels();
    // The dynamic-labels block of the test's labels report, when the report is open.
    void WriteDynamicLabelsReport();
    // The IPv4 network entries of the record (the copies the port owns).
    void CopyIpv4Networks(const FlowPortRecord& record);
    void CopyIpv6Networks(const FlowPortRecord& record);
    // Sub-model tests of cards that one model code does not tell apart.
    void IdentifySubModel(char* modelName);
    void RaisePortFamilyFlags();
    void CheckNetworks();
    void CheckAddress();
    void CheckIgmp();
    void CheckCyclicArp();
    void CheckFrameCountDuration(double framesPerFlow, double rate);
    void ReadRecords(void* buffer, size_t bufferSize, int32_t type, int32_t recordSize,
                     int32_t count, const char* what);

    std::set<int32_t> mRxProtocolCodes;
    int16_t mLatencyOption = 0;
    // IMIX bookkeeping, keyed by IMIX id: frame lengths, IMIX rates (as used, and as given with
    // the rest shares still -2), and the entries of each IMIX's flows.
    std::map<int32_t, std::vector<uint32_t>> mImixLists;
    std::map<int32_t, float> mImixKeys;
    std::map<int32_t, float> mImixRateKeys;
    std::map<int32_t, std::vector<ImixEntry>> mImixEntries;
    int32_t mPortId = 0;
    std::string mName;
    uint32_t mHub = 0;
    uint32_t mSlot = 0;
    uint32_t mPort = 0;
    int32_t mSpeed = 0;
    int32_t mDuplex = 0;
    double mLoad = 0.0;
    double mOfferedLoad = 0.0;
    double mStartLoad = 0.0;
    double mLoadStep = 0.0;
    int32_t mLoadMode = 0;
    const PortGapRange* mGapRange = nullptr;
    PortGapRange mStepGapRange{};
    const PortLengthRange* mRandomLengths = nullptr;
    uint32_t mRandomSeed = 0;
    int32_t mDutType = 0;
    uint32_t mMaxTxStreams = 0;
    std::vector<CFlow*> mTxFlows;
    std::vector<CFlow*> mRxFlows;
    bool mArpConfigured = false;
    std::vector<CMplsLSP*> mLsps;
    std::vector<std::unique_ptr<CMplsER>> mExplicitRouteCache;
    PortMplsSettings mMplsSettings;
    std::unique_ptr<CMplsInterface> mMplsInterface;
    // The daemon of the interface was stopped by the end of a run (TearDownMpls).
    bool mMplsDaemonStopped = false;
    // The label entries of the port's flows that name a path: the entry takes the path's label,
    // so every later run finds the path by the id kept here.
    struct DynamicLabel {
        CFlow* flow;
        int32_t index;
        int32_t pathId;
    };
    std::vector<DynamicLabel> mDynamicLabels;
    std::vector<FlowIPv4NetworkEntry*> mNetworks;
    std::vector<FlowIPv6NetworkEntry*> mIpv6Networks;
    std::array<uint8_t, 4> mIpAddress{};
    std::array<uint8_t, 16> mIpv6Address{};
    CObservedSubject* mLoadSubject = nullptr;
    uint32_t mTxStreamCount = 0;
    uint32_t mRxStreamCount = 0;
    uint32_t mActiveTxStreams = 0;
    uint32_t mActiveRxStreams = 0;
    bool mFlowControl = false;
    uint32_t mBurstSize = 0;
    int32_t mCardType = 0;
    int32_t mSubModel = 0;
    PortFirmwareVersion mFwVersion{};
    std::string mCardModelName;
    uint32_t mLengthAdjust = 0;
    bool mUseUsb = false;
    uint32_t mEnabledTxStreams = 0;
    uint32_t mStreamsDefinedCount = 0;
    bool mStreamsDefined = false;
    int16_t mRecordWord = 1;
    int16_t mRecordWord2 = 0; // the record's second kept word
    bool mRecordFlag = false;
    PatternBuffer mBackgroundPattern;
    uint8_t mIgmpVersion = 0;
    bool mIgmpConfigured = false;
    std::vector<CFlow*> mTxMulticastFlows;
    std::vector<CFlow*> mRxMulticastFlows;
    std::map<uint32_t, MulticastGroupEntry*> mMulticastGroups;
    std::multimap<uint32_t, uint16_t> mIgmpMemberships;
    bool mRatesFlag = false;
    std::vector<FlowIPv4NetworkEntry> mNetworkCopies;
    std::vector<std::unique_ptr<FlowIPv4NetworkEntry>> mAddedNetworks;
    std::vector<FlowIPv6NetworkEntry> mIpv6NetworkCopies;
    uint32_t mPortFlags = 0;
    int16_t mRandomLengthMin = 0;
    int16_t mRandomLengthMax = 0;
    bool mRandomRangeConflict = false;
    uint32_t mStreamObject = 0;
    std::map<uint32_t, uint32_t> mMulticastTxStreams;
    std::map<uint32_t, uint32_t> mRxStreamIndex;
    bool mInGroup = false;
    CResult* mResultObject = nullptr;
    uint32_t mPortOptions = 0;
    uint8_t mTimestampMode = 0;
    CardAttributeRow mCardAttributes{};
    bool mIpv6Enabled = false;
    bool mHasImixFlows = false;
    bool mRandomRangeSeen = false;
    bool mSignatureDetect = false;
    bool mHistogramConfigured = false;
    bool mIdleInStep = false;
    uint32_t mStrayStreamCount = 0;
    bool mPaddingRequest = false;
    bool mSignatureRequest = false;
    double mFrameDurationMs = 0.0;
    uint32_t mFrameCount = 0;
    int64_t mExtendedCounter = -1;
    std::unique_ptr<CPortLoadMonitor> mLoadMonitor;
    uint32_t mPosCrcSize = 0;
    uint32_t mPosEncapsulation = 0;
    bool mLearning = false;
    FlowMarks mFlowMarks;

private:
    const uint16_t* OwnVlanList(const uint16_t* ids, uint16_t count, uint8_t present);
    // Storage behind the copies' pointers: VLAN lists and IPv6 address buffers.
    std::vector<std::vector<uint16_t>> mVlanLists;
    std::vector<std::vector<uint8_t>> mIpv6Buffers;
};

// Card-family facts of every port configured for the run; the end of a run clears them.
enum PortFamilyFlag : uint8_t {
    kFamilyNotGigaloft = 0x01,
    kFamilyGigaloft = 0x02,
    kFamilyGigaloftNotTenGigabit = 0x04,
    kFamilyTenGigabitGigaloft = 0x08,
    kFamilyGigaloftAtm = 0x10,
    kFamilyDelta110 = 0x20,
    kFamilyOther = 0x40,
};
// The pieces, of at most 8192 streams each, in which a range of streams is switched.
std::vector<StreamRange> StreamArrayPieces(uint32_t first, uint32_t count);

uint8_t PortFamilyFlags();
void RaisePortFamilyFlags(uint8_t bits);
void ClearPortFamilyFlags();

} // namespace RillwayApi
