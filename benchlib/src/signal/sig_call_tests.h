// The three call set-up tests on the signalling engine: their shared chassis requests (call
// set-up, connection, copy and modify records per source, the card capabilities, the run of
// the source ports) and the call set-up capacity test.
#pragma once

#include "signal/sig_engine.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace benchlib {

// The request of ATM_SIG_EMUL_TEARDOWN.
struct SigEmulTeardown {
    uint8_t ucTeardown;
    std::array<uint8_t, 15> Reserved;
};
static_assert(sizeof(SigEmulTeardown) == 16);

class BenchCallSetupTest : public BenchSignalTestEngine {
public:
    using BenchSignalTestEngine::BenchSignalTestEngine;

protected:
    void TearDownTrial() override { ReleasePorts(); }
    void FinishTrials() override { TearDownTrial(); }

    // The source unit of the test's own calls.
    virtual std::string_view Unit() const = 0;

    // Slot index of source i.
    size_t SlotOf(size_t source) const;
    // Reads the capabilities of every port in use; false when a read failed and was ignored.
    bool ReadCapabilities();
    bool Extended(size_t source) const;
    const SigCardCapabilities& Capabilities(int16_t port) const;

    // Each returns false on a failure that stands (result word, Aborted). `extended` sends the
    // whole record with the extended code, else the plain record's bytes with the plain code.
    bool SendCallSetup(size_t source, bool extended);
    // A failure is reported and the test goes on.
    void SendConnection(size_t source, bool extended);
    bool CopyConnection(size_t source, uint32_t from, uint32_t to, uint32_t count);
    // Connections 1 to n call destinations 1 to n.
    bool SpreadAddresses(size_t source, uint32_t count);
    bool ModifyConnections(size_t source, uint32_t from, uint32_t count, uint32_t type,
                           int32_t delta);
    bool CompleteParams();
    bool SetEmulatorTeardown(uint8_t teardown);
    // Connections 1 to `count` - 1 copy connection 0: one to each further destination, then
    // the rest to the first; the connections configured, or 0 on a failure that stands.
    uint32_t CopyToDestinations(size_t source, uint32_t count);
    // The trial's search step after the sources were read: stops the sources, waits, and
    // tells whether the search ended.
    bool StopSourcesAndWait();
    // Groups the source ports and runs (HTRUN) or stops (HTSTOP) them.
    int32_t RunSources(int32_t mode);
    // Reads source i's summary over `count` connections, logs it, averages its latency and
    // reads its failed calls.
    bool ReadSummary(size_t source, int32_t count);

    bool Failed(int32_t code);

private:
    std::vector<SigCardCapabilities> capabilities_ =
        std::vector<SigCardCapabilities>(kSigPortTableSize);
};

// Every source places a fixed number of calls spread over its destinations at the starting
// rate; trials of one second run until every call is done.
class BenchCallSetupCapacityTest : public BenchCallSetupTest {
public:
    BenchCallSetupCapacityTest(const SigCallbacks& callbacks, SigTestConfig& config,
                               const SigTestParams& params);
    BenchCallSetupCapacityTest(const SigCallbacks& callbacks, SigTestConfigEx& config,
                               const SigPortEntry* portEntries,
                               const ATMCallSetupParamsEx* callParamsEx,
                               const SigTestParams& params);

protected:
    int32_t Setup() override;
    int32_t Execute() override;
    int32_t CollectResults() override;
    std::string TestName() override { return "CallSetupCapacity"; }
    void WriteReport(int32_t how) override;
    int32_t TestType() const override { return SIG_CALL_SETUP_CAPACITY; }
    std::string_view Unit() const override { return "atmmcs"; }

private:
    void CheckRates(const SigTestParams& params);
    bool SetupSource(size_t source, uint32_t start, uint32_t gapBetweenSources);

    uint32_t CallsPerPort = 0;
    uint32_t callLength_ = 0;
};

// The results of the last passing trial: the run's totals and the per-source entries, kept
// whole (their texts go with their codes) for the entries the record has. Before any trial
// passed, the store holds zeros.
class BenchSigResultStore {
public:
    void Keep(const SigRecordView& record, size_t sources);
    void Restore(SigRecordView& record, size_t sources) const;

private:
    SigRunTotals totals_{};
    std::vector<SigSourceResult> entries_;
};

// Finds the largest number of calls every source places back to back with all established.
class BenchBackToBackCallSetupsTest : public BenchCallSetupTest {
public:
    BenchBackToBackCallSetupsTest(const SigCallbacks& callbacks, SigTestConfig& config,
                                  const SigTestParams& params);

protected:
    int32_t Setup() override;
    int32_t Execute() override;
    int32_t CollectResults() override;
    void FinishTrials() override;
    std::string TestName() override { return "BackToBackCallSetups"; }
    void WriteReport(int32_t how) override;
    int32_t TestType() const override { return SIG_BACK_TO_BACK_CALL_SETUPS; }
    std::string_view Unit() const override { return "atmpcs"; }

private:
    bool SetupSource(size_t source);
    bool SourcePassed(size_t source) const;

    BenchSigResultStore best_;
};

// Finds the highest aggregate call set-up rate at which every call of a trial is established.
class BenchPeakCallSetupRateTest : public BenchCallSetupTest {
public:
    BenchPeakCallSetupRateTest(const SigCallbacks& callbacks, SigTestConfig& config,
                               const SigTestParams& params);
    BenchPeakCallSetupRateTest(const SigCallbacks& callbacks, SigTestConfigEx& config,
                               const SigPortEntry* portEntries,
                               const ATMCallSetupParamsEx* callParamsEx,
                               const SigTestParams& params);

protected:
    int32_t Setup() override;
    int32_t Execute() override;
    int32_t CollectResults() override;
    void FinishTrials() override;
    std::string TestName() override { return "PeakCallSetupRate"; }
    void WriteReport(int32_t how) override;
    int32_t TestType() const override { return SIG_PEAK_CALL_SETUP_RATE; }
    std::string_view Unit() const override { return "atmscs"; }

private:
    uint32_t Limit(size_t source) const;
    bool SetupSource(size_t source, uint32_t connections, uint32_t countLimit, uint32_t callLength);
    bool SourcePassed(size_t source) const;

    BenchSigResultStore best_;
};

} // namespace benchlib
