// The port result of the latency over time test: the port's time buckets (intervals), each with
// its frames received and its shortest, longest and average latency, written as the port's row
// with an interval array and as one report line per interval.
#pragma once

#include "model/histogram_records.h"
#include "results/result.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace RillwayApi {

class RW_CPort;

struct LatencyOverTimeInterval {
    uint64_t rxFrames = 0;
    double averageLatency = kResultRateNa; // microseconds
    double minimumLatency = kResultRateNa;
    double maximumLatency = kResultRateNa;
    uint32_t endTime = 0; // ms after the start of transmission
    uint32_t zero[2] = {};
};

// The latency a port's card does not measure: none off card group D, else the average when the
// port lacks it, else the minimum. Result intervals of the cards that measure all three (card
// types 66, 67 and 69 to 76) keep them all; stray-port rows mark them on every group-D card.
enum class UnmeasuredLatency { kNone, kAverage, kMinimum };
UnmeasuredLatency UnmeasuredLatencyOf(RW_CPort& port, bool strayRow);
void MarkUnmeasured(UnmeasuredLatency which, double& average, double& minimum);
// The bucket's latencies in microseconds: the average -1.0 for a bucket without frames.
LatencyOverTimeInterval IntervalFromRecord(const LatencyOverTimeRecord& record, uint32_t endTime,
                                           const RW_CPort& port);

class CLatencyOverTimeTestResult : public CResult {
public:
    void Accumulate(const CResult& /*other*/) override {}
    void MarkRxInvalid() override { MarkExpectedInvalid(); }
    void WriteRow(std::FILE* reportFile, const char* text) override;
    uint64_t GetRxFrames() override { return 0; }
    // True marks the average latency of every interval as not measured, false the minimum.
    void SetSequenceTracking(bool on) override;

    // Appends the bucket as an interval ending at the time; takes the port's position and name.
    void AddInterval(const LatencyOverTimeRecord& record, uint32_t endTime, RW_CPort& port);

    const std::vector<LatencyOverTimeInterval>& Intervals() const { return mIntervals; }

private:
    std::vector<LatencyOverTimeInterval> mIntervals;
    uint32_t mHub = 0;
    uint32_t mSlot = 0;
    uint32_t mPort = 0;
    std::string mPortName;
};

} // namespace RillwayApi
