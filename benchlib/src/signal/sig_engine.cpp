// Flags, guarded calls, messages, waits and the UNI restart of the ATM signalling tests.
#include "signal/sig_engine.h"

#include "host/bench_hooks.h"
#include "signal/sig_texts.h"
#include "signal/sig_values.h"
#include "util/bench_error.h"
#include "util/bench_state.h"

#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "ui/core/prompt.h"

#include <cstdio>
#include <vector>

namespace benchlib {

namespace {

constexpr std::string_view kSourceUnit = "crsignal";
constexpr int64_t kReadIntervalMs = 1000;
constexpr int64_t kMsPerSecond = 1000;
constexpr int32_t kSaalRounds = 5;
constexpr int32_t kEmulatorIdleReads = 20;
constexpr int64_t kSaalReleaseWaitMs = 5000;
constexpr int32_t kSaalReadsPerPort = 10;
constexpr int32_t kNotEstablished = -110;
constexpr std::string_view kSaalInfoText =
    "HTGetStructure(ATM_SAAL_INFO,0,0,0,(void*)&SAALInfo,sizeof(SAALInfo),i/MAX_SLOTS,i%MAX_SLOTS,"
    "0)";
constexpr std::string_view kSaalEstablishText =
    "HTSetCommand(ATM_SAAL_ESTABLISH,0,0,0,(void*)NULL,i/MAX_SLOTS,i%MAX_SLOTS,0)";
constexpr std::string_view kSaalReleaseText =
    "HTSetCommand(ATM_SAAL_RELEASE,0,0,0,(void*)NULL,i/MAX_SLOTS,i%MAX_SLOTS,0)";

std::string Format(const char* format, int32_t number) {
    char text[160];
    std::snprintf(text, sizeof text, format, number);
    return text;
}

} // namespace

BenchSignalTestEngine::BenchSignalTestEngine(const SigPortConfig& config, SigPortPlan& plan,
                                             const Options& options)
    : config_(config), plan_(plan), options_(options), AtmConn(kSigSlotIndexes),
      AtmCall(kSigSlotIndexes), pAtmAddrs(std::make_unique<SigAddressBlocks>()),
      summaries_(plan.Sources.size()) {
    record_.ResultWord = options.ResultWord;
}

bool BenchSignalTestEngine::StopConditions() const {
    return aborted_ || stopRequested_ || BenchRunStatus < 0;
}

void BenchSignalTestEngine::SetResult(int32_t code) {
    if (record_.ResultWord != nullptr) {
        *record_.ResultWord = static_cast<int16_t>(code);
    }
}

int32_t BenchSignalTestEngine::ResultWord() const {
    return record_.ResultWord != nullptr ? *record_.ResultWord : 0;
}

void BenchSignalTestEngine::FailWith(int32_t code) {
    SetResult(code);
    aborted_ = true;
}

void BenchSignalTestEngine::Wait(int64_t milliseconds) {
    if (waiting_) {
        return;
    }
    waiting_ = true;
    PumpMessagesFor(milliseconds);
    waiting_ = false;
}

int32_t BenchSignalTestEngine::ShowMessage(const std::string& text, int32_t kind) {
    LogMessage(text);
    if (options_.Message != nullptr) {
        std::vector<char> message(text.begin(), text.end());
        message.push_back('\0');
        return options_.Message(message.data());
    }
    return AskUser(text, kind);
}

int32_t BenchSignalTestEngine::AskUser(const std::string& text, int32_t kind) {
    if (!options_.MessageBoxes) {
        return kind == kMessageYesNo      ? kAnswerNo
               : kind == kMessageQuestion ? kAnswerAbort
                                          : kAnswerOk;
    }
    const uint32_t buttons = kind == kMessageYesNo      ? tbxui::MB_YESNO
                             : kind == kMessageQuestion ? tbxui::MB_ABORTRETRYIGNORE
                                                        : tbxui::MB_OK;
    return tbxui::prompts().messageBox(text, kSigMessageCaption, buttons | tbxui::MB_ICONSTOP);
}

int32_t BenchSignalTestEngine::RestartPort(size_t entry) {
    const int32_t code = Guarded(__LINE__,
                                 "HTSetCommand(ATM_UNI_RESTART,0,0,0,(void*)NULL, "
                                 "i/MAX_SLOTS,i%MAX_SLOTS,0)",
                                 [&] {
                                     return HTSetCommand(ATM_UNI_RESTART, 0, 0, 0, nullptr,
                                                         SigHub(entry), SigSlot(entry), 0);
                                 });
    if (code < 0) {
        SetResult(code);
        aborted_ = true;
        return 0;
    }
    return 1;
}

// Reads the port's restart state until it is known or the budget is used: the state read, or
// 0 when the budget ran out, or -1 when the read failed or the run stopped.
int32_t BenchSignalTestEngine::AwaitRestart(size_t entry) {
    const uint32_t budget = SigRestartReadBudget(config_[entry].ConfigureDUT.UNI.ulTmrT316);
    for (uint32_t reads = 0; reads < budget;) {
        if (StopConditions()) {
            return -1;
        }
        uint8_t state = 0;
        const int32_t code =
            Guarded(__LINE__,
                    "HTGetStructure(ATM_UNI_RESTART_ACK_STATS, 0, 0, 0, "
                    "(void*)&atmSigRestart, sizeof(ATMSigRestartAckInfo), "
                    "i/MAX_SLOTS,i%MAX_SLOTS,0)",
                    [&] {
                        return HTGetStructure(ATM_UNI_RESTART_ACK_STATS, 0, 0, 0, &state, 1,
                                              SigHub(entry), SigSlot(entry), 0);
                    });
        if (code < 0 || aborted_) {
            if (code < 0) {
                SetResult(code);
            }
            aborted_ = true;
            return -1;
        }
        ++reads;
        if (state == kSigRestartSuccess || state == kSigRestartFail) {
            return state;
        }
        if (reads < budget) {
            Wait(kReadIntervalMs);
        }
    }
    return 0;
}

int32_t BenchSignalTestEngine::RestartUni() {
    for (size_t entry = 0; entry < kSigPortTableSize; ++entry) {
        if (plan_.Used[entry] != 0 && !RestartPort(entry)) {
            return 0;
        }
    }
    if (StopConditions()) {
        return 0;
    }
    for (size_t entry = 0; entry < kSigPortTableSize; ++entry) {
        if (plan_.Used[entry] == 0) {
            continue;
        }
        const int32_t port = static_cast<int32_t>(entry) + 1;
        for (;;) {
            const int32_t state = AwaitRestart(entry);
            if (state < 0) {
                return 0;
            }
            if (state == kSigRestartSuccess) {
                break;
            }
            const char* format =
                state == kSigRestartFail ? kSigRestartRefusedFormat : kSigRestartTimeoutFormat;
            if (ShowMessage(Format(format, port), kMessageQuestion) != kAnswerRetry) {
                break;
            }
            if (!RestartPort(entry)) {
                return 0;
            }
        }
    }
    if (StopConditions()) {
        return 0;
    }
    if (options_.RestartWaitSeconds >= 1) {
        Wait(options_.RestartWaitSeconds * kMsPerSecond);
    }
    return 1;
}

int32_t BenchSignalTestEngine::CommandAllPorts(int32_t iType, std::string_view callText) {
    for (size_t entry = 0; entry < kSigPortTableSize; ++entry) {
        if (plan_.Used[entry] == 0) {
            continue;
        }
        const int32_t code = Guarded(__LINE__, callText, [&] {
            return HTSetCommand(iType, 0, 0, 0, nullptr, SigHub(entry), SigSlot(entry), 0);
        });
        if (code < 0) {
            SetResult(code);
            aborted_ = true;
            return 0;
        }
    }
    return 1;
}

bool BenchSignalTestEngine::ReadSummaryOnce(size_t source, SigConnSummary& summary) {
    const int16_t port = plan_.Sources[source].Port;
    const int32_t code =
        Guarded(__LINE__,
                "HTGetStructure(ATM_CONN_64_INFO_SUMMARY, 0, csRate.Current, 0, "
                "(void*)&(pConnSmry[iSrcIndex]), sizeof(ATMConnection64InfoSummary), "
                "SrcPorts[iSrcIndex].iHub, SrcPorts[iSrcIndex].iSlot, "
                "SrcPorts[iSrcIndex].iPort)",
                [&] {
                    return HTGetStructure(ATM_CONN_64_INFO_SUMMARY, 0, csRate.Current, 0, &summary,
                                          sizeof summary, PortHub(port), PortSlot(port), 0);
                });
    if (code < 0) {
        FailWith(code);
        return false;
    }
    if (StopConditions()) {
        return false;
    }
    LogSummary(summary, source);
    SigAverageSetupLatency(summary);
    return true;
}

// Clears the counts of a source that places no calls; true when it places none.
static bool NoCalls(const SigSourceEntry& entry, SigConnSummary& summary) {
    if (entry.CallCount != 0) {
        return false;
    }
    summary.ulCallsAttempted = 0;
    summary.ulCallsEstablished = 0;
    summary.ulCallsFailed = 0;
    summary.ulCallsReleased = 0;
    return true;
}

int32_t BenchSignalTestEngine::WaitConnSummary(size_t source) {
    SigConnSummary& summary = summaries_[source];
    if (NoCalls(plan_.Sources[source], summary)) {
        return 1;
    }
    // The budget is that of the source's own port.
    const ATMUNIParams& uni =
        config_[static_cast<size_t>(plan_.Sources[source].Port - 1)].ConfigureDUT.UNI;
    const uint32_t budget = SigSummaryBudgetSeconds(uni.ulTmrT303, uni.ulTmrT310);
    const uint32_t reads = SigSummaryReads(budget, summaryWaitCounter_, true);
    for (uint32_t read = 1;; ++read) {
        if (!ReadSummaryOnce(source, summary)) {
            return 0;
        }
        ++summaryWaitCounter_;
        if (summary.ulCallsInProgress == 0 || read >= reads) {
            break;
        }
        Wait(kReadIntervalMs);
    }
    LogSummary(summary, source);
    return 1;
}

int32_t BenchSignalTestEngine::PollConnSummary(size_t source) {
    static uint32_t pollCounter = 0;
    if (source == 0) {
        pollCounter = 0;
    }
    SigConnSummary& summary = summaries_[source];
    if (NoCalls(plan_.Sources[source], summary)) {
        return 1;
    }
    const ATMUNIParams& uni =
        config_[static_cast<size_t>(plan_.Sources[source].Port - 1)].ConfigureDUT.UNI;
    const uint32_t budget = SigSummaryBudgetSeconds(uni.ulTmrT303, uni.ulTmrT310);
    const uint32_t reads = SigSummaryReads(budget, pollCounter, false);
    for (uint32_t read = 1;; ++read) {
        Wait(kReadIntervalMs);
        if (!ReadSummaryOnce(source, summary)) {
            return 0;
        }
        ++pollCounter;
        if (summary.ulCallsInProgress == 0 || read >= reads) {
            break;
        }
    }
    LogSummary(summary, source);
    return 1;
}

int32_t BenchSignalTestEngine::ResetConnections() {
    if (!CommandAllPorts(ATM_CONN_PARAMS_RESET,
                         "HTSetCommand(ATM_CONN_PARAMS_RESET,0,0,0,(void*)NULL,i/MAX_SLOTS,i%"
                         "MAX_SLOTS,0)")) {
        return 0;
    }
    if (StopConditions()) {
        return 0;
    }
    summaryWaitCounter_ = 0;
    // A stop that arrives while the summaries are awaited still lets the emulator reset go out.
    for (size_t source = 0; source < plan_.Sources.size(); ++source) {
        WaitConnSummary(source);
    }
    if (!CommandAllPorts(ATM_SIG_EMUL_RESET,
                         "HTSetCommand(ATM_SIG_EMUL_RESET,0,0,0,(void*)NULL,i/MAX_SLOTS,i%MAX_"
                         "SLOTS,0)") ||
        StopConditions()) {
        return 0;
    }
    for (size_t entry = 0; entry < kSigPortTableSize; ++entry) {
        if (plan_.Used[entry] == 0) {
            continue;
        }
        for (int32_t read = 0; read < kEmulatorIdleReads; ++read) {
            if (StopConditions()) {
                return 0;
            }
            SigEmulatorInfo info{};
            const int32_t code =
                Guarded(__LINE__,
                        "HTGetStructure(ATM_SIG_EMUL_INFO, 0, 0, 0, "
                        "(void*)&AtmSEI, sizeof(AtmSEI), "
                        "i/MAX_SLOTS,i%MAX_SLOTS,0)",
                        [&] {
                            return HTGetStructure(ATM_SIG_EMUL_INFO, 0, 0, 0, &info, sizeof info,
                                                  SigHub(entry), SigSlot(entry), 0);
                        });
            if (code < 0) {
                SetResult(code);
                aborted_ = true;
                return 0;
            }
            if (info.ulBusyCount == 0) {
                break;
            }
            Wait(kReadIntervalMs); // a port that stays busy does not fail the reset
        }
    }
    return StopConditions() ? 0 : 1;
}

bool BenchSignalTestEngine::SaalConnected(size_t entry, std::string_view callText) {
    SigSaalInfo info{};
    const int32_t code = Guarded(__LINE__, callText, [&] {
        return HTGetStructure(ATM_SAAL_INFO, 0, 0, 0, &info, sizeof info, SigHub(entry),
                              SigSlot(entry), 0);
    });
    return code >= 0 && !aborted_ && SigSaalConnected(info);
}

int32_t BenchSignalTestEngine::SaalCommand(size_t entry, int32_t iType, std::string_view callText) {
    return Guarded(__LINE__, callText, [&] {
        return HTSetCommand(iType, 0, 0, 0, nullptr, SigHub(entry), SigSlot(entry), 0);
    });
}

int32_t BenchSignalTestEngine::ReestablishSaalRound() {
    std::vector<size_t> marked;
    for (size_t entry = 0; entry < kSigPortTableSize; ++entry) {
        if (plan_.Used[entry] == 0) {
            continue;
        }
        if (StopConditions()) {
            return -1;
        }
        const bool connected = SaalConnected(entry, kSaalInfoText);
        if (StopConditions()) {
            return -1;
        }
        if (!connected) {
            marked.push_back(entry);
            SaalCommand(entry, ATM_SAAL_RELEASE, kSaalReleaseText);
        }
    }
    if (marked.empty()) {
        return 1;
    }
    Wait(kSaalReleaseWaitMs);
    for (const size_t entry : marked) {
        if (StopConditions()) {
            return -1;
        }
        SaalCommand(entry, ATM_SAAL_ESTABLISH, kSaalEstablishText);
        if (StopConditions()) {
            return -1;
        }
    }
    bool allUp = true;
    for (const size_t entry : marked) {
        bool up = false;
        for (int32_t read = 0; read < kSaalReadsPerPort && !up; ++read) {
            if (read > 0) {
                Wait(kReadIntervalMs);
            }
            if (StopConditions()) {
                return -1;
            }
            up = SaalConnected(entry, kSaalInfoText);
        }
        if (!up) {
            SetResult(kNotEstablished);
            allUp = false;
        }
    }
    return allUp ? 1 : 0;
}

int32_t BenchSignalTestEngine::ReestablishSaal() {
    for (int32_t round = 0; round < kSaalRounds; ++round) {
        const int32_t outcome = ReestablishSaalRound();
        if (outcome != 0) {
            return outcome > 0 ? 1 : 0;
        }
    }
    return 0;
}

} // namespace benchlib
