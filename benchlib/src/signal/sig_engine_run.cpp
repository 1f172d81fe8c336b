// Construction of a signalling test from the caller's record, its run and trial loop, the
// stop and reset of the exports, the status posts and the run's totals.
#include "signal/sig_engine.h"

#include "host/bench_hooks.h"
#include "records/bench_settings_atm.h"
#include "signal/sig_status_panel.h"
#include "signal/sig_texts.h"
#include "signal/sig_values.h"

#include "api/qvtbxw32.h"
#include "ui/core/desktop.h"

#include <algorithm>
#include <cstring>

namespace benchlib {

namespace {

constexpr int64_t kConstructionPumpMs = 1000;
constexpr int64_t kMsPerSecond = 1000;
constexpr int32_t kLinkUp = 0;

template <typename Record> SigRecordView ViewOf(Record& record, size_t entries) {
    SigRecordView view;
    view.Whole = &record;
    view.WholeSize = sizeof record;
    view.ResultWord = &record.iResult;
    view.Totals = &record.Totals;
    view.SourceResults = record.SourceResults;
    view.ResultEntries = entries;
    view.Topology = record.iTopology;
    view.Direction = record.iDirection;
    view.SetupFlags = record.ulSetupFlags;
    return view;
}

int32_t WholePart(double value) { return static_cast<int32_t>(value); }

} // namespace

BenchSignalTestEngine::BenchSignalTestEngine(const SigCallbacks& callbacks, SigTestConfig& config,
                                             const SigTestParams& params)
    : ownedConfig_(std::make_unique<SigPortConfig>()), config_(*ownedConfig_), plan_(ownedPlan_),
      AtmConn(kSigSlotIndexes), AtmCall(kSigSlotIndexes),
      pAtmAddrs(std::make_unique<SigAddressBlocks>()) {
    const tbxui::WaitCursor cursor;
    record_ = ViewOf(config, kSigPlainListLength);
    progressCallback_ = callbacks.Progress;
    options_.Message = callbacks.Message;
    InitRun(params);
    if (!BuildTables(kSigPlainLists, config.iSrcPorts, config.iDstPorts, config.PortEntries)) {
        return;
    }
    for (const SigSourceEntry& source : plan_.Sources) {
        const size_t s = static_cast<size_t>(source.Port - 1);
        const ATMCallSetupParams preset = SigPresetCallSetup(config.CallSetup[s]);
        std::memcpy(&AtmCall[s], &preset, sizeof preset);
    }
    SigPresetAddressBlocks(*pAtmAddrs, false);
}

BenchSignalTestEngine::BenchSignalTestEngine(const SigCallbacks& callbacks, SigTestConfigEx& config,
                                             const SigPortEntry* portEntries,
                                             const ATMCallSetupParamsEx* callParamsEx,
                                             const SigTestParams& params)
    : ownedConfig_(std::make_unique<SigPortConfig>()), config_(*ownedConfig_), plan_(ownedPlan_),
      AtmConn(kSigSlotIndexes), AtmCall(kSigSlotIndexes),
      pAtmAddrs(std::make_unique<SigAddressBlocks>()) {
    const tbxui::WaitCursor cursor;
    record_ = ViewOf(config, kSigExtendedListLength);
    progressCallback_ = callbacks.ProgressEx;
    options_.Message = callbacks.Message;
    InitRun(params);
    if (!BuildTables(kSigExtendedLists, config.iSrcPorts, config.iDstPorts,
                     {portEntries, kSigExtendedListLength})) {
        return;
    }
    for (const SigSourceEntry& source : plan_.Sources) {
        const size_t s = static_cast<size_t>(source.Port - 1);
        AtmCall[s] = SigPresetCallSetup(callParamsEx[s + 1]);
    }
    SigPresetAddressBlocks(*pAtmAddrs, true);
}

BenchSignalTestEngine::~BenchSignalTestEngine() = default;

void BenchSignalTestEngine::InitRun(const SigTestParams& params) {
    chassisInfo_.Read();
    Wait(kConstructionPumpMs);
    recordCopy_.resize(record_.WholeSize);
    if (progressCallback_ == nullptr && !SigStatusPanelOpen()) {
        SigOpenStatusPanel();
    }
    settings_ = BuildSignalSettings(params);
    options_.MessageBoxes = settings_->AtmWord != 0;
    options_.RestartWaitSeconds = settings_->Signal.RestartWaitSeconds;
    SetReady();
}

bool BenchSignalTestEngine::BuildTables(const SigListForm& form, int16_t* sources,
                                        int16_t* destinations,
                                        std::span<const SigPortEntry> entries) {
    int16_t topology = record_.Topology;
    int32_t code =
        SigBuildSourcePorts(form, record_.Direction, topology, {sources, form.ListLength},
                            {destinations, form.ListLength}, ownedPlan_);
    if (code == 0) {
        code = SigLoadPortConfig(entries, ownedPlan_, *ownedConfig_);
    }
    if (code != 0) {
        ownedPlan_ = SigPortPlan{};
        SetResult(code);
        built_ = false;
        return false;
    }
    summaries_.assign(plan_.Sources.size(), SigConnSummary{});
    for (const SigSourceEntry& source : plan_.Sources) {
        AtmConn[static_cast<size_t>(source.Port - 1)] = SigPresetConnection();
    }
    AtmConnCopy = {0, 1, 1};
    LoadRates();
    return true;
}

void BenchSignalTestEngine::Refuse(int32_t code) {
    SetResult(code);
    built_ = false;
}

void BenchSignalTestEngine::LoadRates() {
    const BenchSignalOptions& o = settings_->Signal;
    csRate.LastPassed = WholePart(o.MinRate) - 1;
    csRate.Current = WholePart(o.StartRate);
    csRate.LastFailed = WholePart(o.MaxRate) + 1;
}

int32_t BenchSignalTestEngine::SetDuration(int32_t seconds) {
    DurationSeconds = SigTrialSeconds(seconds);
    return DurationSeconds == 0 ? -1 : 0;
}

void BenchSignalTestEngine::LoadRunLimits() {
    SetDuration(settings_->TrialSeconds);
    TrialLimit = settings_->NumberofTrials;
}

void BenchSignalTestEngine::SetReady() {
    CurrentTrial = 0;
    Rep = 0;
    TrialLimit = 1;
    PostStatus(kSigReady);
    if (settings_ != nullptr) {
        LoadRunLimits();
    }
}

int32_t BenchSignalTestEngine::EnableBackground(bool on) {
    const bool keptBackground = background_;
    const bool keptAborted = aborted_;
    aborted_ = false;
    Guarded(__LINE__, "QVEnableBackgroundProcessing(bFlag)",
            [&] { return QVEnableBackgroundProcessing(on ? 1 : 0); });
    background_ = on;
    aborted_ = keptAborted;
    return keptBackground ? 1 : 0;
}

int32_t BenchSignalTestEngine::GetProgress(TestProgressStruct& progress) {
    progress.Status = static_cast<uint16_t>(status_);
    progress.Trials = settings_ != nullptr ? settings_->NumberofTrials : 0;
    progress.FrameSize = settings_ != nullptr ? settings_->FrameSize : 0;
    progress.Trial = static_cast<int16_t>(CurrentTrial);
    progress.Repetition = static_cast<int16_t>(Rep);
    progress.SecondsLeft = static_cast<int16_t>(RemainingSeconds);
    progress.TrialSeconds = static_cast<int16_t>(DurationSeconds);
    progress.Round = static_cast<int16_t>(TrialsRun);
    progress.Value1 = progress.Value2 = progress.Value3 = 0;
    return 0;
}

void BenchSignalTestEngine::ShowProgress(const TestProgressStruct& progress) {
    SigShowProgress(progress);
}

void BenchSignalTestEngine::PostStatus(int32_t code, int32_t number) {
    status_ = code;
    GetProgress(progress_);
    SigShowPanelButton(code);
    if (const std::optional<std::string> text = SigStatusText(code, number, BenchRunStatus < 0)) {
        std::memset(progress_.Text, 0, sizeof progress_.Text);
        text->copy(progress_.Text, sizeof progress_.Text - 1);
    }
    progress_.Status = static_cast<uint16_t>(code);
    progress_.Trials = static_cast<int16_t>(TrialsRun);
    progress_.FrameSize = 0;
    progress_.Round = static_cast<int16_t>(TrialsRun);
    progress_.Value1 = static_cast<uint32_t>(csRate.LastPassed);
    progress_.Value2 = static_cast<uint32_t>(csRate.LastFailed);
    progress_.Value3 = static_cast<uint32_t>(csRate.Current);
    DeliverProgress();
}

void BenchSignalTestEngine::DeliverProgress() {
    if (progressCallback_ != nullptr && record_.Whole != nullptr) {
        std::memcpy(recordCopy_.data(), record_.Whole, record_.WholeSize);
        progressCallback_(&progress_, recordCopy_.data());
        return;
    }
    ShowProgress(progress_);
}

void BenchSignalTestEngine::Run() {
    const tbxui::WaitCursor cursor;
    aborted_ = false;
    DoAction(kSigActionStart);
    SigCloseStatusPanel();
}

void BenchSignalTestEngine::Stop() {
    const tbxui::WaitCursor cursor;
    SigCloseStatusPanel();
    const int32_t link = QVGetLinkStatus();
    if (background_) {
        PostStatus(kSigResetting);
        stopDuringBackground_ = true;
    } else if (link > kLinkUp) {
        DoAction(kSigActionStop);
        SetResult(kSigStopped);
    }
    stopRequested_ = true;
}

void BenchSignalTestEngine::Reset() {
    const tbxui::WaitCursor cursor;
    const int32_t link = QVGetLinkStatus();
    if (background_) {
        PostStatus(kSigResetting);
    } else if (link > kLinkUp) {
        DoAction(kSigActionStop);
    }
}

void BenchSignalTestEngine::DoAction(int32_t action) {
    if (action == kSigActionStart) {
        Start();
    } else if (action == kSigActionStop) {
        StopAction();
    } else {
        ShowMessage(BenchFormat(kSigCannotCompleteFormat, action), kMessageNotice);
    }
    CloseLogFile();
    stopRequested_ = false;
}

void BenchSignalTestEngine::Start() {
    const bool fromReady = status_ == kSigReady;
    if (!fromReady && status_ != kSigSuspended) {
        ShowMessage(kSigCannotStart, kMessageNotice);
        return;
    }
    bool ok = true;
    if (fromReady) {
        PostStatus(kSigResetting);
        if (settings_->Signal.ResetRepetitions != 0) {
            Rep = 0;
        }
        SetDuration(settings_->TrialSeconds);
        RemainingSeconds = DurationSeconds;
        CurrentTrial = 1;
        EnableBackground(true);
        PostStatus(kSigSettingUp);
        ok = ResetPorts() != 0 && SetupLines() != 0 && Setup() != 0;
    } else {
        PostStatus(kSigSettingUp);
        RemainingSeconds = DurationSeconds;
        EnableBackground(true);
        ok = Setup() != 0;
    }
    if (ok) {
        if (fromReady) {
            LogTrial();
        }
        PostStatus(kSigRunning);
        ok = Execute() != 0;
    }
    EnableBackground(false);
    if (!ok) {
        Abort();
        return;
    }
    TrialLoop();
    stopDuringBackground_ = false;
}

void BenchSignalTestEngine::StopAction() {
    switch (status_) {
    case kSigReady:
    case kSigAborting:
    case kSigCompleted:
        EnableBackground(false);
        ShowMessage(kSigAlreadyStopped, kMessageNotice);
        return;
    case kSigSettingUp:
        PostStatus(kSigAborting);
        EnableBackground(false);
        Abort();
        PostStatus(kSigSuspended);
        return;
    case kSigRunning:
    case kSigReceiving:
    case kSigRetrieving:
    case kSigBetweenTrials:
    case kSigResetting:
        PostStatus(kSigAborting);
        TearDownTrial();
        PostStatus(kSigSuspended);
        return;
    case kSigSuspended:
        PostStatus(kSigResetting);
        Abort();
        SetReady();
        PostStatus(kSigReady);
        return;
    default:
        EnableBackground(false);
        ShowMessage(kSigCannotStop, kMessageNotice);
        return;
    }
}

void BenchSignalTestEngine::TearDownAfterStop() {
    if (stopDuringBackground_) {
        stopRequested_ = false;
        TearDownTrial();
        stopRequested_ = true;
        stopDuringBackground_ = false;
    } else {
        TearDownTrial();
    }
}

void BenchSignalTestEngine::Abort() {
    PostStatus(kSigAborting);
    SetReady();
    TearDownAfterStop();
    PostStatus(kSigSuspended);
}

// The loop ends on an Abort, a stop, or a failed run status (a trial that cannot collect its
// results would otherwise repeat without end).
bool BenchSignalTestEngine::Halted() const {
    return aborted_ || stopRequested_ || BenchRunStatus < 0;
}

void BenchSignalTestEngine::TrialLoop() {
    // A stop action from outside the loop (the status is then 10 or 11) ends the test
    // without a report.
    const auto stoppedOutside = [this] {
        return status_ == kSigAborting || status_ == kSigSuspended;
    };
    if (status_ == kSigAborting) {
        return;
    }
    for (;;) {
        const int64_t start = Clock().NowMs() / kMsPerSecond;
        while (status_ == kSigRunning && Clock().NowMs() / kMsPerSecond - start < DurationSeconds) {
            PostStatus(kSigRunning);
            Wait(static_cast<int64_t>(settings_->StatusInterval) * kMsPerSecond);
            RemainingSeconds -= static_cast<int32_t>(settings_->StatusInterval);
            if (Halted()) {
                break;
            }
        }
        if (stoppedOutside()) {
            return;
        }
        if (Halted()) {
            break;
        }
        EnableBackground(true);
        PostStatus(kSigReceiving);
        const int32_t verdict = CollectResults();
        PostStatus(kSigBetweenTrials);
        EnableBackground(false);
        if (Halted()) {
            break;
        }
        ++Rep;
        if (verdict == 0) {
            RemainingSeconds = DurationSeconds;
        } else if (CurrentTrial >= settings_->NumberofTrials) {
            FinishTrials();
            PostStatus(kSigCompleted);
            CurrentTrial = 1;
            WriteReport(-1);
            return;
        } else {
            Rep = 0;
            ++CurrentTrial;
            ++TrialsRun;
        }
        if (status_ == kSigBetweenTrials) {
            PostStatus(kSigSettingUp);
            EnableBackground(true);
            bool ok = Setup() != 0;
            if (ok) {
                PostStatus(kSigRunning);
                LogTrial();
                ok = Execute() != 0;
            }
            EnableBackground(false);
            if (!ok) {
                Abort();
                return;
            }
        }
        RemainingSeconds = DurationSeconds;
        if (Halted()) {
            break;
        }
        if (stoppedOutside()) {
            return;
        }
    }
    TearDownAfterStop();
    PostStatus(kSigCompleted);
    CurrentTrial = 1;
    WriteReport(-1);
}

void BenchSignalTestEngine::ComputeResults() {
    if (record_.Totals == nullptr) {
        return;
    }
    const SigRunResults results = SigComputeResults(summaries_);
    SigRunTotals& totals = *record_.Totals;
    totals.dTimeToEstablishAll = results.TimeToEstablishAll;
    totals.dAverageLatency = results.AverageLatency;
    totals.dAttempted = results.Attempted;
    totals.dEstablished = results.Established;
    totals.dRate = results.Rate;
    std::memset(totals.Cleared, 0, sizeof totals.Cleared);
}

} // namespace benchlib
