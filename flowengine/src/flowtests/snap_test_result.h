// The result of one received stream in the latency snapshot test: the latencies of its first
// frames, up to the test's capture count, each with its frame id. Snapshot results are never
// summed; each writes one row and one report line of its samples.
#pragma once

#include "results/result.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace RillwayApi {

class RW_CPort;

inline constexpr double kSampleUnsetLatency = -1.0;
inline constexpr int32_t kSampleUnsetFrameId = -1;

struct SnapSample {
    double latencyUs = kSampleUnsetLatency;
    int32_t frameId = kSampleUnsetFrameId;
};

// A latency in tenths of a microsecond, cut toward zero.
int32_t LatencyTenths(double latencyUs);

class CSnapTestResult : public CResult {
public:
    // The base's, then every sample zero; the filled count and the capacity stay.
    void Init() override;
    void Accumulate(const CResult& /*other*/) override {}
    void MarkRxInvalid() override { MarkExpectedInvalid(); }
    void WriteRow(std::FILE* reportFile, const char* text) override;
    // The capacity, whatever was received.
    uint64_t GetRxFrames() override { return mCapacity; }
    void SetSequenceTracking(bool /*on*/) override {}

    // The base's Init; capacity unset samples, none filled.
    void InitSamples(uint32_t capacity);
    // Stores the port's microseconds of the ticks and the frame id as the next sample while
    // fewer than the capacity are stored.
    void AddSample(int32_t frameId, uint64_t latencyTicks, const RW_CPort& port);

    const std::vector<SnapSample>& Samples() const { return mSamples; }
    uint32_t Filled() const { return mFilled; }
    uint32_t Capacity() const { return mCapacity; }

private:
    std::vector<SnapSample> mSamples;
    uint32_t mFilled = 0;
    uint32_t mCapacity = 0;
};

// The report file's two header lines of the snapshot columns: the indices 0 to captureCount - 1,
// then "(microsecond)" under each.
void WriteSnapColumns(std::FILE* reportFile, uint32_t captureCount);

} // namespace RillwayApi
