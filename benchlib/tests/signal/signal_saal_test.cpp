// SAAL re-establishment of the ports of an ATM signalling test against the emulated cards:
// nothing to do when connected, release and establish when not, and five failed rounds.
#include "atm_test_support.h"

#include "signal/sig_engine.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace atm_test;

class SignalSaalTest : public AtmChassisTest {
protected:
    std::unique_ptr<benchlib::SigPortConfig> config = std::make_unique<benchlib::SigPortConfig>();
    benchlib::SigPortPlan plan;
    int16_t result = 0;

    void SetUp() override {
        AtmChassisTest::SetUp();
        for (const int16_t slot : {kAtmTxSlot, kAtmRxSlot}) {
            plan.Used[static_cast<size_t>(slot)] = benchlib::kSigUsedAsDestination;
        }
    }
    std::unique_ptr<benchlib::BenchSignalTestEngine> Engine() {
        benchlib::BenchSignalTestEngine::Options options;
        options.ResultWord = &result;
        return std::make_unique<benchlib::BenchSignalTestEngine>(*config, plan, options);
    }
    void Establish(int16_t slot) {
        ASSERT_EQ(HTSetCommand(ATM_SAAL_ESTABLISH, 0, 0, 0, nullptr, 0, slot, 0), 0);
    }
};

TEST_F(SignalSaalTest, ConnectedPortsNeedNothing) {
    Establish(kAtmTxSlot);
    Establish(kAtmRxSlot);
    clock.SleepMs(chassis_sim::kAtmSaalDelayMs);
    const int64_t start = clock.NowMs();
    EXPECT_EQ(Engine()->ReestablishSaal(), 1);
    EXPECT_EQ(clock.NowMs(), start) << "no release wait";
}

TEST_F(SignalSaalTest, PortDownIsReleasedAndEstablishedAgain) {
    Establish(kAtmTxSlot);
    clock.SleepMs(chassis_sim::kAtmSaalDelayMs);
    const int64_t start = clock.NowMs();
    EXPECT_EQ(Engine()->ReestablishSaal(), 1);
    // 5 s after the release, then SAAL is up 1 s after its establish: the second read
    EXPECT_EQ(clock.NowMs() - start, 5000 + 1000);
    EXPECT_EQ(result, 0);
}

TEST_F(SignalSaalTest, PortThatNeverComesUpFailsAfterFiveRounds) {
    chassis_sim::AtmLinkHolds holds;
    holds.saal_rounds = 0;
    Hold(kAtmRxSlot, holds);
    Establish(kAtmTxSlot);
    Establish(kAtmRxSlot);
    clock.SleepMs(chassis_sim::kAtmSaalDelayMs);
    const int64_t start = clock.NowMs();
    EXPECT_EQ(Engine()->ReestablishSaal(), 0);
    EXPECT_EQ(result, -110);
    EXPECT_EQ(clock.NowMs() - start, 5 * (5000 + 9 * 1000)) << "five rounds of ten reads";
}

TEST_F(SignalSaalTest, StopEndsTheRoundAtOnce) {
    auto engine = Engine();
    engine->RequestStop();
    EXPECT_EQ(engine->ReestablishSaal(), 0);
}

} // namespace
