// The progress record of the engine's status posts: the averaged load values, the texts and the
// status panel's button and fields.
#include "bench_test_support.h"
#include "engine/bench_engine.h"
#include "engine_test_support.h"
#include "host/bench_ui.h"

#include "ui/core/status_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace benchlib;

std::vector<TestProgressStruct> g_posts;
std::vector<std::string> g_messages;

int32_t RecordPost(TestProgressStruct* progress) {
    g_posts.push_back(*progress);
    return 0;
}

int32_t RecordMessage(char* message) {
    g_messages.emplace_back(message);
    return kAnswerOk;
}

constexpr char kProgressTestName[] = "Progress";
using ProgressTest = engine_test::StubTest<kProgressTestName>;

class EngineProgressTest : public bench_test::ChassisTest {
protected:
    void SetUp() override {
        ChassisTest::SetUp();
        g_posts.clear();
        g_messages.clear();
        params.NumberofTrials = 3;
        params.TrialLength = 20;
        params.FrameSize = 128;
        std::snprintf(params.LogFileName, sizeof params.LogFileName, "%s",
                      (files / "run.log").c_str());
        std::snprintf(params.ReportFileName, sizeof params.ReportFileName, "%s",
                      (files / "report").c_str());
        ASSERT_NO_FATAL_FAILURE(LinkAndReserve({0, 1, 2, 3}));
        for (const int16_t slot : {int16_t{0}, int16_t{2}}) {
            PortPairStruct pair{};
            pair.TxPort.iSlot = slot;
            pair.RxPort.iSlot = static_cast<int16_t>(slot + 1);
            pairs.push_back(pair);
        }
    }
    void TearDown() override {
        tbxui::statusPanels().destroy();
        ChassisTest::TearDown();
    }
    std::unique_ptr<ProgressTest> Build(ProgressCallback progress = RecordPost) {
        return std::make_unique<ProgressTest>(pairs.data(), static_cast<uint32_t>(pairs.size()),
                                              &params, progress, RecordMessage);
    }
    static void SetRates(BenchPort& port, uint32_t full, uint32_t passed, uint32_t failed,
                         uint32_t current) {
        port.ulMaxFrameRate = full;
        port.ulRateBound[0] = passed;
        port.ulRateBound[1] = failed;
        port.ulRateBound[2] = current;
    }

    std::vector<PortPairStruct> pairs;
    bench_test::TempDir files;
    TestParamStruct params{};
};

struct LoadRow {
    const char* name;
    uint32_t bidirection;
    std::array<uint32_t, 4> tx0, rx0, tx1, rx1; // full, passed, failed, current
    uint32_t passed, failed, current;           // thousandths of a percent
};

TEST_F(EngineProgressTest, LoadValuesAverageThePortsThatHaveAFullLoadRate) {
    const std::vector<LoadRow> rows = {
        {"two transmit ports",
         0,
         {1000, 500, 600, 700},
         {9, 9, 9, 9},
         {3000, 0, 3000, 1500},
         {9, 9, 9, 9},
         12500,
         90000,
         55000},
        {"a port without a full-load rate has no share",
         0,
         {1000, 500, 600, 700},
         {},
         {0, 800, 800, 800},
         {},
         50000,
         60000,
         70000},
        {"no full-load rate at all gives 0", 0, {0, 10, 10, 10}, {}, {0, 20, 20, 20}, {}, 0, 0, 0},
        {"bidirectional tests count the receive ports",
         1,
         {1000, 1000, 0, 500},
         {1000, 0, 1000, 500},
         {},
         {},
         50000,
         50000,
         50000},
    };
    auto test = Build();
    for (const LoadRow& row : rows) {
        SCOPED_TRACE(row.name);
        test->Settings->Bidirection = row.bidirection;
        auto& p0 = *test->Pairs[0];
        auto& p1 = *test->Pairs[1];
        SetRates(p0.TxPort, row.tx0[0], row.tx0[1], row.tx0[2], row.tx0[3]);
        SetRates(p0.RxPort, row.rx0[0], row.rx0[1], row.rx0[2], row.rx0[3]);
        SetRates(p1.TxPort, row.tx1[0], row.tx1[1], row.tx1[2], row.tx1[3]);
        SetRates(p1.RxPort, row.rx1[0], row.rx1[1], row.rx1[2], row.rx1[3]);
        TestProgressStruct progress{};
        EXPECT_EQ(test->FillProgress(progress), 0);
        EXPECT_EQ(progress.Value1, row.passed);
        EXPECT_EQ(progress.Value2, row.failed);
        EXPECT_EQ(progress.Value3, row.current);
    }
}

TEST_F(EngineProgressTest, ThePostCarriesTheTestsCountersAndItsText) {
    auto test = Build();
    test->iTrial = 2;
    test->iRepetition = 4;
    test->iIteration = 7;
    test->iSecondsLeft = 15;
    const BenchPort& tx = test->Pairs[1]->TxPort;
    const BenchPort& rx = test->Pairs[1]->RxPort;
    test->BenchPostStatus(kStatusSetup, &tx, &rx);
    ASSERT_EQ(g_posts.size(), 1u);
    const TestProgressStruct& post = g_posts.back();
    EXPECT_EQ(post.Status, kStatusSetup);
    EXPECT_EQ(post.Trials, 3);
    EXPECT_EQ(post.FrameSize, 128);
    EXPECT_EQ(post.Trial, 2);
    EXPECT_EQ(post.Repetition, 4);
    EXPECT_EQ(post.SecondsLeft, 15);
    EXPECT_EQ(post.TrialSeconds, 20);
    EXPECT_EQ(post.Round, 7);
    EXPECT_STREQ(post.Text, "Performing test setup for (1,3,1) and (1,4,1)...");

    test->BenchPostStatus(12);
    EXPECT_EQ(g_posts.back().Status, 12);
    EXPECT_STREQ(g_posts.back().Text, "Performing test setup for (1,3,1) and (1,4,1)...")
        << "a code without a text keeps the last one";
}

TEST_F(EngineProgressTest, StreamStatesAreShownUnlessTheUserStopped) {
    auto test = Build();
    const BenchPort& tx = test->Pairs[0]->TxPort;
    test->BenchPostStatus(kStatusStreamState, &tx, nullptr, 3, 7);
    test->BenchPostStatus(kStatusStreamState, &tx, nullptr, 3, 5);
    test->bUserStop = 1;
    test->BenchPostStatus(kStatusStreamState, &tx, nullptr, 4, 2);
    EXPECT_EQ(g_messages, std::vector<std::string>{"(1, 1, 1): Stream #3 : Connection failed!"});
    EXPECT_EQ(g_posts.size(), 3u) << "every state is posted";
    EXPECT_STREQ(g_posts.back().Text, "(1, 1, 1): Stream #4 : Address resolution failed!");
}

TEST_F(EngineProgressTest, WithoutACallbackThePanelShowsThePostAndItsButtonFollowsTheCode) {
    auto& panels = static_cast<tbxui::MemoryStatusPanels&>(tbxui::statusPanels());
    auto test = Build(nullptr);
    ASSERT_TRUE(panels.isOpen());
    SetRates(test->Pairs[0]->TxPort, 1000, 123, 456, 789);
    SetRates(test->Pairs[1]->TxPort, 0, 0, 0, 0);
    test->iTrial = 1;
    test->BenchPostStatus(kStatusReceivingResults);
    EXPECT_EQ(panels.text(kPanelButton), "Close");
    EXPECT_EQ(panels.text(kPanelActivity), "Receiving test results...");
    EXPECT_EQ(panels.text(kPanelPacketSize), "128");
    EXPECT_EQ(panels.text(kPanelTotalTrials), "3");
    EXPECT_EQ(panels.text(kPanelCurrentTrial), "1");
    EXPECT_EQ(panels.text(kPanelRepetition), "0");
    EXPECT_EQ(panels.text(kPanelLastPassed), "12.30 %");
    EXPECT_EQ(panels.text(kPanelLastFailed), "45.60 %");
    EXPECT_EQ(panels.text(kPanelCurrent), "78.90 %");
    test->BenchPostStatus(kStatusTransmitting);
    EXPECT_EQ(panels.text(kPanelButton), "Abort");
    test->iPhase = kPhaseEnded;
    test->BenchPostStatus(kStatusReceivingResults);
    EXPECT_EQ(panels.text(kPanelActivity), "Ready");
    EXPECT_EQ(panels.text(kPanelButton), "Abort") << "the ended run leaves the button alone";
    EXPECT_TRUE(g_posts.empty());
}

TEST_F(EngineProgressTest, WithACallbackNoPanelIsOpened) {
    auto& panels = static_cast<tbxui::MemoryStatusPanels&>(tbxui::statusPanels());
    auto test = Build();
    EXPECT_FALSE(panels.isOpen());
    test->BenchPostStatus(kStatusFinished);
    EXPECT_FALSE(panels.isOpen());
    EXPECT_EQ(g_posts.size(), 1u);
}

} // namespace
