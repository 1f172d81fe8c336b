// Connection reset of an ATM signalling test against the emulated cards: the summary wait
// budget of a source's port, sources without calls, and the wait for the signalling emulator.
#include "atm_test_support.h"

#include "api/group_command_exports.h"
#include "api/port_group_exports.h"
#include "host/bench_hooks.h"
#include "signal/sig_engine.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace atm_test;

class SignalResetTest : public AtmChassisTest {
protected:
    std::unique_ptr<benchlib::SigPortConfig> config = std::make_unique<benchlib::SigPortConfig>();
    benchlib::SigPortPlan plan;
    int16_t result = 0;

    void SetUp() override {
        AtmChassisTest::SetUp();
        // port 3 (slot 2) calls port 4 (slot 3)
        for (const int16_t slot : {kAtmTxSlot, kAtmRxSlot}) {
            auto& dut = (*config)[static_cast<size_t>(slot)].ConfigureDUT;
            dut.iPortID = static_cast<int16_t>(slot + 1);
            dut.UNI.ulTmrT303 = 400;
            dut.UNI.ulTmrT310 = 1000;
        }
        plan.Sources.push_back({kAtmTxSlot + 1, {kAtmRxSlot + 1}});
        plan.Used[kAtmTxSlot] = benchlib::kSigUsedAsSource;
        plan.Used[kAtmRxSlot] = benchlib::kSigUsedAsDestination;
    }
    std::unique_ptr<benchlib::BenchSignalTestEngine> Engine() {
        benchlib::BenchSignalTestEngine::Options options;
        options.ResultWord = &result;
        return std::make_unique<benchlib::BenchSignalTestEngine>(*config, plan, options);
    }
};

TEST_F(SignalResetTest, CallsStillInProgressAreReadForTheirPortsBudget) {
    // A call that waits 30 s for its answer (no SAAL, the card's T303 15 s).
    ATMUNIParams uni{};
    uni.ulTmrT303 = 1500;
    ASSERT_EQ(HTSetStructure(ATM_UNI, 0, 0, 0, &uni, sizeof uni, 0, kAtmTxSlot, 0), 0);
    ATMConnection connection{};
    connection.ulCallCountLimit = 1;
    ASSERT_EQ(
        HTSetStructure(ATM_CONNECTION, 0, 0, 0, &connection, sizeof connection, 0, kAtmTxSlot, 0),
        0);
    ASSERT_EQ(HGSetGroup(nullptr), 0);
    ASSERT_EQ(HGAddtoGroup(0, kAtmTxSlot, 0), 0);
    ASSERT_EQ(HGRun(HTRUN), 0);
    plan.Sources[0].CallCount = 100;
    auto engine = Engine();
    engine->SetCurrentRate(50);
    const int64_t start = clock.NowMs();
    EXPECT_EQ(engine->ResetConnections(), 1);
    // T310 + 2 x T303 of the port's entry = 18 s: 18 + 1 reads and one more, one second apart;
    // then the emulator, which holds the call, is busy at its first read
    EXPECT_EQ(clock.NowMs() - start, 20000);
    EXPECT_EQ(engine->Summaries()[0].ulCallsInProgress, 1u);
    EXPECT_EQ(result, 0);
}

TEST_F(SignalResetTest, SourceWithoutCallsIsClearedAndTheEmulatorAwaited) {
    // Three calls placed at once; without SAAL they await their answer.
    ATMConnection connection{};
    connection.ulCallCountLimit = 1;
    for (uint32_t index = 0; index < 3; ++index) {
        connection.ulIndex = index;
        ASSERT_EQ(HTSetStructure(ATM_CONNECTION, 0, 0, 0, &connection, sizeof connection, 0,
                                 kAtmTxSlot, 0),
                  0);
    }
    ASSERT_EQ(HGSetGroup(nullptr), 0);
    ASSERT_EQ(HGAddtoGroup(0, kAtmTxSlot, 0), 0);
    ASSERT_EQ(HGRun(HTRUN), 0);
    auto engine = Engine();
    const int64_t start = clock.NowMs();
    EXPECT_EQ(engine->ResetConnections(), 1);
    EXPECT_EQ(engine->Summaries()[0].ulCallsAttempted, 0u);
    EXPECT_EQ(clock.NowMs() - start, 1000) << "three calls to clear: busy at the first read";
}

TEST_F(SignalResetTest, StopEndsTheResetAtOnce) {
    auto engine = Engine();
    engine->RequestStop();
    EXPECT_EQ(engine->ResetConnections(), 0);
}

TEST_F(SignalResetTest, StopWhileSummariesAreAwaitedStillResetsTheEmulator) {
    // A call that waits for its answer (no SAAL, the card's T303 15 s).
    ATMUNIParams uni{};
    uni.ulTmrT303 = 1500;
    ASSERT_EQ(HTSetStructure(ATM_UNI, 0, 0, 0, &uni, sizeof uni, 0, kAtmTxSlot, 0), 0);
    ATMConnection connection{};
    connection.ulCallCountLimit = 1;
    ASSERT_EQ(
        HTSetStructure(ATM_CONNECTION, 0, 0, 0, &connection, sizeof connection, 0, kAtmTxSlot, 0),
        0);
    ASSERT_EQ(HGSetGroup(nullptr), 0);
    ASSERT_EQ(HGAddtoGroup(0, kAtmTxSlot, 0), 0);
    ASSERT_EQ(HGRun(HTRUN), 0);
    plan.Sources[0].CallCount = 1;
    auto engine = Engine();
    engine->SetCurrentRate(1);
    benchlib::InstallPump([&] { engine->RequestStop(); });
    EXPECT_EQ(engine->ResetConnections(), 0);
    benchlib::InstallPump(nullptr);
    EXPECT_EQ(engine->Summaries()[0].ulCallsInProgress, 1u) << "the call was waiting";
    benchlib::SigConnSummary summary{};
    ASSERT_GE(HTGetStructure(ATM_CONN_64_INFO_SUMMARY, 0, 1, 0, &summary, sizeof summary, 0,
                             kAtmTxSlot, 0),
              0);
    EXPECT_EQ(summary.ulCallsInProgress, 0u) << "the emulator reset cleared the waiting call";
}

} // namespace
