// Receive triggers: the received-trigger counter counts the arriving frames whose bytes match
// trigger 1, trigger 2, both or either, frame contents included.
#include "port_commands.h"
#include "traffic.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace chassis_sim;

namespace {

constexpr char kChassis[] = "card 0 0 F Eta660 00000100\ncard 0 1 F Eta660 00000100\n"
                            "wire 0 0 0 0 1 0\n";
constexpr PortAddress kSender{0, 0, 0}, kReceiver{0, 1, 0};

// The sender's 60-byte fill: byte i is i. Its table of three 2-byte entries at byte 20 holds
// AA 00, BB 01 and CC 02.
const std::string kFill = ":3C000000" + [] {
    std::string bytes;
    char hex[3];
    for (int i = 0; i < 60; ++i) {
        std::snprintf(hex, sizeof hex, "%02X", i);
        bytes += hex;
    }
    return bytes;
}() + "00";
const std::string kTable = ":06000000AA00BB01CC0200";

struct Case {
    const char* name;
    std::vector<std::vector<std::string>> commands; // after the port address
    uint64_t counted;                               // of a burst of 10
};

const Case kCases[] = {
    {"trigger 1 on bytes 4 to 9",
     {{"T1DATA", "30", "040506070809"}, {"T1OFF", "20"}, {"T1CONF", "E"}, {"TCMODE", "1"}},
     10},
    {"trigger 1 one byte off",
     {{"T1DATA", "30", "040506070809"}, {"T1OFF", "28"}, {"T1CONF", "E"}, {"TCMODE", "1"}},
     0},
    {"a range of 2 compares the pattern's last two bytes",
     {{"T1DATA", "10", "FFFFFFFF0809"}, {"T1OFF", "40"}, {"T1CONF", "E"}, {"TCMODE", "1"}},
     10},
    {"a trigger that is off never matches",
     {{"T1DATA", "10", "FFFFFFFF0809"}, {"T1OFF", "40"}, {"T1CONF", "D"}, {"TCMODE", "1"}},
     0},
    {"dependent: trigger 2 fails",
     {{"T1DATA", "8", "000000000004"},
      {"T1OFF", "20"},
      {"T1CONF", "E"},
      {"T2DATA", "8", "000000000077"},
      {"T2OFF", "28"},
      {"T2CONF", "E"},
      {"TCMODE", "A"}},
     0},
    {"dependent: both match",
     {{"T1DATA", "8", "000000000004"},
      {"T1OFF", "20"},
      {"T1CONF", "E"},
      {"T2DATA", "8", "000000000005"},
      {"T2OFF", "28"},
      {"T2CONF", "E"},
      {"TCMODE", "A"}},
     10},
    {"either: trigger 1 fails, trigger 2 matches",
     {{"T1DATA", "8", "000000000077"},
      {"T1OFF", "20"},
      {"T1CONF", "E"},
      {"T2DATA", "8", "000000000005"},
      {"T2OFF", "28"},
      {"T2CONF", "E"},
      {"TCMODE", "O"}},
     10},
    {"the table's second entry: frames 1, 4 and 7",
     {{"T2DATA", "10", "00000000BB01"},
      {"T2OFF", "A0"},
      {"T2CONF", "E"},
      {"TCMODE", "2"},
      {"V3CONF", "E"}},
     3},
};

TEST(ReceiveTriggersTest, TheCounterCountsTheFramesThatMatch) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto config = ParseChassisConfig(kChassis, error);
        ASSERT_TRUE(config) << error;
        TrafficSim traffic(*config);
        ManualSimClock clock;
        traffic.SetClock(&clock);
        PortCommands commands(traffic);
        const auto send = [&](const PortAddress& port, std::vector<std::string> words) {
            words.insert(words.begin() + 1, {std::to_string(port.hub), std::to_string(port.slot),
                                             std::to_string(port.port)});
            ASSERT_TRUE(commands.Answer(words).has_value()) << words[0];
        };
        send(kSender, {"DFILL", "3C"});
        ASSERT_TRUE(commands.Answer({kFill + "\r:00000001FF"}));
        send(kSender, {"V3LEN", "2"});
        send(kSender, {"V3OFF", "A0"});
        send(kSender, {"V3BUF", "6"});
        ASSERT_TRUE(commands.Answer({kTable + "\r:00000001FF"}));
        for (const auto& words : c.commands) {
            send(words[0][0] == 'V' ? kSender : kReceiver, words);
        }
        send(kSender, {"BURST", "A"});
        send(kSender, {"MODE", "B"});
        send(kSender, {"START"});
        clock.AdvanceMs(10);
        EXPECT_EQ(traffic.Counters(kReceiver)[kRx], 10u);
        EXPECT_EQ(traffic.Counters(kReceiver)[kTrigger], c.counted);
    }
}

TEST(ReceiveTriggersTest, MalformedTriggerCommandsAreRefused) {
    std::string error;
    TrafficSim traffic(*ParseChassisConfig(kChassis, error));
    PortCommands commands(traffic);
    for (const std::vector<std::string>& words :
         std::vector<std::vector<std::string>>{{"T1DATA", "0", "1", "0", "38", "000000000000"},
                                               {"T1DATA", "0", "1", "0", "10", "0000"},
                                               {"TCMODE", "0", "1", "0", "X"},
                                               {"T2CONF", "0", "1", "0", "Q"}}) {
        EXPECT_EQ(commands.Answer(words), "\r\nUNKNOWN COMMAND\r\n>>") << words[0];
    }
}

TEST(ReceiveTriggersTest, AnEchoingPortAnswersTheFramesItsTriggersMatchWithItsOwnFill) {
    std::string error;
    TrafficSim traffic(*ParseChassisConfig(kChassis, error));
    ManualSimClock clock;
    traffic.SetClock(&clock);
    PortCommands commands(traffic);
    const auto send = [&](const PortAddress& port, std::vector<std::string> words) {
        words.insert(words.begin() + 1, {std::to_string(port.hub), std::to_string(port.slot),
                                         std::to_string(port.port)});
        ASSERT_TRUE(commands.Answer(words).has_value()) << words[0];
    };
    const auto burst = [&](const char* first_byte) {
        send(kSender, {"DFILL", "1"});
        ASSERT_TRUE(commands.Answer({std::string(":01000000") + first_byte + "00\r:00000001FF"}));
        send(kSender, {"BURST", "A"});
        send(kSender, {"MODE", "B"});
        send(kSender, {"START"});
        clock.AdvanceMs(10);
    };
    // The receiver echoes frames that start with 0x11; its answers start with 0x22, which the
    // sender's trigger counts.
    send(kReceiver, {"DFILL", "1"});
    ASSERT_TRUE(commands.Answer({":0100000022DD\r:00000001FF"}));
    for (const PortAddress& port : {kSender, kReceiver}) {
        send(port, {"T1OFF", "0"});
        send(port, {"T1CONF", "E"});
        send(port, {"TCMODE", "1"});
    }
    send(kReceiver, {"T1DATA", "8", "000000000011"});
    send(kSender, {"T1DATA", "8", "000000000022"});
    send(kReceiver, {"MODE", "E"});
    burst("11");
    EXPECT_EQ(traffic.Counters(kReceiver)[kTx], 10u);
    EXPECT_EQ(traffic.Counters(kSender)[kRx], 10u);
    EXPECT_EQ(traffic.Counters(kSender)[kTrigger], 10u);
    burst("33");
    EXPECT_EQ(traffic.Counters(kSender)[kRx], 10u) << "frames the triggers miss are not answered";
    send(kReceiver, {"MODE", "B"});
    burst("11");
    EXPECT_EQ(traffic.Counters(kSender)[kRx], 10u) << "out of echo mode";
    EXPECT_EQ(traffic.Counters(kReceiver)[kRx], 30u);
}

} // namespace
