/*
 * Holds the figures of one VoIP result and turns them into a database row and a report line. A
 * Fill method loads a single stream's record, ComputePsqm() scores it, and Accumulate() folds
 * results into larger ones. Scores and jitter are kept as sums, squares and sample counts, so that
 * WriteRow() can work out averages and deviations at the end. N/A and blank markers travel in the
 * same fields as real values, so arithmetic has to test for them first.
 */
#include "flowtests/voip_test_result.h"

#include "core/flow_errors.h"
#include "flows/flow.h"
#include "flowtests/psqm_estimator.h"
#include "flowtests/row_cursor.h"
#include "flowtests/rx_test_results.h"
#include "ports/port_base.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstring>
#include <string>

namespace RillwayApi {

namespace {

// Stands in for a score that could not be computed, and for each entry that WriteRow() finds
// missing.
constexpr double kWorstPsqm = 6.5;
// Jitter is summed in ticks of 0.1 us and converted when the row is written.
constexpr double kTickUs = 0.1;
constexpr double kTenthsPerUs = 10.0;
constexpr double kPercent = 100.0;
constexpr uint64_t kLow32Max = 4294967295ull;

// Both markers of a 64-bit count stay a marker in a sum.
void AddCount(uint64_t& sum, uint64_t other) {
    // A marker must not be added as if it were a count. If either side is one, the sum becomes
    // N/A, even when that marker was the blank one.
    sum = IsCounterMarker(sum) || IsCounterMarker(other) ? kResultCounterNa : sum + other;
}

// The weighted mean of two values; the first when the weights add up to nothing.
double Merge(double a, uint64_t weightA, double b, uint64_t weightB) {
    // Both weights become doubles before they are added, so two large 64-bit counts cannot wrap.
    // Example: 10 us over 100 frames and 20 us over 300 give (1000 + 6000) / 400 = 17.5 us.
    const double total = static_cast<double>(weightA) + static_cast<double>(weightB);
    if (total == 0.0) {
        return a;
    }
    return (static_cast<double>(weightA) * a + static_cast<double>(weightB) * b) / total;
}

// The PSQM summary of a row: average, deviation and extremes.
struct PsqmSummary {
    // The defaults are what a row without voice shows, as WriteRow() fills the summary only when
    // mPsqmFlag is set.
    double minimum = kResultRateNa;
    double maximum = kResultRateNa;
    double average = kResultRateNa;
    double deviation = kResultRateNa;
};

// Replaces exactly the N/A value; any other value passes through unchanged.
double NaToWorst(double value) { return value == kResultRateNa ? kWorstPsqm : value; }

} // namespace

// One flag for all results, returned by reference so that a caller can set it to silence the
// warning or clear it to allow it again.
bool& CVoIPTestResult::OverflowWarningGiven() {
    static bool given = false;
    return given;
}

void CVoIPTestResult::Init() {
    CResult::Init();
    mRxFrames = 0;
    mBuckets.fill(0);
    mJitterSum = 0.0;
    mJitterSamples = 0;
    ClearPsqm();
    mReportedAverage = kResultRateNa;
    mReportedWeight = 0;
    mAverageLatency = kResultRateNa;
    // The minimum starts at its upper limit and the maximum at 0, so the first latency merged in
    // replaces both. WriteRow() recognises this untouched pair.
    mMinimumLatency = kNoLatency;
    mMaximumLatency = 0.0;
}

// The N/A extremes matter: Accumulate() reads a negative minimum as "no score here".
void CVoIPTestResult::ClearPsqm() {
    mPsqmFlag = 0;
    mPsqmSamples = 0.0;
    mPsqmSum = 0.0;
    mPsqmSquares = 0.0;
    mMinimumPsqm = kResultRateNa;
    mMaximumPsqm = kResultRateNa;
}

// Adds another result to this one. The base part is added for any result; the rest needs the other
// to be a VoIP result too.
void CVoIPTestResult::Accumulate(const CResult& other) {
    CResult::Accumulate(other);
    const auto* b = dynamic_cast<const CVoIPTestResult*>(&other);
    if (b == nullptr) {
        return;
    }
    mMinimumLatency = std::min(mMinimumLatency, b->mMinimumLatency);
    mMaximumLatency = std::max(mMaximumLatency, b->mMaximumLatency);
    // The average has to be merged before mRxFrames is summed below, because the two separate
    // frame counts are its weights. If either count is a marker there is no usable weight and the
    // average stays as it is.
    if (mAverageLatency != kResultRateNa) {
        if (!IsCounterMarker(mRxFrames) && !IsCounterMarker(b->mRxFrames)) {
            mAverageLatency = Merge(mAverageLatency, mRxFrames, b->mAverageLatency, b->mRxFrames);
        }
    } else {
        mAverageLatency = b->mAverageLatency;
    }
    AddCount(mRxFrames, b->mRxFrames);
    for (size_t i = 0; i < mBuckets.size(); ++i) {
        AddCount(mBuckets[i], b->mBuckets[i]);
    }
    // The reported average has its own weight instead of mRxFrames, so frames of streams without a
    // reported average do not dilute it. An N/A on the other side is skipped, and an N/A on this
    // side is replaced.
    if (b->mReportedAverage != kResultRateNa) {
        if (mReportedAverage != kResultRateNa) {
            mReportedAverage =
                Merge(mReportedAverage, mReportedWeight, b->mReportedAverage, b->mReportedWeight);
            mReportedWeight += b->mReportedWeight;
        } else {
            mReportedAverage = b->mReportedAverage;
            mReportedWeight = b->mReportedWeight;
        }
    }
    // A result that is not flagged as voice adds neither jitter nor scores.
    if (b->mPsqmFlag == 0) {
        return;
    }
    mJitterSum += b->mJitterSum;
    mJitterSamples += b->mJitterSamples;
    // Jitter has been added by now: a voice stream may have jitter and still lack a score, for
    // example when no frames were expected.
    if (b->mMinimumPsqm < 0.0) {
        return;
    }
    // Taken before the minimum changes, since the maximum's test below needs to know whether this
    // result had a score on entry.
    const bool unset = mMinimumPsqm < 0.0;
    mPsqmSamples += b->mPsqmSamples;
    if (unset || mMinimumPsqm > b->mMinimumPsqm) {
        mMinimumPsqm = b->mMinimumPsqm;
    }
    if (unset || mMaximumPsqm < b->mMaximumPsqm) {
        mMaximumPsqm = b->mMaximumPsqm;
    }
    mPsqmSum += b->mPsqmSum;
    mPsqmSquares += b->mPsqmSquares;
}

// Blanks every received figure. With mRxFrames a marker, LostFrames() returns blank as well
// instead of subtracting from it.
void CVoIPTestResult::MarkRxInvalid() {
    MarkExpectedInvalid();
    mMinimumLatency = kResultRateBlank;
    mMaximumLatency = kResultRateBlank;
    mAverageLatency = kResultRateBlank;
    mReportedAverage = kResultRateBlank;
    mJitterSum = kResultRateBlank;
    mMinimumPsqm = kResultRateBlank;
    mMaximumPsqm = kResultRateBlank;
    mPsqmSum = kResultRateBlank;
    mPsqmSquares = kResultRateBlank;
    mRxFrames = kResultCounterBlank;
    mBuckets.fill(kResultCounterBlank);
    mReportedWeight = kResultCounterBlank;
    mJitterSamples = kResultCounterBlank;
}

// Overwrites one of the two latencies with N/A, so it has to run after FillCommon(), which stores
// both.
void CVoIPTestResult::SetSequenceTracking(bool lacksAverage) {
    if (lacksAverage) {
        mAverageLatency = kResultRateNa;
    } else {
        mMinimumLatency = kResultRateNa;
    }
}

// The part shared by both record kinds. It resets the PSQM fields, so ComputePsqm() must come
// after it and the callers store their jitter afterwards.
void CVoIPTestResult::FillCommon(uint32_t streamId, uint64_t latencySum, uint32_t minimum,
                                 uint32_t maximum, uint32_t received, const uint32_t* buckets,
                                 RW_CPort& port) {
    mTxStreamCount = 1;
    // Keeps the low 28 bits of the id: 0x30000005 is stored as 5.
    mStreamId = streamId & 0x0FFFFFFFu;
    // No frames, no average.
    mAverageLatency =
        received != 0 ? port.TicksToMicroseconds(latencySum) / received : kResultRateNa;
    mMinimumLatency = port.TicksToMicroseconds(minimum);
    mMaximumLatency = port.TicksToMicroseconds(maximum);
    mRxFrames = received;
    std::copy(buckets, buckets + kVoipBuckets, mBuckets.begin());
    mTxFrames = 0;
    ClearPsqm();
    // Without frames the weight is 0, which matches the N/A average.
    mReportedAverage = mAverageLatency;
    mReportedWeight = mAverageLatency != kResultRateNa ? received : 0;
}

void CVoIPTestResult::FillFromLatencyRecord(const JumboHistogramRecord& record, RW_CPort& port) {
    FillCommon(record.streamId, UpperWordFirst(record.latencySum), record.minimumLatency,
               record.maximumLatency, record.receivedCount, record.distribution, port);
    mJitterSum = 0.0;
    if (port.IsGigaloftCard()) {
        const bool lacksAverage = port.LacksAverageLatency();
        // Without a measured average the reported one is withdrawn together with its weight, so
        // Accumulate() leaves this stream out of the flow's average.
        if (lacksAverage) {
            mReportedAverage = kResultRateNa;
            mReportedWeight = 0;
        }
        SetSequenceTracking(lacksAverage);
    }
}

void CVoIPTestResult::FillFromComboRecord(const VoiceHistogramRecord& record, RW_CPort& port) {
    FillCommon(record.streamId, UpperWordFirst(record.latencySum), record.minimumLatency,
               record.maximumLatency, record.receivedCount, record.distribution, port);
    // The sum stays in ticks, the unit in which ComputePsqm() hands jitter to the estimator.
    mJitterSum = static_cast<double>(UpperWordFirst(record.jitterSum));
    mJitterSamples = record.receivedCount;
    if (port.IsGigaloftCard()) {
        SetSequenceTracking(port.LacksAverageLatency());
    }
}

// The subtraction is unsigned, so more received than expected has to be caught first or it would
// wrap to a huge loss. ComputePsqm() and WriteRow() both call this, and each call can raise the
// warning.
uint64_t CVoIPTestResult::LostFrames() {
    if (IsCounterMarker(mRxFrames) || IsCounterMarker(mExpectedFrames)) {
        return kResultCounterBlank;
    }
    if (mRxFrames > mExpectedFrames) {
        RaiseFlowError("Received count is larger than expected count for " + mName +
                           "\n[Duplicated packets might have been received]",
                       kSeverityWarning, kErrorWarning, true);
        return 0;
    }
    return mExpectedFrames - mRxFrames;
}

void CVoIPTestResult::ComputePsqm(uint8_t codec, uint16_t framesPerPacket) {
    const uint64_t lost = LostFrames();
    // Jitter needs two frames and loss expected ones: without them there is no score.
    if (IsCounterMarker(lost) || mRxFrames < 2 || mExpectedFrames == 0) {
        return;
    }
    // n frames have n - 1 gaps between them. Example: 100 expected, 95 received and a jitter sum
    // of 940 ticks give 940 / 94 = 10 ticks of jitter and 5 percent loss.
    const double jitterTicks = mJitterSum / static_cast<double>(mRxFrames - 1);
    const double lossPercent =
        static_cast<double>(lost) / static_cast<double>(mExpectedFrames) * kPercent;
    const double score = EstimatePsqm(codec, jitterTicks, lossPercent, framesPerPacket);
    // A single score is its own minimum, maximum and sum; its square is kept for the deviation of
    // a merged result.
    mMinimumPsqm = score;
    mMaximumPsqm = score;
    mPsqmSum = score;
    mPsqmSquares = score * score;
}

// mKind decides what mOwner is cast to, so the two must agree, and mOwner must not be null. A
// group counts as voice when all its flows are voice; one mixed-in data flow turns the PSQM off,
// while an empty group passes.
bool CVoIPTestResult::OwnedByVoiceFlows() const {
    if (mKind == kResultKindGroup) {
        auto* group = static_cast<CGroup*>(const_cast<void*>(mOwner));
        return std::all_of(group->Flows().begin(), group->Flows().end(),
                           [](const CFlow* flow) { return flow->IsVoiceFlow(); });
    }
    return static_cast<const CFlow*>(mOwner)->IsVoiceFlow();
}

// Not a pure output step: it updates the voice flag and the latency fields of the object before it
// writes them.
void CVoIPTestResult::WriteRow(std::FILE* reportFile, const char* /*text*/) {
    // Flow and stream results belong to a flow, group results to a group.
    const bool flowOrGroup =
        mKind == kResultKindFlow || mKind == kResultKindStream || mKind == kResultKindGroup;
    if (flowOrGroup && mOwner != nullptr) {
        mPsqmFlag = OwnedByVoiceFlows() ? 1 : 0;
    }
    // The starting pair of minimum and maximum is still there, so no latency was stored. It
    // becomes N/A rather than being shown as 4294967295 us.
    if (mMinimumLatency > mMaximumLatency && mMinimumLatency >= kNoLatency) {
        mMinimumLatency = kResultRateNa;
        mMaximumLatency = kResultRateNa;
        mAverageLatency = kResultRateNa;
        mReportedAverage = kResultRateNa;
    }
    const uint64_t lost = LostFrames();

    PsqmSummary psqm;
    double averageJitter = kResultRateNa;
    if (mPsqmFlag != 0) {
        // Ticks become microseconds here: 900 ticks over 10 samples are 900 / 9 * 0.1 = 10 us. One
        // sample has no gap to average.
        if (mJitterSamples > 1 && !IsCounterMarker(mJitterSamples)) {
            averageJitter = mJitterSum / static_cast<double>(mJitterSamples - 1) * kTickUs;
        }
        const double c = mPsqmSamples;
        // Deviation from the sums alone: scores 1 and 3 have sum 4 and squares 10, so (10 * 2 -
        // 16) / 4 = 1 and the deviation is 1. The max() keeps a tiny negative rounding error out
        // of the square root.
        if (mMinimumPsqm >= 0.0 && c != 0.0) {
            psqm.average = mPsqmSum / c;
            psqm.deviation =
                std::sqrt(std::max(0.0, mPsqmSquares * c - mPsqmSum * mPsqmSum) / (c * c));
        }
        // A voice row without a score counts as the worst quality. This comes before the block
        // below, which weights the average.
        psqm.minimum = NaToWorst(mMinimumPsqm);
        psqm.maximum = NaToWorst(mMaximumPsqm);
        psqm.average = NaToWorst(psqm.average);
        const double k = mAuxCount1;
        const double s = mAuxCount2;
        // The s - k missing entries each count as 6.5. Example: k = 3 scores of 2.5 and s = 4 give
        // an average of (6.5 + 7.5) / 4 = 3.5. The squares are 42.25 + 18.75 = 61, so the
        // deviation is sqrt((4 * 61 - 14 * 14) / 16) = sqrt(3), about 1.73.
        if (mAuxCount1 < mAuxCount2) {
            const double missing = s - k;
            psqm.maximum = kWorstPsqm;
            psqm.average = (missing * kWorstPsqm + k * psqm.average) / s;
            const double sum = missing * kWorstPsqm + mPsqmSum;
            const double squares = missing * kWorstPsqm * kWorstPsqm + mPsqmSquares;
            psqm.deviation = std::sqrt(std::max(0.0, s * squares - sum * sum) / (s * s));
        }
    }

    // Without a free row the database part is skipped, but the report line below is still written.
    if (tagVoIPResult* row = RowCursor<tagVoIPResult>::Next()) {
        std::memset(row, 0, sizeof *row);
        // The name is cut to 79 characters and its terminator.
        std::snprintf(row->head.name, sizeof row->head.name, "%s", mName.c_str());
        row->head.flowId = mOwnerId;
        row->head.txStreamCount = mTxStreamCount;
        row->head.txFrames = mTxFrames;
        row->head.offeredLoad = mOfferedLoad;
        row->head.frameLength = mFrameLength;
        row->head.crcSize = mCrcSize;
        row->head.rxFrameRate = mRxFrameRate;
        row->head.rxBitRate = mRxBitRate;
        row->head.txFrameRate = mTxFrameRate;
        row->head.txBitRate = mTxBitRate;
        row->adjustedLength = mAdjustedLength;
        row->psqmFlag = mPsqmFlag;
        row->averagePsqm = psqm.average;
        row->minimumPsqm = psqm.minimum;
        row->maximumPsqm = psqm.maximum;
        row->psqmDeviation = psqm.deviation;
        row->minimumLatency = mMinimumLatency;
        row->maximumLatency = mMaximumLatency;
        // The row and the report line both show the reported average, not mAverageLatency.
        row->averageLatency = mReportedAverage;
        row->rxFrames = mRxFrames;
        row->expectedFrames = mExpectedFrames;
        row->lostFrames = lost;
        std::copy(mBuckets.begin(), mBuckets.end(), row->buckets);
        row->averageJitter = averageJitter;
        row->averageJitterTenths = averageJitter * kTenthsPerUs;
        // The first loss to trigger this is 4294967296, one above 32 bits. Markers are excluded
        // because they are not losses, and the flag limits the warning to one until it is cleared.
        if (!IsCounterMarker(lost) && (lost >> 32) != 0 && !OverflowWarningGiven()) {
            OverflowWarningGiven() = true;
            RaiseFlowError("Frame loss of one or more result(s) is/are greater than " +
                               std::to_string(kLow32Max) +
                               ".\nThe receive counter may have overflowed.",
                           kSeverityWarning, kErrorProtocol, true);
        }
    }

    if (reportFile == nullptr) {
        return;
    }
    std::fprintf(reportFile, "%-20s, ", mName.c_str());
    // A negative load is a marker, not a load.
    if (mOfferedLoad < 0.0) {
        std::fprintf(reportFile, "%-12s, ", "N/A");
    } else {
        std::fprintf(reportFile, "%-12.2lf, ", mOfferedLoad);
    }
    std::fprintf(reportFile,
                 "%-15u, %-15" PRIu64 ", %-15" PRIu64 ", %-15" PRIu64
                 ", %-15f, %-15f, %-15f, %-15f, %-15.3f, %-15.3f, %-15.3f, %-15f,",
                 static_cast<uint32_t>(mTxStreamCount), mTxFrames, mRxFrames, lost, psqm.minimum,
                 psqm.maximum, psqm.average, psqm.deviation, mMinimumLatency, mMaximumLatency,
                 mReportedAverage, averageJitter);
    if (mFrameLength == kResultNa) {
        std::fprintf(reportFile, "%-15s, \n", "N/A");
    } else {
        // The printed size includes the CRC when it is known: 124 bytes with a CRC of 4 print as
        // 128.
        const int32_t crc = mCrcSize == kResultNa ? 0 : mCrcSize;
        std::fprintf(reportFile, "%-15u, \n", static_cast<uint32_t>(mFrameLength + crc));
    }
    for (uint64_t count : mBuckets) {
        std::fprintf(reportFile, "%-8" PRIu64 ",", count);
    }
    std::fputs("\n", reportFile);
}

// The column widths here have to match those in WriteRow(): 20 for the name, 12 for the load, 15
// for the others and 8 for each bucket.
void CVoIPTestResult::WriteColumns(std::FILE* reportFile, const VoipBucketBounds& bounds) {
    if (reportFile == nullptr) {
        return;
    }
    std::fprintf(reportFile,
                 "%-20s, %-12s, %-15s, %-15s, %-15s, %-15s, %-15s, %-15s, %-15s, %-15s, %-15s, "
                 "%-15s, %-15s, %-15s, %-15s, ",
                 "Name", "Flow Load", "Stream Cnt", "Packet Cnt", "Received", "Lost", "Min PSQM",
                 "Max PSQM", "Avg PSQM", "Std PSQM", "Min Latency", "Max Latency", "Avg Latency",
                 "Avg Jitter", "Framesize");
    for (uint32_t bound : bounds) {
        std::fprintf(reportFile, "%-8u,", bound);
    }
    std::fputs("\n\n", reportFile);
}

} // namespace RillwayApi
