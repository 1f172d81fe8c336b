// The back-to-back test over two OC-3 ATM ports on permanent connections wired to each other:
// the links come up, 64-byte frames take two cells each so the full load is 176,603 frames a
// second, and a lossless connection passes the first burst whole.
#include "atm_test_support.h"
#include "tests/back_to_back_test.h"

#include <cstring>

namespace {

using namespace atm_test;

class AtmBackToBackTest : public AtmChassisTest {
protected:
    std::string ChassisText() const override {
        return AtmChassisTest::ChassisText() + "wire 0 2 0 0 3 0\n";
    }
};

TEST_F(AtmBackToBackTest, ALosslessConnectionPassesTheFullLoadBurst) {
    BuildPair(kAtmTxSlot, kAtmRxSlot, kPermanent, kEncapLlc);
    test.reset();
    params.NumberofTrials = 1;
    params.TestRate = 100.0;
    params.LearningMode = 0;
    params.StatusInterval = 1;
    g_posts.clear();
    {
        BenchBackToBackTest run(&pair, 1, &params, RecordPost, ScriptedAnswer);
        run.BenchRunTest();
        EXPECT_EQ(run.Pairs[0]->TxPort.ulMaxFrameRate, 176603u);
        EXPECT_EQ(run.bAtmConnected, 0) << "torn down after the trials";
    }
    EXPECT_TRUE(g_shown.empty()) << g_shown.front();
    double value = 0;
    int32_t count = 0;
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(&pair.TxPort) + 428, sizeof value);
    std::memcpy(&count, reinterpret_cast<const uint8_t*>(&pair.TxPort) + 436, sizeof count);
    EXPECT_EQ(count, 176603);
    EXPECT_EQ(value, 176603.0);
    const std::vector<int32_t> order = StatusOrder(14);
    ASSERT_GE(order.size(), 11u);
    EXPECT_EQ(std::vector<int32_t>(order.begin(), order.begin() + 11),
              (std::vector<int32_t>{14, 17, 15, 22, 23, 16, 18, 19, 24, 41, 20}));
    EXPECT_EQ(order.back(), 5);
    // Without per-stream bursts the streams send until stopped, all of it over the wire.
    const uint64_t sent = emulator->Traffic().Counters({0, kAtmTxSlot, 0})[chassis_sim::kTx];
    EXPECT_GT(sent, 176603u);
    EXPECT_EQ(emulator->Traffic().Counters({0, kAtmRxSlot, 0})[chassis_sim::kRx], sent);
}

} // namespace
