// Learning over a pair with a frame-relay port that never counts a learning frame: the engine
// restarts every learning cycle 15 times, 3 seconds apart, before it asks the user.
#include "engine_test_support.h"

#include <algorithm>

namespace {

using namespace engine_test;

constexpr int16_t kWanSlot = 3;
constexpr int32_t kSilentRestarts = 15;
constexpr int64_t kRestartPauseMs = 3000;

class EngineWanLearningTest : public WiredChassisTest {
protected:
    std::string ChassisText() const override {
        return std::string(kWiredChassis) + "card 0 3 W Lambda-580 00000000\n";
    }
};

TEST_F(EngineWanLearningTest, AFrameRelayPairIsRetriedSilentlyBeforeTheUserIsAsked) {
    params.LearningRetries = 1;
    Build(kTxSlot, kWanSlot);
    ASSERT_EQ(test->Pairs[0]->RxPort.uiPortType, CT_WAN_FRAME_RELAY);
    g_answers = {kAnswerIgnore};
    const int64_t start = clock.NowMs();
    EXPECT_EQ(test->BenchSendLearningFrames(nullptr, 60), 1);
    const int64_t elapsed = clock.NowMs() - start;

    EXPECT_EQ(g_shown.size(), 1u) << "asked once, after the silent restarts";
    const auto cycles = std::count_if(g_posts.begin(), g_posts.end(), [](const auto& post) {
        return post.Status == kStatusLearning &&
               std::string(post.Text) == "Performing learning packets trial #1...";
    });
    EXPECT_EQ(cycles, kSilentRestarts + 1);
    EXPECT_GE(elapsed, kSilentRestarts * kRestartPauseMs);
    EXPECT_EQ(test->bLearned, 1) << "Ignore goes on as learned";
}

} // namespace
