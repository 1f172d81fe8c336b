// The throughput test: for every trial it searches, repetition by repetition, the highest frame
// rate every pair forwards with no more than the acceptable loss, and reports the rate found.
#pragma once

#include "classic/throughput_search.h"
#include "classic/trial_test.h"

#include <cstdint>
#include <string>

namespace benchlib {

// The average transmit time of the text report: four decimals below 10 seconds, one fewer for
// every further digit, after a blank.
std::string TransmitTimeText(float seconds);

class BenchThroughputTest final : public BenchTrialTest {
public:
    BenchThroughputTest(PortPairStruct* pairs, uint32_t pairCount, TestParamStruct* params,
                        ProgressCallback progress, MessageCallback message);

    int32_t SearchSteps(int32_t frameSize) override;
    int32_t SetUpTrial() override;
    int32_t RunTrial() override;
    void StopAndCleanUp() override;
    int32_t CollectTrialResults() override;
    std::string TestName() override;
    void WriteSummary(int32_t which) override;
    void WriteTextReport(int32_t which) override;
    void WriteHtmlReport() override;

    ThroughputSearch Search;
    // The frames each receiver is to get (one to many) and the shared receiver in all (many to
    // one).
    uint32_t ulPerReceiver = 0;
    uint32_t ulManyToOneTotal = 0;

protected:
    // Source unit of the test's error reports.
    static constexpr char kUnit[] = "thruput";

private:
    ThroughputRun RunValues() const;
    // Moves the upper gap bound above line rate at the first repetition of a trial.
    void OpenSearch(BenchPort& port);
    // Programs a port's burst of the rate under test; false when it was refused.
    bool SetBurst(BenchPort& port, bool shared);
    bool SetUpTriggers();
    // Arms every transmitting port to time its last frame.
    void ArmTransmitTimes();
    // The pair's transmit time in 100 ns counts; 0 when none is measured. A frame-relay
    // sender's comes with its counters, `wanTime`.
    uint64_t TransmitTime(const BenchPort& tx, uint32_t wanTime);
    // Frame-relay senders mark the last frame of their burst: variable field 1 starts at the
    // signature plus the burst count less one.
    void MarkWanBurstEnds();
    // The frame-relay and PPP ports' stream marks and set-up.
    void SetUpWanPorts();
    // The per-stream bursts of the ATM ports: the sender's over every pair's stream, in
    // bidirectional runs the receiver's over its one stream.
    void SendAtmBursts();
    void SendAtmBurst(const BenchPort& port, uint16_t streams, bool transmitting);
    // The ATM stream of the pair's transmitting or receiving port.
    int32_t AtmStreamOf(size_t pair, bool transmitting) const;
    // Pair averages over the trials of the forward (transmitting port) or reverse results.
    int32_t Average(const BenchPort& port) const;
    // The mean intended rate of a Token Ring transmitter over the trials.
    int32_t IntendedAverage(const BenchPort& port) const;
    uint32_t LineRate(const BenchPort& port) const;
    bool BothDirections() const;
};

// Installs the factory of test type 1 (done when the library loads).
void BenchRegisterThroughput();

} // namespace benchlib
