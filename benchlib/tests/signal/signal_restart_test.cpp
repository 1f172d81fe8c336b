// UNI restart of the ports of an ATM signalling test against the emulated switch: an
// acknowledged restart, one refused after two T316, a silent switch that uses up the read
// budget, and the answers to the question that follows.
#include "atm_test_support.h"

#include "atm_signalling.h"
#include "signal/sig_engine.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace atm_test;
using chassis_sim::AtmRestartAnswer;

// Ports 3 and 4: the ATM cards of slots 2 and 3.
constexpr size_t kTxEntry = kAtmTxSlot, kRxEntry = kAtmRxSlot;

class SignalRestartTest : public AtmChassisTest {
protected:
    std::unique_ptr<benchlib::SigPortConfig> config = std::make_unique<benchlib::SigPortConfig>();
    benchlib::SigPortPlan plan;
    int16_t result = 0;

    void SetUp() override {
        AtmChassisTest::SetUp();
        for (const size_t entry : {kTxEntry, kRxEntry}) {
            (*config)[entry].ConfigureDUT.iPortID = static_cast<int16_t>(entry + 1);
            (*config)[entry].ConfigureDUT.UNI.ulTmrT316 = 12000;
            plan.Used[entry] = benchlib::kSigUsedAsSource;
        }
    }
    std::unique_ptr<benchlib::BenchSignalTestEngine> Engine(int32_t restartWait = 0) {
        benchlib::BenchSignalTestEngine::Options options;
        options.ResultWord = &result;
        options.Message = RecordMessage;
        options.RestartWaitSeconds = restartWait;
        return std::make_unique<benchlib::BenchSignalTestEngine>(*config, plan, options);
    }
    void Switch(int16_t slot, AtmRestartAnswer answer) {
        chassis_sim::SetAtmSwitchRestart(emulator->State(), 0, slot, answer);
    }

    static inline std::vector<std::string> messages;
    static inline std::vector<int32_t> answers;
    static int32_t RecordMessage(char* text) {
        messages.emplace_back(text);
        if (answers.empty()) {
            return benchlib::kAnswerIgnore;
        }
        const int32_t answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
};

TEST_F(SignalRestartTest, AcknowledgedRestartsPassAndTheRestartWaitFollows) {
    messages.clear();
    const int64_t start = clock.NowMs();
    EXPECT_EQ(Engine(3)->RestartUni(), 1);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(clock.NowMs() - start, 3000);
    EXPECT_EQ(result, 0);
}

TEST_F(SignalRestartTest, RefusedAndSilentSwitchesAskAndGoOn) {
    struct Case {
        AtmRestartAnswer answer;
        const char* message;
        int64_t waitedMs; // one-second reads
    };
    const Case cases[] = {
        {AtmRestartAnswer::kRefuse, "UNI Restart Failure: T316 timout on Port 4", 240000},
        {AtmRestartAnswer::kSilent,
         "UNI Restart Failure: Timeout on tearing down the connections on Port 4", 269000},
    };
    for (const Case& c : cases) {
        messages.clear();
        Switch(kAtmRxSlot, c.answer);
        const int64_t start = clock.NowMs();
        EXPECT_EQ(Engine()->RestartUni(), 1) << c.message << ": Ignore goes on";
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], c.message);
        EXPECT_EQ(clock.NowMs() - start, c.waitedMs) << c.message;
    }
}

TEST_F(SignalRestartTest, RetryRestartsThePortWithAFreshBudget) {
    messages.clear();
    answers = {benchlib::kAnswerRetry};
    Switch(kAtmRxSlot, AtmRestartAnswer::kRefuse);
    // the switch answers the second restart: flip it while the question is asked
    auto engine = Engine();
    InstallPump([this] {
        if (!messages.empty()) {
            Switch(kAtmRxSlot, AtmRestartAnswer::kAcknowledge);
        }
    });
    EXPECT_EQ(engine->RestartUni(), 1);
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(SignalRestartTest, AnyOtherAnswerGoesOnWithTheNextPort) {
    messages.clear();
    answers = {benchlib::kAnswerAbort};
    Switch(kAtmTxSlot, AtmRestartAnswer::kRefuse);
    Switch(kAtmRxSlot, AtmRestartAnswer::kRefuse);
    auto engine = Engine();
    // An Abort answer to the question is the caller's to act on: the engine goes on to the
    // next port, which asks again.
    EXPECT_EQ(engine->RestartUni(), 1);
    EXPECT_EQ(messages.size(), 2u);
}

} // namespace
