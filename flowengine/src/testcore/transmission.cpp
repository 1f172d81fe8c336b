// One iteration's transmission: the prompt and delay before it, the ports grouped and started
// together or staggered, the wait with its remaining-time status and the packet-rate sampling,
// and the stop of every port at its end.
#include "api/group_command_exports.h"
#include "api/port_exports.h"
#include "api/port_group_exports.h"
#include "api/qvtbxw32.h"
#include "api/service_exports.h"
#include "bgp/bgp_proxy.h"
#include "catalogue/qvtbx_constants.h"
#include "core/api_flag.h"
#include "core/flow_errors.h"
#include "core/flow_settings.h"
#include "core/flow_utils.h"
#include "core/text_log.h"
#include "core/time_source.h"
#include "ports/port_base.h"
#include "ports/port_set.h"
#include "testcore/pretest_protocols.h"
#include "testcore/test_core.h"
#include "testcore/test_results.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <unistd.h>

namespace RillwayApi {

namespace {

constexpr uint32_t kPreTransmitPauseMs = 2000;
constexpr uint32_t kAfterTransmitPauseMs = 2000;
constexpr uint32_t kSecondMs = 1000;
constexpr uint32_t kLatencyResetPauseMs = 100;
constexpr uint32_t kLinkRefreshMs = 900000;
constexpr uint32_t kSlowPassMs = 500;
constexpr uint32_t kLastSampleSlackMs = 1500;
constexpr uint32_t kShortestSleepMs = 100;
constexpr uint32_t kLongestSleepMs = 1000;
constexpr uint32_t kSecondsBetweenDelaySyncs = 900;
constexpr int kStartRuleWidth = 76;
constexpr int kSampleRuleWidth = 75;
constexpr char kMessageSeparator[] =
    "------------------------------------------------------------\n";
constexpr char kRemainingText[] = "Transmitting test flow(s), time remaining: ";
constexpr char kTransmitIssued[] = "Transmit issued:                ";
constexpr int32_t kGpsSyncMode = 1;

// Sampling mode bits: ports with transmit streams, with receive flows, every port.
constexpr uint8_t kSampleTxPorts = 1;
constexpr uint8_t kSampleRxPorts = 2;
constexpr uint8_t kSampleAllPorts = 4;

// A status text framed by separator lines in the message log, posted as status code 2.
void PostFramedText(const std::string& text) {
    MessageLog().WriteText("\n").WriteText(kMessageSeparator).WriteText(text).WriteText("\n");
    MessageLog().WriteText(kMessageSeparator);
    PostStatusMessage(kStatusText, text);
}

void PostGpsText() { PostFramedText("GPS mode: synchronization in progress..."); }

bool NotIdleWithFlows(const RW_CPort& port) { return !port.IdleInStep() && port.HasTxFlows(); }

void GroupPorts(bool everyPort) {
    ChassisCall("HGSetGroup(NULL)", [] { return HGSetGroup(nullptr); });
    for (const auto& port : PortSet::Instance().Ports()) {
        if (everyPort || !port->IdleInStep()) {
            ChassisCall("HGAddtoGroup((*it)->Hub(),(*it)->Slot(),(*it)->Port())",
                        [&] { return HGAddtoGroup(port->Hub(), port->Slot(), port->Port()); });
        }
    }
}

void StopEveryPort() {
    for (const auto& port : PortSet::Instance().Ports()) {
        ChassisCall("HTRun(HTSTOP, (*it)->Hub(),(*it)->Slot(),(*it)->Port())",
                    [&] { return HTRun(HTSTOP, port->Hub(), port->Slot(), port->Port()); });
    }
}

std::string Rule(int width) { return std::string(static_cast<size_t>(width), '='); }

} // namespace

void CTestCore::Transmit() {
    const bool gps = IsGpsMode();
    ThrowIfStopRequested();
    PostFramedText("Preparing to transmit test flow(s) ...");
    SleepMs(kPreTransmitPauseMs);
    PromptBeforeTransmit();

    const bool sample = mInSampleIteration != 0;
    const bool delay = (mLoadStepIndex == 0 && mSampleIterationEnabled == 0) ||
                       (sample && mSampleIterationsRun == 0);
    if (delay && mBeforeTransmitWaitingTime >= kSecondMs) {
        const uint32_t n = mBeforeTransmitWaitingTime / kSecondMs;
        for (uint32_t i = 0; i < n; ++i) {
            PostStatusText("Delay Before Transmit for %d seconds.", static_cast<int>(n - i));
            ThrowIfStopRequested();
            SleepMs(kSecondMs);
            if (n > kSecondsBetweenDelaySyncs && i % kSecondsBetweenDelaySyncs == 0) {
                SyncChassisLinks();
            }
        }
    }
    if (mLoadStepIndex == 0 && !sample) {
        StatusRecord().code = kStatusTransmit9;
        PostFlowStatus();
    }

    const uint32_t total = mLongestPortTransmitTime > 0.0
                               ? static_cast<uint32_t>(mLongestPortTransmitTime)
                               : mDuration;
    if (mStaggerStart != 0 && !sample) {
        uint32_t active = 0;
        for (const auto& port : PortSet::Instance().Ports()) {
            active += NotIdleWithFlows(*port) ? 1 : 0;
        }
        GroupPorts(true);
        if (gps) {
            PostGpsText();
        }
        ChassisCall("HGStop()", [] { return HGStop(); });
        const uint32_t base = (total + (active > 0 ? active - 1 : 0) * mStaggerStart) / kSecondMs;
        uint32_t elapsed = 0;
        uint32_t started = 0;
        for (const auto& port : PortSet::Instance().Ports()) {
            if (!NotIdleWithFlows(*port)) {
                continue;
            }
            PostFramedText(kRemainingText + std::to_string(base - elapsed / kSecondMs) + " sec");
            ChassisCall("HTRun(HTRUN, (*it)->Hub(), (*it)->Slot(), (*it)->Port())",
                        [&] { return HTRun(HTRUN, port->Hub(), port->Slot(), port->Port()); });
            if (++started < active) {
                SleepMs(mStaggerStart);
                elapsed += mStaggerStart;
            }
        }
        WaitTransmit();
        PortSet::Instance().WaitForQuietPorts();
    } else {
        if (mStepwise != 0) {
            GroupPorts(false);
            mStepwise = 0;
        }
        if (mOfferedLoad != 0 && mDuration == 0) {
            RaiseFlowError(
                "Illegal to run the test with both offered load and packet count feature turned on",
                kSeverityError, kErrorInternal, true);
        }
        GroupPorts(false);
        bool stopPerPort = false;
        for (const auto& port : PortSet::Instance().Ports()) {
            if (!port->IdleInStep() &&
                (port->Load() == kRandomGapLoad || port->HasTableSizedTxFlow())) {
                stopPerPort = true;
            }
        }
        if (gps) {
            PostGpsText();
        }
        ApplySyncMode();
        if (!PortSet::Instance().PerPortL3Mode() && mHasDelta160FamilyCards == 0) {
            ChassisCall("HGSetGroupBehavior(ALLOW_LATENCY_COUNTER_RESET)",
                        [] { return HGSetGroupBehavior(ALLOW_LATENCY_COUNTER_RESET); });
            ChassisCall("HGStop()", [] { return HGStop(); });
            SleepMs(kLatencyResetPauseMs);
            ChassisCall("HGSetGroupBehavior(INHIBIT_LATENCY_COUNTER_RESET)",
                        [] { return HGSetGroupBehavior(INHIBIT_LATENCY_COUNTER_RESET); });
        }
        StartGroup();
        WaitTransmit();
        PortSet::Instance().WaitForQuietPorts();
        if (stopPerPort) {
            StopEveryPort();
            SleepMs(kAfterTransmitPauseMs);
            AfterTransmitHook();
            return;
        }
    }
    ChassisCall("HGStop()", [] { return HGStop(); });
    SleepMs(kAfterTransmitPauseMs);
    AfterTransmitHook();
}

void CTestCore::StartGroup() {
    TestLog().WriteText("\n").WriteText(Rule(kStartRuleWidth)).WriteText("\n");
    TestLog().WriteText(kTransmitIssued).WriteUnsigned(ClockMs());
    if (mOfferedLoad != 0 || mInSampleIteration != 0) {
        const uint32_t seconds = mInSampleIteration != 0
                                     ? (mSampleIterationDuration + kSecondMs / 2) / kSecondMs
                                     : mDuration / kSecondMs;
        ChassisCall("HGRunFixedTime(seconds)", [&] { return HGRunFixedTime(seconds); });
    } else {
        ChassisCall("HGStart()", [] { return HGStart(); });
    }
}

void CTestCore::KeepLinksOrStop(uint32_t now, uint32_t& lastRefresh) {
    if (now - lastRefresh >= kLinkRefreshMs) {
        SyncChassisLinks();
        lastRefresh = now;
    }
    if (StopRequested()) {
        for (const auto& port : PortSet::Instance().Ports()) {
            HTRun(HTSTOP, port->Hub(), port->Slot(), port->Port());
        }
        throw CStopByUser();
    }
}

void CTestCore::SamplePass(uint32_t elapsedMs, bool sample, bool bgp) {
    if (sample) {
        return;
    }
    SamplePacketRates(elapsedMs);
    if (bgp) {
        mBgpController->CheckFlapTimers(elapsedMs);
    }
}

void CTestCore::WaitTransmit() {
    const bool bgp = mBgpInUse != 0 && mBgpController != nullptr;
    if (bgp) {
        mBgpController->SaveFlapState();
    }
    std::string suffix;
    StatusSuffix(suffix);
    const bool sample = mInSampleIteration != 0;
    const uint32_t start = FlowOptions().VerifyTxStart ? DetectTransmitStart() : ClockMs();
    uint32_t lastRefresh = start;
    if (!sample) {
        StartSampling();
    }
    const uint32_t total = sample ? mSampleIterationDuration
                           : mLongestPortTransmitTime > 0.0
                               ? static_cast<uint32_t>(mLongestPortTransmitTime)
                               : mDuration;
    const uint32_t sleep = std::clamp(FlowOptions().SleepTime, kShortestSleepMs, kLongestSleepMs);
    uint32_t elapsed = 0;
    if (total > 0) {
        uint32_t passTime = 0;
        bool first = true;
        do {
            if (first || passTime > kSlowPassMs) {
                const uint32_t remaining = (total > elapsed ? total - elapsed : 0) / kSecondMs;
                if (remaining > 0) {
                    PostFramedText(kRemainingText + std::to_string(remaining) + " sec" + suffix);
                }
            }
            first = false;
            const uint32_t now = ClockMs();
            KeepLinksOrStop(now, lastRefresh);
            SamplePass(elapsed, sample, bgp);
            SleepMs(sleep);
            elapsed = ClockMs() - start;
            passTime = ClockMs() - now;
        } while (elapsed < total);
    }
    if (!sample && elapsed - total <= kLastSampleSlackMs) {
        SamplePacketRates(elapsed);
    }
    PostFramedText(std::string(kRemainingText) + "0 sec" + suffix);
}

void CTestCore::StatusSuffix(std::string& out) {
    const bool automation = !mAutomationValues.empty();
    if (mCustomLoadTableInUse == 0 || automation) {
        out += "  (";
        if (mCustomLoadTableInUse == 0 || mInSampleIteration != 0) {
            char load[64];
            std::snprintf(load, sizeof load, "load: %g%%", PortSet::Instance().FirstPortRate());
            out += load;
            if (automation) {
                out += "  ";
            }
        }
        if (automation) {
            const size_t index = std::min<size_t>(mAutomationIndex, mAutomationValues.size() - 1);
            out += "frame length for non-IMIX flows: " + std::to_string(mAutomationValues[index]);
        }
        out += ")";
    }
    if (mInSampleIteration != 0) {
        out += "  (sample iteration)";
    }
}

bool CTestCore::IsGpsMode() {
    ThrowIfStopRequested();
    const auto links = static_cast<uint16_t>(
        ChassisCall("usTotalLinks=QVGetTotalLinks()", [] { return QVGetTotalLinks(); }));
    for (uint16_t i = 0; i < links && !StopRequested(); ++i) {
        ChassisCall("QVSetCurrentLinkByIndex(i)", [&] { return QVSetCurrentLinkByIndex(i); });
        if (ChassisCall("iMode=BKGetSyncMode()", [] { return BKGetSyncMode(); }) == kGpsSyncMode) {
            return true;
        }
    }
    return false;
}

void CTestCore::PromptBeforeTransmit() {
    AllocateResults();
    if (FlowOptions().txprompt && ::isatty(STDIN_FILENO) != 0) {
        std::fputs("Press any key to start transmitting\n", stdout);
        std::fflush(stdout);
        std::getchar();
    }
    if (mBgpInUse != 0 && mBgpController != nullptr) {
        mBgpController->ResetFlapTimers();
    }
    PortSet::Instance().ForEachUntilStop();
}

void CTestCore::AllocateResults() {
    if (mReportDatabase) {
        mReportDatabase->NewStep();
        mResultRows = mReportDatabase->Allocate();
    }
    if (mRogueDatabase) {
        mRogueDatabase->Clear();
        mRogueDatabase->AddStep();
    }
    if (mSamplingMode == 0) {
        return;
    }
    if (mSampleBuffer.empty()) {
        try {
            mSampleBuffer.assign(mMonitoredPorts.size() * sizeof(PacketRateSample), 0);
        } catch (const std::bad_alloc&) {
            RaiseFlowError("Out of memory", kSeverityError, kErrorProtocol, true);
            return;
        }
    }
    mSampleBlock.buffer = mSampleBuffer.data();
    mSampleBlock.portCount = static_cast<uint32_t>(mMonitoredPorts.size());
    SetStatusAttachment(&mSampleBlock);
    WriteSampleHeader();
}

void CTestCore::SetupPacketRateSampling() {
    if (mSamplingMode == 0) {
        return;
    }
    if (mTransmitByFrameCount == 0 && mSamplingInterval != 0) {
        mSamplesPerIteration = mDuration / (mSamplingInterval * kSecondMs);
    }
    mMonitoredPorts.clear();
    for (const auto& owned : PortSet::Instance().Ports()) {
        RW_CPort* port = owned.get();
        const bool wanted = ((mSamplingMode & kSampleTxPorts) != 0 && port->TxStreamCount() > 0) ||
                            ((mSamplingMode & kSampleRxPorts) != 0 && !port->RxFlows().empty()) ||
                            (mSamplingMode & kSampleAllPorts) != 0;
        if (!wanted) {
            continue;
        }
        if (port->SupportsRateReading()) {
            mMonitoredPorts.push_back(port);
        } else {
            RaiseFlowError("Port " + port->Name() +
                               " is not supported in packet rate reporting.\nClick \"OK\" to abort "
                               "or \"Ignore\" to exclude this port from being monitored.",
                           kSeverityWarning, kErrorConfiguration, true);
        }
    }
    if (mMonitoredPorts.empty()) {
        RaiseFlowError("Number of ports being monitored on packet rate is zero.  Packet rate "
                       "reporting will be disabled.",
                       kSeverityWarning, kErrorConfiguration, true);
        mSamplingMode = 0;
    }
    if (std::FILE* file = mPacketRateReportFile) {
        std::fputs(" *** PACKET RATE REPORT ***\n", file);
        std::fprintf(file, "\ntest name: %s\n", mTestName.c_str());
        std::fputs("Time Elapsed is in seconds\n", file);
        std::fputs("TX and RX packet rates are in packets per second\n", file);
        std::fputs("\n", file);
    }
}

void CTestCore::WriteSampleHeader() {
    std::FILE* file = mPacketRateReportFile;
    if (mSamplingMode == 0 || file == nullptr) {
        return;
    }
    std::fprintf(file, "\n%s\n", Rule(kSampleRuleWidth).c_str());
    std::fprintf(file, "Iteration = %lu     ", static_cast<unsigned long>(GetIteration() + 1));
    std::tm now{};
    if (LocalTimeNow(now)) {
        std::fprintf(file, "Time: %s", LocalTimeBlankFilled(now).c_str());
    }
    std::fprintf(file, "\n\n%-15s,", "");
    for (const RW_CPort* port : mMonitoredPorts) {
        std::fprintf(file, " %10s, %10s,", port->Name().c_str(), port->Name().c_str());
    }
    std::fprintf(file, "\n%15s,", "Time Elapsed");
    for (size_t n = 0; n < mMonitoredPorts.size(); ++n) {
        std::fprintf(file, " %10s, %10s,", "TX Rate", "RX Rate");
    }
    std::fputs("\n", file);
}

void CTestCore::StartSampling() {
    if (mSamplingMode == 0) {
        return;
    }
    mSamplesTaken = 0;
    mLastSampleTime = ClockMs();
}

void CTestCore::SamplePacketRates(uint32_t elapsedMs) {
    if (mSamplingMode == 0) {
        return;
    }
    const uint32_t began = ClockMs();
    const uint32_t intervalMs = mSamplingInterval * kSecondMs;
    const uint32_t limit = mLongestPortTransmitTime > 0.0
                               ? static_cast<uint32_t>(mLongestPortTransmitTime)
                           : mInSampleIteration != 0 ? mSampleIterationDuration
                                                     : mDuration;
    if ((limit > elapsedMs && began - mLastSampleTime < intervalMs) ||
        mSamplesTaken >= mSamplesPerIteration) {
        return;
    }
    const uint32_t seconds = RoundToNearest(elapsedMs * 0.001);
    mSampleBlock.elapsedSeconds = seconds;
    std::fill(mSampleBuffer.begin(), mSampleBuffer.end(), 0);
    auto* samples = reinterpret_cast<PacketRateSample*>(mSampleBuffer.data());
    const size_t capacity = mSampleBuffer.size() / sizeof(PacketRateSample);
    // Each monitored port keeps its own column pair; an idle port's pair says "N/A".
    std::FILE* file = mPacketRateReportFile;
    if (file != nullptr) {
        std::fprintf(file, "%15lu,", static_cast<unsigned long>(seconds));
    }
    size_t filled = 0;
    for (RW_CPort* port : mMonitoredPorts) {
        if (port->IdleInStep() || filled >= capacity) {
            if (file != nullptr) {
                std::fprintf(file, " %10s, %10s,", "N/A", "N/A");
            }
            continue;
        }
        PacketRateSample& entry = samples[filled++];
        std::snprintf(entry.portName, sizeof entry.portName, "%s", port->Name().c_str());
        entry.hub = static_cast<uint16_t>(port->Hub());
        entry.slot = static_cast<uint16_t>(port->Slot());
        entry.port = port->Port();
        uint32_t tx = 0;
        uint32_t rx = 0;
        if (port->ReadRates(tx, rx)) {
            entry.txRate = tx;
            entry.rxRate = rx;
        } else {
            entry.txRate = entry.rxRate = kRatesNotRead;
        }
        if (file != nullptr) {
            std::fprintf(file, " %10lu, %10lu,", static_cast<unsigned long>(entry.txRate),
                         static_cast<unsigned long>(entry.rxRate));
        }
    }
    if (file != nullptr) {
        std::fputs("\n", file);
    }
    if (mContinuousMode == 0) {
        FlowStatusRecord& status = StatusRecord();
        status.code = kStatusTransmit12;
        status.number1 = static_cast<int32_t>(mStepCount);
        status.number2 = static_cast<int32_t>(GetLoadStepIndex() + 1);
        status.number3 = static_cast<int32_t>(GetFrameSizeIndex() + 1);
        status.number4 = 1;
        PostFlowStatus();
    }
    ++mSamplesTaken;
    const uint32_t taken = ClockMs() - began;
    if (intervalMs != 0 && taken >= intervalMs) {
        const std::string text = "Time to read packet rate (" + std::to_string(taken) +
                                 ") is longer than sampling interval (" +
                                 std::to_string(intervalMs) + ")";
        PostStatusText("%s", text.c_str());
        DebugLog().WriteText(text).WriteText("\n");
        mSamplesTaken += taken / intervalMs - 1;
    }
    mLastSampleTime = began;
}

} // namespace RillwayApi
