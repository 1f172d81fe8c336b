// The base class of every flow test: its state from the set-up record, the operations through
// which the run drives a test (set-up, validation, flow definition, the iteration loop with
// transmission, counter collection and reports, and the clean-up), and the configuration dump.
// Operations whose behaviour arrives with later parts of the engine raise "not built" until then.
#pragma once

#include "flowengine/flow_records.h"
#include "flowengine/report_entries.h"
#include "flows/flow.h"
#include "model/stream_count_table.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace RillwayApi {

class CTextLog;
class CFlow;
class CGroup;
class RW_CPort;
class CResult;
class CDatabaseInterface;
class CRogueDatabaseInterface;
class CBgpProxy;
struct StrayStreamEntry;

inline constexpr int32_t kInitialTestStopWaitingTime = 2000;
inline constexpr size_t kLibraryVersionRecordSize = 76;
inline constexpr size_t kPortErrorRecordSize = 92;
inline constexpr int kFrameLengthWarningFlags = 3;

// The test's copy of the caller's random-load block (10 bytes: uint32, uint32, uint16).
struct RandomLoadBlock {
    uint32_t first = 0;
    uint32_t second = 0;
    uint16_t third = 0;
};

// The test's copy of the caller's random frame-length range.
struct RandomLengthRange {
    uint32_t minimum = 0;
    uint32_t maximum = 0;
};

// A cell of the custom load table: a load in percent (exactly -1.0: random) and, for a random
// load, the test's copy of its block.
struct CustomLoadCell {
    double load = 0.0;
    std::shared_ptr<const RandomLoadBlock> randomLoad;
};

// A cell of the custom frame-size table: a length (0: random) and, for a random length, the
// test's copy of its range.
struct CustomFrameSizeCell {
    uint32_t length = 0;
    std::shared_ptr<const RandomLengthRange> randomRange;
};

inline constexpr double kRandomLoadCell = -1.0;
inline constexpr uint32_t kRandomLengthCell = 0;

// Groups the port's flows (in stream order) into runs of the streams of the flows whose frame
// length can be changed: every flow but an IPv6 flow whose ports are not both in IPv6 mode.
// Appends the runs to out and answers how many out holds.
// The per-stream counter reads of a port's flows: the runs of active flows' streams, in pieces
// of at most 1000 entries.
std::vector<StreamRange> PerStreamFetches(const std::vector<CFlow*>& flows);

size_t BuildStreamRanges(const std::vector<CFlow*>& flows, std::vector<StreamRange>& out);

// The number of streams a test can track with the alternate key hash: 65536 at load, 65535
// after every run.
inline constexpr uint32_t kTrackableStreamLimitAtLoad = 65536;
inline constexpr uint32_t kTrackableStreamLimitAfterRun = 65535;
uint32_t TrackableStreamLimit();
void SetTrackableStreamLimit(uint32_t limit);

using PortErrorRecord = std::array<uint8_t, kPortErrorRecordSize>;

class CTestCore {
public:
    CTestCore();
    CTestCore(const CTestCore&) = delete;
    CTestCore& operator=(const CTestCore&) = delete;

    // --- virtual operations, in the order of the tests' table ---
    // Writes the configuration dump to the log.
    virtual CTextLog& Describe(CTextLog& log);
    virtual void Validate();
    virtual ~CTestCore();
    virtual void Setup(FlowSetupRecord* record);
    virtual void PrepareRun();
    virtual void DefineFlows();
    virtual void Run();
    // Calls EndRun.
    virtual void Stop();
    // Back to the state after construction, but for the test parameters.
    virtual void Reset();
    virtual void PreRunHook();
    virtual void FormatReport();
    virtual void CloseReport();
    virtual uint64_t FlowTxCount(CFlow* flow);
    virtual uint32_t GetLoadStepIndex();
    virtual uint32_t GetFrameSizeIndex();
    virtual uint32_t GetIteration();
    virtual void IterationHook();
    virtual void CheckIterations();
    virtual void EndRun();
    virtual void AllocateResults();
    virtual void PromptBeforeTransmit();
    virtual void WaitTransmit();
    virtual void AfterTransmitHook();
    virtual bool IsGpsMode();
    virtual void SetupVoiceTest(RW_CPort* port);
    virtual void SetupWanHistograms(RW_CPort* port);
    virtual void PortHistogramHook(RW_CPort* port);
    virtual void SetLatencyOption(RW_CPort* port);
    // The concrete test's receive-side collection of one port.
    virtual void CollectRxRecords(RW_CPort* port) = 0;
    // Stray-stream collection of a port that receives no flow.
    virtual void HistogramInfoHook(RW_CPort* port);
    // Fills the entry of a stray stream; answers the flow that owns its id, or null.
    virtual CFlow* DescribeStrayStream(StrayStreamEntry* entry);
    virtual void CollectCounters(RW_CPort* txPort);
    virtual void AssignTxCounts();
    virtual void StatusSuffix(std::string& out);
    virtual void WriteSampleHeader();
    virtual void StartSampling();
    virtual void SamplePacketRates(uint32_t elapsedMs);
    // The concrete test's report header.
    virtual void WriteReportHeader() = 0;
    virtual void WriteGroupRecords();
    virtual void WriteFlowRecords();
    virtual void WriteMulticastGroupRecords();
    virtual void WriteStreamRecords();
    virtual void WritePortRecords();
    virtual void PostIterationResults();
    virtual void PostStrayResults();
    virtual void PostPortErrorRecords();
    // The stray rows of the test; null in the base.
    virtual void* GetStrayRecords();
    virtual void WriteJumboHistogram64(RW_CPort* port, const void* records, uint32_t count);
    virtual void WriteVoiceHistogram(RW_CPort* port, const void* records, uint32_t count);
    virtual void WriteLatencyOverTimeHistogram(RW_CPort* port, const void* records, uint32_t count);
    virtual void WriteLatencySnapshotHistogram(RW_CPort* port, const void* records, uint32_t count);
    virtual void WriteLatencyDistributionHistogram(RW_CPort* port, const void* records,
                                                   uint32_t count);
    virtual void WriteLatencyHistogram(RW_CPort* port, const void* records, uint32_t count);
    virtual void WriteFrameLossHistogram(RW_CPort* port, const void* records, uint32_t count);
    virtual void WriteJumboHistogram(RW_CPort* port, const void* records, uint32_t count);

    // --- further operations ---
    // The header block and the port statistics heading of the result report (when it is open).
    void WritePortStatisticsHeader();
    // The throughput test's first load of its search, in percent: its minimum load in search
    // mode 1, else its start load. The voice limits of a port with data streams use it.
    virtual double ThroughputFirstLoad();
    // Record byte 1736 was 1.
    bool IsLearningFlagSet() const { return mLearningFlag != 0; }
    const char* ResultsDirectory() const { return mResultsDirectory; }
    // The frame-length automation values and whether the test's lengths exclude the CRC.
    const std::vector<uint32_t>& AutomationValues() const { return mAutomationValues; }
    bool LengthsExcludeCrc() const { return mLengthsExcludeCrc != 0; }
    bool CustomFrameSizeTableInUse() const { return mCustomFrameSizeTableInUse != 0; }
    // The first cell of a row of the custom frame-size table (null when it has none).
    const CustomFrameSizeCell* FirstFrameSizeCell(uint32_t row) const {
        return row < mFrameSizeTable.size() && !mFrameSizeTable[row].empty()
                   ? &mFrameSizeTable[row].front()
                   : nullptr;
    }
    // The largest entry count of the per-step rate lists.
    uint16_t LongestRateList() const { return mLongestRateList; }
    // The pre-run validation found a flow's port on a Delta-160 family card.
    void MarkDelta160FamilyCards() { mHasDelta160FamilyCards = 1; }
    // The pre-run validation bound a marked flow: every Ethernet port enables all its streams
    // after the run's first address resolution.
    void RequestStreamEnable() { mStreamEnableRequest = 1; }
    // The chassis library supports IGMP memberships on several VLANs (a [Flow Core] version).
    bool MultiVlanIgmpSupport() const { return mMultiVlanIgmpSupport != 0; }
    // Clears the VC-rates-ready mark of every ATM port of the port set.
    void ResetPortFlags();

    // --- the stream-id layout the port families allow (computed once per test) ---
    bool UsesAlternateKeyHash();
    bool HasDelta110FamilyPort() const;
    bool HasOtherFamilyPort() const;
    bool UsesAlternateKeyHashGigaloftOnly();
    bool UsesAlternateKeyHashWithoutAtmPorts();

    // --- counter collection ---
    // The collection pass: every transmitting port's counts, then each port's receive results.
    void CollectResults();
    // The flow's transmitted frames; unknown ids are reported, the sentinel sum too.
    uint64_t FlowPacketCount(CFlow* flow);
    // Counts the port's stray streams; true once the port has more than the setting allows.
    bool CheckStrayStreams(RW_CPort* port);
    // The id as the card reports it back (test types 4 and 5 keep it).
    void ConvertReceivedStreamId(uint32_t& id) const;
    // The frames all receivers of the flow together, or receiver d alone, should see.
    uint64_t FlowRxPacketCount(CFlow* flow);
    uint64_t FlowRxPacketCountAt(CFlow* flow, uint32_t destination);
    // The transmit time in ms by which the flow's transmit count gives its rate.
    double FlowResultValue(CFlow* flow, RW_CPort* port);
    void CountAllStreams();
    uint32_t TotalStreams() const { return mTotalStreams; }
    const StreamCountTable& TxCountMap() const { return mTxCountMap; }

    // --- transmission ---
    // One iteration's transmission on every port, ending with the ports stopped.
    void Transmit();
    // Starts the group: a timed run with offered load or in the sample iteration, else a start.
    void StartGroup();
    // Picks the monitored ports of the packet-rate sampling and opens its report.
    void SetupPacketRateSampling();
    // The millisecond clock at the first frame or rate seen, or at the 3000 ms limit.
    uint32_t DetectTransmitStart();
    // A pass of a transmission wait at `now`: refreshes the chassis links when due; at a stop
    // request stops every port and ends the run.
    void KeepLinksOrStop(uint32_t now, uint32_t& lastRefresh);
    // Outside the sample iteration, a pass's packet-rate sample and, with BGP, its flap timers.
    void SamplePass(uint32_t elapsedMs, bool sample, bool bgp);

    // --- iteration loop ---
    void RunIteration();
    void SetPortHistograms(RW_CPort* port);
    void StartPortHistogram(RW_CPort* port);
    // A voice-capable port with transmit voice streams gets the voice test structure with the
    // test's duration.
    void SendVoiceTestSetup(RW_CPort* port);
    // Raises the longest load set-up delay by the port's delay.
    void LoadSetupDelay(RW_CPort* port);
    void ComputeLongestTransmit();
    void ApplyFrameLengthAutomation();

    // --- result records ---
    void WriteResultRecords();
    // The flow's (or the group's) line capacity and offered rate in bit/s: 0, or -1 for none.
    int32_t FlowOfferedRate(CFlow* flow, double& capacity, double& offered);
    int32_t GroupOfferedRate(CGroup* group, double& capacity, double& offered);

    // --- packet receipt confirmation ---
    // The traffic validation; reruns while the user answers retry.
    void ConfirmPacketReceipt();
    bool CheckAllPortsReceipt();
    bool CheckPortReceipt(RW_CPort* port);
    void StartReceiptHistogram(RW_CPort* port);
    void ApplyPaddingMode(RW_CPort* port);
    void ApplySignatureDetection(RW_CPort* port);
    uint32_t ValidationReruns() const { return mValidationReruns; }

    // --- frame-length automation and custom frame sizes ---
    // Gives every flow the automation value of the new frame size and writes each port's
    // stream lengths.
    void ModifyFrameLengths(uint32_t value);
    // Writes the port's stream lengths of the current step of the custom frame-size table.
    void ApplyCustomFrameSizes(RW_CPort* port);
    // The flow's length of the current step (the flow takes it); none for a flow without active
    // streams.
    std::optional<uint32_t> CustomFrameSizeForStep(CFlow* flow, bool& wanWarned);

    // --- step tables ---
    // Copies the step-table block of the set-up record into the test's own tables.
    void LoadStepTables(const FlowStepTables& block);
    void ClearStepTables();
    // Gives the flow rate list k; answers the number of values copied (0 after an error).
    int32_t AssignImixSizes(CFlow* flow, uint32_t k);
    // The port's row of the custom load table holds a random load.
    bool PortUsesRandomLoad(const RW_CPort* port) const;
    // Copies the custom frame contents of the set-up record; a null entry list changes nothing.
    void LoadCustomHeaders(const FlowCustomFrames& contents);
    // The bytes of a custom frame of the set-up; null past the table.
    const std::vector<uint8_t>* CustomFrame(uint32_t index) const {
        return index < mCustomFrames.size() ? &mCustomFrames[index] : nullptr;
    }

    // --- state the engine's interface reads and sets ---
    int32_t TestType() const { return mTestType; }
    const std::string& TestName() const { return mTestName; }
    uint32_t StepCount() const { return mStepCount; }
    // Port hooks: the test transmits by frame count; oversized (jumbo) frames are allowed.
    bool TransmitsByFrameCount() const { return mTransmitByFrameCount != 0; }
    bool AllowsOversizedFrames() const { return mAllowOversizedFrames != 0; }
    void SetStepwise(bool stepwise) { mStepwise = stepwise ? 1 : 0; }
    // 1: the offered load is set by time; the ports then send their frame counts in repeated
    // multi-bursts.
    uint8_t OfferedLoadFlag() const { return mOfferedLoad; }
    // The transmit time of an iteration in frame-count mode (ms; 0 when not computed).
    double LongestPortTransmitTime() const { return mLongestPortTransmitTime; }
    // The receive trigger option; the no-cyclic-ARP option.
    uint8_t ReceiveTriggerOption() const { return mReceiveTriggerOption; }
    // The MPLS labels report while it is open, else null.
    std::FILE* MplsLabelsFile() const { return mMplsLabelsFile; }
    // The test transmits continuously.
    bool RunsContinuously() const { return mContinuousMode != 0; }
    bool NoCyclicArp() const { return mNoCyclicArpOption != 0; }
    // How long the ports may go on sending after a transmission, in ms.
    int32_t StopWaitingTime() const { return mTestStopWaitingTime; }
    CDatabaseInterface* ReportDatabase() const { return mReportDatabase.get(); }
    CRogueDatabaseInterface* RogueDatabase() const { return mRogueDatabase.get(); }
    CResult* Result() const { return mResult.get(); }
    CBgpProxy* BgpController() const { return mBgpController; }
    void SetBgpController(CBgpProxy* proxy) { mBgpController = proxy; }
    // The proxy was started by the run and is to be stopped by FlowClear.
    bool BgpStarted() const { return mBgpStarted != 0; }
    void SetBgpStarted(bool started) { mBgpStarted = started ? 1 : 0; }

    // --- what the flows read and write of the test ---
    // The test gives its streams custom stream ids (decided once per test).
    bool UsesCustomStreamIds() { return UsesAlternateKeyHash(); }
    // The next custom stream id; the counter advances.
    uint32_t TakeStreamId() { return mStreamIdCounter++; }
    uint32_t StreamIdCounter() const { return mStreamIdCounter; }
    void SetStreamIdCounter(uint32_t next) { mStreamIdCounter = next; }
    bool DataIntegrity() const { return mDataIntegrity != 0; }
    void SetDataIntegrity(bool on) { mDataIntegrity = on ? 1 : 0; }
    // One frame length per iteration: the flows skip their packet-length check.
    bool CustomFrameLengthMode() const { return mCustomFrameLengthMode != 0; }
    void SetCustomFrameLengthMode(bool on) { mCustomFrameLengthMode = on ? 1 : 0; }
    // The set-up asks for cyclic address resolution of cyclic flows.
    bool CyclicArp() const { return mCyclicArp != 0; }
    void SetCyclicArp(bool on) { mCyclicArp = on ? 1 : 0; }
    // The transmit duration in ms, and the value used when it is 0.
    uint32_t Duration() const { return mDuration; }
    void SetDuration(uint32_t milliseconds, double value) {
        mDuration = milliseconds;
        mDurationValue = value;
    }
    double DurationValue() const { return mDurationValue; }
    // The once-per-test warnings: long frames, short frames, the network-increment question.
    enum FrameLengthWarning { kLongFrameWarning, kShortFrameWarning, kNetworkIncrementQuestion };
    bool WarningShown(FrameLengthWarning which) const { return mFrameLengthWarnings[which] != 0; }
    void MarkWarningShown(FrameLengthWarning which) { mFrameLengthWarnings[which] = 1; }

protected:
    // Identity and run parameters
    std::string mTestName;
    uint32_t mDuration = 0;
    double mDurationValue = 0.0;
    uint32_t mStreamIdCounter = 0;
    uint8_t mDataIntegrity = 0;
    uint8_t mCustomFrameLengthMode = 0;
    uint8_t mCyclicArp = 0;
    uint8_t mTransmitByFrameCount = 0;
    double mLongestPortTransmitTime = 0.0;
    uint8_t mOfferedLoad = 0;
    uint8_t mContinuousMode = 0;
    int32_t mTestType = 0;
    uint8_t mStepwise = 0;
    int32_t mTestStopWaitingTime = kInitialTestStopWaitingTime;
    uint32_t mBeforeTransmitWaitingTime = 0;
    uint32_t mStepCount = 0;
    uint32_t mLoadStepIndex = 0;
    uint32_t mFrameSizeIndex = 0;
    std::vector<std::vector<CustomLoadCell>> mLoadTable;
    uint8_t mCustomLoadTableInUse = 0;
    uint8_t mLearningFlag = 0;
    uint32_t mLinkType = 0;
    uint32_t mLinkEntryCount = 0;
    std::vector<uint32_t> mLinkValues;
    std::vector<const void*> mLinkPointers;
    int32_t mReportFlags = 0;
    char mDebugFileName[kFlowPathSize] = {};
    char mLogFileName[kFlowPathSize] = {};
    char mResultsDirectory[kFlowPathSize] = {};
    char mResultReportFileName[kFlowPathSize] = {};
    std::FILE* mResultReportFile = nullptr;
    void* mResultRows = nullptr;
    uint32_t mResultRowCount = 0;
    std::FILE* mHistogramFile = nullptr;
    char mMplsLabelsFileName[kFlowPathSize] = {};
    std::FILE* mMplsLabelsFile = nullptr;
    int32_t mMplsSetupWait = 0;
    uint32_t mMplsAllowRetry = 0;
    char mPacketRateReportName[kFlowPathSize] = {};
    std::FILE* mPacketRateReportFile = nullptr;
    char mPortCountersReportName[kFlowPathSize] = {};
    std::ofstream mPortCountersReport;
    std::array<uint8_t, kLibraryVersionRecordSize> mLibraryVersion{};
    uint8_t mMultiVlanIgmpSupport = 0;
    uint32_t mConfiguredStreamCount = 0;

    // Owned result objects
    std::unique_ptr<CResult> mResult;
    std::unique_ptr<CDatabaseInterface> mReportDatabase;
    std::unique_ptr<CRogueDatabaseInterface> mRogueDatabase;

    // Collection and step tables
    StreamCountTable mTxCountMap;
    uint32_t mTotalStreams = 0;
    std::vector<PortErrorRecord> mPortErrorRecords;
    std::vector<uint32_t> mAutomationValues;
    uint8_t mLengthsExcludeCrc = 0;
    uint32_t mAutomationIndex = 0;
    std::vector<std::vector<CustomFrameSizeCell>> mFrameSizeTable;
    std::vector<std::vector<float>> mRateLists;
    uint8_t mCustomFrameSizeTableInUse = 0;
    int16_t mAddressResolutionOptions = 0;
    uint8_t mKeepIgmpMemberships = 0;

    // Packet-rate sampling
    uint8_t mSamplingMode = 0;
    uint32_t mSamplingInterval = 0;
    std::vector<RW_CPort*> mMonitoredPorts;
    uint32_t mSamplesPerIteration = 0;
    uint32_t mLastSampleSeconds = 0;
    std::vector<uint8_t> mSampleBuffer;
    uint32_t mPortsInBuffer = 0;
    uint32_t mSamplesTaken = 0;
    uint32_t mLastSampleTime = 0;
    PacketRateSampleBlock mSampleBlock;
    uint32_t mValidationReruns = 0;
    uint8_t mConfirmationRunning = 0;
    uint8_t mIterationTransmitted = 0;

    // Waits, sample iteration and options
    uint32_t mLongestFlowConstructionWait = 0;
    uint32_t mLongestLoadSetupDelay = 0;
    uint32_t mSampleIterationDuration = 0;
    uint8_t mInSampleIteration = 0;
    uint8_t mSampleIterationBetweenIterations = 0;
    uint8_t mHasDelta160FamilyCards = 0;
    int32_t mResetCounter = 0;
    uint8_t mSampleIterationEnabled = 0;
    uint8_t mConfirmPacketReceipt = 0;
    double mSampleIterationPortLoad = 0.0;
    int32_t mSampleIterationsRun = 0;
    uint8_t mReceiveTriggerOption = 0;
    uint8_t mAllowOversizedFrames = 0;
    uint32_t mStaggerStart = 0;
    uint8_t mSignatureDetectionOption = 0;
    uint16_t mLongestRateList = 0;
    std::array<uint8_t, kFrameLengthWarningFlags> mFrameLengthWarnings{};
    uint8_t mNoCyclicArpOption = 0;
    uint8_t mAlternateKeyHashAnswer = 0;
    uint8_t mAlternateKeyHashValid = 0;
    CBgpProxy* mBgpController = nullptr;
    uint8_t mCloseBgpSession = 0;
    uint8_t mBgpInUse = 0;
    uint8_t mBgpStarted = 0;
    uint8_t mStreamEnableRequest = 0;
    uint8_t mMplsFlowsPresent = 0;
    std::vector<std::vector<uint8_t>> mCustomFrames;
    uint8_t mLatencyOptionSent = 0;

private:
    // The checks of Validate on the frame-length automation values and the custom tables; the
    // table checks answer false when the validation ends there.
    void ValidateAutomationLengths();
    bool ValidateCustomLoadTable();
    bool ValidateCustomFrameSizeTable();
    bool CheckFrameSizeRow(CFlow& flow, const std::vector<CustomFrameSizeCell>& row,
                           uint32_t minimum);
    // The steps of Setup.
    void TakeLinks(const FlowSetupRecord& r);
    void TakeReportFlags(const FlowSetupRecord& r);
    void TakeLibraryVersion();
    void OpenResultFiles(const FlowSetupRecord& r);
    void TakeRunOptions(const FlowSetupRecord& r);
    void TakeSettingsOverrides(const FlowSetupRecord& r);
    // The report database takes the report flags and prepares its rows.
    void PrepareReportDatabase();
    // One port of the flow definition: its streams, its wait, the group.
    void DefinePortFlows(RW_CPort& port);
    // The MPLS interfaces and paths and the labels report; false when the set-up failed.
    bool SetUpMplsPaths();
    bool WaitForMplsPaths(const std::vector<RW_CPort*>& ports);
    void CloseOwnedFiles();
    // Stores a count under the id; an id already stored is reported and replaced.
    void StoreTxCount(uint32_t id, uint64_t count);
    void CollectPerStreamCounters(RW_CPort& port);
    void SharePortTotal(RW_CPort& port);
    void TakeVoiceCounts(RW_CPort& port, uint64_t& total, uint32_t& sharing);
    // The sum of the flow's streams' transmit counts (unknown ids reported).
    uint64_t FlowTxSum(CFlow* flow);
    // What the flow's receivers together expect of the frames sent.
    uint64_t ExpectedReceive(CFlow* flow, uint64_t sent);
    // The iteration's line in the result report.
    void WriteIterationHeading();
    // The traffic validation between two iterations, with the counters cleared around it.
    void RevalidateBetweenIterations();
    // The flow's cell of the custom frame-size table at the current step, or null.
    const CustomFrameSizeCell* FrameSizeCell(const CFlow& flow) const;
    // Writes the lengths, one per stream from stream 1, into the port's runs of streams.
    void WriteStreamLengths(RW_CPort& port, const std::vector<StreamRange>& runs,
                            const std::vector<uint32_t>& lengths);
};

} // namespace RillwayApi
