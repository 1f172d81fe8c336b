#include "flowtests/throughput_test_result.h"

#include "core/flow_errors.h"
#include "core/flow_utils.h"
#include "core/time_source.h"
#include "flows/flow.h"
#include "ports/port_base.h"
#include "ports/pos_wan.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <set>
#include <utility>

namespace RillwayApi {

namespace {

constexpr double kPercent = 100.0;
constexpr double kMsPerSecond = 1000.0;
constexpr uint64_t kLossWarningThreshold = uint64_t{1} << 32;
constexpr double kLoadSnap = 0.00001;
constexpr int kTrialRuleLength = 163;
constexpr char kRowFormat[] = "%-20s, %-15s, %-15s, %-15s, %-15s, %-15s, %-15s, %-15s, %-15s, "
                              "%-15s, %-15s, %-15s, %-15s, %-15s,\n";

constexpr const char* kColumnTitles[] = {"Name",
                                         "Packet Length",
                                         "CRC Size",
                                         "Flow Load",
                                         "Port Load",
                                         "Tx Stream Count",
                                         "Transmitted",
                                         "Expected",
                                         "Received",
                                         "Lost",
                                         "Loss Percentage",
                                         "In-Sequence",
                                         "Out-of-Sequence",
                                         "Avg Packet Rate"};
constexpr const char* kColumnUnits[] = {
    "",          "(bytes)",   "(bytes)",   "(% util)", "(% util)",  "(streams)", "(packets)",
    "(packets)", "(packets)", "(packets)", "(%)",      "(packets)", "(packets)", "(packets/sec)"};
static_assert(std::size(kColumnTitles) == 14 && std::size(kColumnUnits) == 14);

template <size_t N> void PrintColumns(std::FILE* file, const char* const (&columns)[N]) {
    std::fprintf(file, kRowFormat, columns[0], columns[1], columns[2], columns[3], columns[4],
                 columns[5], columns[6], columns[7], columns[8], columns[9], columns[10],
                 columns[11], columns[12], columns[13]);
}

} // namespace

ThroughputRowCursor& CThroughputTestResult::Rows() {
    static ThroughputRowCursor cursor;
    return cursor;
}

void CThroughputTestResult::Init() {
    CAsymThruputTestResult::Init();
    SetFoundBlock(0.0, 0.0, 0.0, 0.0);
}

void CThroughputTestResult::MarkInvalid() {
    CAsymThruputTestResult::MarkInvalid();
    mFoundLoad = kResultRateBlank;
    mFoundRxFrameRate = kResultRateBlank;
    mFoundRxBitRate = kResultRateBlank;
}

void CThroughputTestResult::MarkRxInvalid() {
    MarkExpectedInvalid();
    mRxFrames = kResultCounterBlank;
    mLostFrames = kResultCounterBlank;
    mInSequence = kResultCounterBlank;
    mRxDuplicates = kResultCounterBlank;
    mLossPercent = kResultRateBlank;
    mRxFrameRate = kResultRateBlank;
    mRxBitRate = kResultRateBlank;
    mFoundRxFrameRate = kResultRateBlank;
    mFoundRxBitRate = kResultRateBlank;
}

void CThroughputTestResult::SetSequenceTracking(bool on) {
    if (!on) {
        mInSequence = kResultCounterNa;
    }
}

void CThroughputTestResult::FromComboRecord(const Jumbo64HistogramRecord& record) {
    mStreamId = record.streamId & kReceivedStreamIdMask;
    mRxDuplicates = 0;
    mRxFrames = UpperWordFirst(record.receivedCount);
    mInSequence = UpperWordFirst(record.sequenced);
    const double duration = RunningTestDurationMs();
    if (duration != 0.0) {
        mRxFrameRate = static_cast<double>(mRxFrames) / duration * kMsPerSecond;
    }
}

void CThroughputTestResult::ComputeLoss() {
    mLostFrames = mExpectedFrames - mRxFrames;
    if (mRxFrames > mExpectedFrames) {
        RaiseFlowError("Received count is larger than expected count for " + mName +
                           "\n[Duplicated packets might have been received]",
                       kSeverityWarning, kErrorWarning, true);
        mLostFrames = 0;
    }
    if (mExpectedFrames != 0) {
        mLossPercent =
            static_cast<double>(mLostFrames) / static_cast<double>(mExpectedFrames) * kPercent;
        return;
    }
    if (mTxFrames != 0) {
        mLossPercent = 0.0;
        return;
    }
    if (mKind != kResultKindFlow || mOwner == nullptr) {
        return;
    }
    auto* flow = static_cast<CFlow*>(const_cast<void*>(mOwner));
    if (flow->IsActive() && !flow->RateList().empty() && flow->RateList().front() != 0.0F) {
        RaiseFlowError(mName + ":\nNumber of transmitted packets is zero", kSeverityError,
                       kErrorProtocol, true);
    }
}

void CThroughputTestResult::SetFoundBlock(double throughput, double load, double rxFrameRate,
                                          double rxBitRate) {
    mFoundThroughput = throughput;
    mFoundLoad = load;
    mFoundRxFrameRate = rxFrameRate;
    mFoundRxBitRate = rxBitRate;
}

void CThroughputTestResult::CopyFrom(const CThroughputTestResult& other) {
    const uint8_t noRxRecords = mNoRxRecords;
    const uint32_t streamId = mStreamId;
    *this = other;
    mNoRxRecords = noRxRecords;
    mStreamId = streamId;
}

void CThroughputTestResult::WriteRow(std::FILE* reportFile, const char* /*text*/) {
    const uint64_t outOfSequence = IsCounterMarker(mRxFrames) || IsCounterMarker(mInSequence)
                                       ? kResultCounterBlank
                                       : mRxFrames - mInSequence;
    ThroughputRowCursor& rows = Rows();
    if (rows.next == nullptr || rows.next >= rows.end) {
        return;
    }
    tagThroughputResult& row = *rows.next++;
    std::memset(&row, 0, sizeof row);
    std::snprintf(row.name, sizeof row.name, "%s", mName.c_str());
    row.ownerId = mOwnerId;
    row.txStreamCount = mTxStreamCount;
    row.txFrames = mTxFrames;
    row.offeredLoad = mOfferedLoad;
    row.frameLength = mFrameLength;
    row.crcSize = mCrcSize;
    row.rxFrameRate = mRxFrameRate;
    row.rxBitRate = mRxBitRate;
    row.txFrameRate = mTxFrameRate;
    row.txBitRate = mTxBitRate;
    row.adjustedLength = mAdjustedLength;
    row.foundLoad = mFoundLoad;
    row.foundThroughput = mFoundThroughput;
    row.foundRxFrameRate = mFoundRxFrameRate;
    row.foundRxBitRate = mFoundRxBitRate;
    row.rxFrames = mRxFrames;
    row.expectedFrames = mExpectedFrames;
    row.lostFrames = mLostFrames;
    row.lossPercent = mLossPercent;
    row.rxDuplicates = mRxDuplicates;
    row.inSequence = mInSequence;

    if (!IsCounterMarker(mLostFrames) && mLostFrames >= kLossWarningThreshold &&
        !rows.overflowWarned) {
        RaiseFlowError("Frame loss of one or more result(s) is/are greater than 4294967295.\n"
                       "The receive counter may have overflowed.",
                       kSeverityWarning, kErrorProtocol, true);
        rows.overflowWarned = true;
    }
    if (reportFile == nullptr) {
        return;
    }
    const std::string columns[] = {
        FormatReportUnsigned(mFrameLength),   FormatReportUnsigned(mCrcSize),
        FormatReportDouble(mOfferedLoad),     FormatReportDouble(mFoundLoad),
        FormatReportUnsigned(mTxStreamCount), FormatReportU64(mTxFrames),
        FormatReportU64(mExpectedFrames),     FormatReportU64(mRxFrames),
        FormatReportU64(mLostFrames),         FormatReportDouble(mLossPercent),
        FormatReportU64(mInSequence),         FormatReportU64(outOfSequence),
        FormatReportDouble(mRxFrameRate)};
    const char* const printed[] = {mName.c_str(),       columns[0].c_str(), columns[1].c_str(),
                                   columns[2].c_str(),  columns[3].c_str(), columns[4].c_str(),
                                   columns[5].c_str(),  columns[6].c_str(), columns[7].c_str(),
                                   columns[8].c_str(),  columns[9].c_str(), columns[10].c_str(),
                                   columns[11].c_str(), columns[12].c_str()};
    PrintColumns(reportFile, printed);
}

void WriteThroughputTrialHeader(std::FILE* reportFile, uint32_t iteration) {
    if (reportFile == nullptr) {
        return;
    }
    std::fprintf(reportFile, "\n%s\n", std::string(kTrialRuleLength, '=').c_str());
    std::fprintf(reportFile, "Iteration = %lu     ", static_cast<unsigned long>(iteration + 1));
    std::tm now{};
    if (LocalTimeNow(now)) {
        std::fprintf(reportFile, "Time: %s", LocalTimeZeroFilled(now).c_str());
    }
    std::fputs("\n\n", reportFile);
    PrintColumns(reportFile, kColumnTitles);
    PrintColumns(reportFile, kColumnUnits);
    std::fputs("\n", reportFile);
}

namespace {

// What a flow's load is a share of: the rate of its transmit port, of its channel on a WAN port
// or of its connection on an ATM port; and that capacity's place on the port.
struct FlowCapacity {
    double rate = 0.0;
    int64_t place = -1;
};

FlowCapacity CapacityOf(CFlow& flow, RW_CPort& port) {
    FlowCapacity capacity;
    uint32_t channel = 0;
    if (port.IsWanPort() && WanFlowChannel(flow, capacity.rate, channel)) {
        capacity.place = channel;
        return capacity;
    }
    capacity.rate = flow.TxLineRate();
    if (port.IsAtmPort()) {
        capacity.place = flow.VcIndex();
    }
    return capacity;
}

} // namespace

double GroupPortLoad(CGroup& group, double currentLoad) {
    double weighted = 0.0;
    double capacity = 0.0;
    std::set<std::pair<const RW_CPort*, int64_t>> counted;
    for (CFlow* flow : group.Flows()) {
        RW_CPort* port = flow->TxPort();
        if (port == nullptr) {
            continue;
        }
        // Each port, channel or connection adds its capacity once.
        const FlowCapacity share = CapacityOf(*flow, *port);
        weighted += flow->LoadShare() * share.rate;
        if (counted.insert({port, share.place}).second) {
            capacity += share.rate;
        }
    }
    const double q = capacity != 0.0 ? weighted / capacity : 0.0;
    // Nearest whole number, a half rounding down.
    const double whole = std::ceil(q - 0.5);
    if (std::fabs(q - whole) <= kLoadSnap) {
        return whole;
    }
    if (std::fabs(q - currentLoad) <= kLoadSnap) {
        return currentLoad;
    }
    return q + kLoadSnap;
}

} // namespace RillwayApi
