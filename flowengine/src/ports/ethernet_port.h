// The port of every Ethernet card: 10 Mb, 10/100 Mb, gigabit and 10-gigabit LAN-PHY. It adds to
// the port base the port's MAC address, VLAN tag protocol identifier, auto-negotiation type,
// voice codec, transmit padding, the per-iteration rate bookkeeping and, on stream-object cards,
// the stream configuration object through which its streams are built.
#pragma once

#include "catalogue/structs/typed_structures.h"
#include "ports/port_base.h"
#include "testcore/test_core.h"

#include <array>
#include <cstdint>
#include <iosfwd>
#include <limits>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct BKProtocolHeaderInfo;

namespace RillwayApi {

// The texts that name a transmit set-up's burst-count calls in their errors.
struct BurstCountTexts;

class CEthernetPort : public RW_CPort {
public:
    CEthernetPort();
    ~CEthernetPort() override;

    // ----- operations of the port base this class gives its own behaviour -----
    CTextLog& Describe(CTextLog& log) override;
    void Configure(FlowPortRecord* record) override;
    void DefineStreams() override;
    void ConfigureHardware() override;
    void StartAutoNegotiation() override;
    void CheckAutoNegotiation() override;
    void WaitForLink() override;
    int32_t StartArps() override;
    int32_t WaitForArps() override;
    void SetupTransmit(int32_t mode) override;
    uint32_t GetExtraStreamCount() override { return mExtraStreamCount; }
    void RoundFlowFrameLengths() override;
    void ComputeOfferedLoads() override;
    const uint8_t* GetMacAddress() override { return mMac.data(); }
    uint32_t GetFrameLengthMultiple() override;
    void EnablePadding() override;
    void DisablePadding() override;
    bool IsEthernetPort() override { return true; }
    bool IsDualMediaCard() override;
    bool IsTenGigabitCard() override;
    int32_t AddImixFlow(CFlow* flow) override;
    void ClearFlowBindings() override;
    void ApplyImixRates() override;
    void SetRatesPerIteration(uint8_t value) override { mRatesPerIteration = value; }
    bool HasRatesPerIteration() override { return mRatesPerIteration != 0; }
    void ResizeIterationTables(int32_t iterations) override;
    uint16_t GetVlanTpid() override { return mVlanTpid; }
    void CreatePlaceholderStream() override;
    double ConvertLoad(double value, int32_t unit) override;
    bool IsLoadAbove100(double value, int32_t unit) override;

    // ----- learning streams of a routing device under test -----
    void DefineLearningStreams() override;

    // ----- IGMP memberships with their VLANs, joins and leaves -----
    bool AddIgmpMembership(uint32_t group, uint16_t vlan) override;
    uint32_t JoinIgmpGroups() override;
    uint32_t LeaveAllIgmpGroups() override;
    int32_t JoinIgmpGroupAt(uint32_t index) override;
    int32_t LeaveIgmpGroupAt(uint32_t index) override;

    // ----- operations of its own -----
    // Creates the stream configuration object and its placeholder stream.
    virtual void CreateStreamObject();
    // The index of the first stream after the flows' streams.
    virtual uint32_t GetFirstExtraStream() { return mTxStreamCount + 1; }
    // Empty here; the WAN-PHY port reads its settings block of the record.
    virtual void TakeWanPhySettings(const FlowEthernetPortPart& /*settings*/) {}

    // ----- streams, stream counts, voice limits, loads, IMIX and rates per flow -----
    bool UpdateStreamExtensions() override;
    void CheckTxStreamCount() override;
    double GetLineRate() override;
    bool HasLargeHeaderFlow() override;
    uint32_t ScaleArpGap(uint32_t microseconds) override;
    void EnableTestStreams(bool enable) override;
    void EnableResolutionStreams(bool enable) override;
    void EstimateResolutionTime(bool firstList, bool secondList) override;
    bool SupportsIpv6() override;
    void CommitStreams() override;
    bool RegisterReceiveStreamId(uint32_t id, CFlow* flow) override;
    void NormalizeReceiveStreamId(uint32_t& id) override;
    bool CheckRatesPerFlow(uint32_t iteration) override;
    void ShareRestOfRate() override;
    virtual void CheckVoiceLoads();
    virtual void CheckVoiceLoadBounds(double intendedLoad);
    virtual int32_t BurstGapBits(double load);
    virtual void AlignFrameLength(uint32_t& length);
    // Bytes of one RTP voice frame without the frame check sequence (0 for an unknown codec).
    uint32_t VoicePacketLength(bool tagged);
    // The port's voice codec (1 to 5; anything else is no codec).
    uint8_t CodecType() const { return mCodecType; }
    uint16_t CodecFramesPerPacket() const { return mCodecFramesPerPacket; }
    // The voice streams the port sends (RTP flows).
    uint32_t TxVoiceStreams() const { return mTxVoiceStreams; }
    // Codec frames per second of the port's codec (0 for an unknown codec).
    double CodecFrameRate();
    // The load in percent that the port's voice streams take.
    double MinimumVoiceLoad();
    // The load in percent of a value in a unit (0 percent, 1 Mbit/s, 2 kbit/s, 3 bit/s, 4
    // frames/s): 0, or kLoadNegative (value unchanged) or kLoadUnknownUnit.
    static constexpr int32_t kLoadNegative = -1;
    static constexpr int32_t kLoadUnknownUnit = -2;
    int32_t ConvertLoadInPlace(double& value, int32_t unit);
    // Writes each transmit flow's share of the port's load.
    void SplitLoadOverFlows();
    // Writes the destination address of a stream (IPv4 or IPv6) for the resolution failure log.
    void DescribeStreamDestination(std::ostream& text, uint32_t streamIndex, bool ipv4);

    // ----- transmit set-up, validation, counters report and physical layer -----
    void Validate() override;
    void ClearPort() override;
    void FindMiiAddress() override;
    void ValidateLoad(const CustomLoadCell& cell) override;
    bool WriteCountersReport(PortErrorRecord& record, int32_t iteration,
                             std::ostream* report) override;
    void SetStreamRates() override;
    void SetRatesPerFlow() override;
    bool ReadCounters(uint64_t& transmitted, uint64_t& received) override;
    // LAN-PHY (here) or WAN-PHY (the WAN-PHY port) check and switch of a 10-gigabit module.
    virtual void CheckPhyMode();
    // Brings a 10-gigabit module to the wanted physical layer (LAN or WAN).
    void CheckPhyModeFor(uint32_t wanted);
    // Empty here; the WAN-PHY port configures its sublayer and resets its line status.
    virtual void ConfigureWanPhy() {}
    virtual void ResetWanLineStatus() {}
    // 10-gigabit gap in bytes for a frame length and frame rate, and back.
    virtual int32_t FrameRateToGap(int32_t length, int32_t framesPerSecond);
    virtual int32_t GapToFrameRate(int32_t length, int32_t gap);
    // The frame rate the card really reaches for a fraction (0..1) of the full rate.
    virtual double LoadToFrameRate(int32_t length, double fraction);
    // Sends the active medium of a dual-media card.
    void ConfigureActiveMedia();
    // The module's physical layer: 1 LAN, 2 WAN, 0 when it could not be read.
    uint32_t ReadPhyMode();
    bool ModuleHasBothPhys();
    // The time of one burst cycle and the burst rate a stream-rate card achieves at a cycle
    // rate, burst size and clock factor (the per-stream rates use them).
    double BurstCycleTime(double cycleRate, double burstSize) const;
    double AchievableBurstRate(double cycleRate, double burstSize, double clockPeriod) const;
    // Copper (1) or fibre (0) on a dual-media card: the record's first kept word.
    int32_t MediaSelection() const { return mRecordWord; }
    double StreamFrameRate() const { return mStreamFrameRate; }
    uint32_t Gap() const { return mGap; }
    uint32_t MiiAddress() const { return mMiiAddr; }

    // The 10-gigabit cards 75 and 76 (not 66 and 67).
    bool IsLaterTenGigabitCard() const;
    bool IsStreamObjectCard() const;
    uint8_t AutoNegotiation() const { return mAutoNegotiation; }
    bool PaddingOn() const { return mPaddingRequest; }
    const std::vector<float>& RateSumPerIteration() const { return mRateSumPerIteration; }
    uint32_t StreamObject() const { return mStreamObject; }
    // The MAC address of the device under test the port resolved (zero until then).
    const std::array<uint8_t, 6>& NextHopMac() const { return mNextHopMac; }

protected:
    uint32_t mCyclicArpStreams = 0;
    uint32_t mSecondListCyclicArpStreams = 0;
    uint16_t mExtraStreamCount = 0;
    double mStreamFrameRate = 0.0;
    uint32_t mGap = 0;
    uint8_t mReserved780 = 0;
    std::array<uint8_t, 6> mMac{};
    std::array<uint8_t, 6> mNextHopMac{};
    uint32_t mStartStream = 0;
    uint32_t mSequenceMode = 0;
    uint8_t mAutoNegotiation = 0;
    uint32_t mMiiAddr = 0;
    uint8_t mCodecType = 0;
    uint16_t mCodecFramesPerPacket = 0;
    double mReserved824 = 0.0;
    uint32_t mTxDataStreams = 0;
    uint32_t mSecondListDataStreams = 0;
    uint32_t mTxVoiceStreams = 0;
    uint32_t mSecondListVoiceStreams = 0;
    uint8_t mRatesPerIteration = 0;
    std::vector<float> mRateSumPerIteration;
    std::vector<int32_t> mRatedFlowsPerIteration;
    std::vector<int32_t> mRestFlowsPerIteration;
    uint16_t mVlanTpid = 0x8100;
    uint8_t mNoCyclicArpExtra = 0;
    uint8_t mConfigured = 0;
    std::map<uint32_t, CFlow*> mKeyedSet;
    uint8_t mLanPhyRateFlag = 1;

    float mImixLoadSum = 0.0F;

private:
    // ----- auto-negotiation and link wait -----
    // MII register access with the port's PHY address; skipped while a stop is pending (a
    // skipped read gives 0).
    uint16_t ReadMii(int32_t reg, const char* callText);
    void WriteMii(int32_t reg, uint16_t value, const char* callText);
    void StartFibreNegotiation();
    void StartMiiNegotiation();
    // Polls the PHY status until negotiation completes, asking from the 22nd read on.
    void WaitForNegotiation();
    void CheckNegotiatedMode();
    // The link status word: the enhanced status or the LEDs, by card.
    uint32_t ReadLinkStatus();
    void HandUsbInfoToFlows();
    const FlowIPv4NetworkEntry* OwnIpv4Network() const;
    // Lets the card resolve the next hop with a learning stream and keeps its MAC address.
    void LearnNextHopMac();

    // ----- address resolution -----
    // The port resolves addresses: a routing device under test and streams switched on.
    bool HasResolutionWork() const;
    // The gap between two requests in the card's unit.
    uint32_t ResolutionGap();
    uint32_t ReadRequestCounter();
    void SendStartArps();
    uint32_t ReadUnresolvedCount();
    // The port's line of the ARP failure log.
    std::string ResolutionFailureLine();
    // The destination of an unresolved stream; none for an inactive stream or one of another
    // protocol.
    std::optional<std::string> DescribeUnresolvedStream(uint32_t index);

    // ----- learning streams -----
    struct LearningList;
    // The source addresses the port's own transmit streams send from (none when the test learns
    // with variable flows on a card that resolves them itself).
    std::set<uint32_t> CollectCoveredAddresses() const;
    static bool IsAddressCovered(const std::set<uint32_t>& covered, uint32_t address);
    // Raises -504 when the receive flows' learning streams would pass the port's stream limit.
    void CheckLearningStreamBudget();
    // The port's network that holds the address; null when none does.
    const FlowIPv4NetworkEntry* NetworkOf(uint32_t address) const;
    // Appends the learning streams of a received IPv4 flow whose source is not covered.
    void CollectIPv4Learning(CFlow* flow, const std::set<uint32_t>& covered, LearningList& list);
    // The IPv4 learning streams from the first extra stream on; puts the IPv6 flows aside and
    // answers the index after the last learning stream.
    uint32_t DefineIPv4LearningStreams(std::vector<CFlow*>& ipv6Flows);
    void DefineIPv6LearningStreams(const std::vector<CFlow*>& flows, uint32_t first);
    struct Ipv6LearningList;
    // The IPv6 sources the port's own transmit flows send from, each with its flow's VLAN.
    std::set<std::pair<uint16_t, std::array<uint8_t, 16>>> CollectCoveredIpv6Addresses() const;
    void CollectIPv6Learning(CFlow* flow,
                             const std::set<std::pair<uint16_t, std::array<uint8_t, 16>>>& covered,
                             Ipv6LearningList& list);
    void SendIPv6LearningStreams(const Ipv6LearningList& list, uint32_t first, bool vlan);
    // One array request per piece of at most 1024 streams of 16-byte addresses.
    void SendIPv6StreamArray(uint32_t first, uint32_t field,
                             const std::vector<std::array<uint8_t, 16>>& values);
    template <typename Record>
    // A learning stream's record from the stream at the position of the list.
    void FillLearningTemplate(Record& record, const LearningList& list, size_t position,
                              uint8_t protocol, uint16_t length);
    // The template stream at `first`, its copies, and an array for each field that differs.
    void SendIPv4LearningStreams(const LearningList& list, uint32_t first, bool vlan);
    // One array request of a field's values from the stream `first` on; nothing when the values
    // are all equal.
    void SendStreamArray(uint32_t first, uint32_t field, const std::vector<uint32_t>& values);
    // The variable fields of the learning stream at the position of the list (its stream index).
    void SetLearningStreamVfds(const LearningList& list, size_t position, uint32_t index);
    // The variable fields of an IPv6 flow's first learning stream at its stream index.
    void SetIPv6LearningStreamVfds(CFlow* flow, uint32_t index);
    // Writes the learning stream's variable fields that are in use (arming the resolution first).
    void WriteLearningVfds(BKVFD& vfd1, uint8_t firstInUse, BKVFD& vfd2, uint8_t secondInUse,
                           uint32_t index);
    void WriteLearningStreamExtensions(const LearningList& list, uint32_t first);

    // ----- IGMP -----
    // The join of one membership: tagged for a VLAN 1 to 4095, else untagged.
    void SendMembershipJoin(uint32_t group, uint16_t vlan);
    // The memberships as IGMPv2 group records (the high-speed cards).
    void SendIgmpV2Joins();
    // The card leaves groups of a VLAN with a tagged leave.
    bool TakesTaggedLeave() const;

    // ----- hardware set-up -----
    void SendUsbMode();
    void SendJumboTransmit();
    // The receive trigger at the offsets of the first two received protocols that have one.
    void SendReceiveTrigger();
    void SendBackgroundPattern();
    void SendLayer3Address();
    void SendIpv6Address();
    void SendFlowControl();
    // An IPv6 flow is bound to the port (it sends or receives one).
    bool HasIpv6Flow() const;
    // The port's IPv4 address in dotted form.
    std::string AddressText() const;
    // The port's layer-3 control word: the record's second kept word.
    int32_t Layer3ControlWord() const { return mRecordWord2; }

    // The express set-up of a port of single-stream IPv4 flows of one type; false, having
    // defined nothing, when the port's flows need the normal way.
    bool DefineExpressStreams();
    // Each flow defines its own streams, as typed structures or as stream objects.
    void DefineFlowStreams();
    // The extension or variable-field pass after the flows defined their streams.
    void UpdateStreamsAfterDefinition();
    void WriteCyclicStreamExtensions();
    void UpdateStreamVfds();
    void CheckImixFlows();
    // Sends the padding mode; on enable the attempts end at ignore or abort, on disable only a
    // retry answer repeats and no stop is thrown.
    void SendPaddingMode(uint8_t mode, bool disabling);

    // ----- the transmit set-up's steps -----
    // The iteration's duration in ms: the test's duration, else its longest port transmit time,
    // at least 1.
    uint32_t IterationDurationMs() const;
    void SetupSingleFrameTransmit(int32_t mode);
    void SetupBurstTransmit(int32_t mode);
    // Joins the group (mode 0) or sets the confirmation transmit mode (mode 1), sends the burst
    // count in either, then the frames of a burst; `texts` name the calls in their errors.
    void SendBurstCounts(int32_t mode, int32_t bursts, uint32_t framesPerBurst,
                         const BurstCountTexts& texts);
    void SetupPortTransmitRecord(bool randomGap, bool randomLength);
    void ComputeGapAndStreamRate();
    // The transmit flows' weighted cycle on a per-stream rate card: the bits of one round in
    // which every stream sends its flow's weight in frames (T), the streams' weights summed (W)
    // and the lowest flow weight.
    struct WeightedCycle {
        double cycleBits = 0.0;
        double weightSum = 0.0;
        uint32_t lowestWeight = std::numeric_limits<uint32_t>::max();
    };
    WeightedCycle TxWeightedCycle();
    double TenGigStreamRate(double bitsPerCycle);
    // The transmit mode a packet-receipt confirmation sends.
    int32_t ConfirmationTransmitMode() const;
    void AskMinimumTransmission(bool randomGapForm);
    // Draws the port's next random seed, seeding the generator on first use.
    uint32_t NextRandomSeed();
    void SendPortTransmit(BKPortTransmit& config);
    void SendStreamStartOffsets(const std::vector<uint32_t>& offsets);

    // ----- validation steps -----
    void CheckSpeed();
    void CheckFrameLengths();
    void CheckCardGapOrRate();
    void CheckGap();
    void CheckStreamRates();
    // The lowest load of the test's iterations.
    double LowestLoad() const;
    void CheckMulticastVlans();
    void CheckVoiceCodec();

    bool mInexactRateWarned = false;
    bool mFrameCountWarned = false;
};

// Engine-wide estimates of the address-resolution pass: the longest time a port needs to send its
// resolution requests, and the longest extra wait the learning rate asks for (both ms).
uint32_t& ResolutionWaitMaxMs();
uint32_t& PendingArpExtraWaitMs();

// The time between two address-resolution requests at the training rate; a training rate of 0
// raises -501 and gives 0.
uint32_t MicrosecondsPerResolutionRequest();

// The chassis library's stream protocol type of a stream's header chain.
void ProtocolTypeFromHeaders(const BKProtocolHeaderInfo& headers, int16_t& type);

} // namespace RillwayApi
