// The result object of the VoIP test: one received stream's latencies, latency buckets, jitter sum
// and PSQM voice-quality score, summed into flows and groups, with its row and report line.
#pragma once

#include "flowengine/voip_rows.h"
#include "model/histogram_records.h"
#include "results/result.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace RillwayApi {

class RW_CPort;

// The 15 latency bucket bounds of the test (the card's latency units; 0 marks unused buckets).
using VoipBucketBounds = std::array<uint32_t, kVoipBuckets>;

class CVoIPTestResult : public CResult {
public:
    void Init() override;
    void Accumulate(const CResult& other) override;
    void MarkRxInvalid() override;
    void WriteRow(std::FILE* reportFile, const char* text) override;
    uint64_t GetRxFrames() override { return mRxFrames; }
    // Marks the latency the port's card does not measure: the average (true) or the minimum.
    void SetSequenceTracking(bool lacksAverage) override;

    // From a per-stream latency record (no jitter) or a jitter combination record.
    void FillFromLatencyRecord(const JumboHistogramRecord& record, RW_CPort& port);
    void FillFromComboRecord(const VoiceHistogramRecord& record, RW_CPort& port);
    // The stream's score from its loss and jitter; none without expected frames or with fewer
    // than two received (no jitter then).
    void ComputePsqm(uint8_t codec, uint16_t framesPerPacket);

    // The run's receive-counter overflow warning has been given (or is not to be given).
    static bool& OverflowWarningGiven();
    // The report file's column lines with the bucket bounds.
    static void WriteColumns(std::FILE* reportFile, const VoipBucketBounds& bounds);

    uint8_t mPsqmFlag = 0;
    double mJitterSum = 0.0; // ticks
    double mPsqmSamples = 0.0;
    uint64_t mJitterSamples = 0;
    double mMinimumPsqm = kResultRateNa;
    double mMaximumPsqm = kResultRateNa;
    double mPsqmSum = 0.0;
    double mPsqmSquares = 0.0;
    double mReportedAverage = kResultRateNa;
    uint64_t mReportedWeight = 0;
    double mAverageLatency = kResultRateNa;
    double mMinimumLatency = kNoLatency;
    double mMaximumLatency = 0.0;
    uint64_t mRxFrames = 0;
    std::array<uint64_t, kVoipBuckets> mBuckets{};

    // The minimum latency before any was stored.
    static constexpr double kNoLatency = 4294967295.0;

private:
    // No PSQM yet: no flag, samples, sums or extremes.
    void ClearPsqm();
    void FillCommon(uint32_t streamId, uint64_t latencySum, uint32_t minimum, uint32_t maximum,
                    uint32_t received, const uint32_t* buckets, RW_CPort& port);
    bool OwnedByVoiceFlows() const;
    // Expected less received; duplicates are warned about and count as no loss.
    uint64_t LostFrames();
};

} // namespace RillwayApi
