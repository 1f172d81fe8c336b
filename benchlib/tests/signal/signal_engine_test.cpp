// The message path and the guarded chassis call of the ATM signalling tests: answers without
// message boxes, the message callback, and a chassis call that fails for good.
#include "atm_test_support.h"

#include "signal/sig_engine.h"
#include "util/bench_state.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace atm_test;

// Checks how the engine answers its questions and what a chassis call that keeps failing does to
// the run. Each engine is built over the fixture's config, plan and result word, so a test shapes
// the run through the plan and reads the code back from the result word. The message callback is
// chosen per engine: null for no boxes, or the scripted one, which replies from g_answers and
// records its texts in g_shown.
class SignalEngineTest : public AtmChassisTest {
protected:
    std::unique_ptr<benchlib::SigPortConfig> config = std::make_unique<benchlib::SigPortConfig>();
    benchlib::SigPortPlan plan;
    int16_t result = 0;

    std::unique_ptr<benchlib::BenchSignalTestEngine> Engine(MessageCallback message) {
        benchlib::BenchSignalTestEngine::Options options;
        options.ResultWord = &result;
        options.Message = message;
        return std::make_unique<benchlib::BenchSignalTestEngine>(*config, plan, options);
    }
};

TEST_F(SignalEngineTest, WithoutBoxesQuestionsAreAnsweredAtOnce) {
    auto engine = Engine(nullptr);
    // Without a callback the reply depends on the kind of box, so the run goes on without waiting
    // for a user.
    EXPECT_EQ(engine->AskUser("q", benchlib::kMessageQuestion), benchlib::kAnswerAbort);
    EXPECT_EQ(engine->AskUser("q", benchlib::kMessageYesNo), benchlib::kAnswerNo);
    EXPECT_EQ(engine->AskUser("q", benchlib::kMessageNotice), benchlib::kAnswerOk);
    EXPECT_EQ(engine->ShowMessage("q", benchlib::kMessageQuestion), benchlib::kAnswerAbort);
}

TEST_F(SignalEngineTest, MessagesGoToTheCallback) {
    g_answers = {benchlib::kAnswerRetry};
    auto engine = Engine(ScriptedAnswer);
    EXPECT_EQ(engine->ShowMessage("Port 0: User Busy", benchlib::kMessageQuestion),
              benchlib::kAnswerRetry);
    ASSERT_EQ(g_shown.size(), 1u);
    EXPECT_EQ(g_shown[0], "Port 0: User Busy");
}

TEST_F(SignalEngineTest, ChassisCallFailingForGoodAbortsWithItsCode) {
    // The Ethernet card of slot 1 refuses to read the restart state.
    plan.Used[1] = benchlib::kSigUsedAsSource;
    plan.Used[kAtmTxSlot] = benchlib::kSigUsedAsSource;
    struct Case {
        int32_t answer;
        int32_t runStatus;
    };
    const Case cases[] = {
        {benchlib::kAnswerIgnore, 0},
        {benchlib::kAnswerAbort, -100},
    };
    for (const Case& c : cases) {
        // Run status, shown texts, answers and result outlive an engine, so each case sets them
        // afresh; a leftover text would break the count of one below.
        benchlib::BenchRunStatus = 0;
        benchlib::BenchMessageCallback = ScriptedAnswer;
        g_shown.clear();
        g_answers = {c.answer};
        result = 0;
        auto engine = Engine(ScriptedAnswer);
        // Either answer ends the restart with 0, code -5 and an aborted engine; only the run
        // status tells Ignore (0) from Abort (-100).
        EXPECT_EQ(engine->RestartUni(), 0) << c.answer;
        EXPECT_EQ(result, -5) << c.answer;
        EXPECT_TRUE(engine->Aborted()) << c.answer;
        EXPECT_EQ(benchlib::BenchRunStatus, c.runStatus) << c.answer;
        ASSERT_EQ(g_shown.size(), 1u) << "reported once, the ATM port not awaited";
        EXPECT_NE(g_shown[0].find("HTGetStructure(ATM_UNI_RESTART_ACK_STATS"), std::string::npos);
        EXPECT_NE(g_shown[0].find("crsignal, (Error code:-5)"), std::string::npos) << g_shown[0];
    }
    // The last case leaves -100 and a callback in these globals, which later tests would otherwise
    // inherit.
    benchlib::BenchRunStatus = 0;
    benchlib::BenchMessageCallback = nullptr;
}

} // namespace
