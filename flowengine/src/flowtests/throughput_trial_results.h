// What a throughput trial makes of the collected counts: the per-stream results of the receive
// records (and the stray rows of streams received on the wrong port), the trial's result of
// every flow stream and every group, their judgement against the acceptable losses, and the
// trial's rows. The throughput test owns one and hands it the state of its search.
#pragma once

#include "flowtests/result_chunk_pool.h"
#include "flowtests/rx_record_reader.h"
#include "flowtests/throughput_test_result.h"
#include "model/histogram_records.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

namespace RillwayApi {

class CFlow;
class CGroup;
class CTestCore;
class CRogueDatabaseInterface;
class RW_CPort;

// The frame loss flags of the throughput set-up.
inline constexpr uint8_t kJudgeOverallLoss = 0x1;
inline constexpr uint8_t kJudgeGroupLosses = 0x2;
inline constexpr uint8_t kJudgeFlowLosses = 0x4;

// The search's state that the judgement and the rows read.
struct ThroughputTrialState {
    uint8_t lossFlags = 0;
    double overallLoss = 0.0;
    double currentLoad = 0.0;
    double throughput = 0.0;
    double throughputRxFrameRate = 0.0;
    double throughputRxBitRate = 0.0;
    // The test's frame length of the iteration, when it has a frame length list.
    bool hasFrameLengthList = false;
    int32_t frameLength = 0;
};

class ThroughputTrialResults {
public:
    // A fresh pool for the run's streams.
    void ResetPool(uint32_t streams) { mPool.Reset(streams); }
    void ReleasePool();
    // Forgets the last trial's flow and group results.
    void ClearTrial();

    // A stray stream's row: completed from the flow that owns its id and appended to the rogue
    // database, whose refusal raises "Out of memory".
    static void AddStrayRow(CTestCore& test, CRogueDatabaseInterface& rogue,
                            tagThroughputRogueStreamResult row);

    // The receive records of a port expected to receive: one stream result per record of a known
    // stream, a stray row for the others (for the sequence and combined layouts only while the
    // port's stray-stream limit is not reached). The records' layout follows the port's family.
    // The port's error counters are checked (checkAlarms) once its record count is logged.
    void CollectRxRecords(CTestCore& test, RW_CPort& port, CRogueDatabaseInterface* rogue,
                          double currentLoad, bool sequenceTracking,
                          const std::function<void()>& checkAlarms = {});
    // The records of a port that receives no flow: each a stray row.
    void CollectStrayRecords(CTestCore& test, RW_CPort& port, CRogueDatabaseInterface* rogue,
                             double currentLoad);

    // The trial's result of every receive port of every active flow; false when a flow with a
    // loss limit lost more than it accepts.
    bool JudgeFlows(CTestCore& test, const ThroughputTrialState& state);
    // The trial's result of every group; false when the groups failed the trial.
    bool JudgeGroups(CTestCore& test, const ThroughputTrialState& state);

    // The trial's rows: groups, flows and multicast groups by the report flags.
    void WriteFlowRows(std::FILE* file, const ThroughputTrialState& state);
    void WriteGroupRows(std::FILE* file, const ThroughputTrialState& state);
    // Per multicast group: its row, a row per flow and sending port, a row per flow and
    // receiving port.
    void WriteMulticastRows(CTestCore& test, std::FILE* file, const ThroughputTrialState& state);

    CThroughputTestResult& Scratch() { return mScratch; }
    const std::vector<CThroughputTestResult*>& FlowResults(CFlow* flow) {
        return mFlowResults[flow];
    }
    CThroughputTestResult* GroupResult(CGroup* group) { return mGroupResults[group]; }

private:
    // Both collections: a port that receives flows files its known streams' results.
    void CollectRecords(CTestCore& test, RW_CPort& port, CRogueDatabaseInterface* rogue,
                        double currentLoad, bool sequenceTracking, bool receivesFlows,
                        const std::function<void()>& checkAlarms);
    CThroughputTestResult* Keep(const CThroughputTestResult& result);
    // A received stream's pooled result, filled from its receive record: its sequence tracking
    // and receive bit rate set, filed under the receiving port's index and appended to the flow.
    // A port's records mostly follow one flow's streams: the flow's frame length and the port's
    // index among its receivers are kept while the flow stays the same within one reading.
    void FileStreamResult(CFlow& flow, RW_CPort& port, CThroughputTestResult& result,
                          bool sequenceTracking);

    struct FilingFlow {
        CFlow* flow = nullptr;
        int32_t frameLength = 0;
        int32_t receiveIndex = 0;
    };

    CThroughputTestResult mScratch;
    FilingFlow mFiling;
    ResultChunkPool<CThroughputTestResult> mPool;
    std::map<CFlow*, std::vector<CThroughputTestResult*>> mFlowResults;
    std::map<CGroup*, CThroughputTestResult*> mGroupResults;
    // The receive records of each layout, kept for the next port and trial.
    RxRecordReader<FrameLossHistogramRecord> mSequenceRecords;
    RxRecordReader<JumboHistogramRecord> mLatencyRecords;
    RxRecordReader<Jumbo64HistogramRecord> mComboRecords;
};

} // namespace RillwayApi
