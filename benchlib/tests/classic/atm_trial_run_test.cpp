// The trial tests over two OC-3 ATM ports on permanent connections wired to each other: the
// links come up, 64-byte frames take two cells each so the full load is 176,603 frames a
// second, a lossless connection passes the back-to-back test's first burst whole and loses
// nothing at full load.
#include "atm_test_support.h"
#include "classic/back_to_back_test.h"
#include "classic/frame_loss_test.h"
#include "classic/pair_results.h"
#include "classic/throughput_test.h"

#include "api/structure_exports.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace {

using namespace atm_test;

class AtmTrialRunTest : public AtmChassisTest {
protected:
    std::string ChassisText() const override {
        return AtmChassisTest::ChassisText() + "wire 0 2 0 0 3 0\n";
    }
};

TEST_F(AtmTrialRunTest, BackToBackPassesTheFullLoadBurst) {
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
    // The window of one second, then a pause of four before the ATM port is stopped.
    EXPECT_NEAR(static_cast<double>(sent), 5.0 * 176603, 176603.0 / 2);
    EXPECT_EQ(emulator->Traffic().Counters({0, kAtmRxSlot, 0})[chassis_sim::kRx], sent);
}

TEST_F(AtmTrialRunTest, ThroughputPassesTheFullLoadAndReportsTheFrameRate) {
    BuildPair(kAtmTxSlot, kAtmRxSlot, kPermanent, kEncapLlc);
    test.reset();
    params.NumberofTrials = 1;
    params.TestRate = 100.0;
    params.MaxRate = 100.0;
    params.StepPercent = 10.0;
    params.Tolerance = 1.0;
    params.LearningMode = 0;
    params.StatusInterval = 1;
    std::snprintf(params.ReportFileName, sizeof params.ReportFileName, "%s",
                  (files / "Throughput").c_str());
    {
        BenchThroughputTest run(&pair, 1, &params, RecordPost, ScriptedAnswer);
        run.BenchRunTest();
    }
    EXPECT_TRUE(g_shown.empty()) << g_shown.front();
    // The burst of one second at 176,603 frames a second, sent as the stream's burst.
    EXPECT_EQ(emulator->Traffic().Counters({0, kAtmRxSlot, 0})[chassis_sim::kRx], 176603u);
    EXPECT_EQ(StoredField<int32_t>(pair.TxPort, kResultCountOffset), 176603);
    const std::string report = bench_test::FileBytes(files / "Throughput.040");
    EXPECT_NE(report.find("Frame Rate                       176603\r\r\n"), std::string::npos)
        << report;
    EXPECT_NE(report.find("Avg % passed                     100.00"), std::string::npos) << report;
    EXPECT_NE(report.find("(01,03,01) to (01,04,01)         100.00"), std::string::npos)
        << "the full load of an ATM port is its frame rate: " << report;
}

TEST_F(AtmTrialRunTest, LearningStartsAndStopsTheAtmStreamsAndCountsWhatTheirPartnerGot) {
    params.LearningRetries = 1;
    BuildPair(kAtmTxSlot, kAtmRxSlot, kPermanent, kEncapLlc);
    ASSERT_EQ(test->BenchBringUpAtm(), 1);
    EXPECT_EQ(test->BenchSendLearningFrames(nullptr, 60), 1);
    EXPECT_TRUE(g_shown.empty()) << "the receiver's trigger count: " << g_shown.front();
    const chassis_sim::PortAddress sender{0, kAtmTxSlot, 0};
    EXPECT_FALSE(emulator->Traffic().IsRunning(sender)) << "stopped after the cycle";
}

TEST_F(AtmTrialRunTest, FrameLossAtFullLoadIsNone) {
    BuildPair(kAtmTxSlot, kAtmRxSlot, kPermanent, kEncapLlc);
    test.reset();
    params.NumberofTrials = 1;
    params.TestRate = 100.0;
    params.MaxRate = 100.0;
    params.LearningMode = 0;
    params.StatusInterval = 1;
    {
        BenchFrameLossTest run(&pair, 1, &params, RecordPost, ScriptedAnswer);
        run.BenchRunTest();
    }
    EXPECT_TRUE(g_shown.empty()) << g_shown.front();
    EXPECT_GT(emulator->Traffic().Counters({0, kAtmRxSlot, 0})[chassis_sim::kRx], 0u);
    EXPECT_EQ(StoredField<int32_t>(pair.TxPort, kResultCountOffset), 0);
    const std::string log = bench_test::FileBytes(files / "run.log");
    EXPECT_EQ(log.find("This test failed!"), std::string::npos) << log;
}

// An Ethernet port and an ATM port in an emulated LAN, wired through the LAN's bridge.
class AtmLanePairRunTest : public AtmChassisTest {
protected:
    std::string ChassisText() const override {
        std::string text = AtmChassisTest::ChassisText();
        text.replace(text.find("wire 0 0 0 0 1 0"), 16, "wire 0 0 0 0 3 0");
        return text;
    }
};

TEST_F(AtmLanePairRunTest, FramesCrossTheEmulatedLanBothWays) {
    BuildPair(kLanSlot, kAtmRxSlot, kSwitched, kEncapLane);
    test.reset();
    params.NumberofTrials = 1;
    params.TestRate = 100.0;
    params.LearningMode = 0;
    params.StatusInterval = 1;
    params.Bidirection = 1;
    params.Teardown = 1;
    {
        BenchFrameLossTest run(&pair, 1, &params, RecordPost, ScriptedAnswer);
        run.BenchRunTest();
    }
    EXPECT_TRUE(g_shown.empty()) << g_shown.front();
    EXPECT_TRUE(std::any_of(g_posts.begin(), g_posts.end(), [](const TestProgressStruct& post) {
        return std::string(post.Text) == "Broadcasting frames...";
    }));
    const auto& traffic = emulator->Traffic();
    EXPECT_GT(traffic.Counters({0, kAtmRxSlot, 0})[chassis_sim::kRx], 0u) << "LAN to ATM";
    EXPECT_GT(traffic.Counters({0, kLanSlot, 0})[chassis_sim::kRx], 0u) << "ATM to LAN";
    EXPECT_EQ(StoredField<int32_t>(pair.TxPort, kResultCountOffset), 0);
    EXPECT_EQ(StoredField<int32_t>(pair.RxPort, kResultCountOffset), 0);
    // With "Teardown" on, the ATM card left the emulated LAN at the end.
    std::array<uint8_t, 86> elan{};
    ASSERT_GE(HTGetStructure(ATM_ELAN_INFO, 0, 0, 0, elan.data(), 86, 0, kAtmRxSlot, 0), 0);
    EXPECT_NE(elan[1], 7);
}

} // namespace
