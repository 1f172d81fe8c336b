// The base of the ATM signalling tests: its flags and result word, the guarded chassis call,
// the message path, the wait, and the UNI restart of every port in use.
#pragma once

#include "signal/sig_port_config.h"
#include "signal/sig_port_lists.h"
#include "signal/sig_wire.h"

#include "benchkit.h"
#include "benchkit_atm.h"
#include "host/text_file.h"
#include "records/bench_settings.h"
#include "util/bench_error.h"
#include "util/bench_state.h"
#include "util/chassis_checks.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace benchlib {

inline constexpr std::string_view kSigSourceUnit = "crsignal";
// Slot indexes (hub x 20 + slot) of the per-slot records.
inline constexpr size_t kSigSlotIndexes = 320;
inline constexpr int32_t kSigMaxSlots = 20;
inline int32_t PortHub(int32_t port) { return (port - 1) / kSigMaxSlots; }
inline int32_t PortSlot(int32_t port) { return (port - 1) % kSigMaxSlots; }
// The hub and slot of slot index `entry` (hub x 20 + slot), and its 1-based port number.
inline int32_t SigHub(size_t entry) { return static_cast<int32_t>(entry) / kSigMaxSlots; }
inline int32_t SigSlot(size_t entry) { return static_cast<int32_t>(entry) % kSigMaxSlots; }
inline int32_t SigNumber(size_t entry) { return static_cast<int32_t>(entry) + 1; }

// The rates the call set-up tests search, in call set-ups per port.
struct BenchSigRateRange {
    int32_t LastPassed = 0;
    int32_t Current = 0;
    int32_t LastFailed = 0;
};

// Run states of a signalling test.
enum SigRunState : int32_t {
    kSigReady = 4,
    kSigSettingUp = 5,
    kSigRunning = 6,
    kSigReceiving = 7,
    kSigRetrieving = 8,
    kSigBetweenTrials = 9,
    kSigAborting = 10,
    kSigSuspended = 11,
    kSigResetting = 12,
    kSigCompleted = 13,
};

// Set-up progress codes posted while the lines and signalling come up and go down.
enum SigSetupStatus : int32_t {
    kSigLineStatus = 14,
    kSigIlmiStatus = 15,
    kSigSscopStatus = 16,
    kSigSonetStatus = 17,
    kSigSaalCheckStatus = 19,
    kSigIlmiRegisterStatus = 22,
    kSigIlmiCheckStatus = 23,
    kSigIlmiDeregisterStatus = 28,
    kSigSaalReleaseStatus = 29,
    kSigAddressListStatus = 33,
    kSigDs1E1Status = 38,
    kSigDs3E3Status = 39,
};

// Actions of DoAction.
inline constexpr int32_t kSigActionStop = 0;
inline constexpr int32_t kSigActionStart = 1;

// Result word of a test stopped through Stop.
inline constexpr int32_t kSigStopped = -100;

// The caller's record an engine holds: its result word, totals and per-source results.
struct SigRecordView {
    void* Whole = nullptr;
    size_t WholeSize = 0;
    int16_t* ResultWord = nullptr;
    SigRunTotals* Totals = nullptr;
    SigSourceResult* SourceResults = nullptr;
    size_t ResultEntries = 0;
    int16_t Topology = 0;
    int16_t Direction = 0;
    uint32_t SetupFlags = 0;
};

class BenchSignalTestEngine {
public:
    struct Options {
        int16_t* ResultWord = nullptr;     // the caller's record's result word
        MessageCallback Message = nullptr; // entry 2 of the callback array, or none
        bool MessageBoxes = false;         // the message-box flag of the parameters
        int32_t RestartWaitSeconds = 0;    // wait after a UNI restart
    };
    // The services alone, on tables the caller keeps.
    BenchSignalTestEngine(const SigPortConfig& config, SigPortPlan& plan, const Options& options);
    // A test on the caller's configuration record (construction ends early with the reason
    // in the result word when the port lists cannot be run: Built() is then false).
    BenchSignalTestEngine(const SigCallbacks& callbacks, SigTestConfig& config,
                          const SigTestParams& params);
    BenchSignalTestEngine(const SigCallbacks& callbacks, SigTestConfigEx& config,
                          const SigPortEntry* portEntries, const ATMCallSetupParamsEx* callParamsEx,
                          const SigTestParams& params);
    virtual ~BenchSignalTestEngine();
    BenchSignalTestEngine(const BenchSignalTestEngine&) = delete;
    BenchSignalTestEngine& operator=(const BenchSignalTestEngine&) = delete;

    bool Built() const { return built_; }

    // Run control of the exports.
    void Run();
    void Stop();
    void Reset();
    void DoAction(int32_t action);

    // UNI restart of every port in use, waiting for each acknowledgement; 1 or 0.
    int32_t RestartUni();
    // Resets the connection parameters, waits for every source's calls to end, resets the
    // signalling emulator and waits for it to become idle; 1 or 0.
    int32_t ResetConnections();
    // Reads source entry i's connection summary until its calls are no longer in progress or
    // the time budget of its port is used up; 1 or 0.
    int32_t WaitConnSummary(size_t source);
    // The same for a poll pass over all sources: the budget covers the whole pass.
    int32_t PollConnSummary(size_t source);
    // Releases and re-establishes SAAL on the ports in use where it is not connected, in up to
    // five rounds; 1 or 0.
    int32_t ReestablishSaal();
    // Copies source i's summary into the record's result entry i with its first failed call.
    int32_t ReadFailedConnections(size_t source);
    // The full tear-down of every port in use.
    int32_t ReleasePorts();
    void GroupSourcePorts();
    void GroupAllPorts();
    int32_t ResetPorts();

    // The message path: logged, then the message callback's answer, else `AskUser`'s.
    int32_t ShowMessage(const std::string& text, int32_t kind);
    // A box titled "Error"; without boxes the answer is No (kind 1), Abort (2) or OK.
    int32_t AskUser(const std::string& text, int32_t kind);

    // The totals of the run into the record held.
    void ComputeResults();

    bool Aborted() const { return aborted_; }
    // The connections a summary covers (the current call set-up count).
    void SetCurrentRate(int32_t current) { csRate.Current = current; }
    const std::vector<SigConnSummary>& Summaries() const { return summaries_; }
    std::vector<SigConnSummary>& Summaries() { return summaries_; }
    void RequestStop() { stopRequested_ = true; }
    bool StopWasRequested() const { return stopRequested_; }
    // Aborted, a stop requested, or the library's run status negative.
    bool StopConditions() const;
    int32_t Status() const { return status_; }
    const TestProgressStruct& Progress() const { return progress_; }
    const SigPortPlan& Plan() const { return plan_; }

    // Report and log writers.
    virtual int32_t OpenReport(const std::string& baseName);
    virtual int32_t WriteReportHeader(int32_t unused);
    virtual int32_t WritePortTable(int32_t unused);
    virtual int32_t CloseReport();
    virtual int32_t LogTrial();
    int32_t LogSummary(const SigConnSummary& summary, size_t source);
    int32_t LogConnection(const SigSourceResult& result, size_t source, uint32_t firstFailed);
    int32_t LogMessage(const std::string& text);
    void CloseLogFile();

protected:
    // The test classes' operations.
    virtual int32_t Setup() { return 1; }
    virtual int32_t Execute() { return 1; }
    virtual void FinishTrials() {}
    virtual void TearDownTrial() {}
    virtual int32_t CollectResults() { return 1; }
    virtual std::string TestName() { return ""; }
    virtual void WriteReport(int32_t) {}
    virtual int32_t GetProgress(TestProgressStruct& progress);
    virtual void ShowProgress(const TestProgressStruct& progress);
    virtual int32_t SetupLines();
    // The test type: 3 adds the Attempted column to the port table.
    virtual int32_t TestType() const { return 0; }

    // Makes a chassis call unless aborted; a failure is reported and the user retries,
    // aborts (every later call skipped) or ignores. Returns the last code (0 when skipped).
    template <typename Call> int32_t Guarded(int32_t line, std::string_view text, Call call);
    template <typename Call>
    int32_t GuardedAs(std::string_view unit, int32_t line, std::string_view text, Call call);
    // Lets `milliseconds` pass while the caller's messages are dispatched; not re-entered.
    void Wait(int64_t milliseconds);
    void SetResult(int32_t code);
    int32_t ResultWord() const;
    void PostStatus(int32_t code, int32_t number = 0);
    int32_t EnableBackground(bool on);
    void SetReady();
    void LoadRunLimits();
    int32_t SetDuration(int32_t seconds);
    void Abort();
    // Reloads csRate from the settings.
    void LoadRates();
    // Fails the step: the result word takes `code` and every later call is skipped.
    void FailWith(int32_t code);
    // Writes `text` as it stands to the ".log" file, opening it first when it is not open.
    int32_t LogText(const std::string& text);
    // The same only when the ".log" file is open already.
    void LogTextIfOpen(const std::string& text);
    // The open report file, or null.
    BenchTextFile* ReportFile() { return reportFile_.get(); }
    // The progress record's head, as a log line reads it.
    TestProgressStruct& ProgressRecord() { return progress_; }
    const SigRecordView& Record() const { return record_; }
    // Construction refuses the test: the result word takes `code` and the test does not run.
    void Refuse(int32_t code);

    // The tables of a test built from a record (declared first: the references below may name
    // them).
    std::unique_ptr<SigPortConfig> ownedConfig_;
    SigPortPlan ownedPlan_;
    const SigPortConfig& config_;
    SigPortPlan& plan_;
    Options options_;
    SigRecordView record_;
    std::unique_ptr<BenchSettings> settings_;
    BenchChassisInfo chassisInfo_;
    BenchSigRateRange csRate;
    int32_t Rep = 0;
    int32_t CurrentTrial = 0;
    int32_t TrialsRun = 1;
    int32_t TrialLimit = 1;
    int32_t RemainingSeconds = 0;
    int32_t DurationSeconds = 0;
    // Per slot index: the connection and call set-up records the test classes send.
    std::vector<ATMConnectionEx> AtmConn;
    std::vector<ATMCallSetupParamsEx> AtmCall;
    ATMConnectionCopyParams AtmConnCopy{};
    std::unique_ptr<SigAddressBlocks> pAtmAddrs;

private:
    void InitRun(const SigTestParams& params);
    // Builds the source entries and the per-port configuration; false with the reason in the
    // result word.
    bool BuildTables(const SigListForm& form, int16_t* sources, int16_t* destinations,
                     std::span<const SigPortEntry> entries);
    void Start();
    void StopAction();
    void TrialLoop();
    bool Halted() const;
    void TearDownAfterStop();
    void DeliverProgress();
    bool OpenLog();
    bool ReadSummaryOnce(size_t source, SigConnSummary& summary);

    int32_t RestartPort(size_t entry);
    int32_t AwaitRestart(size_t entry);
    bool SaalConnected(size_t entry, std::string_view callText);
    int32_t SaalCommand(size_t entry, int32_t iType, std::string_view callText);
    // One round of the re-establishment: -1 stopped, 0 a port stayed down, 1 all connected.
    int32_t ReestablishSaalRound();
    // Sends a command to every port in use; a failure for good gives the result word its code.
    int32_t CommandAllPorts(int32_t iType, std::string_view callText);

    // Line set-up steps.
    int32_t SetupPortLine(size_t entry);
    int32_t CheckLine(size_t entry, int32_t iType, std::string_view text, size_t size,
                      int32_t readFailure, int32_t runStatus, const char* downFormat);
    int32_t CheckSonet(size_t entry);
    int32_t SetupIlmi();
    int32_t SetupSscopAndUni();
    int32_t EstablishAndCheckSaal();
    int32_t CheckSaal(size_t entry);
    int32_t SendAddressLists();
    void WaitForLeds();
    void ReleasePortResources(size_t entry);
    int32_t StepFailed(int32_t code);

    std::vector<SigConnSummary> summaries_;
    SigProgressCallback progressCallback_ = nullptr;
    std::vector<uint8_t> recordCopy_;
    TestProgressStruct progress_{};
    std::unique_ptr<BenchTextFile> reportFile_;
    std::unique_ptr<BenchTextFile> logFile_;
    uint32_t summaryWaitCounter_ = 0;
    int32_t status_ = kSigReady;
    int32_t lastCall_ = 0;
    bool built_ = true;
    bool ownsPanel_ = false;
    bool aborted_ = false;
    bool stopRequested_ = false;
    bool stopDuringBackground_ = false;
    bool background_ = false;
    bool waiting_ = false;
    bool logOpened_ = false;
};

template <typename Call>
inline int32_t BenchSignalTestEngine::Guarded(int32_t line, std::string_view text, Call call) {
    return GuardedAs(kSigSourceUnit, line, text, call);
}

template <typename Call>
inline int32_t BenchSignalTestEngine::GuardedAs(std::string_view unit, int32_t line,
                                                std::string_view text, Call call) {
    if (aborted_) {
        return 0;
    }
    int32_t code = call();
    while (code < 0) {
        const int32_t answer = BenchReportError(line, unit, code, text, kMessageQuestion);
        if (answer == kAnswerRetry) {
            code = call();
        } else {
            if (answer == kAnswerAbort || answer == kAnswerAborted) {
                aborted_ = true;
                BenchRunStatus = kAnswerAborted;
            }
            break;
        }
    }
    return code;
}

} // namespace benchlib
