#include "flowtests/latency_over_time_test.h"
#include "flowtests/collection_log.h"

#include "api/group_command_exports.h"
#include "api/port_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "core/api_flag.h"
#include "core/flow_errors.h"
#include "core/text_log.h"
#include "flowengine/flow_latency_over_time_records.h"
#include "flowtests/row_cursor.h"
#include "ports/port_base.h"
#include "ports/port_records.h"
#include "ports/port_set.h"
#include "testcore/object_factories.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <sstream>
#include <string>

namespace RillwayApi {

namespace {

// Card type ranges of the cards with latency over time buckets.
constexpr int32_t kLatencyOverTimeCards[][2] = {{23, 24}, {30, 30},    {32, 32}, {35, 36},
                                                {38, 38}, {40, 42},    {47, 50}, {56, 63},
                                                {65, 76}, {9876, 9876}};
// A duration holds fewer buckets than this.
constexpr uint64_t kBucketLimit = 32001;
constexpr uint32_t kMostBucketsStated = 32000;
constexpr double kSecondsPerMs = 0.001;
constexpr size_t kDebugRuleWidth = 81;

constexpr char kPortsOnlyText[] = "Latency over time test supports port-based results only.";
constexpr char kOutOfMemory[] = "Out of memory";

std::string UnsupportedPortText(const std::string& name) {
    return "Invalid Configuration:  Port " + name + " doesn't support latency over time test.\n";
}

std::unique_ptr<CTestCore> CreateLatencyOverTimeTest() {
    return std::make_unique<CLatencyOverTimeTest>();
}
const TestClassRegistration kLatencyOverTimeTestClass{"CLatencyOverTimeTest",
                                                      CreateLatencyOverTimeTest};

bool EveryPortInGroupD() {
    const uint8_t families = PortFamilyFlags();
    return (families & kFamilyGigaloft) != 0 && (families & kFamilyNotGigaloft) == 0;
}

} // namespace

bool IsLatencyOverTimeCard(int32_t cardType) {
    return std::ranges::any_of(kLatencyOverTimeCards, [cardType](const int32_t(&range)[2]) {
        return cardType >= range[0] && cardType <= range[1];
    });
}

void CLatencyOverTimeTest::Setup(FlowSetupRecord* record) {
    Reset();
    mResult = std::make_unique<CLatencyOverTimeTestResult>();
    mReportDatabase = std::make_unique<CLatencyOverTimeDatabase>();
    mRogueDatabase = std::make_unique<CLatencyOverTimeRogueDatabase>();
    CTestCore::Setup(record);
    mInterval = reinterpret_cast<const FlowLatencyOverTimeSetupRecord*>(record)
                    ->latencyOverTime.bucketInterval;
}

void CLatencyOverTimeTest::Reset() {
    CTestCore::Reset();
    mPool.Release();
}

void CLatencyOverTimeTest::Validate() {
    CTestCore::Validate();
    for (const auto& port : PortSet::Instance().Ports()) {
        if (!port->RxFlows().empty() && !IsLatencyOverTimeCard(port->CardType())) {
            RaiseFlowError(UnsupportedPortText(port->Name()), kSeverityError, kErrorConfiguration,
                           true);
            return;
        }
    }
    if (mInterval == 0) {
        RaiseFlowError("Latency over time: Time bucket, which is 0, cannot be less than 1",
                       kSeverityError, kErrorOutOfRange, true);
        return;
    }
    const uint64_t duration = mLongestPortTransmitTime > 0.0
                                  ? static_cast<uint64_t>(mLongestPortTransmitTime)
                                  : uint64_t{mDuration};
    if (duration / mInterval < kBucketLimit) {
        if (mReportFlags != static_cast<int32_t>(kReportMaskPorts)) {
            mReportFlags = static_cast<int32_t>(kReportMaskPorts);
            if (mReportDatabase) {
                mReportDatabase->mReportMask = kReportMaskPorts;
            }
            RaiseFlowError(kPortsOnlyText, kSeverityWarning, kErrorResultCollection, true);
        }
        return;
    }
    const auto seconds = static_cast<float>(mInterval * kSecondsPerMs);
    std::ostringstream text;
    text << "Latency over time: The maximum duration for " << seconds << " second per bucket "
         << "cannot exceed " << seconds * static_cast<float>(kMostBucketsStated)
         << " seconds of duration.";
    RaiseStreamError(text, kSeverityError, kErrorOutOfRange);
}

void CLatencyOverTimeTest::IterationHook() {
    if (mInterval > mLongestPortTransmitTime) {
        RaiseFlowError("Latency Over Time interval must be less than the test duration. No "
                       "histograms will be collected if the test continues.",
                       kSeverityWarning, kErrorProtocol, true);
    }
}

void CLatencyOverTimeTest::PromptBeforeTransmit() {
    CTestCore::PromptBeforeTransmit();
    RowCursor<tagLatencyOverTimeResult>::Restart();
}

void CLatencyOverTimeTest::ArmPortHistogram(RW_CPort& port) {
    ChassisCall(
        "HTSetCommand(L3_HIST_V2_LATENCY, 0, 0, 0, &mInterval, p.Hub(), p.Slot(), p.Port())", [&] {
            return HTSetCommand(L3_HIST_V2_LATENCY, 0, 0, 0, &mInterval,
                                static_cast<int32_t>(port.Hub()), static_cast<int32_t>(port.Slot()),
                                static_cast<int32_t>(port.Port()));
        });
}

void CLatencyOverTimeTest::SetupWanHistograms(RW_CPort* port) {
    if (!EveryPortInGroupD()) {
        CTestCore::SetupWanHistograms(port);
        ArmPortHistogram(*port);
        if (port->IsGigaloftCard()) {
            SetLatencyOption(port);
        }
        return;
    }
    if (mLatencyOptionSent != 0) {
        return;
    }
    ChassisCall("HGSetCommand(L3_HIST_V2_LATENCY, 0, 0, 0, &mInterval)",
                [&] { return HGSetCommand(L3_HIST_V2_LATENCY, 0, 0, 0, &mInterval); });
    BKHistLatencyOption latencyOption{};
    latencyOption.uiOption = static_cast<uint16_t>(port->LatencyOption());
    ChassisCall("HGSetCommand(BK_HIST_LATENCY_OPTION, 0, 0, 0, &latencyOption)",
                [&] { return HGSetCommand(BK_HIST_LATENCY_OPTION, 0, 0, 0, &latencyOption); });
    mLatencyOptionSent = 1;
}

void CLatencyOverTimeTest::PortHistogramHook(RW_CPort* port) {
    if (port->IsDelta160FamilyCard() || port->IsLegacyPosCard()) {
        ArmPortHistogram(*port);
    }
}

uint32_t CLatencyOverTimeTest::BucketCount() const {
    if (mInterval == 0) {
        return 0; // refused by the validation; no bucket when that was ignored
    }
    const uint64_t duration = mLongestPortTransmitTime > 0.0
                                  ? static_cast<uint64_t>(mLongestPortTransmitTime)
                                  : uint64_t{mDuration};
    return static_cast<uint32_t>(duration / mInterval);
}

uint32_t CLatencyOverTimeTest::ActiveRecordCount(RW_CPort& port) {
    if (StopRequested()) {
        return 0;
    }
    Layer3HistActiveTest test{};
    ChassisCall("HTGetStructure(L3_HIST_ACTIVE_TEST_INFO, 0, 0, 0, &test, sizeof(test), p.Hub(), "
                "p.Slot(), p.Port())",
                [&] {
                    return HTGetStructure(L3_HIST_ACTIVE_TEST_INFO, 0, 0, 0, &test, sizeof(test),
                                          static_cast<int32_t>(port.Hub()),
                                          static_cast<int32_t>(port.Slot()),
                                          static_cast<int32_t>(port.Port()));
                });
    return test.ulRecords;
}

bool CLatencyOverTimeTest::ReadBuckets(RW_CPort& port, uint32_t count,
                                       std::vector<LatencyOverTimeRecord>& buckets) {
    try {
        buckets.assign(count, LatencyOverTimeRecord{});
    } catch (const std::bad_alloc&) {
        RaiseFlowError(kOutOfMemory, kSeverityError, kErrorProtocol, true);
        return false;
    }
    port.ReadHistogramRecords(
        buckets.data(), buckets.size() * sizeof(LatencyOverTimeRecord), L3_HIST_V2_LATENCY_INFO,
        static_cast<int32_t>(sizeof(LatencyOverTimeRecord)), static_cast<int32_t>(count));
    WriteLatencyOverTimeHistogram(&port, buckets.data(), count);
    return true;
}

void CLatencyOverTimeTest::CollectRxRecords(RW_CPort* port) {
    const uint32_t records = ActiveRecordCount(*port);
    DebugLog()
        .WriteText(std::string(kDebugRuleWidth, '='))
        .WriteText("\n")
        .WriteUnsigned(records)
        .WriteText(records == 1 ? " record has " : " records have ")
        .WriteText("been collected from port ")
        .WriteUnsigned(port->Hub())
        .WriteText(" ")
        .WriteUnsigned(port->Slot())
        .WriteText(" ")
        .WriteUnsigned(port->Port())
        .WriteText("\n");
    if (!mPortCountersReport.is_open()) {
        LogAlarmDumpMissing(DebugLog(), mPortCountersReportName);
    }
    PortErrorRecord errorRecord{};
    if (port->WriteCountersReport(errorRecord, static_cast<int32_t>(GetIteration()),
                                  mPortCountersReport.is_open() ? &mPortCountersReport : nullptr)) {
        mPortErrorRecords.push_back(errorRecord);
    }
    if (records == 0) {
        return;
    }
    const uint32_t count = std::min(BucketCount(), records);
    if (!IsLatencyOverTimeCard(port->CardType())) {
        RaiseFlowError(UnsupportedPortText(port->Name()), kSeverityError, kErrorConfiguration,
                       true);
        return;
    }
    std::vector<LatencyOverTimeRecord> buckets;
    if (!ReadBuckets(*port, count, buckets)) {
        return;
    }
    CLatencyOverTimeTestResult* result = mPool.Next();
    if (result == nullptr) {
        return;
    }
    result->Init();
    for (uint32_t k = 1; k <= count; ++k) {
        result->AddInterval(buckets[k - 1], static_cast<uint32_t>(uint64_t{mInterval} * k), *port);
    }
    const UnmeasuredLatency unmeasured = UnmeasuredLatencyOf(*port, false);
    if (unmeasured != UnmeasuredLatency::kNone) {
        result->SetSequenceTracking(unmeasured == UnmeasuredLatency::kAverage);
    }
    port->SetResultObject(result);
}

void CLatencyOverTimeTest::HistogramInfoHook(RW_CPort* port) {
    if (!IsLatencyOverTimeCard(port->CardType())) {
        RaiseFlowError("Invalid Configuration:  Port " + port->Name() +
                           " doesn't support latency over time test, so no  stray frames will be "
                           "generated for this port.\n",
                       kSeverityWarning, kErrorConfiguration, true);
        return;
    }
    if (StopRequested()) {
        return;
    }
    HTCountStructure counters{};
    ChassisCall("HTGetCounters(&cs, p.Hub(), p.Slot(), p.Port())", [&] {
        return HTGetCounters(&counters, static_cast<int32_t>(port->Hub()),
                             static_cast<int32_t>(port->Slot()),
                             static_cast<int32_t>(port->Port()));
    });
    if (counters.RcvPkt == 0) {
        return;
    }
    const uint32_t records = ActiveRecordCount(*port);
    if (records == 0) {
        return;
    }
    std::vector<LatencyOverTimeRecord> buckets;
    if (ReadBuckets(*port, std::min(BucketCount(), records), buckets)) {
        AddStrayRow(*port, buckets);
    }
}

void CLatencyOverTimeTest::AddStrayRow(RW_CPort& port,
                                       const std::vector<LatencyOverTimeRecord>& buckets) {
    auto* database = static_cast<CLatencyOverTimeRogueDatabase*>(mRogueDatabase.get());
    database->AddPort(port.Name().c_str(), static_cast<int32_t>(port.Hub()),
                      static_cast<int32_t>(port.Slot()), static_cast<int32_t>(port.Port()));
    const auto count = static_cast<uint32_t>(buckets.size());
    RowIntervals intervals = CLatencyOverTimeRogueDatabase::AllocateIntervals(count);
    if (!intervals) {
        RaiseFlowError(kOutOfMemory, kSeverityError, kErrorProtocol, true);
        return;
    }
    tagLatencyOverTimeRoguePortResult row{};
    const UnmeasuredLatency unmeasured = UnmeasuredLatencyOf(port, true);
    for (uint32_t k = 1; k <= count; ++k) {
        // A longer name keeps its first 79 characters.
        port.Name().copy(row.portName, sizeof row.portName - 1);
        const LatencyOverTimeInterval from = IntervalFromRecord(
            buckets[k - 1], static_cast<uint32_t>(uint64_t{mInterval} * k), port);
        LatencyOverTimeRowInterval& to = intervals[k - 1];
        to = LatencyOverTimeRowInterval{};
        to.endTime = from.endTime;
        to.minimumLatency = from.minimumLatency;
        to.maximumLatency = from.maximumLatency;
        to.averageLatency = from.averageLatency;
        to.rxFrames = from.rxFrames;
        MarkUnmeasured(unmeasured, to.averageLatency, to.minimumLatency);
    }
    row.intervals = intervals.get();
    row.intervalCount = count;
    if (database->AddPortRow(row, std::move(intervals)) == nullptr) {
        RaiseFlowError(kOutOfMemory, kSeverityError, kErrorProtocol, true);
    }
}

void CLatencyOverTimeTest::WriteReportHeader() {
    std::FILE* file = mResultReportFile;
    if (file == nullptr) {
        return;
    }
    constexpr char kHeaderFormat[] = "%-15s, %-15s, %-20s, %-15s, %-15s, %-15s, %-15s,\n";
    std::fprintf(file, kHeaderFormat, "Time Index", "Time Elapsed", "Rx Port Name", "Received",
                 "Min Latency", "Max Latency", "Avg Latency");
    std::fprintf(file, kHeaderFormat, "", "(millisecond)", "", "(packets)", "(microsecond)",
                 "(microsecond)", "(microsecond)");
    std::fputs("\n", file);
}

} // namespace RillwayApi
