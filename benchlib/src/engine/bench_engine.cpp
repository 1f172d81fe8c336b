#include "engine/bench_engine.h"

#include "host/bench_ui.h"
#include "port/port_chassis_call.h"
#include "report/report_paths.h"
#include "util/bench_error.h"

#include "api/group_command_exports.h"
#include "api/qvtbxw32.h"

#include <array>

namespace benchlib {
namespace {

constexpr char kCardsNotSupported[] = "Some selected card(s) are not supported.";
constexpr char kActiveMediaFormat[] =
    "Failed setting ACTIVE MEDIA for port \"Hub:%d, Slot:%d, Port:%d\"!";
constexpr char kTitleSeparator[] = " :: ";
constexpr char kLineSettingsFile[] = "Dump.Txt";

bool SameAddress(const BenchPort& a, const BenchPort& b) {
    return a.iHub == b.iHub && a.iSlot == b.iSlot && a.iPort == b.iPort;
}

std::string ActiveMediaText(const BenchPort& port) {
    std::array<char, 128> text{};
    std::snprintf(text.data(), text.size(), kActiveMediaFormat, port.iHub + 1, port.iSlot + 1,
                  port.iPort + 1);
    return text.data();
}

} // namespace

BenchTestEngine::BenchTestEngine(PortPairStruct* pairs, uint32_t pairCount, TestParamStruct* params,
                                 ProgressCallback progress, MessageCallback message)
    : PairRecords(pairs), PairCount(pairCount), Progress(progress), Message(message) {
    BenchProgressCallback = progress;
    BenchMessageCallback = message;
    Settings = BuildBenchSettings(*params);
    std::string dumpFolder = Settings->HTMLDirectory;
    BenchNormaliseHtmlDirectory(dumpFolder);
    BenchDumpPortStructures(dumpFolder, pairs, pairCount);
    BenchCurrentSettings = Settings.get();
    BenchSetShowErrors(Settings->StopOnError != 0);

    BenchSetErrorsSuppressed(false);
    if (BenchCheckCardModels(pairs, static_cast<int32_t>(pairCount)) < 0) {
        bAbort = 1;
        bUserStop = 1;
        BenchRunStatus = kAnswerAborted;
        BenchSetErrorsSuppressed(true);
        BenchShowMessage(kCardsNotSupported, kMessageNotice);
    }
    ConfigurePairs();
    ChassisInfo.Read();

    iFrameSize = Settings->FrameSize;
    iTrial = 0;
    dInitialLoad = Settings->TestRate;
    TrialWordsA.assign(static_cast<size_t>(Settings->NumberofTrials), 0);
    TrialWordsB.assign(static_cast<size_t>(Settings->NumberofTrials), 0);
    iIteration = 1;
    iLearningMode = Settings->LearningMode;
    iCollisionAllowance = kCollisionsPerSecond;
    BenchResetCounters();
    BenchDetectRunMode();
    BenchDumpLineSettings(dumpFolder, kLineSettingsFile, pairs, pairCount);

    if (Progress == nullptr && !BenchStatusPanelOpen()) {
        BenchOpenStatusPanel(BenchAbortFromStatusPanel);
    }
}

BenchTestEngine::~BenchTestEngine() {
    // The run log never outlives the run that opened it.
    BenchCloseLog();
    if (BenchCurrentSettings == Settings.get()) {
        BenchCurrentSettings = nullptr;
    }
}

void BenchTestEngine::ConfigurePairs() {
    Pairs.reserve(PairCount);
    for (uint32_t i = 0; i < PairCount; ++i) {
        auto pair = std::make_unique<BenchPair>(PairCount);
        const BenchPort* failed = nullptr;
        if (pair->ConfigureTransmitPort(PairRecords[i].TxPort) == kActiveMediaFailed) {
            failed = &pair->TxPort;
        } else if (pair->ConfigureReceivePort(PairRecords[i].RxPort) == kActiveMediaFailed) {
            failed = &pair->RxPort;
        }
        if (failed != nullptr &&
            BenchShowMessage(ActiveMediaText(*failed), kMessageQuestion) == kAnswerAbort) {
            bAbort = 1;
            bUserStop = 1;
            BenchRunStatus = kAnswerAborted;
        }
        pair->PrepareAddresses();
        Pairs.push_back(std::move(pair));
    }
}

bool BenchTestEngine::Stopped() const {
    return bAbort != 0 || bUserStop != 0 || BenchRunStatus < 0;
}

void BenchTestEngine::BenchResetCounters() {
    iTrial = 0;
    iRepetition = 0;
    bLearned = 0;
    iState = kStateIdle;
    iPhase = kPhaseActive;
    iFrameSize = Settings->FrameSize;
    BenchSetTestDuration(Settings->TrialLength);
}

void BenchTestEngine::BenchDetectRunMode() {
    bOneToOne = 0;
    bOneToMany = 0;
    bManyToOne = 0;
    if (Pairs.size() >= 2) {
        bManyToOne = 1;
        bOneToMany = 1;
        for (const auto& pair : Pairs) {
            bManyToOne &= static_cast<int32_t>(SameAddress(pair->RxPort, Pairs[0]->RxPort));
            bOneToMany &= static_cast<int32_t>(SameAddress(pair->TxPort, Pairs[0]->TxPort));
        }
    }
    bOneToOne = static_cast<int32_t>(bManyToOne == 0 && bOneToMany == 0);
}

std::string BenchTestEngine::RunModeText() const {
    if (bOneToMany != 0) {
        return "1 to many test";
    }
    return bManyToOne != 0 ? "many to 1 test" : "1 to 1 test";
}

void BenchTestEngine::BenchRunTest() {
    bAbort = 0;
    TestProgressStruct& progress = BenchProgressRecord();
    const std::string title = TestName() + kTitleSeparator + RunModeText();
    std::snprintf(progress.Data, sizeof(progress.Data), "%s", title.c_str());
    BenchTestControl(kActionStart);
    BenchCloseLog();
    BenchCloseStatusPanel();
}

void BenchTestEngine::SetPortsAborted() {
    for (const auto& pair : Pairs) {
        pair->TxPort.bAborted = 1;
        pair->RxPort.bAborted = 1;
    }
}

void BenchTestEngine::BenchStopTest() {
    // A stop that arrives while the chassis library waits for a synchronised start time ends
    // that wait; outside such a wait this does nothing.
    HGAbortSyncAction();
    BenchCloseStatusPanel();
    if (QVGetLinkStatus() > 0) {
        BenchTestControl(kActionStop);
    }
    BenchPostStatus(kStatusAborted);
    bUserStop = 1;
    BenchStopRequested = 1;
    bAbort = 1;
    SetPortsAborted();
}

void BenchTestEngine::BenchResetTest() {
    if (bBackground != 0) {
        BenchPostStatus(kStatusAborted);
    } else if (QVGetLinkStatus() > 0) {
        iState = kStatePaused;
        BenchTestControl(kActionStop);
    }
}

int32_t BenchTestEngine::SearchSteps(int32_t /*frameSize*/) { return 1; }

void BenchTestEngine::StopAndCleanUp() { BenchReleaseAtmLanes(); }

} // namespace benchlib
