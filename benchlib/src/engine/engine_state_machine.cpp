// The run's state machine and its trial loop: start, continue, stop, finish, the transmission
// window of every repetition and the step from one trial to the next.
#include "engine/bench_engine.h"

#include "host/bench_hooks.h"

#include "api/port_exports.h"
#include "api/qvtbxw32.h"

#include <algorithm>
#include <array>

namespace benchlib {
namespace {

constexpr char kCouldNotStop[] =
    "Application could not stop [ERR=443].Please report error to Varnholt Davodedizovize, Inc.";
constexpr char kCouldNotStart[] = "Application could not start [ERR=FCA].";
constexpr char kCouldNotComplete[] = "Application could not complete action [ERR=7C1].Please "
                                     "report error to Varnholt Davodedizovize, Inc.";

constexpr int32_t kMsPerSecond = 1000;
// The shortest pause between two progress posts of the window, in seconds.
constexpr uint32_t kMinProgressSeconds = 1;
// Links are kept busy only in windows longer than this, every this many seconds left.
constexpr int32_t kKeepAliveMinWindow = 29;
constexpr int32_t kKeepAliveEvery = 10;
// Transmit ports are kept alive once per group of this many hubs, in this many groups.
constexpr int32_t kHubsPerGroup = 4;
constexpr size_t kKeepAliveGroups = 8;
// The action that stops the ATM ports' transmission, after a pause when asked.
constexpr int32_t kAtmStop = 4;
constexpr int32_t kAtmStopAfterPause = 1;

} // namespace

void BenchTestEngine::BenchTestControl(int32_t action) {
    switch (action) {
    case kActionClear:
        iState = kStateIdle;
        return;
    case kActionStop:
        switch (iState) {
        case kStateIdle:
            BenchSetBackgroundProcessing(0);
            BenchEndRun();
            return;
        case kStateRunning:
            iState = kStatePaused;
            StopAndCleanUp();
            return;
        case kStatePaused:
            BenchEndRun();
            BenchResetCounters();
            return;
        case kStateFinished:
            BenchEndRun();
            return;
        default:
            BenchSetBackgroundProcessing(0);
            BenchShowMessage(kCouldNotStop, kMessageNotice);
            return;
        }
    case kActionStart:
        if (iState == kStateIdle) {
            StartRun();
        } else if (iState == kStatePaused) {
            ContinueRun();
        } else {
            BenchShowMessage(kCouldNotStart, kMessageNotice);
        }
        return;
    case kActionFinish:
        iPhase = kPhaseEnded;
        iState = kStateFinished;
        return;
    default:
        BenchSetBackgroundProcessing(0);
        BenchShowMessage(kCouldNotComplete, kMessageNotice);
        return;
    }
}

void BenchTestEngine::FailStep() {
    BenchSetBackgroundProcessing(0);
    BenchEndRun();
}

void BenchTestEngine::StartPairTrials() {
    for (const auto& pair : Pairs) {
        pair->TxPort.dLoad = dInitialLoad;
        pair->RxPort.dLoad = dInitialLoad;
        pair->StartTrial(static_cast<uint32_t>(iFrameSize), bOneToOne);
    }
}

void BenchTestEngine::StartRun() {
    iState = kStateRunning;
    iRepetition = 0;
    iSecondsLeft = Settings->TrialLength;
    iCollisionAllowance = kCollisionsPerSecond * iWindowSeconds;
    iTrial = 1;
    BenchPostStatus(kStatusSetup);
    BenchSetBackgroundProcessing(1);
    if (BenchResetPorts() == 0) {
        FailStep();
        BenchPostStatus(kStatusFinished);
        return;
    }
    BenchSetupPorts();
    BenchSetLineRates();
    StartPairTrials();
    if (SetUpTrial() == 0) {
        FailStep();
        BenchPostStatus(kStatusFinished);
        return;
    }
    WriteTrialLogLine();
    if (RunTrial() == 0) {
        FailStep();
        BenchPostStatus(kStatusFinished);
        return;
    }
    BenchSetBackgroundProcessing(0);
    if (bAbort != 0 || bUserStop != 0) {
        return;
    }
    BenchRunTrials();
    // The after-trial clean-up of the ATM and WAN links; each is skipped once the run was
    // stopped.
    BenchTearDownAtm();
    BenchTearDownWan();
    BenchPostStatus(kStatusFinished);
}

void BenchTestEngine::ContinueRun() {
    iState = kStateRunning;
    iCollisionAllowance = kCollisionsPerSecond * Settings->TrialLength;
    iSecondsLeft = Settings->TrialLength;
    BenchPostStatus(kStatusSetup);
    BenchSetBackgroundProcessing(1);
    if (SetUpTrial() == 0 || RunTrial() == 0) {
        FailStep();
        return;
    }
    BenchSetBackgroundProcessing(0);
    BenchRunTrials();
    BenchCloseLog();
}

void BenchTestEngine::BenchEndRun() {
    BenchResetCounters();
    iState = kStateIdle;
    StopAndCleanUp();
    iPhase = kPhaseEnded;
}

bool BenchTestEngine::RunWindow() {
    const int64_t start = Clock().NowMs() / kMsPerSecond;
    for (int64_t elapsed = 0; elapsed < iWindowSeconds && iState == kStateRunning;
         elapsed = Clock().NowMs() / kMsPerSecond - start) {
        BenchPostStatus(kStatusTransmitting);
        // An interval of 0 would post without pause for the whole window.
        BenchWait(std::max(Settings->StatusInterval, kMinProgressSeconds) * kMsPerSecond);
        BenchKeepLinksAlive();
        iSecondsLeft =
            static_cast<int32_t>(iWindowSeconds - (Clock().NowMs() / kMsPerSecond - start));
        if (bAbort != 0 || bUserStop != 0) {
            return false;
        }
    }
    return iState == kStateRunning;
}

void BenchTestEngine::BenchRunTrials() {
    for (;;) {
        if (!RunWindow()) {
            return;
        }
        // The ATM ports send until they are stopped, each after a pause.
        BenchRunAtmPorts(kAtmStop, kAtmStopAfterPause);
        if (iState != kStateRunning || bAbort != 0 || bUserStop != 0) {
            return;
        }
        iPhase = kPhaseCollecting;
        BenchPostStatus(kStatusReceivingResults);
        BenchSetBackgroundProcessing(1);
        const int32_t result = CollectTrialResults();
        BenchSetBackgroundProcessing(0);
        if (bAbort != 0 || bUserStop != 0) {
            return;
        }
        ++iRepetition;
        if (iLearningMode == kLearningEveryTrial) {
            bPrepared = 0;
            bArpLearned = 0;
            bFillDoneTx = 0;
            bFillDoneRx = 0;
        }
        if (result == 0) {
            iSecondsLeft = iWindowSeconds;
            ++iIteration;
            iCollisionAllowance = kCollisionsPerSecond * iWindowSeconds;
        } else {
            bWanConfigured = 0;
            if (iTrial >= Settings->NumberofTrials) {
                iTrial = 1;
                BenchTestControl(kActionFinish);
                WriteSummary(-1);
                WriteTextReport(-1);
                WriteHtmlReport();
                BenchPostStatus(kStatusFinished);
                return;
            }
            iRepetition = 0;
            ++iTrial;
            StartPairTrials();
        }
        if (bAbort != 0 || bUserStop != 0) {
            return;
        }
        BenchPostStatus(kStatusSetup);
        BenchSetBackgroundProcessing(1);
        if (SetUpTrial() == 0) {
            FailStep();
            return;
        }
        BenchPostStatus(kStatusSetup);
        WriteTrialLogLine();
        if (RunTrial() == 0) {
            FailStep();
            return;
        }
        BenchSetBackgroundProcessing(0);
        iSecondsLeft = iWindowSeconds;
        if (bAbort != 0) {
            return;
        }
    }
}

void BenchTestEngine::BenchKeepLinksAlive() {
    if (iWindowSeconds <= kKeepAliveMinWindow || iSecondsLeft % kKeepAliveEvery != 0) {
        return;
    }
    std::array<bool, kKeepAliveGroups> done{};
    for (const auto& pair : Pairs) {
        const BenchPort& port = pair->TxPort;
        const size_t group = static_cast<size_t>(port.iHub / kHubsPerGroup) % kKeepAliveGroups;
        if (done[group]) {
            continue;
        }
        BenchSetBackgroundProcessing(1);
        if (bAbort == 0) {
            BENCH_ENGINE_CALL(HTGetLEDs(port.iHub, port.iSlot, port.iPort));
        }
        BenchSetBackgroundProcessing(0);
        done[group] = true;
    }
}

} // namespace benchlib
