// What a chassis file gives single ports: the abilities their PHY's link partner advertises, a
// PHY whose negotiation never completes, and counters a card lacks, which read 0xFFFFFFFF; and
// the line speed a 10/100 port takes from its PHY.
#include "chassis_config.h"
#include "port_commands.h"
#include "traffic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace chassis_sim;

namespace {

constexpr char kChassis[] = R"(
card 0 0 F Eta660 00000100
card 0 1 F Eta660 00000100
card 0 2 F Eta660 00000100
wire 0 0 0  0 1 0
partner 0 0 0 0041
no-negotiation 0 1 0
uncounted 0 1 0 crc undersize
)";

class PortQuirksTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        auto parsed = ParseChassisConfig(kChassis, error);
        ASSERT_TRUE(parsed.has_value()) << error;
        config = *parsed;
        traffic = std::make_unique<TrafficSim>(config);
        ports = std::make_unique<PortCommands>(*traffic, config);
    }
    std::string Send(std::vector<std::string> words) { return ports->Answer(words).value_or("?"); }
    uint16_t Register(int32_t slot, uint32_t reg) { return ports->MiiRegister({0, slot, 0}, reg); }

    ChassisConfig config;
    std::unique_ptr<TrafficSim> traffic;
    std::unique_ptr<PortCommands> ports;
};

constexpr uint16_t kNegotiated = 0x20, kLinkUp = 0x4;

TEST_F(PortQuirksTest, ThePartnerAdvertisesItsConfiguredAbilities) {
    EXPECT_EQ(Register(0, 5), 0x0041);
    EXPECT_EQ(Register(2, 5), 0x05E1) << "an unconfigured partner offers everything";
    // The port offers only 100 Mb/s full duplex, which the 10 Mb/s partner lacks.
    EXPECT_EQ(Send({"MIW", "0", "0", "0", "0", "4", "101"}), "\r\n>>");
    EXPECT_EQ(Send({"MIW", "0", "0", "0", "0", "0", "3300"}), "\r\n>>");
    EXPECT_EQ(Register(0, 1) & (kNegotiated | kLinkUp), 0);
    EXPECT_EQ(Register(0, 5), 0x0041) << "writes leave the partner alone";
    // Offering 10 Mb/s full duplex as well, the two agree.
    Send({"MIW", "0", "0", "0", "0", "4", "141"});
    EXPECT_EQ(Register(0, 1) & (kNegotiated | kLinkUp), kNegotiated | kLinkUp);
}

TEST_F(PortQuirksTest, APhyThatNeverNegotiatesHasNoLinkUntilNegotiationIsOff) {
    EXPECT_EQ(Register(1, 1) & (kNegotiated | kLinkUp), 0);
    EXPECT_EQ(Register(2, 1) & kNegotiated, kNegotiated);
    Send({"MIW", "0", "1", "0", "0", "0", "3300"});
    EXPECT_EQ(Register(1, 1) & (kNegotiated | kLinkUp), 0) << "a restart changes nothing";
    EXPECT_EQ(Register(1, 0), 0x3100) << "the restart bit clears itself";
    Send({"MIW", "0", "1", "0", "0", "0", "2100"});
    EXPECT_EQ(Register(1, 1) & (kNegotiated | kLinkUp), kLinkUp) << "forced, the link comes up";
}

TEST_F(PortQuirksTest, A10100PortRunsAtTheSpeedItsPhyWasSetTo) {
    struct Row {
        const char* control;
        const char* advertised;
        double bitNs;
    };
    // Forced 10 and 100 Mb/s, then negotiated: the best ability both ends offer (the partner of
    // slot 2 offers everything).
    for (const Row& row : {Row{"0100", "5E1", 100.0}, Row{"2100", "5E1", 10.0},
                           Row{"1200", "061", 100.0}, Row{"1200", "181", 10.0}}) {
        SCOPED_TRACE(testing::Message() << row.control << " " << row.advertised);
        Send({"MIW", "0", "2", "0", "0", "4", row.advertised});
        Send({"MIW", "0", "2", "0", "0", "0", row.control});
        EXPECT_EQ(traffic->Settings({0, 2, 0})->bit_time_ns, row.bitNs);
    }
}

TEST_F(PortQuirksTest, CountersTheCardLacksReadAllOnes) {
    EXPECT_EQ(Send({"COUNT", "0", "1", "0"}), "coun 0 1 0 0 0 FFFFFFFF 0 FFFFFFFF 0 0 0 0\r\n>>");
    EXPECT_EQ(Send({"RATE", "0", "1", "0"}), "rate 0 1 0 0 0 FFFFFFFF 0 FFFFFFFF 0 0 0 0\r\n>>");
    // Standard counters 6 to 9: CRC, alignment, undersize, oversize.
    EXPECT_EQ(Send({"MCO", "0", "1", "0", "3C0", "0"}),
              "MCO 0 1 0 3C0 0 FFFFFFFF 0 FFFFFFFF 0\r\n>>");
    EXPECT_EQ(Send({"COUNT", "0", "0", "0"}), "coun 0 0 0 0 0 0 0 0 0 0 0 0\r\n>>");
}

TEST_F(PortQuirksTest, BadQuirkLinesAreRefused) {
    for (const char* line : {"partner 0 0 0 10000", "partner 0 0 0", "no-negotiation 0 0 9",
                             "uncounted 0 0 0", "uncounted 0 0 0 crc parity"}) {
        SCOPED_TRACE(line);
        std::string error;
        EXPECT_FALSE(
            ParseChassisConfig(std::string("card 0 0 F Eta660 00000100\n") + line + "\n", error)
                .has_value());
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
