// The VoIP test (test type 8): per received stream its latencies, a latency distribution over the
// 15 buckets of the set-up and, for voice flows, the jitter and an estimated PSQM voice-quality
// score from the stream's loss and jitter. Voice-capable ports keep the jitter combination
// histogram, which sums jitter too; other ports the latency per stream histogram.
#pragma once

#include "flowengine/voip_rows.h"
#include "flowtests/result_chunk_pool.h"
#include "flowtests/voip_test_result.h"
#include "model/histogram_records.h"
#include "results/report_database.h"
#include "results/rogue_database.h"
#include "testcore/test_core.h"

#include <cstdint>

namespace RillwayApi {

class CFlowVoIPTest : public CTestCore {
public:
    ~CFlowVoIPTest() override { mPool.Release(); }

    CTextLog& Describe(CTextLog& log) override;
    // The test core's checks, then the bucket bounds must rise (a 0 is never checked).
    void Validate() override;
    void Setup(FlowSetupRecord* record) override;
    void Reset() override;
    void PromptBeforeTransmit() override;
    void SetupWanHistograms(RW_CPort* port) override;
    void CollectRxRecords(RW_CPort* port) override;
    // A port that expects no flow: everything it received is stray.
    void HistogramInfoHook(RW_CPort* port) override;
    // Each result's transmitted and expected frames, and the PSQM of voice flows' results.
    void AssignTxCounts() override;
    void WriteReportHeader() override;
    void* GetStrayRecords() override;

    const VoipBucketBounds& Bounds() const { return mBounds; }

    // Raises "Buckets must be arranged in ascending order" when a bound that is not 0 is below the
    // one before it.
    static void CheckBucketOrder(const VoipBucketBounds& bounds);
    // The standard deviation of a latency distribution, each bucket's frames at its middle.
    static double LatencyDistributionDeviation(const uint64_t* counts,
                                               const VoipBucketBounds& bounds);

private:
    // The port's error counters into the alarm dump, and its error record for the post.
    void DumpAlarms(RW_CPort& port);
    void ReadRecords(RW_CPort* port, uint32_t count, bool expectsFlows);
    // A known stream's result, or a stray row.
    void TakeRecord(RW_CPort& port, const VoiceHistogramRecord& record, bool combo,
                    bool expectsFlows);
    void AddStrayRow(RW_CPort& port, const VoiceHistogramRecord& record, bool combo);

    ResultChunkPool<CVoIPTestResult> mPool;
    VoipBucketBounds mBounds{};
};

} // namespace RillwayApi
