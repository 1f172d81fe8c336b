// What the four pair tests (throughput, latency, frame loss, back-to-back) share: one clean-up
// behind both of the engine's clean-up hooks, the gap of the port set up last, and the steps
// their trials take alike. The shared steps report failed chassis calls under the test's unit.
#pragma once

#include "engine/bench_engine.h"
#include "engine/bench_test_object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace benchlib {

class BenchTrialTest : public BenchTestEngine {
public:
    BenchTrialTest(PortPairStruct* pairs, uint32_t pairCount, TestParamStruct* params,
                   ProgressCallback progress, MessageCallback message, std::string_view unit)
        : BenchTestEngine(pairs, pairCount, params, progress, message), unit_(unit) {}

    void StopAndCleanUpA() override { StopAndCleanUp(); }
    void StopAndCleanUpB() override { StopAndCleanUp(); }

    // The gap (bit times) of the port whose burst was set last.
    int32_t iGapBits = 0;

protected:
    // Opens the report of the whole run (`which` -1; a report of one trial is not written) and
    // writes its header; false when there is none to write.
    bool OpenSummaryReport(int32_t which);
    // Sets the bursts of every pair through `setBurst(port, shared)`, shared being true for the
    // sender of a one-to-many run; in a many-to-one run `manyToOneTotal` sums the senders'
    // bursts (at least 1), else it is 0. False when a port refused its burst.
    bool SetPairBursts(const std::function<bool(BenchPort&, bool)>& setBurst,
                       uint32_t& manyToOneTotal);
    // Gives the port a burst of `burst` frames; a burst beyond a 32-bit count is refused like a
    // count the card refuses: the test stops and the answer is false.
    bool TakeBurstCount(BenchPort& port, uint64_t burst);
    // Sends the port's burst count to its card; a failure is reported under the text of the
    // port's side of its pair (`burstTexts_`).
    void SendBurstCount(const BenchPort& port);
    // Turns both triggers of every port in the group off.
    void ClearGroupTriggers();
    // Turns variable fields 1 to 3 of every port off with a zero pattern; `count` is the count
    // the off records carry.
    void ClearVariableFields(int32_t count);
    // Fill patterns and gaps of every port, then the frames' data length and single-burst mode.
    void SetUpSingleBursts(int32_t dataLength);
    // Whether this trial sends learning frames first: the first trial when learning once, every
    // trial when learning every trial.
    bool LearningDue() const;
    // Sends the learning frames when due, the senders' variable field 3 on meanwhile in a
    // one-to-many run; false when they could not be sent.
    bool LearnWithSenderFields(int32_t dataLength);
    // The end of a trial's set-up: every port back to the trial's data length, fill released.
    void FinishTrialSetUp(int32_t dataLength);
    // The rest of a single-burst set-up once the bursts are set: variable fields off, router
    // addresses, single bursts, the variable-field table, the triggers (`setUpTriggers`, when not
    // prepared yet), learning, the routes of a next-hop test, and the set-up's end. 0 when it
    // failed or was stopped.
    int32_t SetUpAfterBursts(int32_t dataLength, const std::function<bool()>& setUpTriggers);
    // Starts the trial: both directions or the senders only, variable field 3 on in a
    // one-to-many run, for the trial length under an offered load or else until stopped.
    // 0 when stopped.
    int32_t StartTrialTraffic();
    // Waits for one direction's burst to end and warns when it fell short of the burst count
    // (unless the user stopped the run or it sends under an offered load).
    void WaitDone(BenchPort& sender, HTCountStructure& sent, BenchPort& receiver,
                  HTCountStructure& received);
    // An ATM signalling sender's counts of stream `atmStream` are read at once (its card counts
    // per connection); any other sender is waited for as WaitDone does.
    void WaitSent(BenchPort& sender, HTCountStructure& sent, BenchPort& receiver,
                  HTCountStructure& received, int32_t atmStream);
    // The counters of a port; an ATM signalling port's for its stream `atmStream`.
    void ReadPortCounters(const BenchPort& port, HTCountStructure& counters, int32_t atmStream);
    // A pair's counters: a frame-relay sender's from its card's link information with the
    // transmitter's trigger count, an ATM port's from its stream `txStream` or `rxStream`.
    void ReadPairCounters(const BenchPort& tx, HTCountStructure& a, int32_t txStream,
                          const BenchPort& rx, HTCountStructure& b, int32_t rxStream);
    // Turns both triggers off at the clean-up offsets and ends the grouping.
    void TurnTriggersOff();

    // The burst calls as the test's reports name them.
    call_text::PairTexts burstTexts_ = call_text::kBurst;

private:
    std::string_view unit_;
};

// Installs the factory that builds a `Test` for the test type.
template <typename Test> void RegisterTrialTest(int32_t testType) {
    BenchRegisterTest(testType, [](const BenchStartArgs& args) {
        return std::make_unique<Test>(args.pairs, static_cast<uint32_t>(args.pairCount),
                                      args.params, args.progressCallback, args.messageCallback);
    });
}

} // namespace benchlib
