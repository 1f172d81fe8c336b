// The base of the classic port-pair tests: it owns a run (the settings, the pair objects, the
// state machine with its trial loop and transmission window, stop and reset) and asks the test
// through virtual operations to set up, run, collect and report each trial.
#pragma once

#include "engine/bench_test_object.h"
#include "engine/call_texts.h"
#include "host/text_file.h"
#include "port/bench_pair.h"
#include "records/bench_settings.h"
#include "records/progress_texts.h"
#include "util/bench_error.h"
#include "util/bench_state.h"
#include "util/chassis_checks.h"

#include "api/port_exports.h"
#include "benchkit.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace benchlib {

// States of the run.
enum BenchState : int32_t {
    kStateIdle = 0,
    kStateRunning = 1,
    kStatePaused = 2,
    kStateFinished = 3
};
// Phases: after the ended phase every status shows "Ready".
enum BenchPhase : int32_t { kPhaseActive = 0, kPhaseEnded = 1, kPhaseCollecting = 3 };
// Actions of the state machine.
enum BenchAction : int32_t {
    kActionClear = -1,
    kActionStop = 0,
    kActionStart = 1,
    kActionFinish = 2
};

// Learning modes.
inline constexpr int16_t kLearningNever = 0;
inline constexpr int16_t kLearningOnce = 1;
inline constexpr int16_t kLearningEveryTrial = 2;

// Longest transmission window in seconds, and the collisions allowed per second of it.
inline constexpr int32_t kMaxWindowSeconds = 1000;
inline constexpr int32_t kCollisionsPerSecond = 5;

// Status codes the engine posts beyond the common ones.
inline constexpr int32_t kStatusResetting = 33;
inline constexpr int32_t kStatusLearningResults = 36;

// The library's one progress record.
TestProgressStruct& BenchProgressRecord();
// Closes the run log; the next log write of a later run opens it anew.
void BenchCloseLog();
// Status codes of log lines.
inline constexpr int32_t kStatusLogCounters = 6;

// The diagnostic files of a test start, in the folder of the HTML reports that the test's
// settings name (`folder`, ending in a separator): the caller's port records ("dump42.txt")
// and their T1/E1 line settings (the file named). Both return 0; with no folder they write
// nothing, so that nothing lands in the working folder.
int32_t BenchDumpPortStructures(const std::string& folder, const PortPairStruct* pairs,
                                uint32_t pairCount);
int32_t BenchDumpLineSettings(const std::string& folder, const char* fileName,
                              const PortPairStruct* pairs, uint32_t pairCount);

class BenchTestEngine : public BenchTestObject {
public:
    BenchTestEngine(PortPairStruct* pairs, uint32_t pairCount, TestParamStruct* params,
                    ProgressCallback progress, MessageCallback message);
    ~BenchTestEngine() override;
    BenchTestEngine(const BenchTestEngine&) = delete;
    BenchTestEngine& operator=(const BenchTestEngine&) = delete;

    // The entry points' view of the object.
    void Run() override { BenchRunTest(); }
    void Stop() override { BenchStopTest(); }
    void Reset() override { BenchResetTest(); }

    void BenchRunTest();
    void BenchStopTest();
    void BenchResetTest();
    void BenchTestControl(int32_t action);

    // --- Operations each test supplies or may replace ---
    virtual int32_t SearchSteps(int32_t frameSize);
    virtual int32_t SetUpTrial() = 0;
    virtual int32_t SetFillPatterns();
    virtual int32_t RunTrial() = 0;
    virtual void StopAndCleanUpA() = 0;
    virtual void StopAndCleanUpB() = 0;
    virtual void StopAndCleanUp();
    virtual int32_t CollectTrialResults() = 0;
    virtual std::string TestName() = 0;
    virtual void WriteSummary(int32_t which) = 0;
    virtual void WriteTextReport(int32_t which) = 0;
    virtual void WriteHtmlReport() = 0;
    virtual int32_t BenchOpenReportFile(const std::string& name);
    virtual int32_t BenchWriteReportHeader();
    virtual int32_t BenchCloseReportFile();
    virtual int32_t FillProgress(TestProgressStruct& progress);
    virtual int32_t WriteTrialLogLine();
    virtual void UpdateStatusPanel(const TestProgressStruct& progress);

    // --- Run log and user messages (engine_reports.cpp) ---
    int32_t BenchLogTrialHeader();
    int32_t BenchLogCounters(const HTCountStructure& counters, const BenchPort& port, int32_t lost,
                             uint32_t latency);
    int32_t BenchLogMessage(std::string_view text);
    // Writes `logText` to the run log, puts `lineText` into the progress record's log line and
    // posts `status`; 0 when no log file can be opened.
    int32_t BenchWriteLogLine(const std::string& logText, const std::string& lineText,
                              int32_t status);
    // Logs the message, then asks the message path.
    int32_t BenchShowMessage(std::string_view text, int32_t kind);
    // The report file being written, null when none is open.
    BenchTextFile* ReportFile() { return Report.get(); }

    // --- Validity warnings (engine_checks.cpp) ---
    void BenchWarnShortTransmit(const BenchPort& txPort, const BenchPort& rxPort, uint32_t sent,
                                uint32_t received, uint32_t scheduled);
    void BenchWarnExcessReceive(const BenchPort& txPort, const BenchPort& rxPort,
                                const uint32_t& sent, const uint32_t& received);
    void BenchWarnCollisions(const BenchPort& txPort, const BenchPort& rxPort, uint32_t allowed,
                             uint32_t detected);
    // 0 when it warned of frame errors on the receiving side, else 1.
    int32_t BenchCheckErrorCounters(const BenchPort& fromPort, const BenchPort& toPort,
                                    const HTCountStructure& fromCounters,
                                    const HTCountStructure& toCounters);
    // Fills the first nine fields of the port's counter record.
    void BenchReadCounters(HTCountStructure& counters, int32_t hub, int32_t slot, int32_t port);
    // Describes a Token Ring port's ring problems and asks whether to check it again.
    void BenchCheckRing(const BenchPort& port);
    // 1 when the port's ring is alive at the end of the wait, else 0.
    int32_t BenchWaitRingAlive(const BenchPort& port);
    // The MAC, LLC and source-route headers of every Token Ring port once its ring is up; 1, or
    // 0 when stopped.
    int32_t BenchSetupTokenRingHeaders();

    // --- Header blocks of the data and HTML reports (engine_header_blocks.cpp) ---
    void BenchWriteHeaderBlock(BenchTextFile& file);
    void BenchWriteHtmlHeaderBlock(BenchTextFile& file);
    void BenchWriteHtmlInfoTable(BenchTextFile& file);
    // The port's line speed as the HTML report labels it; null when the run is stopping.
    const char* BenchPortSpeedText(const BenchPort& port);

    // --- Status (engine_progress.cpp) ---
    void BenchPostStatus(int32_t code, const BenchPort* portA = nullptr,
                         const BenchPort* portB = nullptr, int32_t number = 0,
                         int32_t streamState = 0);

    // --- Waits (engine_waits.cpp) ---
    void BenchWait(uint32_t milliseconds);
    int32_t BenchWaitTransmitDone(BenchPort& txPort, HTCountStructure& txCounters,
                                  BenchPort& rxPort, HTCountStructure& rxCounters,
                                  int32_t idleLimit, uint32_t expected);
    int32_t BenchSetTestDuration(int32_t seconds);

    // --- Learning (engine_learning.cpp, engine_router_learning.cpp) ---
    int32_t BenchSendLearningFrames(int32_t* fill, int32_t dataLength);
    int32_t BenchLearnRouterAddresses();
    int32_t BenchAdvertiseRoutes();

    // --- Test frames (engine_fills.cpp, engine_vfd.cpp) ---
    int32_t BenchAllocFill(int32_t dataLength);
    // The one-to-many table of variable field 3 on the shared transmit port; 1 when done or
    // nothing to do.
    int32_t BenchSetupVfdTable(int32_t useNextHop);
    // Every pair's fill pattern and next-hop table after route advertisement; 1 when done, 0
    // when stopped.
    int32_t BenchSetupStreamFills();
    // Switches variable field 3 of the current group on or off with the last table built; a
    // failure is reported under `text`.
    void BenchGroupVfd3(int32_t mode, const char* text = call_text::kGroupVfd3);

    // --- Gaps (engine_gaps.cpp): every pair, or only the first ---
    void BenchSetGaps(int32_t firstPairOnly);
    // The port's card model text, empty when it cannot be read.
    std::string BenchCardModel(const BenchPort& port);

    // --- Port groups and preparation (engine_ports.cpp) ---
    void BenchGroupTransmitPorts();
    void BenchGroupReceivePorts();
    void BenchGroupAllPorts();
    void BenchGroupPortPair(const BenchPort& portA, const BenchPort& portB);
    int32_t BenchResetPorts();
    int32_t BenchSetBackgroundProcessing(int32_t flag);
    void BenchSetLineRates();

    // --- Port set-up (engine_port_setup.cpp) ---
    int32_t BenchSetupPorts();
    int32_t BenchSetupTokenRing(const BenchPort& port, int32_t speed, int32_t duplex,
                                int32_t msauPort, int32_t earlyRelease);
    int32_t BenchSetupMii(const BenchPort& port);
    int32_t BenchCheckNegotiation(const BenchPort& port);

    // --- Frame-relay and PPP WAN ports (engine_wan.cpp, engine_wan_pvcs.cpp) ---
    // The full set-up on the first call of a test, the short refresh after; 0.
    int32_t BenchSetupWanPorts(int32_t ignored);
    int32_t BenchHasWanPort();
    int32_t BenchSetupWanLines();
    int32_t BenchSetupWanProtocols();
    // 1 when the port's link is up or the user went on; 0 when stopped.
    int32_t BenchWaitWanLink(const BenchPort& port);
    int32_t BenchWaitPvcActive(const BenchPort& txPort, const BenchPort& rxPort);
    int32_t BenchWaitAllPvcsActive();
    // Fills the port's counter record from its card's link information; 1, or 0 when stopped.
    int32_t BenchReadWanCounters(const BenchPort& port, HTCountStructure& record, int32_t first,
                                 int32_t second, int32_t third);
    // The DLCIs of bitmap `which` (1 active, 2 configured, 3 administrative), ended by -1; the
    // chassis result of the read, or -5 for another `which`.
    int32_t ReadDlciList(std::vector<int32_t>& list, int32_t which, int32_t hub, int32_t slot,
                         int32_t port);
    void BenchLogDetectedDlcis(const std::vector<int32_t>& list, int32_t isTransmitter,
                               int32_t mode, int32_t hub, int32_t slot, int32_t port);
    // Finds the PVC pairs that join the ports of each pair; 1, or 0 when stopped or a PVC
    // information read failed.
    int32_t BenchDetectPvcs();
    // 1 when a burst of one frame from the transmitting port reached the receiving port.
    int32_t BenchTestPvcReach(BenchPort& txPort, BenchPort& rxPort);
    // The marks of the first stream definition of every frame-relay port of the pair: the
    // signature and, in front of it, the other port's address.
    void BenchSetupWanStreamMarks(BenchPort& txPort, BenchPort& rxPort);
    // Set by the first WAN set-up of a test.
    int32_t bWanConfigured = 0;
    // --- ATM signalling links (engine_atm_links.cpp, engine_atm_lanes.cpp,
    // engine_atm_traffic.cpp); 1 when done, 0 when failed or stopped ---
    int32_t BenchBringUpAtm();
    int32_t BenchSetupAtmLines();
    int32_t BenchCheckAtmLines();
    int32_t BenchSetupIlmi();
    int32_t BenchRegisterIlmi();
    int32_t BenchCheckIlmi();
    int32_t BenchSetupSscop();
    int32_t BenchEstablishSaal();
    int32_t BenchCheckSaal();
    int32_t BenchRegisterElans();
    int32_t BenchCheckAtmArp();
    int32_t BenchConnectAtmStreams();
    int32_t BenchResetLinkStreams();
    int32_t BenchTearDownAtm();
    int32_t BenchTearDownWan();
    int32_t BenchBroadcastFromLanePeers();
    // The frames of all pairs when their streams share one connection of the ATM port, else 0.
    uint32_t BenchSumSharedConnectionFrames(int32_t fromTransmit);
    int32_t BenchReleaseAtmLanes();
    // Starts (3) or stops (4) the transmission of the ATM signalling ports.
    int32_t BenchRunAtmPorts(int32_t action, int32_t waitFirst);
    // Fills the ATM port's received, sent and trigger counts of one stream.
    int32_t BenchReadAtmCounters(const BenchPort& port, HTCountStructure& counters,
                                 int32_t streamIndex, int32_t secondTrigger);
    bool HasAtmPorts() const;

    // True once the run must give up its step: aborted, stopped by the user or failed.
    bool Stopped() const;

    // The guarded form of a chassis call: Retry repeats it, Abort ends the run. Once the user has
    // stopped the test a failure is returned without a question.
    template <typename Call>
    int32_t GuardedCall(int32_t line, std::string_view unit, std::string_view text, Call&& call);

    // --- State, read by the tests and the status ---
    BenchChassisInfo ChassisInfo;
    std::unique_ptr<BenchSettings> Settings;
    PortPairStruct* PairRecords = nullptr;
    uint32_t PairCount = 0;
    std::vector<std::unique_ptr<BenchPair>> Pairs;
    ProgressCallback Progress = nullptr;
    MessageCallback Message = nullptr;

    int32_t bAbort = 0;
    int32_t bUserStop = 0;
    int32_t iState = kStateIdle;
    int32_t iPhase = kPhaseActive;
    int32_t iTrial = 0;
    int32_t iRepetition = 0;
    int32_t iIteration = 1;
    int32_t iFrameSize = 0;
    int32_t iWindowSeconds = 0;
    int32_t iSecondsLeft = 0;
    double dInitialLoad = 0.0;
    int32_t bOneToOne = 0;
    int32_t bOneToMany = 0;
    int32_t bManyToOne = 0;
    int16_t iLearningMode = 0;
    int32_t bPrepared = 0;
    int32_t bLearned = 0;
    int32_t bArpLearned = 0;
    int32_t bFillDoneTx = 0;
    int32_t bFillDoneRx = 0;
    int32_t bBackground = 0;
    int32_t bWaitGuard = 0;
    int32_t iCollisionAllowance = kCollisionsPerSecond;
    // Set by a successful ATM bring-up, cleared by the ATM tear-down.
    int32_t bAtmConnected = 0;
    // The engine's copies of the ATM emulated-LAN status and deregistration records.
    std::array<uint8_t, 86> ELANInfo{};
    uint8_t AtmELANDereg = 0;
    std::vector<uint32_t> TrialWordsA;
    std::vector<uint32_t> TrialWordsB;
    std::vector<int32_t> piFill;
    std::unique_ptr<BenchTextFile> Report;
    // The last one-to-many table of variable field 3: its range, offset and entries.
    int32_t iVfdRange = 0;
    int32_t iVfdOffset = 0;
    std::vector<int32_t> VfdTable;
    // The Token Ring advanced-control record sent to every Token Ring port.
    std::array<int32_t, 16> TokenRingControl{0, 1, 2, 0};

    void BenchDetectRunMode();

protected:
    // Source unit of the engine's error reports.
    static constexpr char kUnit[] = "crengin1";

private:
    void ConfigurePairs();
    void BenchResetCounters();
    void BenchEndRun();
    void StartRun();
    void ContinueRun();
    void BenchRunTrials();
    // Runs the window of one repetition; false when the loop must return.
    bool RunWindow();
    void BenchKeepLinksAlive();
    // Every pair's ports back to the initial load and into the trial's frame size.
    void StartPairTrials();
    // Background processing off and the run ended after a failed step.
    void FailStep();
    std::string RunModeText() const;
    void SetPortsAborted();
    // Learning: one frame (or the port's burst) from the port; true when it sent a burst.
    bool SendLearningFrame(const BenchPort& port, const std::string& model);
    void RunLearningCycles();
    // One ATM bring-up step: posts `status`, runs `step` on every ATM port (transmitting port
    // first) and names a failing port with `failure` (none when null).
    template <typename Step>
    int32_t ForEachAtmPort(int32_t status, const char* failure, Step&& step);
    // Tells the user which port failed, unless the user stopped the run.
    void ShowPortFailure(const char* format, const BenchPort& port);
    // The stream index and count of a port of the pair.
    uint32_t AtmStreamIndex(size_t pair, bool transmitting) const;
    uint32_t AtmStreamCount(bool transmitting) const;
    // Sends three rounds of learning frames over one pair, receive port first.
    void LearnPair(const BenchPair& pair);
    enum class LearningCheck { kDone, kRestart, kAborted };
    LearningCheck CheckLearning(int32_t& restarts);
    // The MAC, LLC and source-route headers of one Token Ring port.
    void SetTokenRingHeader(const BenchPort& port);
    // Gives the port a frame of `length` bytes and clears its counters.
    void LoadFrame(const BenchPort& port, int32_t length, int32_t* fill);
    // Router learning: the receiver answers the sender's ARP request with its reply.
    void ArmArpEcho(const BenchPair& pair, bool onTransmitPort);
    void SetTrigger(int32_t which, int32_t mode, const HTTriggerArgs& record,
                    const BenchPort& port);
    // Sends from a port in router learning: two frames from bursting models, else one.
    void SendRouterFrame(const BenchPort& port, const std::string& model);
    // Loads the port's test frame for `length` data bytes (the fill at most `fillLength`).
    void LoadTestFrame(const BenchPair& pair, bool forTransmitPort, int32_t length,
                       int32_t fillLength);
    // Advertises the sender's networks; false when it has none.
    bool AdvertiseFrom(const BenchPair& pair, bool fromTransmitPort);
    // Fills the port's pattern: its test frame with the peer's MAC address and the signature.
    void WritePortFill(const BenchPair& pair, bool forTransmitPort, int32_t fillLength,
                       uint32_t streamOffset);
    // An IP or UDP sender's table of variable field 3: one entry per network behind its peer.
    void SetupNextHopTable(const BenchPort& sender, const BenchPort& peer);
};

template <typename Call>
int32_t BenchTestEngine::GuardedCall(int32_t line, std::string_view unit, std::string_view text,
                                     Call&& call) {
    for (;;) {
        const int32_t result = call();
        // A call that the user's stop cut short is no error to ask about.
        if (result >= 0 || bUserStop != 0) {
            return result;
        }
        const int32_t answer = BenchReportError(line, unit, result, text, kMessageQuestion);
        if (answer == kAnswerRetry) {
            continue;
        }
        if (answer == kAnswerAbort || answer == kAnswerAborted) {
            bAbort = 1;
            BenchRunStatus = kAnswerAborted;
        }
        return result;
    }
}

// A guarded chassis call of an engine operation; the report names this line and the call's text.
#define BENCH_ENGINE_CALL(expression) BENCH_ENGINE_CALL_AS(#expression, expression)
// The same, the call named by `text` (what the user reads, not the code that makes it).
#define BENCH_ENGINE_CALL_AS(text, expression)                                                     \
    GuardedCall(__LINE__, kUnit, text, [&] { return static_cast<int32_t>(expression); })

} // namespace benchlib
