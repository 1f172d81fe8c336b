// Learning frames over a wired pair and over a pair whose wire is missing (with the user's
// Abort, Retry and Ignore), and the gaps that the ports are given afterwards.
#include "engine_test_support.h"

namespace {

using namespace engine_test;

class EngineLearningTest : public WiredChassisTest {
protected:
    // The receive port counts every frame as a trigger, as the test's trigger set-up makes it.
    void ArmTrigger(int16_t slot) {
        HTTriggerArgs trigger{};
        trigger.range = 1;
        ASSERT_GE(HTTrigger(HTTRIGGER_1, HTTRIGGER_ON, &trigger, 0, slot, 0), 0);
    }
    static std::vector<std::string> Texts(uint16_t status) {
        std::vector<std::string> texts;
        for (const TestProgressStruct& post : g_posts) {
            if (post.Status == status) {
                texts.emplace_back(post.Text);
            }
        }
        return texts;
    }
    static constexpr int32_t kDataLength = 60;
};

constexpr char kMissingFrame[] = "Did not receive learning frame:\n\nfrom:\tHub: 1, Slot: 1, Port: "
                                 "1\nto:\tHub: 1, Slot: 3, Port: 1\n";

TEST_F(EngineLearningTest, AWiredPairLearnsInThreeCyclesAndGetsItsBurstBack) {
    params.LearningRetries = 0; // becomes 3
    Build(kTxSlot, kRxSlot);
    ASSERT_NO_FATAL_FAILURE(ArmTrigger(kRxSlot));
    EXPECT_EQ(test->BenchSendLearningFrames(nullptr, kDataLength), 1);
    EXPECT_EQ(test->bLearned, 1);
    EXPECT_TRUE(g_shown.empty());
    EXPECT_EQ(Texts(kStatusLearning),
              (std::vector<std::string>{"Performing learning packets...",
                                        "Performing learning packets trial #1...",
                                        "Performing learning packets trial #2...",
                                        "Performing learning packets trial #3..."}));
    EXPECT_EQ(Texts(kStatusLearningResults),
              std::vector<std::string>{"Receiving learning results for (1,1,1) and (1,2,1)..."});
    const auto settings = emulator->Traffic().Settings({0, kTxSlot, 0});
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(settings->burst, test->Pairs[0]->TxPort.GetBurstCount());
    EXPECT_EQ(settings->length, static_cast<uint32_t>(kDataLength));
}

struct MissingRow {
    const char* name;
    std::vector<int32_t> answers;
    int32_t result;
    size_t shown;
    int32_t runStatus;
};

TEST_F(EngineLearningTest, AMissingWireIsReportedAndTheUserDecides) {
    const std::vector<MissingRow> rows = {
        {"Abort ends the run", {kAnswerAbort}, 0, 1, kAnswerAborted},
        {"Ignore goes on as learned", {kAnswerIgnore}, 1, 1, 0},
        {"Retry learns the pair again", {kAnswerRetry, kAnswerRetry, kAnswerIgnore}, 1, 3, 0},
    };
    for (const MissingRow& row : rows) {
        SCOPED_TRACE(row.name);
        BenchRunStatus = 0;
        BenchStopRequested = 0;
        g_shown.clear();
        g_posts.clear();
        g_answers.assign(row.answers.begin(), row.answers.end());
        Build(kTxSlot, kUnwiredSlot);
        ASSERT_NO_FATAL_FAILURE(ArmTrigger(kUnwiredSlot));
        EXPECT_EQ(test->BenchSendLearningFrames(nullptr, kDataLength), row.result);
        EXPECT_EQ(g_shown, std::vector<std::string>(row.shown, kMissingFrame));
        EXPECT_EQ(BenchRunStatus, row.runStatus);
        EXPECT_EQ(test->bLearned, row.result);
        // The first cycle, and each Retry under the pair's number, post "trial #1".
        const auto learning = Texts(kStatusLearning);
        EXPECT_EQ(
            std::count(learning.begin(), learning.end(), "Performing learning packets trial #1..."),
            static_cast<std::ptrdiff_t>(1 + row.shown - 1));
    }
}

struct GapRow {
    int16_t slot;
    int16_t speed;
    int32_t gapBits;
    uint32_t gapNs; // what the port sends with, from the value and scale it was given
};

TEST_F(EngineLearningTest, GapsAreGivenInNanosecondsOrAScaleAbove) {
    const std::vector<GapRow> rows = {
        {kTxSlot, 1, 96, 960},            // 100 Mbit/s: 10 ns a bit
        {kTxSlot, 0, 96, 9600},           // 10 Mbit/s: 100 ns a bit
        {kTxSlot, 0, 2000000, 200000000}, // 200,000,000 ns: 200,000 at the micro scale
    };
    Build(kTxSlot, kRxSlot);
    for (const GapRow& row : rows) {
        SCOPED_TRACE(row.gapBits);
        BenchPort& port = test->Pairs[0]->TxPort;
        port.iSpeedLevel = row.speed;
        port.ulGapHigh = row.gapBits;
        test->BenchSetGaps(1);
        const auto settings = emulator->Traffic().Settings({0, row.slot, 0});
        ASSERT_TRUE(settings.has_value());
        EXPECT_EQ(settings->gap_ns, row.gapNs);
    }
    EXPECT_TRUE(g_shown.empty());
}

} // namespace
