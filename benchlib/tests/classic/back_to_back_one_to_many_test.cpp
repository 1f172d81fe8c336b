// The back-to-back search from one transmit port to three receivers on a learning switch: the
// bursts are multiples of three, each receiver is judged against its share, and the share is
// the largest each egress port forwards without loss.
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

std::vector<uint32_t> g_bursts;
std::vector<std::string> g_messages;

int32_t SkipPost(TestProgressStruct*) { return 0; }
int32_t RecordIgnore(char* message) {
    g_messages.emplace_back(message);
    return kAnswerIgnore;
}

// Four 100 Mbit/s ports on a switch whose egress ports forward 30,000 frames a second each
// with a buffer of 100 frames. A receiver offered a third of 148,810 frames a second passes a
// share b when 30,000 × 3b × 6.72 µs + 100 ≥ b: at most 253 frames.
constexpr char kChassis[] = "controller TBX-40CC\nfirmware A0050640\nflash 01000000\n"
                            "serial 00012345\n"
                            "card 0 0 F Eta660    00000100\ncard 0 1 F Eta660    00000100\n"
                            "card 0 2 F Eta660    00000100\ncard 0 3 F Eta660    00000100\n"
                            "switch 0 0 0 0 1 0 0 2 0 0 3 0 capacity 30000 buffer 100\n";
constexpr uint32_t kLosslessShare = 253;
// The bursts of the learning frames.
constexpr uint32_t kLearningBurst = 100;

class BackToBackOneToManyTest : public bench_test::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        std::string error;
        auto config = chassis_sim::ParseChassisConfig(kChassis, error);
        ASSERT_TRUE(config.has_value()) << error;
        emulator = std::make_unique<chassis_sim::ChassisEmulator>(*config);
        emulator->Traffic().SetClock(&manual_clock);
        ASSERT_TRUE(emulator->Start(0, error)) << error;
        ASSERT_GE(QVSocketLinkRsvNone("127.0.0.1", emulator->Port()), 1);
        for (const int32_t slot : {0, 1, 2, 3}) {
            ASSERT_EQ(HTSlotReserve(0, slot), 0);
        }
    }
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

TEST_F(BackToBackOneToManyTest, EachReceiverIsJudgedAgainstItsShareOfTheBurst) {
    const chassis_sim::PortAddress sender{0, 0, 0};
    g_bursts.clear();
    InstallPump([&] {
        const uint32_t burst = emulator->Traffic().Settings(sender)->burst;
        if (g_bursts.empty() || g_bursts.back() != burst) {
            g_bursts.push_back(burst);
        }
    });
    // Each port's own address ends in its slot number.
    const auto address = [](uint8_t* mac, int32_t slot) {
        const uint8_t bytes[6] = {0x00, 0x10, 0x94, 0x00, static_cast<uint8_t>(slot), 0x00};
        std::memcpy(mac, bytes, sizeof bytes);
    };
    PortPairStruct pairs[3] = {};
    for (int32_t i = 0; i < 3; ++i) {
        pairs[i].TxPort.iSlot = 0;
        pairs[i].RxPort.iSlot = static_cast<int16_t>(i + 1);
        address(pairs[i].TxPort.MACSourceAddr, 0);
        address(pairs[i].TxPort.MACDestinationAddr, i + 1);
        address(pairs[i].RxPort.MACSourceAddr, i + 1);
        address(pairs[i].RxPort.MACDestinationAddr, 0);
        for (PortStructure* record : {&pairs[i].TxPort, &pairs[i].RxPort}) {
            record->iSpeedLevel = 1;
            record->iDuplexLevel = 1;
        }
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
        BenchBackToBackTest test(pairs, 3, &params, SkipPost, RecordIgnore);
        test.BenchRunTest();
    }
    EXPECT_TRUE(g_messages.empty()) << g_messages.front();
    ASSERT_GT(g_bursts.size(), 2u);
    for (const uint32_t burst : g_bursts) {
        if (burst > 1 && burst != kLearningBurst) {
            EXPECT_EQ(burst % 3, 0u) << burst;
        }
    }
    for (const PortPairStruct& pair : pairs) {
        double value = 0;
        int32_t count = 0;
        std::memcpy(&value, reinterpret_cast<const uint8_t*>(&pair.TxPort) + 428, sizeof value);
        std::memcpy(&count, reinterpret_cast<const uint8_t*>(&pair.TxPort) + 436, sizeof count);
        EXPECT_EQ(value, kLosslessShare);
        EXPECT_EQ(count, static_cast<int32_t>(kLosslessShare));
    }
    // Every receiver got its share of the last passed burst, not the whole burst.
    for (const int32_t slot : {1, 2, 3}) {
        EXPECT_EQ(emulator->Traffic().Counters({0, slot, 0})[chassis_sim::kRx] % kLosslessShare,
                  0u);
    }
}

} // namespace
