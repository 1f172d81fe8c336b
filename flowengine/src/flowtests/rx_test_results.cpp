#include "flowtests/rx_test_results.h"

#include "core/flow_errors.h"
#include "core/flow_utils.h"
#include "flowtests/row_cursor.h"
#include "ports/port_base.h"
#include "tbx/settings/profile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace RillwayApi {

namespace {

constexpr double kMsPerSecond = 1000.0;
constexpr double kPercent = 100.0;
constexpr char kResultSettingsFile[] = ".\\qrl.ini";
constexpr char kResultSettingsSection[] = "QRL";
constexpr char kIgnoreDuplicatesKey[] = "ignoreduplicates";

void AddCount(uint64_t& sum, uint64_t other) {
    sum = IsCounterMarker(sum) || IsCounterMarker(other) ? kResultCounterNa : sum + other;
}

// One report line: the name, then each column, comma-separated in columns of 15.
void PrintLine(std::FILE* file, const std::string& name, const std::vector<std::string>& columns) {
    std::fprintf(file, "%-20s, ", name.c_str());
    for (const std::string& column : columns) {
        std::fprintf(file, "%-15s, ", column.c_str());
    }
    std::fputs("\n", file);
}

void PrintColumns(std::FILE* file, std::initializer_list<const char*> titles,
                  std::initializer_list<const char*> units) {
    if (file == nullptr) {
        return;
    }
    const auto print = [file](std::initializer_list<const char*> cells) {
        const char* const* cell = cells.begin();
        std::fprintf(file, "%-20s, ", *cell);
        while (++cell != cells.end()) {
            std::fprintf(file, "%-15s, ", *cell);
        }
        std::fputs("\n", file);
    };
    print(titles);
    print(units);
    std::fputs("\n", file);
}

} // namespace

void CRxStreamResult::Init() {
    CResult::Init();
    mRxFrames = 0;
    mInSequence = 0;
    mDuplicated = 0;
    mLostFrames = 0;
    mLossPercent = 0.0;
    mLatencySumUs = 0.0;
    mMinimumUs = 0.0;
    mMaximumUs = 0.0;
    mBuckets.fill(0);
}

void CRxStreamResult::Accumulate(const CResult& other) {
    CResult::Accumulate(other);
    const auto* stream = dynamic_cast<const CRxStreamResult*>(&other);
    if (stream == nullptr) {
        return;
    }
    if (stream->mRxFrames != 0 && !IsCounterMarker(stream->mRxFrames)) {
        const bool first = mRxFrames == 0;
        mMinimumUs = first ? stream->mMinimumUs : std::min(mMinimumUs, stream->mMinimumUs);
        mMaximumUs = first ? stream->mMaximumUs : std::max(mMaximumUs, stream->mMaximumUs);
        mLatencySumUs += stream->mLatencySumUs;
    }
    AddCount(mRxFrames, stream->mRxFrames);
    AddCount(mInSequence, stream->mInSequence);
    AddCount(mDuplicated, stream->mDuplicated);
    for (size_t i = 0; i < mBuckets.size(); ++i) {
        mBuckets[i] += stream->mBuckets[i];
    }
}

void CRxStreamResult::MarkRxInvalid() {
    MarkExpectedInvalid();
    mRxFrames = kResultCounterBlank;
    mInSequence = kResultCounterBlank;
    mDuplicated = kResultCounterBlank;
    mLostFrames = kResultCounterBlank;
    mLossPercent = kResultRateBlank;
    mRxFrameRate = kResultRateBlank;
    mRxBitRate = kResultRateBlank;
}

void CRxStreamResult::FromLatencyRecord(const JumboHistogramRecord& record, const RW_CPort& port) {
    mStreamId = record.streamId;
    mRxFrames = record.receivedCount;
    mInSequence = record.sequenced;
    mDuplicated = record.duplicated;
    mLatencySumUs = port.TicksToMicroseconds(UpperWordFirst(record.latencySum));
    mMinimumUs = port.TicksToMicroseconds(record.minimumLatency);
    mMaximumUs = port.TicksToMicroseconds(record.maximumLatency);
    std::copy(std::begin(record.distribution), std::end(record.distribution), mBuckets.begin());
    const double duration = RunningTestDurationMs();
    if (duration != 0.0) {
        mRxFrameRate = static_cast<double>(mRxFrames) / duration * kMsPerSecond;
    }
}

LatencyStatistics CRxStreamResult::Latency() const {
    if (mRxFrames == 0 || IsCounterMarker(mRxFrames)) {
        return {kResultRateNa, kResultRateNa, kResultRateNa, 0.0, 0.0, 0.0};
    }
    const double average = mLatencySumUs / static_cast<double>(mRxFrames);
    return {mMinimumUs,           mMaximumUs,          average, mMaximumUs - mMinimumUs,
            average - mMinimumUs, mMaximumUs - average};
}

void CRxStreamResult::ExpectStreamFrames() {
    if (mKind == kResultKindStream && mExpectedFrames == 0) {
        mExpectedFrames = mTxFrames;
    }
}

void CRxStreamResult::ComputeLoss(bool warnDuplicates) {
    if (IsCounterMarker(mRxFrames) || IsCounterMarker(mExpectedFrames)) {
        mLostFrames = kResultCounterBlank;
        mLossPercent = kResultRateBlank;
        return;
    }
    mLostFrames = 0;
    if (mRxFrames > mExpectedFrames) {
        if (warnDuplicates &&
            tbx::settings::profile::getInt(kResultSettingsFile, kResultSettingsSection,
                                           kIgnoreDuplicatesKey, 0) == 0) {
            RaiseFlowError("Received count is larger than expected count for " + mName +
                               "\n[Duplicated packets might have been received]",
                           kSeverityWarning, kErrorWarning, true);
        }
    } else {
        mLostFrames = mExpectedFrames - mRxFrames;
    }
    mLossPercent = mExpectedFrames != 0 ? static_cast<double>(mLostFrames) /
                                              static_cast<double>(mExpectedFrames) * kPercent
                                        : 0.0;
}

void CRxStreamResult::FillHead(RxResultRowHead& head) const {
    // The name is cut to 79 characters and its terminator.
    std::snprintf(head.name, sizeof head.name, "%s", mName.c_str());
    head.flowId = mOwnerId;
    head.txStreamCount = mTxStreamCount;
    head.txFrames = mTxFrames;
    head.offeredLoad = mOfferedLoad;
    head.frameLength = mFrameLength;
    head.crcSize = mCrcSize;
    head.rxFrameRate = mRxFrameRate;
    head.rxBitRate = mRxBitRate;
    head.txFrameRate = mTxFrameRate;
    head.txBitRate = mTxBitRate;
}

template <typename Row> Row* CRxStreamResult::NextRow() const {
    Row* row = RowCursor<Row>::Next();
    if (row != nullptr) {
        std::memset(row, 0, sizeof *row);
        FillHead(row->head);
    }
    return row;
}

void CFrameLossTestResult::WriteRow(std::FILE* reportFile, const char* /*text*/) {
    ExpectStreamFrames();
    ComputeLoss();
    if (tagFrameLossResult* row = NextRow<tagFrameLossResult>()) {
        row->rxFrames = mRxFrames;
        row->duplicated = mDuplicated;
        row->lostFrames = mLostFrames;
        row->inSequence = mInSequence;
        row->expectedFrames = mExpectedFrames;
        row->lossPercent = mLossPercent;
        row->adjustedLength = mAdjustedLength;
    }
    if (reportFile != nullptr) {
        PrintLine(reportFile, mName,
                  {FormatReportUnsigned(mFrameLength), FormatReportUnsigned(mCrcSize),
                   FormatReportDouble(mOfferedLoad), FormatReportUnsigned(mTxStreamCount),
                   FormatReportU64(mTxFrames), FormatReportU64(mExpectedFrames),
                   FormatReportU64(mRxFrames), FormatReportU64(mLostFrames),
                   FormatReportDouble(mLossPercent), FormatReportU64(mInSequence),
                   FormatReportDouble(mRxFrameRate)});
    }
}

void CLatencyTestResult::WriteRow(std::FILE* reportFile, const char* /*text*/) {
    ExpectStreamFrames();
    ComputeLoss();
    const LatencyStatistics latency = Latency();
    if (tagLatencyResult* row = NextRow<tagLatencyResult>()) {
        row->rxFrames = mRxFrames;
        row->latency = latency;
        row->adjustedLength = mAdjustedLength;
    }
    if (reportFile != nullptr) {
        PrintLine(reportFile, mName,
                  {FormatReportUnsigned(mFrameLength), FormatReportUnsigned(mCrcSize),
                   FormatReportDouble(mOfferedLoad), FormatReportUnsigned(mTxStreamCount),
                   FormatReportU64(mTxFrames), FormatReportU64(mRxFrames),
                   FormatReportDouble(latency.minimum), FormatReportDouble(latency.maximum),
                   FormatReportDouble(latency.average), FormatReportDouble(mRxFrameRate)});
    }
}

namespace {

std::array<uint32_t, kLatencyDistributionCounts>& JitterBounds() {
    static std::array<uint32_t, kLatencyDistributionCounts> bounds{};
    return bounds;
}

} // namespace

void CJitterTestResult::SetBounds(const std::array<uint32_t, kLatencyDistributionCounts>& bounds) {
    JitterBounds() = bounds;
}

uint32_t CJitterTestResult::DeviationTenths() const {
    const auto& bounds = JitterBounds();
    double frames = 0.0;
    double sum = 0.0;
    double squares = 0.0;
    for (size_t i = 0; i < mBuckets.size(); ++i) {
        const double lower = i == 0 ? 0.0 : bounds[i - 1];
        const double middle = i + 1 < mBuckets.size() ? (lower + bounds[i]) / 2.0 : lower;
        const auto count = static_cast<double>(mBuckets[i]);
        frames += count;
        sum += count * middle;
        squares += count * middle * middle;
    }
    if (frames == 0.0) {
        return 0;
    }
    const double mean = sum / frames;
    return static_cast<uint32_t>(
        std::lround(std::sqrt(std::max(0.0, squares / frames - mean * mean))));
}

void CJitterTestResult::WriteRow(std::FILE* reportFile, const char* /*text*/) {
    ExpectStreamFrames();
    ComputeLoss(false);
    const uint32_t deviation = DeviationTenths();
    if (tagJitterResult* row = NextRow<tagJitterResult>()) {
        std::copy(mBuckets.begin(), mBuckets.end(), row->buckets);
        row->deviationTenths = deviation;
        row->adjustedLength = mAdjustedLength;
        row->rxFrames = mRxFrames;
        row->expectedFrames = mExpectedFrames;
        row->lostFrames = mLostFrames;
    }
    if (reportFile != nullptr) {
        std::vector<std::string> columns = {FormatReportUnsigned(mFrameLength),
                                            FormatReportUnsigned(mCrcSize),
                                            FormatReportDouble(mOfferedLoad),
                                            FormatReportU64(mTxFrames), FormatReportU64(mRxFrames)};
        for (const uint64_t bucket : mBuckets) {
            columns.push_back(FormatReportU64(bucket));
        }
        columns.push_back(FormatReportDouble(deviation / 10.0));
        PrintLine(reportFile, mName, columns);
    }
}

void CJumboTestResult::WriteRow(std::FILE* reportFile, const char* /*text*/) {
    ExpectStreamFrames();
    ComputeLoss();
    const LatencyStatistics latency = Latency();
    const uint32_t deviation = DeviationTenths();
    if (tagJumboResult* row = NextRow<tagJumboResult>()) {
        row->latency = latency;
        row->inSequence = mInSequence;
        row->duplicated = mDuplicated;
        row->rxFrames = mRxFrames;
        row->lostFrames = mLostFrames;
        std::copy(mBuckets.begin(), mBuckets.end(), row->buckets);
        row->deviationTenths = deviation;
        row->secondDeviationTenths = kDeviationNotMeasured;
        row->expectedFrames = mExpectedFrames;
        row->lossPercent = mLossPercent;
        row->adjustedLength = mAdjustedLength;
    }
    if (reportFile != nullptr) {
        PrintLine(reportFile, mName,
                  {FormatReportUnsigned(mFrameLength), FormatReportUnsigned(mCrcSize),
                   FormatReportDouble(mOfferedLoad), FormatReportU64(mTxFrames),
                   FormatReportU64(mExpectedFrames), FormatReportU64(mRxFrames),
                   FormatReportU64(mLostFrames), FormatReportDouble(mLossPercent),
                   FormatReportU64(mInSequence), FormatReportDouble(latency.minimum),
                   FormatReportDouble(latency.maximum), FormatReportDouble(latency.average),
                   FormatReportDouble(deviation / 10.0)});
    }
}

void WriteJumboColumns(std::FILE* reportFile) {
    PrintColumns(reportFile,
                 {"Name", "Packet Length", "CRC Size", "Flow Load", "Transmitted", "Expected",
                  "Received", "Lost", "Loss Percentage", "In-Sequence", "Min Latency",
                  "Max Latency", "Avg Latency", "Std Deviation"},
                 {"", "(bytes)", "(bytes)", "(% util)", "(packets)", "(packets)", "(packets)",
                  "(packets)", "(%)", "(packets)", "(usec)", "(usec)", "(usec)", "(usec)"});
}

void WriteJitterColumns(std::FILE* reportFile) {
    PrintColumns(reportFile,
                 {"Name",      "Packet Length", "CRC Size",     "Flow Load", "Transmitted",
                  "Received",  "Bucket 1",      "Bucket 2",     "Bucket 3",  "Bucket 4",
                  "Bucket 5",  "Bucket 6",      "Bucket 7",     "Bucket 8",  "Bucket 9",
                  "Bucket 10", "Bucket 11",     "Bucket 12",    "Bucket 13", "Bucket 14",
                  "Bucket 15", "Bucket 16",     "Std Deviation"},
                 {"",          "(bytes)",   "(bytes)",   "(% util)",  "(packets)", "(packets)",
                  "(packets)", "(packets)", "(packets)", "(packets)", "(packets)", "(packets)",
                  "(packets)", "(packets)", "(packets)", "(packets)", "(packets)", "(packets)",
                  "(packets)", "(packets)", "(packets)", "(packets)", "(usec)"});
}

void WriteFrameLossColumns(std::FILE* reportFile) {
    PrintColumns(reportFile,
                 {"Name", "Packet Length", "CRC Size", "Flow Load", "Tx Stream Count",
                  "Transmitted", "Expected", "Received", "Lost", "Loss Percentage", "In-Sequence",
                  "Avg Packet Rate"},
                 {"", "(bytes)", "(bytes)", "(% util)", "(streams)", "(packets)", "(packets)",
                  "(packets)", "(packets)", "(%)", "(packets)", "(packets/sec)"});
}

void WriteLatencyColumns(std::FILE* reportFile) {
    PrintColumns(reportFile,
                 {"Name", "Packet Length", "CRC Size", "Flow Load", "Tx Stream Count",
                  "Transmitted", "Received", "Min Latency", "Max Latency", "Avg Latency",
                  "Avg Packet Rate"},
                 {"", "(bytes)", "(bytes)", "(% util)", "(streams)", "(packets)", "(packets)",
                  "(usec)", "(usec)", "(usec)", "(packets/sec)"});
}

} // namespace RillwayApi
