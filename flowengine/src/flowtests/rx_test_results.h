// The result objects of the frame loss, latency, jitter and jumbo tests: the counts and latencies
// of one stream's 100-byte receive record, summed into flows and groups, and each test's row and
// report line.
#pragma once

#include "flowengine/rx_test_rows.h"
#include "model/histogram_records.h"
#include "results/result.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

namespace RillwayApi {

class RW_CPort;

// The kind the test core gives the stream rows.
inline constexpr int32_t kResultKindStream = 4;

class CRxStreamResult : public CResult {
public:
    void Init() override;
    // The base's sums, the counts, the latency sum and extremes of results with frames, and the
    // buckets.
    void Accumulate(const CResult& other) override;
    void MarkRxInvalid() override;
    uint64_t GetRxFrames() override { return mRxFrames; }

    // The stream id, counts, latencies (in microseconds by the port's clock; the sum stored upper
    // word first) and buckets of the record, and the receive frame rate over the running test's
    // duration.
    void FromLatencyRecord(const JumboHistogramRecord& record, const RW_CPort& port);
    // The six latency statistics; without frames -1.0 for the first three, 0.0 for the others.
    LatencyStatistics Latency() const;
    // Expected less received frames and their percentage of the expected; more received than
    // expected is no loss, and with warnDuplicates raises the duplicates warning unless
    // "qrl.ini" says to ignore duplicates.
    void ComputeLoss(bool warnDuplicates = true);

    uint64_t mRxFrames = 0;
    uint64_t mInSequence = 0;
    uint64_t mDuplicated = 0;
    uint64_t mLostFrames = 0;
    double mLossPercent = 0.0;
    double mLatencySumUs = 0.0;
    double mMinimumUs = 0.0;
    double mMaximumUs = 0.0;
    std::array<uint64_t, kLatencyDistributionCounts> mBuckets{};

protected:
    // A stream row expects what its stream sent.
    void ExpectStreamFrames();
    void FillHead(RxResultRowHead& head) const;
    // The report table's next row, cleared and headed by this result; null when the table is full.
    template <typename Row> Row* NextRow() const;
};

class CFrameLossTestResult : public CRxStreamResult {
public:
    void WriteRow(std::FILE* reportFile, const char* text) override;
};

class CLatencyTestResult : public CRxStreamResult {
public:
    void WriteRow(std::FILE* reportFile, const char* text) override;
};

class CJitterTestResult : public CRxStreamResult {
public:
    // The bucket bounds the histogram was set up with (tenths of a microsecond).
    static void SetBounds(const std::array<uint32_t, kLatencyDistributionCounts>& bounds);
    // The standard deviation over the buckets, each bucket's frames at its middle (the last at
    // its lower bound), in tenths of a microsecond.
    uint32_t DeviationTenths() const;
    void WriteRow(std::FILE* reportFile, const char* text) override;
};

// The jumbo test's result: the frame loss, latency and jitter values together.
class CJumboTestResult : public CJitterTestResult {
public:
    void WriteRow(std::FILE* reportFile, const char* text) override;
};

// The report file's column lines of each test.
void WriteFrameLossColumns(std::FILE* reportFile);
void WriteLatencyColumns(std::FILE* reportFile);
void WriteJitterColumns(std::FILE* reportFile);
void WriteJumboColumns(std::FILE* reportFile);

} // namespace RillwayApi
