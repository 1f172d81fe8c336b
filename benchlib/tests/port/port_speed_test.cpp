// The speed set-up of the Delta-190A, the one Fast Ethernet card that takes it: its pause
// hold-off, then 10 or 100 Mbit/s by the record's speed level, through the PHY's control
// register.
#include "bench_test_support.h"

#include "port/bench_port.h"

#include "benchkit.h"

#include "api/qvtbxw32.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Native slot 2 (user slots 0 and 1): a two-port Delta-190A.
constexpr char kChassis[] = R"(controller TBX-50CC
firmware A0050640
flash 01000000
serial 00012345
tbx50-card 2 2021 2 00000000 00000100 00BC614E Delta-190A
)";
constexpr chassis_sim::PortAddress kNativePort{0, 2, 0};
constexpr uint16_t kAlternateTransmitCode = 0x0251;
constexpr uint16_t kControlRegister = 0;
constexpr uint16_t kSpeed100 = 0x2000, kAutoNegotiation = 0x1000;

std::vector<std::string> g_messages;
int32_t Ignore(char* message) {
    g_messages.emplace_back(message);
    return benchlib::kAnswerIgnore;
}

class PortSpeedTest : public bench_test::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        std::string error;
        auto config = chassis_sim::ParseChassisConfig(kChassis, error);
        ASSERT_TRUE(config.has_value()) << error;
        emulator = std::make_unique<chassis_sim::ChassisEmulator>(*config);
        emulator->Traffic().SetClock(&manual_clock);
        ASSERT_TRUE(emulator->Start(0, error)) << error;
        ASSERT_EQ(QVSocketLinkRsvNone("127.0.0.1", emulator->Port()), 1);
        ASSERT_EQ(HTSlotReserve(0, 0), 0);
        g_messages.clear();
        benchlib::BenchMessageCallback = Ignore;
    }
    void TearDown() override {
        QVUnLinkAll();
        emulator->Stop();
        LibraryTest::TearDown();
    }
    chassis_sim::ProcessorLanCardSim& Cards() { return emulator->Tbx50().ProcessorLanCards(); }
    // The body of the last card message with the code; empty when none was sent.
    std::vector<uint8_t> LastBody(uint16_t code) const {
        constexpr size_t kCodeAt = 20, kBodyAt = 34;
        std::vector<uint8_t> body;
        for (const auto& request : emulator->Tbx50().Requests()) {
            if (request.size() >= kBodyAt &&
                (request[kCodeAt] << 8 | request[kCodeAt + 1]) == code) {
                body.assign(request.begin() + kBodyAt, request.end());
            }
        }
        return body;
    }

    std::unique_ptr<chassis_sim::ChassisEmulator> emulator;
};

TEST_F(PortSpeedTest, SpeedLevelsChooseTenOrOneHundredMegabits) {
    for (const auto& [level, fast] : {std::pair{0, false}, std::pair{1, true}}) {
        benchlib::BenchPort port(1);
        PortStructure record{};
        record.iSpeedLevel = static_cast<int16_t>(level);
        record.cObeyPauseControl = 1;
        ASSERT_EQ(port.ConfigurePort(record), 1);
        EXPECT_EQ(port.uiPortType, CT_FASTX);
        EXPECT_EQ(port.ConfigureSpeed(), 1);
        const auto hold_off = LastBody(kAlternateTransmitCode);
        ASSERT_GT(hold_off.size(), 4u);
        EXPECT_EQ(hold_off[4], 1);
        const uint16_t control = Cards().PhyRegister(kNativePort, 0, kControlRegister);
        EXPECT_EQ((control & kSpeed100) != 0, fast) << "level " << level;
        EXPECT_EQ(control & kAutoNegotiation, 0) << "a speed was set";
    }
    EXPECT_TRUE(g_messages.empty());
}

// The fastest level asks for a speed the card does not have: its speed stays, without an error.
TEST_F(PortSpeedTest, TheGigabitLevelLeavesTheSpeedAlone) {
    benchlib::BenchPort port(1);
    PortStructure record{};
    record.iSpeedLevel = 1;
    ASSERT_EQ(port.ConfigurePort(record), 1);
    port.ConfigureSpeed();
    port.iSpeedLevel = 2;
    EXPECT_EQ(port.ConfigureSpeed(), 1);
    EXPECT_NE(Cards().PhyRegister(kNativePort, 0, kControlRegister) & kSpeed100, 0);
    EXPECT_EQ(g_messages, std::vector<std::string>{});
}

} // namespace
