// The latency evaluation of a pair whose frame-relay receiver has counted nothing: the first
// evaluation repeats the trial once with the frame-relay ports set up in full and new learning;
// the next one measures the pair as usual.
#include "classic/latency_test.h"
#include "engine_test_support.h"

namespace {

using namespace engine_test;

constexpr int16_t kWanSlot = 3;

class LatencyWanRetryTest : public WiredChassisTest {
protected:
    std::string ChassisText() const override {
        return std::string(kWiredChassis) + "card 0 3 W Lambda-580 00000000\n";
    }
};

TEST_F(LatencyWanRetryTest, ASilentFrameRelayReceiverRepeatsTheTrialOnce) {
    pair.TxPort.iSlot = kTxSlot;
    pair.RxPort.iSlot = kWanSlot;
    BenchLatencyTest latency(&pair, 1, &params, RecordPost, ScriptedAnswer);
    ASSERT_EQ(latency.Pairs[0]->RxPort.uiPortType, CT_WAN_FRAME_RELAY);
    ASSERT_GE(HTClearPort(0, kWanSlot, 0), 0);
    latency.iTrial = 1;
    latency.bWanConfigured = 1;
    latency.bLearned = 1;
    EXPECT_EQ(latency.CollectTrialResults(), 0) << "the trial is repeated";
    EXPECT_EQ(latency.bWanConfigured, 0) << "with a full frame-relay set-up";
    EXPECT_EQ(latency.bLearned, 0) << "and new learning";

    // The repetition is made once: a receiver that is still silent is measured all the same.
    latency.bWanConfigured = 1;
    latency.bLearned = 1;
    EXPECT_EQ(latency.CollectTrialResults(), 1) << "measured";
    EXPECT_EQ(latency.bWanConfigured, 1) << "no second repetition";
    EXPECT_EQ(latency.bLearned, 1);

    // The next trial may repeat once more.
    EXPECT_EQ(latency.CollectTrialResults(), 0);
    EXPECT_EQ(latency.bWanConfigured, 0);
}

} // namespace
