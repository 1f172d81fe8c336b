/*
 * Runs the latency snapshot test: ports capture the tags of received packets, and each tag becomes
 * one latency sample. Setup() fixes the sample count that sizes every array. The capture then
 * starts at one of three points, before, during or after transmission, and mCaptureStarted keeps a
 * later point from starting it again. Afterwards CollectRxRecords() or HistogramInfoHook() reads a
 * port's tags, and both end in TakeTags(), which sorts them into stream results or stray rows.
 * Results come from mPool, which is sized before each transmission.
 */
#include "flowtests/wickmere_test.h"
#include "bgp/bgp_proxy.h"
#include "flowtests/collection_log.h"
#include "flowtests/row_name.h"

#include "api/group_command_exports.h"
#include "api/port_exports.h"
#include "api/port_group_exports.h"
#include "api/qvtbxw32.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "core/api_flag.h"
#include "core/flow_errors.h"
#include "core/flow_settings.h"
#include "core/flow_utils.h"
#include "core/text_log.h"
#include "core/time_source.h"
#include "flowengine/snapshot_setup_record.h"
#include "flows/flow.h"
#include "flowtests/row_cursor.h"
#include "ports/port_base.h"
#include "ports/port_records.h"
#include "ports/port_set.h"
#include "results/database_interface.h"
#include "testcore/object_factories.h"
#include "testcore/pretest_protocols.h"
#include "testcore/test_results.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <sstream>

namespace RillwayApi {

namespace {

// The low 28 bits of a stream id, used to look up flows and to label results and stray rows.
constexpr uint32_t kStreamIdBits = 0x0FFFFFFFu;
constexpr uint32_t kSecondMs = 1000;
constexpr uint32_t kShortestSleepMs = 100;
constexpr uint32_t kLongestSleepMs = 1000;
// How far the wait may overshoot the duration and still take a last rate sample.
constexpr uint32_t kLastSampleSlackMs = 1500;
constexpr double kMsToSeconds = 0.001;
constexpr double kTenthsPerMicrosecond = 10.0;
constexpr char kCapturing[] = "Capturing data...";
constexpr char kRemainingText[] = "Transmitting test flow(s), time remaining: ";
constexpr char kSorting[] = "Sorting data for port: ";

std::unique_ptr<CTestCore> CreateWickmereTest() { return std::make_unique<CWickmereTest>(); }
// Constructing this static object ties the class name to its factory, so nothing else in the file
// refers to it.
const TestClassRegistration kWickmereTestClass{"CWickmereTest", CreateWickmereTest};

// A status text with a line feed to the message log, posted as status code 2.
void PostText(const std::string& text) {
    MessageLog().WriteText(text).WriteText("\n");
    PostStatusMessage(kStatusText, text);
}

// True when there are Gigaloft ports and no others. In a mixed set it is false, and
// SetupWanHistograms() then addresses each port by itself.
bool EveryPortGigaloft() {
    const uint8_t families = PortFamilyFlags();
    return (families & kFamilyGigaloft) != 0 && (families & kFamilyNotGigaloft) == 0;
}

void RaiseConfiguration(const std::string& text, int32_t severity) {
    RaiseFlowError(text, severity, kErrorConfiguration, true);
}

} // namespace

CTextLog& CWickmereTest::Describe(CTextLog& log) {
    CTestCore::Describe(log);
    // The count logged is the one limited by Setup(), which may be lower than the count requested.
    log.WriteText("Packet count: ").WriteUnsigned(mCaptureCount).WriteText("\n");
    log.WriteText("Capture starting time: ").WriteUnsigned(mCaptureStart).WriteText("\n");
    return log.WriteText("\n");
}

void CWickmereTest::Validate() {
    CTestCore::Validate();
    // Samples are kept per stream, so there is nothing to show for a group or, below, for a flow.
    if ((static_cast<uint32_t>(mReportFlags) & kReportMaskGroups) != 0) {
        RaiseConfiguration("Report group cannot be enabled for this test", kSeverityError);
    }
    if ((static_cast<uint32_t>(mReportFlags) & kReportMaskFlows) != 0) {
        RaiseConfiguration("Report flow cannot be enabled for this test", kSeverityError);
    }
    // A duration of 0 gives nothing to compare with here. IterationHook() compares the start
    // again, with the transmit time worked out for the ports.
    if (mDuration != 0 && mDuration < mCaptureStart) {
        RaiseConfiguration("Capture starting time must be less than test duration", kSeverityError);
    }
    // Setup() has already limited mCaptureCount, so the two differ exactly when the request was
    // over the limit.
    if (mRequestedCaptureCount > mCaptureCount) {
        RaiseConfiguration("Packet count cannot exceed " + std::to_string(mCaptureCount),
                           kSeverityError);
    }
    for (const auto& owned : PortSet::Instance().Ports()) {
        RW_CPort& port = *owned;
        const auto flows = static_cast<uint64_t>(port.RxFlows().size());
        // The flow count is 64 bits wide, so the product cannot wrap. Example: 3 receiving flows
        // at 1000 packets each need 3000 capture records on the port. Ports without receiving
        // flows are not checked.
        const uint64_t intended = flows * mCaptureCount;
        const uint32_t capacity = port.MaxCaptureRecords();
        if (flows > 0 && capacity < intended) {
            std::ostringstream text;
            text << "Total intended capture frames, " << intended << "(Capture frames per flow("
                 << mCaptureCount << ") * Num of Receiving Flows(" << flows
                 << ") ), is more than what Port (" << port.Name() << ") can handled (" << capacity
                 << ")\n Please decrease total intended capture frames";
            RaiseConfiguration(text.str(), kSeverityError);
        }
    }
    PortSet::Instance().ForEachUntilStop();
}

// The counts are taken from the snapshot part before the base set-up runs, and the summary result
// is made after it.
void CWickmereTest::Setup(FlowSetupRecord* record) {
    Reset();
    mReportDatabase = std::make_unique<CSnapDatabase>();
    mRogueDatabase = std::make_unique<CSnapRogueDatabase>();
    // The caller has to pass a complete FlowSnapshotSetupRecord: the cast reads fields beyond the
    // plain set-up record.
    const FlowSnapshotBlock& tail =
        reinterpret_cast<const FlowSnapshotSetupRecord*>(record)->snapshot;
    // The request is kept unchanged so that Validate() can still report one that was too large.
    mRequestedCaptureCount = tail.captureCount;
    // Every sample array is sized by the count: never more than any card captures.
    mCaptureCount = std::min(mRequestedCaptureCount, kLargestCaptureRecords);
    mCaptureStart = tail.captureStartMs;
    CTestCore::Setup(record);
    auto summary = std::make_unique<CSnapTestResult>();
    summary->InitSamples(mCaptureCount);
    mResult = std::move(summary);
    // The rows must have the same number of samples as the results. The cast relies on
    // mReportDatabase still being the CSnapDatabase created above.
    static_cast<CSnapDatabase*>(mReportDatabase.get())->mSamplesPerRow = mCaptureCount;
}

void CWickmereTest::CheckIterations() {
    CTestCore::CheckIterations();
    // Allows SetupWanHistograms() to send its group command once more.
    mGroupCommandSent = 0;
}

void CWickmereTest::Reset() {
    CTestCore::Reset();
    mPool.Release();
}

// This is a warning and the run goes on. A start time that the wait loop does not reach is picked
// up by AfterTransmitHook().
void CWickmereTest::IterationHook() {
    if (static_cast<double>(mCaptureStart) > mLongestPortTransmitTime) {
        RaiseFlowError("The latency snapshot capture start time must be less than the test "
                       "duration for the test. In this case test duration is less.",
                       kSeverityWarning, kErrorProtocol, true);
    }
}

// The same limit as in Validate(), but raised as a warning just before transmission. The 64-bit
// operand keeps the product from wrapping.
void CWickmereTest::CheckSnapCapacity(RW_CPort* port) {
    const uint64_t wanted = uint64_t{mCaptureCount} * port->RxFlows().size();
    const uint32_t capacity = port->MaxCaptureRecords();
    if (capacity < wanted) {
        std::ostringstream text;
        text << "Requested packet count: " << wanted << " for port: " << port->Name()
             << " is larger than max allowed: " << capacity;
        RaiseConfiguration(text.str(), kSeverityWarning);
    }
}

// Goes to every port, including those that expect no flow, because HistogramInfoHook() reads
// captures from these too.
void CWickmereTest::StartSnapCapture() {
    for (const auto& port : PortSet::Instance().Ports()) {
        ChassisCall("HTSetCommand(L3_HIST_START, 0, 0, 0, NULL, (*it)->Hub(), (*it)->Slot(), "
                    "(*it)->Port())",
                    [&] {
                        return HTSetCommand(L3_HIST_START, 0, 0, 0, nullptr, port->Hub(),
                                            port->Slot(), port->Port());
                    });
    }
}

void CWickmereTest::BeginCapture() {
    MessageLog().WriteText("\n").WriteText(kCapturing).WriteText("\n");
    PostStatusMessage(kStatusText, kCapturing);
    StartSnapCapture();
    // Keeps WaitTransmit() and AfterTransmitHook() from starting the capture a second time.
    mCaptureStarted = 1;
}

void CWickmereTest::PromptBeforeTransmit() {
    for (const auto& port : PortSet::Instance().Ports()) {
        CheckSnapCapacity(port.get());
    }
    CTestCore::PromptBeforeTransmit();
    RowCursor<tagSnapResult>::Restart();
    // One result per configured stream. When they run out, TakeResult() returns null and its
    // callers cope with that.
    mPool.Reset(mConfiguredStreamCount);
    // Has to be cleared before the early start below, which sets it again.
    mCaptureStarted = 0;
    // A very early start is made here, ahead of the wait loop, which could only notice it once it
    // is running.
    if (mCaptureStart <= kEarlyCaptureStartMs) {
        BeginCapture();
    }
}

// Waits out the transmission while it starts the capture on time, posts the countdown and takes
// samples. Sample iterations leave out the rate sampling start, the saved BGP state and the final
// rate sample.
void CWickmereTest::WaitTransmit() {
    const bool sample = mInSampleIteration != 0;
    const bool bgp = mBgpInUse != 0 && mBgpController != nullptr;
    if (!sample) {
        if (bgp) {
            mBgpController->SaveFlapState();
        }
        StartSampling();
    }
    uint32_t duration = sample ? mSampleIterationDuration : mDuration;
    // The transmit time worked out for the ports, when there is one, takes precedence over the
    // configured durations.
    if (mLongestPortTransmitTime > 0.0) {
        duration = static_cast<uint32_t>(mLongestPortTransmitTime);
    }
    // Whole seconds for the countdown: 2500 ms starts it at 2.
    auto remaining = static_cast<uint32_t>(std::floor(duration * kMsToSeconds));
    std::string suffix;
    StatusSuffix(suffix);
    // Limits the configured pause to 100 to 1000 ms: 20 becomes 100, and 5000 becomes 1000. The
    // upper limit keeps the countdown and the capture start from lagging far behind.
    const uint32_t sleep = std::clamp(FlowOptions().SleepTime, kShortestSleepMs, kLongestSleepMs);
    const uint32_t start = ClockMs();
    uint32_t lastTick = start;
    uint32_t lastRefresh = start;
    uint32_t elapsed = 0;
    bool first = true;
    while (elapsed < duration) {
        // Checked once per pass, so the capture begins on the first pass at or after the start
        // time and can be late by about one pause plus the work of a pass.
        if (mCaptureStart <= elapsed && mCaptureStarted == 0) {
            BeginCapture();
        }
        const uint32_t now = ClockMs();
        // The first pass posts at once, later ones after more than a second. The unsigned
        // difference stays right when the 32-bit millisecond clock wraps between two readings.
        if (first || now - lastTick > kSecondMs) {
            first = false;
            lastTick = now;
            if (remaining > 0) {
                PostText(kRemainingText + std::to_string(remaining) + " sec" + suffix);
                // Counts posts rather than reading the clock, so the figure shown is approximate.
                // The closing 0 is posted after the loop.
                --remaining;
            }
            KeepLinksOrStop(now, lastRefresh);
        }
        SamplePass(elapsed, sample, bgp);
        SleepMs(sleep);
        elapsed = ClockMs() - start;
    }
    // The loop has ended, so elapsed is at least duration and the difference cannot wrap. With a
    // duration of 10000, an end at 10600 still gets its sample; one at 12000 is too late.
    if (!sample && elapsed - duration <= kLastSampleSlackMs) {
        SamplePacketRates(elapsed);
    }
    PostText(std::string(kRemainingText) + "0 sec" + suffix);
}

// The last chance to start the capture when the wait loop did not reach the start time. Sample
// iterations are left alone.
void CWickmereTest::AfterTransmitHook() {
    if (mInSampleIteration == 0 && mCaptureStarted == 0) {
        StartSnapCapture();
        mCaptureStarted = 1;
    }
}

void CWickmereTest::SetupWanHistograms(RW_CPort* port) {
    // With mixed ports, each port gets the base set-up and its own raw tag command.
    if (!EveryPortGigaloft()) {
        CTestCore::SetupWanHistograms(port);
        ChassisCall("HTSetCommand(L3_HIST_RAW_TAGS, 0, 0, 0, NULL, p.Hub(), p.Slot(), p.Port())",
                    [&] {
                        return HTSetCommand(L3_HIST_RAW_TAGS, 0, 0, 0, nullptr, port->Hub(),
                                            port->Slot(), port->Port());
                    });
        return;
    }
    // One group command covers all ports, so the first port's call sends it and the calls for the
    // other ports do nothing.
    if (mGroupCommandSent == 0) {
        ChassisCall("HGSetCommand(L3_HIST_RAW_TAGS, 0, 0, 0, NULL)",
                    [] { return HGSetCommand(L3_HIST_RAW_TAGS, 0, 0, 0, nullptr); });
        mGroupCommandSent = 1;
    }
}

// Reports the excess but does not change count; both callers limit it themselves right after.
void CWickmereTest::CheckCapacity(RW_CPort& port, uint32_t count) {
    if (port.MaxCaptureRecords() < count) {
        RaiseConfiguration("Packet count cannot exceed " + std::to_string(port.MaxCaptureRecords()),
                           kSeverityError);
    }
}

// Null when there is no stray database or it is of another type, so callers have to test the
// result.
CSnapRogueDatabase* CWickmereTest::SnapRogueDatabase() const {
    return dynamic_cast<CSnapRogueDatabase*>(mRogueDatabase.get());
}

// Takes a result from the pool and links it to its flow. Null means the pool is used up:
// AddEmptyResults() then stops, and TakeTags() drops that stream's samples.
CSnapTestResult* CWickmereTest::TakeResult(CFlow& flow, RW_CPort& port, uint32_t streamId) {
    CSnapTestResult* result = mPool.Next();
    if (result == nullptr) {
        return nullptr;
    }
    result->InitSamples(mCaptureCount);
    result->mStreamId = streamId & kStreamIdBits;
    result->mStreamIndex = flow.DestinationIndexOf(&port);
    // The flow's record keeps the id as it was passed in, whereas the result holds the 28-bit
    // form.
    flow.AddResultRecord({streamId, result->mStreamIndex, result});
    return result;
}

// Gives flows from which this port received nothing a result without samples for each stream, so
// that they still show up. It has to run after TakeTags(), because it recognises such flows by
// their lack of results.
void CWickmereTest::AddEmptyResults(RW_CPort& port) {
    for (CFlow* flow : port.RxFlows()) {
        const int32_t destination = flow->DestinationIndexOf(&port);
        // One result for this destination is enough to skip the whole flow; its other streams then
        // get no empty result.
        if (std::any_of(flow->Results().begin(), flow->Results().end(),
                        [destination](const FlowStreamResult& stream) {
                            return stream.destinationIndex == destination;
                        })) {
            continue;
        }
        for (const uint32_t id : flow->StreamIds()) {
            if (TakeResult(*flow, port, id) == nullptr) {
                return;
            }
        }
    }
}

void CWickmereTest::CollectRxRecords(RW_CPort* rxPort) {
    RW_CPort& port = *rxPort;
    uint32_t count = port.GetHistogramRecordCount();
    LogRecordsCollected(DebugLog(), count, port);
    PortErrorRecord errorRecord{};
    // The record is kept only when the call returns true. Without an open report file a null
    // pointer is passed.
    if (port.WriteCountersReport(errorRecord, static_cast<int32_t>(GetIteration()),
                                 mPortCountersReport.is_open() ? &mPortCountersReport : nullptr)) {
        mPortErrorRecords.push_back(errorRecord);
    }
    if (mPortCountersReportName[0] != '\0' && !mPortCountersReport.is_open()) {
        LogAlarmDumpMissing(DebugLog(), mPortCountersReportName);
    }
    // Nothing captured: the summary is marked, and every receiving flow of the port gets empty
    // results.
    if (count == 0) {
        if (mResult) {
            mResult->mNoRxRecords = 1;
        }
        AddEmptyResults(port);
        return;
    }
    // At most the requested packets for each receiving flow: with 100 packets and 3 flows, 500
    // records are cut to 300. The product is compared in 64 bits, and the smaller value fits 32
    // bits again because count did.
    count = static_cast<uint32_t>(
        std::min<uint64_t>(count, uint64_t{mCaptureCount} * port.RxFlows().size()));
    CheckCapacity(port, count);
    // Never more than the card can hold.
    count = std::min(count, port.MaxCaptureRecords());
    std::vector<LatencySnapshotRecord> tags(count);
    port.ReadPacketRecords(
        tags.data(), tags.size() * sizeof(LatencySnapshotRecord), L3_HIST_RAW_TAGS_INFO,
        static_cast<int32_t>(sizeof(LatencySnapshotRecord)), static_cast<int32_t>(count));
    // True because this port expects flows, so a stream id that matches none of them is stray.
    TakeTags(port, tags, true);
    AddEmptyResults(port);
}

// Reads the tags in blocks of kRawTagGrab. With count = 2 * kRawTagGrab + 5 there are two full
// reads, then one of 5 records that starts at 2 * kRawTagGrab.
std::vector<LatencySnapshotRecord> CWickmereTest::ReadStrayTags(RW_CPort& port, uint32_t count) {
    std::vector<LatencySnapshotRecord> tags(count);
    const uint32_t grabs = count / kRawTagGrab;
    const uint32_t rest = count % kRawTagGrab;
    const auto hub = static_cast<int32_t>(port.Hub());
    const auto slot = static_cast<int32_t>(port.Slot());
    const auto number = static_cast<int32_t>(port.Port());
    for (uint32_t i = 0; i < grabs; ++i) {
        // The same index selects the first record on the card and its place in the vector, which
        // was sized for all records beforehand.
        const auto first = static_cast<int32_t>(i * kRawTagGrab);
        ChassisCall("HTGetStructure(L3_HIST_RAW_TAGS_INFO, i*grab_cnt, 0, 0, "
                    "(void*)(info+i*grab_cnt), grab_cnt*sizeof(Layer3HistTagInfo), port.Hub(), "
                    "port.Slot(), port.Port())",
                    [&] {
                        return HTGetStructure(
                            L3_HIST_RAW_TAGS_INFO, first, 0, 0, tags.data() + first,
                            static_cast<int32_t>(kRawTagGrab * sizeof(LatencySnapshotRecord)), hub,
                            slot, number);
                    });
        PostText(std::to_string(first) + " Packets have been collected for port: " + port.Name());
    }
    // An exact multiple leaves no remainder, and a read of zero records is skipped.
    if (rest != 0) {
        const auto first = static_cast<int32_t>(grabs * kRawTagGrab);
        ChassisCall("HTGetStructure(L3_HIST_RAW_TAGS_INFO, i*grab_cnt, 0, 0, "
                    "(void*)(info+i*grab_cnt), rem*sizeof(Layer3HistTagInfo), port.Hub(), "
                    "port.Slot(), port.Port())",
                    [&] {
                        return HTGetStructure(
                            L3_HIST_RAW_TAGS_INFO, first, 0, 0, tags.data() + first,
                            static_cast<int32_t>(rest * sizeof(LatencySnapshotRecord)), hub, slot,
                            number);
                    });
    }
    return tags;
}

void CWickmereTest::HistogramInfoHook(RW_CPort* rxPort) {
    RW_CPort& port = *rxPort;
    if (StopRequested()) {
        return;
    }
    // Zeroed first, so if the call fills in nothing, ulRecords is 0 and the hook ends below.
    Layer3HistActiveTest test{};
    ChassisCall("HTGetStructure(L3_HIST_ACTIVE_TEST_INFO, 0, 0, 0, &test, sizeof(test), "
                "port.Hub(), port.Slot(), port.Port())",
                [&] {
                    return HTGetStructure(L3_HIST_ACTIVE_TEST_INFO, 0, 0, 0, &test, sizeof(test),
                                          port.Hub(), port.Slot(), port.Port());
                });
    // No flows are expected here, so the limit is a single mCaptureCount for the whole port rather
    // than one per flow.
    uint32_t count = std::min(test.ulRecords, mCaptureCount);
    if (count == 0 || StopRequested()) {
        return;
    }
    CheckCapacity(port, count);
    count = std::min(count, port.MaxCaptureRecords());
    std::vector<LatencySnapshotRecord> tags = ReadStrayTags(port, count);
    // The port is registered here once; TakeTags() is then called with false and does not add it
    // again.
    if (CSnapRogueDatabase* rogue = SnapRogueDatabase()) {
        rogue->AddPort(port.Name().c_str(), static_cast<int32_t>(port.Hub()),
                       static_cast<int32_t>(port.Slot()), static_cast<int32_t>(port.Port()));
    }
    TakeTags(port, tags, false);
}

tagSnapRogueStreamResult* CWickmereTest::NewStrayRow(uint32_t streamId) {
    CSnapRogueDatabase* rogue = SnapRogueDatabase();
    if (rogue == nullptr) {
        return nullptr;
    }
    // The lookup works from streamId, so the id has to be set before DescribeStrayStream() fills
    // in the rest.
    StrayStreamEntry entry{};
    entry.streamId = streamId & kStreamIdBits;
    DescribeStrayStream(&entry);
    tagSnapRogueStreamResult row{};
    row.streamId = entry.streamId;
    CopyRowName(row.flowName, entry.flowName);
    std::memcpy(row.sourceAddress, entry.sourceAddress, sizeof row.sourceAddress);
    std::memcpy(row.destinationAddress, entry.destinationAddress, sizeof row.destinationAddress);
    CopyRowName(row.txPortName, entry.txPortName);
    row.port = entry.port;
    row.slot = entry.slot;
    row.hub = entry.hub;
    row.captureCount = mCaptureCount;
    row.frameLength = entry.frameLength;
    row.crcSize = entry.crcLength;
    row.addressLength = entry.ipAddressLength;
    // The row is built locally and handed over complete. The samples are then allocated on the
    // stored row, which is the one returned.
    auto* stored = static_cast<tagSnapRogueStreamResult*>(rogue->AddRow(&row));
    if (stored == nullptr || rogue->AllocateSamples(stored, mCaptureCount) < 0) {
        RaiseFlowError("Out of memory", kSeverityError, kErrorProtocol, true);
        return nullptr;
    }
    return stored;
}

// Turns captured tags into samples. With expectsFlows false no flow is looked up, and every stream
// becomes a stray row.
void CWickmereTest::TakeTags(RW_CPort& port, std::vector<LatencySnapshotRecord>& tags,
                             bool expectsFlows) {
    PostText(kSorting + port.Name());
    // Sorting by stream and then by frame puts each stream's tags next to each other in frame
    // order. The loop below relies on this: it opens a new result whenever the id changes, so
    // scattered tags would open several for one stream.
    std::sort(tags.begin(), tags.end(), [](const auto& a, const auto& b) {
        return a.streamId != b.streamId ? a.streamId < b.streamId : a.frameId < b.frameId;
    });
    WriteLatencySnapshotHistogram(&port, tags.data(), static_cast<uint32_t>(tags.size()));
    bool first = true;
    uint32_t previous = 0;
    CFlow* flow = nullptr;
    CSnapTestResult* result = nullptr;
    tagSnapRogueStreamResult* stray = nullptr;
    uint32_t strayFilled = 0;
    // Each tag is a copy, so normalising its id leaves the vector as it was written to the
    // histogram file above.
    for (LatencySnapshotRecord tag : tags) {
        port.NormalizeReceiveStreamId(tag.streamId);
        // The separate first flag is needed because a first stream with id 0 would equal the
        // initial value of previous.
        const bool newStream = first || tag.streamId != previous;
        first = false;
        previous = tag.streamId;
        // Unsigned subtraction survives one wrap of the 32-bit stamp: sent at 0xFFFFFFF0 and
        // received at 0x10 gives 0x20, that is 32 ticks.
        const uint32_t ticks = tag.rxStamp - tag.txStamp;
        if (newStream) {
            flow = expectsFlows ? port.FindRxFlowByStreamId(tag.streamId & kStreamIdBits) : nullptr;
            result = flow != nullptr ? TakeResult(*flow, port, tag.streamId) : nullptr;
            if (flow == nullptr) {
                // Registers the port for stray streams found among expected ones;
                // HistogramInfoHook() has done this itself for its ports.
                if (CSnapRogueDatabase* rogue = SnapRogueDatabase(); rogue && expectsFlows) {
                    rogue->AddPort(port.Name().c_str(), static_cast<int32_t>(port.Hub()),
                                   static_cast<int32_t>(port.Slot()),
                                   static_cast<int32_t>(port.Port()));
                }
                stray = NewStrayRow(tag.streamId);
                // Each stray row fills its sample arrays from the start.
                strayFilled = 0;
            }
        }
        if (flow != nullptr) {
            // A known flow without a result means the pool ran out. Its samples are dropped and
            // not counted as stray.
            if (result != nullptr) {
                result->AddSample(static_cast<int32_t>(tag.frameId), ticks, port);
            }
        } else if (stray != nullptr && strayFilled < mCaptureCount) {
            // The stray arrays hold mCaptureCount entries, so further tags of the stream are
            // ignored.
            const double latency = port.TicksToMicroseconds(ticks);
            stray->latencies[strayFilled] = latency;
            // Whole tenths of a microsecond, cut and not rounded: 12.37 us is stored as 123.
            stray->tenths[strayFilled] = static_cast<int32_t>(latency * kTenthsPerMicrosecond);
            stray->frameIds[strayFilled] = static_cast<int32_t>(tag.frameId);
            ++strayFilled;
        }
    }
}

void CWickmereTest::WriteReportHeader() {
    // Rows are written from the first one again, and the columns below get one sample column set
    // for mCaptureCount packets.
    RowCursor<tagSnapResult>::Restart();
    WriteSnapColumns(mResultReportFile, mCaptureCount);
}

} // namespace RillwayApi
