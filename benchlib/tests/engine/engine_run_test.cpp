// The engine's run against the emulated chassis with a scripted test: the state machine row by
// row, whole runs with repeated and advanced trials, stops from the waits and the panel, the
// run modes, the progress values and the waits of a trial.
#include "bench_test_support.h"
#include "engine/bench_engine.h"
#include "host/bench_ui.h"

#include "api/port_exports.h"
#include "api/qvtbxw32.h"
#include "catalogue/qvtbx_constants.h"
#include "ui/core/status_panel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace benchlib;

std::vector<TestProgressStruct> g_posts;
std::vector<std::string> g_messages;

// Posts a window may make before the run is taken for one that never waits.
constexpr size_t kRunawayPosts = 1000;

int32_t RecordPost(TestProgressStruct* progress) {
    g_posts.push_back(*progress);
    if (g_posts.size() == kRunawayPosts) {
        RE1242TestStop(BENCH_LATENCY);
    }
    return 0;
}

int32_t RecordMessage(char* message) {
    g_messages.emplace_back(message);
    return kAnswerIgnore;
}

// A test whose trial steps follow a script and write down what the engine asked of them.
class ScriptedTest final : public BenchTestEngine {
public:
    using BenchTestEngine::BenchTestEngine;
    ~ScriptedTest() override {
        if (sink != nullptr) {
            *sink = calls;
        }
    }

    int32_t SetUpTrial() override {
        calls.emplace_back("setup");
        return setupResult;
    }
    int32_t RunTrial() override {
        calls.emplace_back("run");
        windowStartMs = Clock().NowMs();
        if (firstRunMs < 0) {
            firstRunMs = windowStartMs;
        }
        return 1;
    }
    void StopAndCleanUpA() override { StopAndCleanUp(); }
    void StopAndCleanUpB() override { StopAndCleanUp(); }
    void StopAndCleanUp() override {
        calls.emplace_back("cleanup");
        BenchTestEngine::StopAndCleanUp();
    }
    int32_t CollectTrialResults() override {
        calls.emplace_back("collect");
        return next < collect.size() ? collect[next++] : 1;
    }
    std::string TestName() override { return "Scripted"; }
    void WriteSummary(int32_t which) override {
        calls.push_back("summary " + std::to_string(which));
    }
    void WriteTextReport(int32_t which) override {
        calls.push_back("text " + std::to_string(which));
    }
    void WriteHtmlReport() override { calls.emplace_back("html"); }

    int32_t setupResult = 1;
    std::vector<int32_t> collect;
    size_t next = 0;
    int64_t windowStartMs = -1;
    int64_t firstRunMs = -1;
    std::vector<std::string> calls;
    // Receives the calls when the object is released.
    std::vector<std::string>* sink = nullptr;
};

// The scripted test of the last run through the entry points.
ScriptedTest* g_test = nullptr;

class EngineRunTest : public bench_test::ChassisTest {
protected:
    void SetUp() override {
        ChassisTest::SetUp();
        g_posts.clear();
        g_messages.clear();
        params.NumberofTrials = 1;
        params.TrialLength = 2;
        params.StatusInterval = 1;
        std::snprintf(params.LogFileName, sizeof params.LogFileName, "%s",
                      (files / "run.log").c_str());
        std::snprintf(params.ReportFileName, sizeof params.ReportFileName, "%s",
                      (files / "report").c_str());
    }
    void TearDown() override {
        BenchRegisterTest(BENCH_LATENCY, {});
        tbxui::statusPanels().destroy();
        g_test = nullptr;
        ChassisTest::TearDown();
    }

    void AddPair(int16_t txSlot, int16_t txPort, int16_t rxSlot, int16_t rxPort) {
        PortPairStruct pair{};
        pair.TxPort.iSlot = txSlot;
        pair.TxPort.iPort = txPort;
        pair.RxPort.iSlot = rxSlot;
        pair.RxPort.iPort = rxPort;
        pairs.push_back(pair);
    }

    // Registers the scripted test for the latency type; `prepare` scripts each object built.
    void RegisterScripted(const std::function<void(ScriptedTest&)>& prepare = {}) {
        BenchRegisterTest(BENCH_LATENCY, [prepare](const BenchStartArgs& a) {
            auto test = std::make_unique<ScriptedTest>(a.pairs, a.pairCount, a.params,
                                                       a.progressCallback, a.messageCallback);
            g_test = test.get();
            if (prepare) {
                prepare(*test);
            }
            return test;
        });
    }

    int32_t Start() {
        return DE1242RaduRezur(BENCH_LATENCY, pairs.data(), static_cast<int32_t>(pairs.size()),
                               &params, RecordPost, RecordMessage);
    }

    // A scripted test built directly on the linked chassis.
    std::unique_ptr<ScriptedTest> Build() {
        return std::make_unique<ScriptedTest>(pairs.data(), static_cast<uint32_t>(pairs.size()),
                                              &params, RecordPost, RecordMessage);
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

    std::vector<PortPairStruct> pairs;
    bench_test::TempDir files;
    TestParamStruct params{};
};

TEST_F(EngineRunTest, ARunRepeatsUntilACollectionEndsEachTrialThenReportsOnce) {
    ASSERT_NO_FATAL_FAILURE(LinkAndReserve({0, 1}));
    AddPair(0, 0, 1, 0);
    params.NumberofTrials = 2;
    int64_t firstRunMs = -1;
    RegisterScripted([](ScriptedTest& t) { t.collect = {0, 1, 1}; });
    InstallPump([&] {
        if (g_test != nullptr) {
            firstRunMs = g_test->firstRunMs;
        }
    });

    EXPECT_EQ(Start(), 1) << "the pair count";
    ASSERT_FALSE(g_posts.empty());
    EXPECT_STREQ(g_posts.front().Data, "Scripted :: 1 to 1 test");
    EXPECT_EQ(g_posts.front().Status, kStatusSetup);
    EXPECT_STREQ(g_posts.front().Text, "Performing test setup...");
    EXPECT_EQ(g_posts.back().Status, kStatusFinished);
    EXPECT_STREQ(g_posts.back().Text, "Ready") << "the run had ended by its last post";
    EXPECT_EQ(
        Texts(kStatusTransmitting),
        (std::vector<std::string>{"Transmitting 1 of 2 seconds", "Transmitting 2 of 2 seconds",
                                  "Transmitting 1 of 2 seconds", "Transmitting 2 of 2 seconds",
                                  "Transmitting 1 of 2 seconds", "Transmitting 2 of 2 seconds"}));
    // Trial and iteration of the collections: the repeat stays in trial 1 and counts an
    // iteration; the advance starts trial 2 at repetition 0.
    std::vector<std::array<int16_t, 3>> collected;
    for (const TestProgressStruct& post : g_posts) {
        if (post.Status == kStatusReceivingResults) {
            collected.push_back({post.Trial, post.Repetition, post.Round});
        }
    }
    EXPECT_EQ(collected, (std::vector<std::array<int16_t, 3>>{{1, 0, 1}, {1, 1, 2}, {2, 0, 2}}));
    EXPECT_EQ(clock.NowMs() - firstRunMs, 6000) << "three windows of two virtual seconds";
}

TEST_F(EngineRunTest, AProgressIntervalOfZeroStillWaitsASecondBetweenPosts) {
    ASSERT_NO_FATAL_FAILURE(LinkAndReserve({0, 1}));
    AddPair(0, 0, 1, 0);
    params.StatusInterval = 0;
    RegisterScripted();
    EXPECT_EQ(Start(), 1);
    EXPECT_EQ(
        Texts(kStatusTransmitting),
        (std::vector<std::string>{"Transmitting 1 of 2 seconds", "Transmitting 2 of 2 seconds"}));
}

TEST_F(EngineRunTest, TheTrialStepsComeInTheirOrderAndTheReportsAfterTheLastTrial) {
    ASSERT_NO_FATAL_FAILURE(LinkAndReserve({0, 1}));
    AddPair(0, 0, 1, 0);
    params.NumberofTrials = 2;
    std::vector<std::string> calls;
    RegisterScripted([&calls](ScriptedTest& t) {
        t.collect = {1, 1};
        t.sink = &calls;
    });
    EXPECT_EQ(Start(), 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"setup", "run", "collect", "setup", "run", "collect",
                                               "summary -1", "text -1", "html", "cleanup"}));
}

TEST_F(EngineRunTest, AStopFromThePumpInTheWindowEndsTheRunWithoutReports) {
    ASSERT_NO_FATAL_FAILURE(LinkAndReserve({0, 1}));
    AddPair(0, 0, 1, 0);
    std::vector<std::string> calls;
    int64_t windowStartMs = -1;
    RegisterScripted();
    InstallPump([&] {
        if (g_test != nullptr && g_test->windowStartMs >= 0 &&
            clock.NowMs() == g_test->windowStartMs + 500) {
            windowStartMs = g_test->windowStartMs;
            calls = g_test->calls;
            RE1242TestStop(BENCH_LATENCY);
            calls.emplace_back("stopped");
        }
    });
    EXPECT_EQ(Start(), 1) << "a stop through the entry point keeps the pair count";
    EXPECT_EQ(calls, (std::vector<std::string>{"setup", "run", "stopped"}));
    EXPECT_EQ(Texts(kStatusAborted), (std::vector<std::string>{"Test aborted"}));
    EXPECT_TRUE(Texts(kStatusReceivingResults).empty()) << "nothing was collected";
    ASSERT_FALSE(g_posts.empty());
    EXPECT_EQ(g_posts.back().Status, kStatusFinished);
    EXPECT_STREQ(g_posts.back().Text, "Test finished");
    EXPECT_EQ(BenchStopRequested, 1);
    EXPECT_EQ(clock.NowMs() - windowStartMs, 1000)
        << "the wait that saw the stop ran out, then nothing more";
}

TEST_F(EngineRunTest, ThePanelsAbortStopsARunWithoutCallbacksWithMinusOneHundred) {
    ASSERT_NO_FATAL_FAILURE(LinkAndReserve({0, 1}));
    AddPair(0, 0, 1, 0);
    auto& panels = static_cast<tbxui::MemoryStatusPanels&>(tbxui::statusPanels());
    std::string activity;
    RegisterScripted();
    InstallPump([&] {
        if (g_test != nullptr && g_test->windowStartMs >= 0 &&
            clock.NowMs() == g_test->windowStartMs + 500 && panels.isOpen()) {
            activity = panels.text(kPanelActivity);
            panels.userClose();
        }
    });
    EXPECT_EQ(DE1242RaduRezurVB(BENCH_LATENCY, pairs.data(), 1, &params), -100);
    ASSERT_FALSE(panels.opened.empty());
    EXPECT_EQ(panels.opened.back(), "DefaultStatusPanel");
    EXPECT_EQ(activity, "Transmitting 1 of 2 seconds");
    EXPECT_FALSE(panels.isOpen());
}

TEST_F(EngineRunTest, AFailedSetUpEndsTheRunWithStatusFive) {
    ASSERT_NO_FATAL_FAILURE(LinkAndReserve({0, 1}));
    AddPair(0, 0, 1, 0);
    RegisterScripted([](ScriptedTest& t) { t.setupResult = 0; });
    EXPECT_EQ(Start(), 1);
    ASSERT_FALSE(g_posts.empty());
    EXPECT_EQ(g_posts.back().Status, kStatusFinished);
    EXPECT_STREQ(g_posts.back().Text, "Ready");
    EXPECT_TRUE(Texts(kStatusTransmitting).empty());
}

// One row of the state machine: the state before, the action, the state after, the calls the
// test saw and the message shown.
struct ControlRow {
    int32_t state;
    int32_t action;
    int32_t next;
    std::vector<std::string> calls;
    const char* message;
};

TEST_F(EngineRunTest, TheStateMachineActsRowByRow) {
    ASSERT_NO_FATAL_FAILURE(LinkAndReserve({0, 1}));
    AddPair(0, 0, 1, 0);
    const std::vector<ControlRow> rows = {
        {kStateIdle, kActionStop, kStateIdle, {"cleanup"}, nullptr},
        {kStateRunning, kActionStop, kStatePaused, {"cleanup"}, nullptr},
        {kStateRunning, kActionFinish, kStateFinished, {}, nullptr},
        {kStatePaused, kActionStop, kStateIdle, {"cleanup"}, nullptr},
        {kStateFinished, kActionStop, kStateIdle, {"cleanup"}, nullptr},
        {kStateRunning, kActionClear, kStateIdle, {}, nullptr},
        {kStatePaused,
         kActionStart,
         kStateFinished,
         {"setup", "run", "collect", "summary -1", "text -1", "html"},
         nullptr},
        {kStateRunning, kActionStart, kStateRunning, {}, "Application could not start [ERR=FCA]."},
        {kStateFinished,
         kActionStart,
         kStateFinished,
         {},
         "Application could not start [ERR=FCA]."},
        {7,
         kActionStop,
         7,
         {},
         "Application could not stop [ERR=443].Please report error to Varnholt Davodedizovize, "
         "Inc."},
        {kStateIdle,
         5,
         kStateIdle,
         {},
         "Application could not complete action [ERR=7C1].Please report error to Varnholt "
         "Davodedizovize, Inc."},
    };
    for (const ControlRow& row : rows) {
        auto test = Build();
        g_messages.clear();
        test->iState = row.state;
        test->iTrial = 1; // a run stopped in its first and only trial
        test->BenchTestControl(row.action);
        SCOPED_TRACE(testing::Message() << "state " << row.state << " action " << row.action);
        EXPECT_EQ(test->iState, row.next);
        EXPECT_EQ(test->calls, row.calls);
        EXPECT_EQ(g_messages, row.message != nullptr ? std::vector<std::string>{row.message}
                                                     : std::vector<std::string>{});
    }
}

TEST_F(EngineRunTest, AContinuedRunClosesItsLogAtTheEnd) {
    ASSERT_NO_FATAL_FAILURE(LinkAndReserve({0, 1}));
    AddPair(0, 0, 1, 0);
    auto test = Build();
    test->BenchLogMessage("before the pause");
    test->iState = kStatePaused;
    test->iTrial = 1;
    test->BenchTestControl(kActionStart);
    ASSERT_EQ(test->iState, kStateFinished);
    // The next write opens the log anew and truncates it.
    test->BenchLogMessage("next run");
    BenchCloseLog();
    EXPECT_EQ(bench_test::FileBytes(files / "run.log"), "next run\r\r\n");
}

TEST_F(EngineRunTest, AStopOrFinishEndsThePhaseSoEveryLaterPostShowsReady) {
    ASSERT_NO_FATAL_FAILURE(LinkAndReserve({0, 1}));
    AddPair(0, 0, 1, 0);
    auto test = Build();
    test->BenchPostStatus(kStatusSetup);
    EXPECT_STREQ(g_posts.back().Text, "Performing test setup...");
    test->iState = kStateFinished;
    test->BenchTestControl(kActionStop);
    EXPECT_EQ(test->iPhase, kPhaseEnded);
    test->BenchPostStatus(kStatusAborted);
    EXPECT_EQ(g_posts.back().Status, kStatusAborted);
    EXPECT_STREQ(g_posts.back().Text, "Ready");
}

struct ModeRow {
    std::vector<std::array<int16_t, 4>> pairs; // tx slot, tx port, rx slot, rx port
    int32_t oneToOne, oneToMany, manyToOne;
    const char* title;
};

TEST_F(EngineRunTest, TheRunModeFollowsTheSharedPortsAndNamesTheTitle) {
    ASSERT_NO_FATAL_FAILURE(LinkAndReserve({0, 1, 2, 3}));
    const std::vector<ModeRow> rows = {
        {{{0, 0, 1, 0}}, 1, 0, 0, "Scripted :: 1 to 1 test"},
        {{{0, 0, 1, 0}, {2, 0, 3, 0}}, 1, 0, 0, "Scripted :: 1 to 1 test"},
        {{{0, 0, 1, 0}, {0, 0, 2, 0}}, 0, 1, 0, "Scripted :: 1 to many test"},
        {{{0, 0, 2, 0}, {1, 0, 2, 0}}, 0, 0, 1, "Scripted :: many to 1 test"},
        {{{0, 0, 1, 0}, {0, 0, 1, 0}}, 0, 1, 1, "Scripted :: 1 to many test"},
    };
    for (const ModeRow& row : rows) {
        pairs.clear();
        for (const auto& p : row.pairs) {
            AddPair(p[0], p[1], p[2], p[3]);
        }
        g_posts.clear();
        auto test = Build();
        test->setupResult = 0;
        SCOPED_TRACE(row.title);
        EXPECT_EQ(test->bOneToOne, row.oneToOne);
        EXPECT_EQ(test->bOneToMany, row.oneToMany);
        EXPECT_EQ(test->bManyToOne, row.manyToOne);
        test->BenchRunTest();
        ASSERT_FALSE(g_posts.empty());
        EXPECT_STREQ(g_posts.front().Data, row.title);
    }
}

TEST_F(EngineRunTest, TheWindowLengthIsOneToOneThousandSeconds) {
    ASSERT_NO_FATAL_FAILURE(LinkAndReserve({0, 1}));
    AddPair(0, 0, 1, 0);
    params.TrialLength = 1200;
    auto test = Build();
    EXPECT_EQ(test->iWindowSeconds, 1000);
    for (const auto& [seconds, result, window] : std::vector<std::array<int32_t, 3>>{
             {0, -1, 1000}, {1001, -1, 1000}, {1, 0, 1}, {1000, 0, 1000}}) {
        EXPECT_EQ(test->BenchSetTestDuration(seconds), result) << seconds;
        EXPECT_EQ(test->iWindowSeconds, window) << seconds;
    }
}

TEST_F(EngineRunTest, ANestedWaitReturnsAtOnce) {
    ASSERT_NO_FATAL_FAILURE(LinkAndReserve({0, 1}));
    AddPair(0, 0, 1, 0);
    auto test = Build();
    int64_t nestedMs = -1;
    InstallPump([&] {
        if (nestedMs < 0) {
            const int64_t before = clock.NowMs();
            test->BenchWait(1000);
            nestedMs = clock.NowMs() - before;
        }
    });
    const int64_t start = clock.NowMs();
    test->BenchWait(2000);
    EXPECT_EQ(nestedMs, 0);
    EXPECT_EQ(clock.NowMs() - start, 2000);
    EXPECT_EQ(test->bWaitGuard, 0);
}

} // namespace
