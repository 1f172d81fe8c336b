// The wait for a transmission to end against two emulated ports wired to each other: a burst
// that completes, one that stops short of its count, and a receiver that never falls quiet.
#include "bench_test_support.h"
#include "engine/bench_engine.h"

#include "api/port_exports.h"
#include "api/qvtbxw32.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "chassis_emulator.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace benchlib;

// Two 100 Mbit/s Ethernet cards whose ports are wired to each other.
constexpr char kWiredChassis[] = R"(controller TBX-40CC
firmware A0050640
flash 01000000
serial 00012345
card 0 0 F Eta660    00000100
card 0 1 F Eta660    00000100
wire 0 0 0 0 1 0
)";

constexpr int16_t kTxSlot = 0;
constexpr int16_t kRxSlot = 1;
constexpr int32_t kBurst = 100;
constexpr int32_t kBackToBackIdleLimit = 3;

class WaitTest final : public BenchTestEngine {
public:
    using BenchTestEngine::BenchTestEngine;
    int32_t SetUpTrial() override { return 1; }
    int32_t RunTrial() override { return 1; }
    void StopAndCleanUpA() override {}
    void StopAndCleanUpB() override {}
    int32_t CollectTrialResults() override { return 1; }
    std::string TestName() override { return "Waits"; }
    void WriteSummary(int32_t) override {}
    void WriteTextReport(int32_t) override {}
    void WriteHtmlReport() override {}
};

int32_t Ignore(char*) { return kAnswerIgnore; }
int32_t NoPost(TestProgressStruct*) { return 0; }

class EngineWaitsTest : public bench_test::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        std::string error;
        auto config = chassis_sim::ParseChassisConfig(kWiredChassis, error);
        ASSERT_TRUE(config.has_value()) << error;
        emulator = std::make_unique<chassis_sim::ChassisEmulator>(*config);
        emulator->Traffic().SetClock(&manual_clock);
        ASSERT_TRUE(emulator->Start(0, error)) << error;
        ASSERT_GE(QVSocketLinkRsvNone("127.0.0.1", emulator->Port()), 1);
        for (const int32_t slot : {kTxSlot, kRxSlot}) {
            ASSERT_EQ(HTSlotReserve(0, slot), 0);
        }
        pair.TxPort.iSlot = kTxSlot;
        pair.RxPort.iSlot = kRxSlot;
        params.TrialLength = 1;
        test = std::make_unique<WaitTest>(&pair, 1, &params, NoPost, Ignore);
        // A wait that never ends would hang the test: give up after a long virtual while.
        InstallPump([this] {
            if (clock.NowMs() > kGiveUpMs) {
                test->bUserStop = 1;
            }
        });
    }
    void TearDown() override {
        test.reset();
        QVUnLinkAll();
        emulator->Stop();
        LibraryTest::TearDown();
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

    static constexpr int64_t kGiveUpMs = 600000;
    std::unique_ptr<chassis_sim::ChassisEmulator> emulator;
    PortPairStruct pair{};
    TestParamStruct params{};
    std::unique_ptr<WaitTest> test;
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
