#include "flowtests/latency_over_time_test_result.h"

#include "core/flow_errors.h"
#include "core/flow_utils.h"
#include "flowtests/latency_over_time_databases.h"
#include "flowtests/row_cursor.h"
#include "ports/port_base.h"

#include <algorithm>
#include <cinttypes>
#include <cstring>

namespace RillwayApi {

namespace {

constexpr int32_t kAllLatenciesCards[][2] = {{66, 67}, {69, 76}};
constexpr char kNoRowText[] = "Out of memory.  Cannot allocate memory for result structure.\n"
                              "If you still want to see data in the report file, please ignore "
                              "the error.";
constexpr char kNoIntervalsText[] =
    "Out of memory.  Cannot allocate memory for interval structures.\n"
    "If you still want to see data in the report file, please ignore the error.";

bool MeasuresAllLatencies(int32_t cardType) {
    return std::ranges::any_of(kAllLatenciesCards, [cardType](const int32_t(&range)[2]) {
        return cardType >= range[0] && cardType <= range[1];
    });
}

void CopyName(char (&to)[kLatencyOverTimeNameSize], const std::string& name) {
    std::memset(to, 0, sizeof to);
    name.copy(to, sizeof to - 1);
}

} // namespace

UnmeasuredLatency UnmeasuredLatencyOf(RW_CPort& port, bool strayRow) {
    if (!port.IsGigaloftCard() || (!strayRow && MeasuresAllLatencies(port.CardType()))) {
        return UnmeasuredLatency::kNone;
    }
    return port.LacksAverageLatency() ? UnmeasuredLatency::kAverage : UnmeasuredLatency::kMinimum;
}

void MarkUnmeasured(UnmeasuredLatency which, double& average, double& minimum) {
    if (which == UnmeasuredLatency::kAverage) {
        average = kResultRateNa;
    } else if (which == UnmeasuredLatency::kMinimum) {
        minimum = kResultRateNa;
    }
}

LatencyOverTimeInterval IntervalFromRecord(const LatencyOverTimeRecord& record, uint32_t endTime,
                                           const RW_CPort& port) {
    LatencyOverTimeInterval interval;
    interval.rxFrames = record.receivedCount;
    interval.minimumLatency = port.TicksToMicroseconds(record.minimumLatency);
    interval.maximumLatency = port.TicksToMicroseconds(record.maximumLatency);
    // A bucket that received nothing has no average.
    interval.averageLatency =
        record.receivedCount != 0
            ? port.TicksToMicroseconds(UpperWordFirst(record.latencySum)) / record.receivedCount
            : kResultRateNa;
    interval.endTime = endTime;
    return interval;
}

void CLatencyOverTimeTestResult::AddInterval(const LatencyOverTimeRecord& record, uint32_t endTime,
                                             RW_CPort& port) {
    LatencyOverTimeInterval interval = IntervalFromRecord(record, endTime, port);
    MarkUnmeasured(UnmeasuredLatencyOf(port, false), interval.averageLatency,
                   interval.minimumLatency);
    mIntervals.push_back(interval);
    mHub = port.Hub();
    mSlot = port.Slot();
    mPort = port.Port();
    mPortName = port.Name();
}

void CLatencyOverTimeTestResult::SetSequenceTracking(bool on) {
    for (LatencyOverTimeInterval& interval : mIntervals) {
        (on ? interval.averageLatency : interval.minimumLatency) = kResultRateNa;
    }
}

void CLatencyOverTimeTestResult::WriteRow(std::FILE* reportFile, const char* /*text*/) {
    tagLatencyOverTimeResult* row = RowCursor<tagLatencyOverTimeResult>::Next();
    if (row == nullptr) {
        RaiseFlowError(kNoRowText, kSeverityWarning, kErrorProtocol, true);
        return;
    }
    row->hub = mHub;
    row->slot = mSlot;
    row->port = mPort;
    CopyName(row->portName, mPortName);
    row->intervals = nullptr;
    row->intervalCount = 0;
    if (mIntervals.empty()) {
        return;
    }
    const auto count =
        static_cast<uint32_t>(std::min<size_t>(mIntervals.size(), kMostRowIntervals));
    RowIntervals intervals = CLatencyOverTimeRogueDatabase::AllocateIntervals(count);
    CLatencyOverTimeDatabase* database = RunningLatencyOverTimeDatabase();
    if (!intervals || database == nullptr) {
        RaiseFlowError(kNoIntervalsText, kSeverityWarning, kErrorProtocol, true);
        return;
    }
    for (uint32_t k = 0; k < count; ++k) {
        const LatencyOverTimeInterval& from = mIntervals[k];
        LatencyOverTimeRowInterval& to = intervals[k];
        to = LatencyOverTimeRowInterval{};
        to.endTime = from.endTime;
        to.minimumLatency = from.minimumLatency;
        to.maximumLatency = from.maximumLatency;
        to.averageLatency = from.averageLatency;
        to.rxFrames = from.rxFrames;
        if (reportFile != nullptr) {
            std::fprintf(reportFile,
                         "%-15lu, %-15lu, %-20s, %-15" PRIu64 ", %-15s, %-15s, %-15s,\n",
                         static_cast<unsigned long>(k + 1), static_cast<unsigned long>(to.endTime),
                         row->portName, to.rxFrames, FormatReportDouble(to.minimumLatency).c_str(),
                         FormatReportDouble(to.maximumLatency).c_str(),
                         FormatReportDouble(to.averageLatency).c_str());
        }
    }
    row->intervals = intervals.get();
    row->intervalCount = count;
    database->KeepIntervals(std::move(intervals));
}

} // namespace RillwayApi
