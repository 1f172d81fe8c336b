// The base of the ATM signalling tests: its flags and result word, the guarded chassis call,
// the message path, the wait, and the UNI restart of every port in use.
#pragma once

#include "signal/sig_port_config.h"
#include "signal/sig_port_lists.h"
#include "signal/sig_wire.h"

#include "benchkit.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace benchlib {

class BenchSignalTestEngine {
public:
    struct Options {
        int16_t* ResultWord = nullptr;     // the caller's record's result word
        MessageCallback Message = nullptr; // entry 2 of the callback array, or none
        bool MessageBoxes = false;         // the message-box flag of the parameters
        int32_t RestartWaitSeconds = 0;    // wait after a UNI restart
    };
    BenchSignalTestEngine(const SigPortConfig& config, const SigPortPlan& plan,
                          const Options& options);
    virtual ~BenchSignalTestEngine() = default;

    // UNI restart of every port in use, waiting for each acknowledgement; 1 or 0.
    int32_t RestartUni();
    // Resets the connection parameters, waits for every source's calls to end, resets the
    // signalling emulator and waits for it to become idle; 1 or 0.
    int32_t ResetConnections();
    // Reads source entry i's connection summary until its calls are no longer in progress or
    // the time budget of its port is used up; 1 or 0.
    int32_t WaitConnSummary(size_t source);
    // Releases and re-establishes SAAL on the ports in use where it is not connected, in up to
    // five rounds; 1 or 0.
    int32_t ReestablishSaal();

    // The message path: the message callback's answer, else `AskUser`'s.
    int32_t ShowMessage(const std::string& text, int32_t kind);
    // A box titled "Error"; without boxes the answer is No (kind 1), Abort (2) or OK.
    int32_t AskUser(const std::string& text, int32_t kind);

    bool Aborted() const { return aborted_; }
    // The connections a summary covers (the current call set-up count).
    void SetCurrentRate(int32_t current) { currentRate_ = current; }
    const std::vector<SigConnSummary>& Summaries() const { return summaries_; }
    void RequestStop() { stopRequested_ = true; }
    // Aborted, a stop requested, or the library's run status negative.
    bool StopConditions() const;

protected:
    // Makes a chassis call unless aborted; a failure is reported and the user retries,
    // aborts (every later call skipped) or ignores. Returns the last code (0 when skipped).
    template <typename Call> int32_t Guarded(int32_t line, std::string_view text, Call call);
    // Lets `milliseconds` pass while the caller's messages are dispatched; not re-entered.
    void Wait(int64_t milliseconds);
    void SetResult(int32_t code);

    const SigPortConfig& config_;
    const SigPortPlan& plan_;
    Options options_;

private:
    int32_t RestartPort(size_t entry);
    int32_t AwaitRestart(size_t entry);
    bool SaalConnected(size_t entry, std::string_view callText);
    int32_t SaalCommand(size_t entry, int32_t iType, std::string_view callText);
    // One round of the re-establishment: -1 stopped, 0 a port stayed down, 1 all connected.
    int32_t ReestablishSaalRound();

    // Sends a command to every port in use; a failure for good gives the result word its code.
    int32_t CommandAllPorts(int32_t iType, std::string_view callText);

    std::vector<SigConnSummary> summaries_;
    int32_t currentRate_ = 0;
    uint32_t summaryWaitCounter_ = 0;
    bool aborted_ = false;
    bool stopRequested_ = false;
    bool waiting_ = false;
};

} // namespace benchlib
