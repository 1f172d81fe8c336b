// The back-to-back test over two 16 Mb/s Token Ring ports wired through a device under test:
// the rings are waited for, the frame headers set, and the burst search ends at the largest
// burst the device forwards without loss.
#include "bench_test_support.h"
#include "classic/back_to_back_test.h"

#include "api/qvtbxw32.h"
#include "api/structure_exports.h"
#include "chassis_emulator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace benchlib;

constexpr char kRingChassis[] = "controller TBX-40CC\nfirmware A0050640\nflash 01000000\n"
                                "serial 00012345\n"
                                "card 0 0 T Phi790 00000000 00010000\n"
                                "card 0 1 T Phi790 00000000 00010000\n"
                                "dut 0 0 0 0 1 0 capacity 10000 buffer 50\n";

std::vector<std::string> g_messages;
int32_t RecordIgnore(char* message) {
    g_messages.emplace_back(message);
    return kAnswerIgnore;
}
int32_t IgnorePost(TestProgressStruct*) { return 0; }

class BackToBackTokenRingTest : public bench_test::LibraryTest {
protected:
    void TearDown() override {
        QVUnLinkAll();
        if (emulator) {
            emulator->Stop();
        }
        LibraryTest::TearDown();
    }
    std::unique_ptr<chassis_sim::ChassisEmulator> emulator;
    bench_test::TempDir files;
};

TEST_F(BackToBackTokenRingTest, ARingPairIsSearchedLikeAnyOther) {
    std::string error;
    auto config = chassis_sim::ParseChassisConfig(kRingChassis, error);
    ASSERT_TRUE(config.has_value()) << error;
    emulator = std::make_unique<chassis_sim::ChassisEmulator>(*config);
    emulator->Traffic().SetClock(&manual_clock);
    ASSERT_TRUE(emulator->Start(0, error)) << error;
    ASSERT_GE(QVSocketLinkRsvNone("127.0.0.1", emulator->Port()), 1);
    for (const int32_t slot : {0, 1}) {
        ASSERT_EQ(HTSlotReserve(0, slot), 0);
    }
    PortPairStruct pair{};
    pair.TxPort.iSlot = 0;
    pair.RxPort.iSlot = 1;
    for (PortStructure* record : {&pair.TxPort, &pair.RxPort}) {
        record->iSpeedLevel = 1;
        record->iDuplexLevel = 1;
    }
    TestParamStruct params{};
    params.FrameSize = 64;
    params.TrialLength = 1;
    params.NumberofTrials = 1;
    params.TestRate = 100.0;
    params.LearningMode = 1;
    params.StatusInterval = 1;
    std::snprintf(params.LogFileName, sizeof params.LogFileName, "%s", (files / "run.log").c_str());
    std::snprintf(params.ReportFileName, sizeof params.ReportFileName, "%s",
                  (files / "b2b").c_str());
    g_messages.clear();
    {
        BenchBackToBackTest test(&pair, 1, &params, IgnorePost, RecordIgnore);
        test.BenchRunTest();
    }
    EXPECT_EQ(BenchRunStatus, 0) << "not ended at the set-up";
    EXPECT_TRUE(g_messages.empty());
    // 64-byte frames with a 96-bit gap at 16 Mb/s: 26,316 frames a second into a device that
    // forwards 10,000: its 50-frame buffer fills after about 80 frames, one more is on its way.
    EXPECT_EQ(pair.TxPort.ThroughputRate, 81);
    int32_t headers = 0;
    for (const std::string& line : emulator->ReceivedLines()) {
        headers += line.rfind("AH TRM ", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(headers, 2) << "both ports' MAC headers, once for the trial";
}

} // namespace
