// The throughput test (test type 10): for every frame length of the test it searches the highest
// offered load at which the measured frame loss stays within the acceptable loss, overall (the
// all-group), per group and per flow. Its parameters and their checks, the searches and the
// trials live here; the collection and judgement of each trial's results, its rows and its report
// text are the test's result operations.
#pragma once

#include "flowengine/flow_records.h"
#include "flowtests/throughput_trial_results.h"
#include "testcore/test_core.h"

#include <cstddef>
#include <cstdint>

namespace RillwayApi {

// The search modes of the throughput test.
enum ThroughputSearchMode : int32_t {
    kThroughputBinarySearch = 1,   // between the minimum and the maximum load
    kThroughputStepSearch = 2,     // stops after the first failing step
    kThroughputStepThenBinary = 3, // a binary search at the first failing step, then stop
    kThroughputUnsupportedMode = 4,
    kThroughputSteppedBinary = 5, // a binary search at every passing-to-failing step
    kThroughputStepThrough = 6,   // steps on after failing steps
};

// The frame loss flags of the set-up.
inline constexpr uint8_t kOverallLossLimit = kJudgeOverallLoss;
inline constexpr uint8_t kGroupLossLimits = kJudgeGroupLosses;
inline constexpr uint8_t kFlowLossLimits = kJudgeFlowLosses;

// The throughput and the trials of the search that found it (trials counted from 1), posted with
// the found-throughput status.
struct ThroughputFoundRecord {
    double throughput;
    uint32_t finalTrial;
    uint32_t lastPassingTrial;
};
static_assert(sizeof(ThroughputFoundRecord) == 16 &&
              offsetof(ThroughputFoundRecord, finalTrial) == 8 &&
              offsetof(ThroughputFoundRecord, lastPassingTrial) == 12);

class CFlowThroughputTest : public CTestCore {
public:
    CFlowThroughputTest() = default;
    ~CFlowThroughputTest() override;

    // --- the test core's operations the test overrides ---
    // Custom frame length mode is refused; then the test core's validation.
    void Validate() override;
    // The test core's reset and set-up, then the throughput block of the record.
    void Setup(FlowSetupRecord* record) override;
    // One search per frame length (repeated while continuous), then the end of the run.
    void Run() override;
    void Reset() override;
    // The trial of the current search, the index of the frame length, and the run's counter.
    uint32_t GetLoadStepIndex() override { return mTrialCount; }
    uint32_t GetFrameSizeIndex() override { return mIteration; }
    uint32_t GetIteration() override { return mRunCounter; }
    // The load of the port for the trial (and its voice set-up).
    void SetupVoiceTest(RW_CPort* port) override;
    void SetupWanHistograms(RW_CPort* port) override;
    // " (load: ...%...)" after the status texts of a trial.
    void StatusSuffix(std::string& out) override;
    // The header is written per trial.
    void WriteReportHeader() override {}
    // The receive records of a port after a trial: per-stream results and stray rows.
    void CollectRxRecords(RW_CPort* port) override;
    // The records of a port that receives no flow become stray rows.
    void HistogramInfoHook(RW_CPort* port) override;
    // The test core's preparation, then a fresh result pool for the test's streams and the row
    // cursor at the start of the rows.
    void PromptBeforeTransmit() override;
    // The test core's run start; a run may warn of an overflowing receive counter once again.
    void CheckIterations() override;
    double ThroughputFirstLoad() override;
    // The multicast-group rows the trial wrote after its group and flow rows, posted with the
    // stray rows' status (null before the rows exist).
    void* GetStrayRecords() override;

    // --- the test's own operations ---
    // Checks the throughput block; each finding is raised and the checks go on.
    virtual void ValidateParameters(const FlowSetupRecord& record);
    // Posts the trial's results and counts the trial; answers the run counter.
    virtual uint32_t FinishTrial();
    // Sets the load on every transmitting port, transmits and collects.
    virtual void TransmitTrial();
    // One trial at mCurrentLoad; true when it passed.
    virtual bool RunTrial();
    virtual void BinarySearchExtended();
    virtual void BinarySearch();
    virtual void StepSearchExtended();
    virtual void StepSearch();
    // Reads every port's results after a trial.
    virtual void CollectTrialResults();
    // The trial's rows and report lines, the trial's header, and the judgements.
    // Groups and flows by the report flags, then always the multicast groups.
    virtual void WriteTrialRows();
    virtual void WriteTrialHeader();
    virtual bool JudgeFlows();
    virtual bool JudgeGroups();
    // The port's error counters for the trial: a port reporting errors keeps its port-error
    // record; without the alarm dump the debug file says so.
    void CheckPortAlarms(RW_CPort& port);

    // --- what the exports and the tests read ---
    int32_t SearchMode() const { return mSearchMode; }
    double Throughput() const { return mThroughput; }
    double CurrentLoad() const { return mCurrentLoad; }
    const ThroughputFoundRecord& FoundRecord() const { return mFoundRecord; }
    uint8_t LossFlags() const { return mLossFlags; }

protected:
    // Parameters
    int32_t mSearchMode = 0;
    int16_t mExtendedSearch = 0;
    uint8_t mLossFlags = 0;
    double mOverallLoss = 0.0;
    double mStartLoad = 0.0;
    double mMaxLoad = 0.0;
    double mMinLoad = 0.0;
    double mResolution = 0.0;
    float mScale = 0.0F;
    double mStepLoad = 0.0;
    uint32_t mStepCount = 0;

    // Search state
    double mCurrentLoad = 0.0;
    double mNextLoad = 0.0;
    bool mFound = false;
    double mThroughput = 0.0;
    double mThroughputRxFrameRate = 0.0;
    double mThroughputRxBitRate = 0.0;
    ThroughputFoundRecord mFoundRecord{};
    uint32_t mTrialCount = 0;
    uint32_t mIteration = 0;
    uint32_t mRunCounter = 0;
    bool mFirstTrial = false;
    // The number of the search's last passing trial (from 1; 0 before one passed).
    uint32_t mLastPassingTrial = 0;

    // The trial's results: pool, per-stream, flow and group results, judgement and rows.
    ThroughputTrialResults mTrial;
    // Where the trial's first multicast-group row went in the current block (the block's last
    // rows until the trial's rows are written).
    tagThroughputResult* mMulticastRowsAt = nullptr;

    // The scratch result, the report and stray-stream databases of the test (replacing the test
    // core's), and the release of the result pool.
    virtual void CreateResultObjects();
    virtual void ReleaseResultObjects();

private:
    // The throughput block of the record and its dump to the debug file.
    void TakeParameters(const FlowThroughputBlock& block);
    // The trial passed at the current load: it becomes the throughput, with the all-group's
    // receive rates of the trial.
    void TakeThroughput();
    void ClearThroughput();
    // The found record of a binary search that ends with the current trial.
    void EndSearch();
    // After every trial: its rows, the throughput line, FinishTrial unless continuous, a flush.
    void ReportTrial(bool binary, bool ending);
    // The found-throughput status after a search.
    void PostFoundThroughput();
    // One binary search; failSeen and passSeen start as given; extended: the range may move.
    void RunBinarySearch(bool seen, bool extended);
    // Frame lengths of the iteration's first trial, when the test has a list.
    void PrepareIterationFrameLength();
    bool HasFrameLengthList() const { return !mAutomationValues.empty(); }
    // What the judgement and the rows read of the search.
    ThroughputTrialState TrialState() const;
};

} // namespace RillwayApi
