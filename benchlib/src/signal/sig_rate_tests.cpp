// The back-to-back call set-ups and peak call set-up rate tests: both search a number (calls
// per source, calls per second) between the last that passed and the last that failed.
#include "signal/sig_call_tests.h"
#include "signal/sig_search.h"

#include "api/group_command_exports.h"
#include "catalogue/qvtbx_constants.h"

#include <algorithm>
#include <cstring>

namespace benchlib {

namespace {

constexpr uint8_t kSwitchedConnection = 1;
constexpr uint8_t kCallDistSmooth = ATM_CALL_DIST_SMOOTH;
constexpr uint8_t kCallLengthConstFromSetup = ATM_CALL_LENGTH_CONST_FROM_SETUP;
constexpr uint8_t kCallLengthForeverFree = ATM_CALL_LENGTH_FOREVER_FREE;
constexpr uint32_t kFirstCallDelayUs = 1000;
constexpr uint32_t kBackToBackGapUs = 100000;
constexpr uint32_t kTeardownGapUs = 100000;
constexpr uint32_t kNoTeardownGapUs = 1000;
constexpr uint32_t kEndlessCall = 0xFFFFFFFF;
constexpr int64_t kAfterStopMs = 2000;
constexpr double kMicrosecondsPerSecond = 1000000.0;

int32_t WholePart(double value) { return static_cast<int32_t>(value); }

} // namespace

void BenchSigResultStore::Keep(const SigRecordView& record, size_t sources) {
    if (record.Totals == nullptr) {
        return;
    }
    totals_ = *record.Totals;
    const size_t kept = std::min(sources, record.ResultEntries);
    entries_.assign(record.SourceResults, record.SourceResults + kept);
}

void BenchSigResultStore::Restore(SigRecordView& record, size_t sources) const {
    if (record.Totals == nullptr) {
        return;
    }
    *record.Totals = totals_;
    const size_t restored = std::min(sources, record.ResultEntries);
    for (size_t i = 0; i < restored; ++i) {
        record.SourceResults[i] = i < entries_.size() ? entries_[i] : SigSourceResult{};
    }
}

uint32_t BenchCallSetupTest::CopyToDestinations(size_t source, uint32_t count) {
    const uint32_t d = static_cast<uint32_t>(plan_.Sources[source].Destinations.size());
    uint32_t index = 1;
    uint32_t rest = count - 1;
    if (d >= 2) {
        const uint32_t n = std::min(d - 1, rest);
        if (!CopyConnection(source, 0, 1, n) || !SpreadAddresses(source, n)) {
            return 0;
        }
        index += n;
        rest -= n;
    }
    if (rest != 0) {
        if (!CopyConnection(source, 0, d, rest)) {
            return 0;
        }
        index += rest;
    }
    return index;
}

bool BenchCallSetupTest::StopSourcesAndWait() {
    const int32_t code = RunSources(HTSTOP);
    if (code < 0) {
        FailWith(code);
        return true;
    }
    Wait(kAfterStopMs);
    return StopConditions();
}

BenchBackToBackCallSetupsTest::BenchBackToBackCallSetupsTest(const SigCallbacks& callbacks,
                                                             SigTestConfig& config,
                                                             const SigTestParams& params)
    : BenchCallSetupTest(callbacks, config, params) {}

bool BenchBackToBackCallSetupsTest::SetupSource(size_t i) {
    const SigSourceEntry& entry = plan_.Sources[i];
    ATMConnectionEx& conn = AtmConn[SlotOf(i)];
    if (Rep == 0 && !SendCallSetup(i, false)) {
        return false;
    }
    if (settings_->Signal.MaxRate < csRate.Current) {
        csRate.Current = WholePart(settings_->Signal.MaxRate);
    }
    const uint32_t calls = static_cast<uint32_t>(std::max(csRate.Current, 1));
    conn.ulIndex = 0;
    conn.uiAddressIndex = static_cast<uint16_t>(entry.Destinations[0] - 1);
    SendConnection(i, false);
    const uint32_t configured = CopyToDestinations(i, calls);
    if (configured == 0) {
        return false;
    }
    conn.ulIndex = configured;
    plan_.Sources[i].CallCount = configured;
    return true;
}

int32_t BenchBackToBackCallSetupsTest::Setup() {
    if (ResetConnections() == 0) {
        return 0;
    }
    if (Rep > 0) {
        ReestablishSaal();
        if (StopConditions()) {
            return 0;
        }
    } else {
        LoadRates();
    }
    for (const SigSourceEntry& entry : plan_.Sources) {
        const size_t s = static_cast<size_t>(entry.Port - 1);
        ATMConnectionEx& conn = AtmConn[s];
        conn.uiCallSetupIndex = 0;
        conn.ucType = kSwitchedConnection;
        conn.ucCallDistType = kCallDistSmooth;
        conn.ucCallLengthType = kCallLengthConstFromSetup;
        conn.ulCallStartDelay = kFirstCallDelayUs;
        conn.ulCallCountLimit = 1;
        conn.ulInterCallGap = kBackToBackGapUs;
        conn.ulCallLength = kEndlessCall;
        AtmCall[s].uiCallSetupIndex = 0;
    }
    for (size_t i = 0; i < plan_.Sources.size(); ++i) {
        if (StopConditions() || !SetupSource(i)) {
            return 0;
        }
    }
    return CompleteParams() ? 1 : 0;
}

int32_t BenchBackToBackCallSetupsTest::Execute() {
    RunSources(HTRUN);
    return 1;
}

bool BenchBackToBackCallSetupsTest::SourcePassed(size_t i) const {
    const SigConnSummary& s = Summaries()[i];
    return s.ulCallsFailed == 0 && s.ulCallsReleased == 0 &&
           s.ulCallsEstablished >= s.ulCallsAttempted &&
           s.ulCallsEstablished >= plan_.Sources[i].CallCount;
}

int32_t BenchBackToBackCallSetupsTest::CollectResults() {
    bool passed = true;
    for (size_t i = 0; i < plan_.Sources.size(); ++i) {
        if (PollConnSummary(i) == 0) {
            return 1;
        }
        ReadFailedConnections(i);
        passed = passed && SourcePassed(i);
    }
    ComputeResults();
    if (passed) {
        best_.Keep(record_, plan_.Sources.size());
    }
    if (StopSourcesAndWait()) {
        return 1;
    }
    const BenchSignalOptions& o = settings_->Signal;
    return SigBackToBackStep(csRate, passed, o.Resolution, o.Factor, BenchRunStatus < 0) ? 1 : 0;
}

void BenchBackToBackCallSetupsTest::FinishTrials() {
    best_.Restore(record_, plan_.Sources.size());
    TearDownTrial();
}

void BenchBackToBackCallSetupsTest::WriteReport(int32_t how) {
    if (how != -1) {
        return;
    }
    OpenReport(TestName());
    WriteReportHeader(0);
    CloseReport();
}

BenchPeakCallSetupRateTest::BenchPeakCallSetupRateTest(const SigCallbacks& callbacks,
                                                       SigTestConfig& config,
                                                       const SigTestParams& params)
    : BenchCallSetupTest(callbacks, config, params) {}

BenchPeakCallSetupRateTest::BenchPeakCallSetupRateTest(const SigCallbacks& callbacks,
                                                       SigTestConfigEx& config,
                                                       const SigPortEntry* portEntries,
                                                       const ATMCallSetupParamsEx* callParamsEx,
                                                       const SigTestParams& params)
    : BenchCallSetupTest(callbacks, config, portEntries, callParamsEx, params) {}

// The smallest call limit among the source's card and its destinations' cards.
uint32_t BenchPeakCallSetupRateTest::Limit(size_t i) const {
    const bool teardown = settings_->Signal.CallProfile != 0;
    const auto limit = [&](int16_t port) -> uint32_t {
        const SigCardCapabilities& caps = Capabilities(port);
        return teardown ? caps.uiTeardownCallLimit : caps.uiCallLimit;
    };
    uint32_t m = limit(plan_.Sources[i].Port);
    for (const int16_t dest : plan_.Sources[i].Destinations) {
        m = std::min(m, limit(dest));
    }
    return m;
}

bool BenchPeakCallSetupRateTest::SetupSource(size_t i, uint32_t connections, uint32_t countLimit,
                                             uint32_t callLength) {
    const SigSourceEntry& entry = plan_.Sources[i];
    ATMConnectionEx& conn = AtmConn[SlotOf(i)];
    if (Rep == 0 && !SendCallSetup(i, Extended(i))) {
        return false;
    }
    conn.ulIndex = 0;
    conn.ulCallStartDelay = kFirstCallDelayUs;
    if (connections == 0) {
        plan_.Sources[i].CallCount = 0;
        return true;
    }
    conn.ulCallCountLimit = countLimit;
    conn.ulCallLength = callLength;
    conn.uiAddressIndex = static_cast<uint16_t>(entry.Destinations[0] - 1);
    SendConnection(i, Extended(i));
    const uint32_t configured = CopyToDestinations(i, connections);
    if (configured == 0) {
        return false;
    }
    conn.ulIndex = configured;
    const uint64_t spread = static_cast<uint64_t>(settings_->TrialSeconds) * csRate.Current;
    const int32_t delta = spread > 0 ? WholePart(kMicrosecondsPerSecond / connections + 0.5)
                                     : static_cast<int32_t>(kMicrosecondsPerSecond);
    if (!ModifyConnections(i, 0, connections, ATM_CALL_PARAM_CALL_DELAY_FROM_START, delta)) {
        return false;
    }
    plan_.Sources[i].CallCount = configured;
    return true;
}

int32_t BenchPeakCallSetupRateTest::Setup() {
    if (RestartUni() == 0 || ResetConnections() == 0) {
        return 0;
    }
    if (Rep > 0) {
        ReestablishSaal();
        if (StopConditions()) {
            return 0;
        }
    } else {
        LoadRates();
    }
    const BenchSignalOptions& o = settings_->Signal;
    const bool teardown = o.CallProfile != 0;
    for (const SigSourceEntry& entry : plan_.Sources) {
        const size_t s = static_cast<size_t>(entry.Port - 1);
        ATMConnectionEx& conn = AtmConn[s];
        conn.ucType = kSwitchedConnection;
        conn.ucCallDistType = kCallDistSmooth;
        conn.ucCallLengthType = teardown ? kCallLengthConstFromSetup : kCallLengthForeverFree;
        conn.ulInterCallGap = teardown ? kTeardownGapUs : kNoTeardownGapUs;
        conn.ulCallStartDelay = kFirstCallDelayUs;
        AtmCall[s].uiCallSetupIndex = 0;
    }
    if (o.MaxRate < csRate.Current) {
        csRate.Current = WholePart(o.MaxRate);
    }
    if (!ReadCapabilities()) {
        return 0;
    }
    std::vector<uint32_t> limits(plan_.Sources.size());
    for (size_t i = 0; i < limits.size(); ++i) {
        limits[i] = Limit(i);
    }
    const uint32_t target = static_cast<uint32_t>(std::max(csRate.Current, 0));
    const SigRateShare share = SigDivideRate(limits, target, o.RateDivision);
    uint32_t lowExtras = share.LowExtra;
    uint32_t highExtras = share.HighExtra;
    uint32_t lowIndex = 0;
    uint32_t highIndex = 0;
    const uint32_t seconds = static_cast<uint32_t>(settings_->TrialSeconds);
    const uint32_t gap = teardown ? kTeardownGapUs : kNoTeardownGapUs;
    for (size_t i = 0; i < plan_.Sources.size(); ++i) {
        if (StopConditions()) {
            return 0;
        }
        const bool high = o.RateDivision == 0 && limits[i] != share.Low;
        const SigSourceCalls calls =
            high ? SigPeakSourceCalls(share.HighRate, share.HighRate, share.HighCount, highIndex++,
                                      false, highExtras, seconds, gap)
                 : SigPeakSourceCalls(share.LowRate, share.LowRate, share.LowCount, lowIndex++,
                                      true, lowExtras, seconds, gap);
        if (!SetupSource(i, calls.Connections, calls.CallCountLimit, calls.CallLength)) {
            return 0;
        }
    }
    if (!CompleteParams()) {
        return 0;
    }
    return StopConditions() ? 0 : 1;
}

int32_t BenchPeakCallSetupRateTest::Execute() {
    if (!SetEmulatorTeardown(settings_->Signal.CallProfile != 0 ? SIG_EMUL_TEARDOWN
                                                                : SIG_EMUL_NO_TEARDOWN) ||
        StopConditions()) {
        return 0;
    }
    RunSources(HTRUN);
    return 1;
}

bool BenchPeakCallSetupRateTest::SourcePassed(size_t i) const {
    const SigConnSummary& s = Summaries()[i];
    return s.ulCallsFailed == 0 && s.ulCallsReleased == 0 &&
           s.ulCallsEstablished >= s.ulCallsAttempted &&
           s.ulCallsEstablished >= plan_.Sources[i].CallCount;
}

int32_t BenchPeakCallSetupRateTest::CollectResults() {
    bool passed = true;
    const int32_t polls = settings_->TrialSeconds + 1;
    for (size_t i = 0; i < plan_.Sources.size(); ++i) {
        for (int32_t poll = 0; poll < polls; ++poll) {
            if (PollConnSummary(i) == 0) {
                return 1;
            }
            if (Summaries()[i].ulCallsInProgress == 0) {
                break;
            }
        }
        ReadFailedConnections(i);
        passed = passed && SourcePassed(i);
    }
    ComputeResults();
    if (passed) {
        best_.Keep(record_, plan_.Sources.size());
    }
    if (StopSourcesAndWait()) {
        return 1;
    }
    const BenchSignalOptions& o = settings_->Signal;
    const SigPeakSearch search{o.SearchMode == 0, o.Resolution, o.Factor,
                               o.RateStep,        o.MinRate,    o.MaxRate};
    return SigPeakStep(csRate, passed, search, BenchRunStatus < 0) ? 1 : 0;
}

void BenchPeakCallSetupRateTest::FinishTrials() {
    best_.Restore(record_, plan_.Sources.size());
    TearDownTrial();
}

void BenchPeakCallSetupRateTest::WriteReport(int32_t how) {
    if (how != -1) {
        return;
    }
    OpenReport(TestName());
    WriteReportHeader(0);
    WritePortTable(0);
    CloseReport();
}

} // namespace benchlib
