// Token Ring ports of the emulated chassis: the properties "TRC" sets and the ring's state in the
// enhanced status word, the sending bit while the transmitter runs, and the ring's counters in
// an enhanced counter read.
#include "chassis_config.h"
#include "clocked_traffic_fixture.h"
#include "port_commands.h"
#include "text_controller.h"
#include "traffic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace chassis_sim;

namespace {

constexpr char kChassis[] = R"(
card 0 0 T Phi790 00000000 00010000
card 0 1 T Phi790 00000000 00010000
card 0 2 F Eta660 00000100
wire 0 0 0  0 1 0
ring 0 1 0 down beaconing fcs 7 counter 0 11 counter 15 3 counter 20 9
)";

class TokenRingPortsTest : public sim_test::ClockedTrafficTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartTraffic(kChassis));
        ports = std::make_unique<PortCommands>(*traffic, config);
        session = std::make_unique<TextSession>(config, nullptr, false, nullptr, 1, ports.get());
        Send("echo off");
    }
    std::string Send(const std::string& line) {
        const std::string text = line + "\r\n";
        return session->Receive(text.data(), text.size(), [](const std::string&) {});
    }

    std::unique_ptr<PortCommands> ports;
    std::unique_ptr<TextSession> session;
};

TEST_F(TokenRingPortsTest, TheStatusWordCarriesThePropertiesTheRingAndSending) {
    EXPECT_EQ(Send("AH LES 0 0 0"), "LES 0 0 10000\r\n>>")
        << "the card's word: alive, 4 Mb/s, half, MAU";
    EXPECT_EQ(Send("AH TRC 0 0 0 10 Y F D "), "\r\n>>");
    EXPECT_EQ(Send("AH LES 0 0 0"), "LES 0 0 1F000\r\n>>");
    EXPECT_EQ(Send("AH TRC 0 0 0 4 N H"), "\r\n>>");
    EXPECT_EQ(Send("AH LES 0 0 0"), "LES 0 0 11000\r\n>>") << "the mode stays without its word";
    EXPECT_EQ(Send("AH TRC 0 0 0 10"), "\r\n>>");
    EXPECT_EQ(Send("AH LES 0 0 0"), "LES 0 0 19000\r\n>>") << "the speed alone";
    EXPECT_EQ(Send("AH TRC 0 0 0 4"), "\r\n>>");
    EXPECT_EQ(Send("AH TRC 0 0 0 16 N H D"), "\r\nUNKNOWN COMMAND\r\n>>");
    EXPECT_EQ(ports->Rings().Configurations({0, 0, 0}), 4u);
    Send("AH MODE 0 0 0 C");
    Send("AH START 0 0 0");
    clock.AdvanceMs(5);
    EXPECT_EQ(Send("AH LES 0 0 0"), "LES 0 0 51000\r\n>>") << "0x40000 while sending";
    Send("AH STOP 0 0 0");
    EXPECT_EQ(Send("AH LES 0 0 0"), "LES 0 0 11000\r\n>>");
    EXPECT_EQ(Send("AH LES 0 1 0"), "LES 0 1 800\r\n>>") << "a beaconing ring that is down";
}

TEST_F(TokenRingPortsTest, EnhancedReadsGiveTheRingsCounters) {
    EXPECT_EQ(Send("AH MCO 0 1 0 40 1FFFFF"),
              "MCO 0 1 0 40 1FFFFF 7 B 0 0 0 0 0 0 0 0 0 0 0 0 0 0 3 0 0 0 0 9\r\n>>");
    EXPECT_EQ(Send("AH MRA 0 1 0 40 8001"), "MRA 0 1 0 40 8001 0 0 0\r\n>>");
    EXPECT_EQ(Send("AH MCO 0 0 0 40 1"), "MCO 0 0 0 40 1 0 0\r\n>>") << "a quiet ring";
}

TEST_F(TokenRingPortsTest, RingLinesAreChecked) {
    for (const char* line : {"ring 0 0 0 counter 21 1", "ring 0 0 0 fcs", "ring 0 0 0 loud"}) {
        SCOPED_TRACE(line);
        std::string error;
        EXPECT_FALSE(ParseChassisConfig(
                         std::string("card 0 0 T Phi790 00000000 00010000\n") + line + "\n", error)
                         .has_value());
    }
}

} // namespace
