// The latency test: every trial each pair sends one burst at the requested load; the frame in
// the middle of the burst is tagged, both ports time it, and the difference is the pair's
// latency for the trial.
#pragma once

#include "classic/trial_test.h"

#include <cstdint>
#include <string>

namespace benchlib {

// The signed latency of a pair in 100 ns counts from the times its two ports kept: a frame
// seen by the receiver before the transmitter gives a negative latency.
int32_t LatencyCounts(uint32_t transmitSide, uint32_t receiveSide);

// The report texts of a latency in microseconds: cut through and store and forward.
std::string CutThroughText(float microseconds);
std::string StoreForwardText(double microseconds);

class BenchLatencyTest final : public BenchTrialTest {
public:
    BenchLatencyTest(PortPairStruct* pairs, uint32_t pairCount, TestParamStruct* params,
                     ProgressCallback progress, MessageCallback message);

    int32_t SetUpTrial() override;
    int32_t RunTrial() override;
    void StopAndCleanUp() override;
    int32_t CollectTrialResults() override;
    std::string TestName() override { return "Latency"; }
    void WriteSummary(int32_t which) override;
    void WriteTextReport(int32_t which) override;
    void WriteHtmlReport() override;
    int32_t WriteTrialLogLine() override;
    // Appends "title - text" (the text up to its first line feed) to the run log; 0 when the
    // log cannot be opened.
    int32_t LogLatencyError(const std::string& text, const std::string& title);

    // Arm the ports' latency registers at the next set-up.
    int32_t ArmLatency = 1;
    uint32_t ulBurst = 0;
    // The chassis has a GPS receiver: the run's group starts and stops wait for a common GPS
    // time (the program runs this test with the chassis' starts synchronised), some half a
    // minute each.
    const bool bGpsTimed;

protected:
    // Source unit of the test's error reports.
    static constexpr char kUnit[] = "latency";

private:
    bool SetBurst(BenchPort& port);
    // Tells the user that what follows waits for the GPS time of a synchronised start or stop.
    void PostGpsSetUp();
    bool Arm();
    // Tags the middle frame of every transmitting port's burst.
    bool TagMiddleFrames();
    // After the arming and the tagging: variable field 3 of every port off, the group emptied.
    bool EndGrouping();
    // The time the latency register of a pair's transmitting or receiving port keeps, in 100 ns
    // counts.
    uint32_t ReadLatency(const BenchPort& port, bool transmitting);
    // The correction of the comparison mode in 100 ns counts.
    int32_t FrameTimeCorrection(const BenchPort& tx, const BenchPort& rx) const;
    // A pair's cut-through and store-and-forward results from its trials.
    void StorePairResults(uint32_t index);
    // The frame-relay ports' stream marks and set-up, or their streams again once set up.
    void SetUpWanPorts();
    // A frame-relay port's test-frame trigger, given the pair's receiving port's address.
    void SetWanTrigger(BenchPort& port, const BenchPair& pair, int32_t index, int32_t dependent,
                       uint8_t direction);
    // Frame-relay ports stamp the middle frame: variable field 1 counts down to the signature.
    void MarkWanLatencyFrames();
    // The latency stamp of a port: a frame-relay port's from its link information (and its
    // counters into `counters`), any other's from its latency register.
    uint32_t ReadStamp(const BenchPort& port, bool transmitting, HTCountStructure& counters);
    // One repetition more when a frame-relay receiver counted nothing.
    int32_t iWanRetryCount = 0;
};

// Installs the factory of test type 2 (done when the library loads).
void BenchRegisterLatency();

} // namespace benchlib
