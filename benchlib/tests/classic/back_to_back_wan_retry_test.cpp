// The back-to-back evaluation of a pair whose frame-relay receiver has counted nothing yet: the
// first evaluation asks for another repetition without judging or logging the pair, the next
// one judges it as usual.
#include "classic/back_to_back_test.h"
#include "engine_test_support.h"

#include <algorithm>

namespace {

using namespace engine_test;

constexpr int16_t kWanSlot = 3;

class BackToBackWanRetryTest : public WiredChassisTest {
protected:
    std::string ChassisText() const override {
        return std::string(kWiredChassis) + "card 0 3 W Lambda-580 00000000\n";
    }
    static size_t Posts(uint16_t status) {
        return static_cast<size_t>(std::count_if(
            g_posts.begin(), g_posts.end(), [&](const auto& p) { return p.Status == status; }));
    }
};

TEST_F(BackToBackWanRetryTest, ASilentFrameRelayReceiverIsGivenOneMoreRepetition) {
    pair.TxPort.iSlot = kTxSlot;
    pair.RxPort.iSlot = kWanSlot;
    BenchBackToBackTest b2b(&pair, 1, &params, RecordPost, ScriptedAnswer);
    ASSERT_EQ(b2b.Pairs[0]->RxPort.uiPortType, CT_WAN_FRAME_RELAY);
    ASSERT_GE(HTClearPort(0, kWanSlot, 0), 0);
    g_posts.clear();
    EXPECT_EQ(b2b.CollectTrialResults(), 0) << "another repetition";
    EXPECT_EQ(Posts(kStatusLogCounters), 0u) << "the pair was not judged";
    EXPECT_EQ(b2b.CollectTrialResults(), 1) << "judged: nothing arrived, nothing to search";
    EXPECT_EQ(Posts(kStatusLogCounters), 2u);
    // The sender was never started: each evaluation notes only its short transmission.
    for (const std::string& shown : g_shown) {
        EXPECT_EQ(shown.rfind("Frame transmission did not complete.", 0), 0u) << shown;
    }
}

} // namespace
