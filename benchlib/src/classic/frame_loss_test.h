// The frame loss test: every trial each pair sends frames of one size at one load for the trial
// length, and the test records the share of them the receiving port did not get.
#pragma once

#include "classic/trial_test.h"

#include <cstdint>
#include <string>

namespace benchlib {

class BenchFrameLossTest final : public BenchTrialTest {
public:
    BenchFrameLossTest(PortPairStruct* pairs, uint32_t pairCount, TestParamStruct* params,
                       ProgressCallback progress, MessageCallback message);

    int32_t SetUpTrial() override;
    int32_t RunTrial() override;
    void StopAndCleanUp() override;
    int32_t CollectTrialResults() override;
    std::string TestName() override { return "PacketLoss"; }
    void WriteSummary(int32_t which) override;
    void WriteTextReport(int32_t which) override;
    void WriteHtmlReport() override;

    // The frames each receiver is to get (one to many) and the shared receiver in all (many to
    // one).
    uint32_t ulPerReceiver = 0;
    uint32_t ulManyToOneTotal = 0;

protected:
    // Source unit of the test's error reports.
    static constexpr char kUnit[] = "pktloss";

private:
    // Programs the port's burst for the trial; false when it was refused.
    bool SetBurst(BenchPort& port, bool shared);
    bool SetUpTriggers();
    // The warnings of one direction of a pair.
    void Warn(const BenchPort& from, const BenchPort& to, const HTCountStructure& fromCounters,
              const HTCountStructure& toCounters);
    // Forward loss in percent of a pair by the run's pair set.
    double ForwardLoss(const BenchPair& pair, const HTCountStructure& tx,
                       const HTCountStructure& rx);
    // The ATM stream of the pair's transmitting or receiving port.
    int32_t AtmStreamOf(size_t pair, bool transmitting) const;
    // The average of a per-trial store over the trials.
    int32_t Average(const std::array<uint32_t, kMaxTrials>& store) const;
};

// Installs the factory of test type 3 (done when the library loads).
void BenchRegisterFrameLoss();

} // namespace benchlib
