// The latency over time test (test type 11): each receiving port's card divides the transmission
// into buckets of a fixed length and counts, per bucket, the frames received and their shortest,
// longest and summed latency over all streams. After the iteration every port's buckets become
// its port result, and a port that received only stray frames gets a stray-port row with the
// same intervals. The test reports port rows only.
#pragma once

#include "flowtests/latency_over_time_databases.h"
#include "flowtests/latency_over_time_test_result.h"
#include "flowtests/result_chunk_pool.h"
#include "model/histogram_records.h"
#include "testcore/test_core.h"

#include <cstdint>
#include <vector>

namespace RillwayApi {

// The cards that keep latency over time buckets.
bool IsLatencyOverTimeCard(int32_t cardType);

class CLatencyOverTimeTest : public CTestCore {
public:
    ~CLatencyOverTimeTest() override { mPool.Release(); }

    void Validate() override;
    void Setup(FlowSetupRecord* record) override;
    void Reset() override;
    // Once the transmit time is computed: a bucket longer than it gets no histogram.
    void IterationHook() override;
    void PromptBeforeTransmit() override;
    void SetupWanHistograms(RW_CPort* port) override;
    // The histogram of a port set up in an earlier iteration, set up again where its card
    // forgets it.
    void PortHistogramHook(RW_CPort* port) override;
    void CollectRxRecords(RW_CPort* port) override;
    void HistogramInfoHook(RW_CPort* port) override;
    void WriteReportHeader() override;

    uint32_t BucketInterval() const { return mInterval; }

private:
    // The buckets the test's duration holds.
    uint32_t BucketCount() const;
    // The port's record count; 0 when a stop was requested.
    uint32_t ActiveRecordCount(RW_CPort& port);
    // Reads count buckets into the vector and hands them to the histogram log; false (raised)
    // when there is no memory for them.
    bool ReadBuckets(RW_CPort& port, uint32_t count, std::vector<LatencyOverTimeRecord>& buckets);
    void ArmPortHistogram(RW_CPort& port);
    void AddStrayRow(RW_CPort& port, const std::vector<LatencyOverTimeRecord>& buckets);

    uint32_t mInterval = 0;
    ResultChunkPool<CLatencyOverTimeTestResult> mPool;
};

} // namespace RillwayApi
