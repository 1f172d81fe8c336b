// The wait for a transmission to end against two emulated ports wired to each other: a burst
// that completes, one that stops short of its count, and a receiver that never falls quiet.
#include "engine_test_support.h"

namespace {

using namespace engine_test;

constexpr int32_t kBurst = 100;
constexpr int32_t kBackToBackIdleLimit = 3;

class EngineWaitsTest : public WiredChassisTest {
protected:
    void SetUp() override {
        WiredChassisTest::SetUp();
        Build(kTxSlot, kRxSlot);
    }
    // Starts the transmit port: a single burst of kBurst frames, or sending without end.
    void Send(int32_t mode) {
        ASSERT_GE(HTBurst(kBurst, 0, kTxSlot, 0), 0);
        ASSERT_GE(HTTransmitMode(mode, 0, kTxSlot, 0), 0);
        ASSERT_GE(HTRun(HTRUN, 0, kTxSlot, 0), 0);
    }
    int32_t Wait(uint32_t expected) {
        BenchPair& p = *test->Pairs[0];
        return test->BenchWaitTransmitDone(p.TxPort, tx, p.RxPort, rx, kBackToBackIdleLimit,
                                           expected);
    }

    HTCountStructure tx{};
    HTCountStructure rx{};
};

TEST_F(EngineWaitsTest, ACompleteBurstIsDoneOnceTheReceiverFallsQuiet) {
    ASSERT_NO_FATAL_FAILURE(Send(SINGLE_BURST_MODE));
    const int64_t start = clock.NowMs();
    EXPECT_EQ(Wait(kBurst), 1);
    EXPECT_EQ(tx.XmtPkt, static_cast<uint32_t>(kBurst));
    EXPECT_EQ(rx.RcvPkt, static_cast<uint32_t>(kBurst));
    EXPECT_EQ(clock.NowMs() - start, 1400)
        << "one poll while the burst is under way, then two waits between three quiet readings";
}

TEST_F(EngineWaitsTest, ATransmissionThatStopsShortOfItsCountIsNotDone) {
    ASSERT_NO_FATAL_FAILURE(Send(SINGLE_BURST_MODE));
    const int64_t start = clock.NowMs();
    EXPECT_EQ(Wait(kBurst + 50), 0);
    EXPECT_EQ(tx.XmtPkt, static_cast<uint32_t>(kBurst));
    EXPECT_LT(clock.NowMs() - start, 10000) << "a stalled sender ends the wait at its idle limit";
}

TEST_F(EngineWaitsTest, AReceiverThatNeverFallsQuietIsGivenUpAfterSixtyReadings) {
    HTTriggerArgs trigger{};
    trigger.range = 1;
    ASSERT_GE(HTTrigger(HTTRIGGER_1, HTTRIGGER_ON, &trigger, 0, kRxSlot, 0), 0);
    ASSERT_NO_FATAL_FAILURE(Send(CONTINUOUS_PACKET_MODE));
    const int64_t start = clock.NowMs();
    EXPECT_EQ(Wait(kBurst), 1);
    EXPECT_GT(rx.RcvTrigRate, 0u);
    EXPECT_EQ(test->bUserStop, 0) << "the wait ended by itself";
    EXPECT_EQ(clock.NowMs() - start, 1000 + 59 * 200)
        << "one transmit poll, then sixty readings with a wait between each two";
}

} // namespace
