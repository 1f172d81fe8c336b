// Group commands of the emulated controller: the hub groups the library defines and the runs
// that act on every port of them, and per-port commands addressed to a group cell.
#include "clocked_traffic_fixture.h"
#include "port_commands.h"
#include "sync_services.h"
#include "text_controller.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace chassis_sim;

namespace {

constexpr char kChassis[] = R"(
card 0 0 A Beta990 00000000
card 0 1 A Beta990 00000000
card 0 2 A Beta990 00000000
card 1 0 A Beta990 00000000
card 1 1 A Beta990 00000000
wire 0 0 0  0 2 0
)";

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

class EmulatedGroups : public sim_test::ClockedTrafficTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartTraffic(kChassis));
        ports = std::make_unique<PortCommands>(*traffic);
    }
    std::string Send(const std::string& command) {
        return ports->Answer(Words(command)).value_or("(not a port command)");
    }
    // A line to the controller, as the chassis library sends it.
    static std::string SendLine(TextSession& session, const std::string& line) {
        const std::string text = line + "\r\n";
        return session.Receive(text.data(), text.size(), [](const std::string&) {});
    }

    std::unique_ptr<PortCommands> ports;
};

TEST_F(EmulatedGroups, ADefinitionOfSeveralCellsAddsUpUntilAnotherCommand) {
    EXPECT_EQ(Send("GCO 0 0 0 0 1"), "\r\n>>");
    EXPECT_EQ(Send("GCO 0 0 0 2"), "\r\n>>");
    EXPECT_EQ(ports->Groups().GroupSlots(0), (std::set<int32_t>{0, 1, 2}));
    EXPECT_EQ(Send("GCO 1 0 0"), "\r\n>>");
    EXPECT_EQ(ports->Groups().GroupSlots(1), std::set<int32_t>{});
    Send("CLEAR 0 0 0");
    EXPECT_EQ(Send("GCO 0 0 0 1"), "\r\n>>");
    EXPECT_EQ(ports->Groups().GroupSlots(0), std::set<int32_t>{1}) << "a new definition";
    EXPECT_EQ(Send("GCONFG 0 0 0 2 0"), "\r\n>>");
    EXPECT_EQ(ports->Groups().GroupSlots(0), (std::set<int32_t>{0, 2}));
    EXPECT_EQ(Send("GCO 0 0 0 ZZ"), "\r\nUNKNOWN COMMAND\r\n>>");
}

TEST_F(EmulatedGroups, RunsActOnEveryPortOfTheGroupAndCellCommandsOnEverySlot) {
    EXPECT_EQ(Send("BURST 0 0,1 0 A"), "\r\n>>");
    EXPECT_EQ(Send("MODE 0 0,1 0 B"), "\r\n>>");
    EXPECT_EQ(traffic->Settings({0, 1, 0})->burst, 10u);
    EXPECT_EQ(Send("BURST 0 0,7 0 A"), "(not a port command)") << "slot 7 has no card";
    Send("GCO 0 0 0 0 1");
    EXPECT_EQ(Send("GSA 0 0 0"), "\r\n>>");
    EXPECT_TRUE(traffic->IsRunning({0, 0, 0}));
    EXPECT_TRUE(traffic->IsRunning({0, 1, 0}));
    EXPECT_FALSE(traffic->IsRunning({0, 2, 0}));
    EXPECT_FALSE(traffic->IsRunning({1, 0, 0})) << "hub 1 has no group";
    clock.Advance(1000000000);
    EXPECT_EQ(traffic->Counters({0, 2, 0})[kRx], 10u);
    EXPECT_EQ(Send("ASO 0 0 0"), "\r\n>>");
    EXPECT_FALSE(traffic->IsRunning({0, 0, 0}));
    Send("GCO 1 0 0 1");
    EXPECT_EQ(Send("SYNC START"), "\r\n>>");
    EXPECT_TRUE(traffic->IsRunning({1, 1, 0}));
    EXPECT_EQ(Send("LAT 0 0 0"), "tal 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\r\n>>");
}

// A GPS master given a timed run ("GPS SYNC START" with a date and time) starts, steps or stops
// every group when its GPS clock, which runs on the traffic's clock, reaches that time, and not
// before; a chassis without GPS takes no timed run.
TEST_F(EmulatedGroups, AGpsMasterRunsItsGroupsAtTheTimeOfATimedAction) {
    config.gps_mode = "GPS MASTER";
    TextSession session(config, nullptr, false, nullptr, 1, ports.get());
    const auto send = [&session](const std::string& line) { return SendLine(session, line); };
    send("echo off");
    send("AH GCO 0 0 0 0");
    const int64_t start = traffic->UtcSeconds();
    EXPECT_EQ(send("GPS DATE"), "\r\n" + GpsDateText(start) + "\r\n>>");
    EXPECT_EQ(send("GPS TIME"), "\r\n" + GpsTimeText(start) + "\r\n>>");
    clock.AdvanceMs(61000);
    EXPECT_EQ(send("GPS TIME"), "\r\n" + GpsTimeText(start + 61) + "\r\n>>")
        << "the GPS clock follows the traffic's";

    const int64_t at = traffic->UtcSeconds() + 30;
    EXPECT_EQ(send("GPS SYNC START " + GpsDateText(at) + " " + GpsTimeText(at)), "\r\n>>");
    clock.AdvanceMs(29000);
    send("AH COUNT 0 0 0");
    EXPECT_FALSE(traffic->IsRunning({0, 0, 0})) << "not before its time";
    clock.AdvanceMs(3000);
    send("AH COUNT 0 0 0");
    EXPECT_TRUE(traffic->IsRunning({0, 0, 0}));
    EXPECT_FALSE(traffic->IsRunning({0, 1, 0})) << "slot 1 is not in the group";
    // The run began at the action time, not when the next command came, and ends at the stop's.
    const uint64_t sent = traffic->Counters({0, 0, 0})[kTx];
    const double sentFor = static_cast<double>(clock.NowNs() - traffic->InstantOfUtc(at));
    const int64_t stopAt = traffic->UtcSeconds() + 10;
    send("GPS SYNC STOP " + GpsDateText(stopAt) + " " + GpsTimeText(stopAt));
    clock.AdvanceMs(20000);
    send("AH COUNT 0 0 0");
    EXPECT_FALSE(traffic->IsRunning({0, 0, 0}));
    const uint64_t total = traffic->Counters({0, 0, 0})[kTx];
    const double totalFor =
        static_cast<double>(traffic->InstantOfUtc(stopAt) - traffic->InstantOfUtc(at));
    ASSERT_GT(sent, 0u);
    EXPECT_NEAR(static_cast<double>(total) / static_cast<double>(sent), totalFor / sentFor, 0.01);

    config.gps_mode = "NONE";
    TextSession plain(config, nullptr, false, nullptr, 1, ports.get());
    const std::string line = "GPS SYNC START " + GpsDateText(traffic->UtcSeconds() + 1) + " " +
                             GpsTimeText(traffic->UtcSeconds() + 1) + "\r\n";
    plain.Receive(line.data(), line.size(), [](const std::string&) {});
    clock.AdvanceMs(5000);
    send("AH COUNT 0 0 0");
    EXPECT_FALSE(traffic->IsRunning({0, 0, 0})) << "no GPS, no timed run";
}

// An in/out master's own start ("SYNC START", what the group run sends in the synchronised
// mode) runs its group and its stop ends it; a slave only arms and waits for its master.
TEST_F(EmulatedGroups, AnInOutMasterRunsItsGroupOnItsOwnSyncStart) {
    for (const char* mode : {"MASTER", "SLAVE"}) {
        SCOPED_TRACE(mode);
        config.gps_mode = mode;
        TextSession session(config, nullptr, false, nullptr, 1, ports.get());
        SendLine(session, "echo off");
        SendLine(session, "AH GCO 0 0 0 0");
        EXPECT_EQ(SendLine(session, "SYNC START"), "\r\n>>");
        const bool master = std::string(mode) == "MASTER";
        EXPECT_EQ(traffic->IsRunning({0, 0, 0}), master);
        EXPECT_EQ(SendLine(session, "SYNC STOP"), "\r\n>>");
        EXPECT_FALSE(traffic->IsRunning({0, 0, 0}));
    }
}

} // namespace
