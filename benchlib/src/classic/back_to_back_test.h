// The back-to-back test: for every trial it searches, by bisection, the largest burst of frames
// sent back to back that every pair forwards without loss.
#pragma once

#include "classic/trial_test.h"

#include <cstdint>
#include <string>

namespace benchlib {

class BenchBackToBackTest final : public BenchTrialTest {
public:
    BenchBackToBackTest(PortPairStruct* pairs, uint32_t pairCount, TestParamStruct* params,
                        ProgressCallback progress, MessageCallback message);

    int32_t SearchSteps(int32_t frameSize) override;
    int32_t SetUpTrial() override;
    int32_t RunTrial() override;
    void StopAndCleanUp() override;
    int32_t CollectTrialResults() override;
    std::string TestName() override { return "Back-to-back"; }
    void WriteSummary(int32_t which) override;
    void WriteTextReport(int32_t which) override;
    void WriteHtmlReport() override;
    int32_t FillProgress(TestProgressStruct& progress) override;
    int32_t WriteTrialLogLine() override;
    void UpdateStatusPanel(const TestProgressStruct& progress) override;

    // The search bounds (frames), the trial length kept while a search shortens the window, and
    // the burst durations of the first pair that the progress shows (seconds).
    uint32_t ulLowerBound = 0;
    uint32_t ulUpperBound = 0;
    int32_t iSavedTrialLength = 0;
    float fLastFailed = 0;
    float fCurrent = 0;
    float fLastPassed = 0;
    // The burst of the port last set up; the per-receiver share (one to many) and the total
    // burst (many to one).
    uint32_t ulBurst = 0;
    uint32_t ulShare = 0;
    // Evaluations repeated because a frame-relay receiver had counted nothing yet.
    int32_t iWanRetries = 0;
    uint32_t ulTotalBurst = 0;

private:
    // The result of one pair's evaluation in the search.
    enum class Verdict { kSettled, kFailed, kPassed };

    // Gives a port its first burst of the trial; false when the port refused it.
    bool SetFirstBurst(BenchPort& port, uint32_t burst);
    bool SetUpTriggers();
    // The warnings of one direction of a pair.
    void Warn(const BenchPort& from, const BenchPort& to, const HTCountStructure& fromCounters,
              const HTCountStructure& toCounters);
    Verdict Judge(BenchPort& sender, double loss, uint32_t result);
    // Loss in percent of a pair's forward direction by the run mode.
    double Loss(const BenchPair& pair, const HTCountStructure& txCounters,
                const HTCountStructure& rxCounters);
    // The ATM stream of the pair's transmitting or receiving port.
    int32_t AtmStreamOf(size_t pair, bool transmitting) const;
    int32_t SearchStep(BenchPort& reference, bool failed);
    // Sets a port's next burst; false when the port refused it.
    bool SetNextBurst(BenchPort& port, bool failed, uint32_t burst, bool shared, int32_t& done);
    uint32_t FullRate(const BenchPort& port) const;
    // The averages of every port over the trials; the summary's "offered" lines.
    uint32_t Average(const BenchPort& port) const;
    void WriteOfferedLine(const char* label, uint32_t lineSpeed);
};

// Installs the factory of test type 4 (done when the library loads).
void BenchRegisterBackToBack();

} // namespace benchlib
