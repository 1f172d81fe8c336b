// Frame contents a port downloads (fill pattern, third variable field) and a learning switch
// that sends each frame where its destination address was last seen as a source.
#include "port_commands.h"
#include "traffic.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace chassis_sim;

namespace {

// Four 100 Mb/s ports on a switch; the egress ports forward 100,000 frames a second with a
// buffer of 100 frames.
constexpr char kChassis[] = R"(
card 0 0 F Eta660 00000100
card 0 1 F Eta660 00000100
card 0 2 F Eta660 00000100
card 0 3 F Eta660 00000100
switch 0 0 0  0 1 0  0 2 0  0 3 0  capacity 100000 buffer 100
)";

constexpr PortAddress kA{0, 0, 0}, kB{0, 1, 0}, kC{0, 2, 0}, kD{0, 3, 0};
constexpr int64_t kMs = 1000000;

using Mac = std::vector<uint8_t>;
const Mac kBroadcast = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
Mac MacOf(uint8_t station) { return {0x00, 0x10, 0x94, 0x00, 0x00, station}; }

// One data record of the downloads: length, address, type 00, the bytes and the checksum.
std::string Record(uint32_t address, const std::vector<uint8_t>& bytes) {
    char head[16];
    std::snprintf(head, sizeof head, ":%02X%04X00", static_cast<unsigned>(bytes.size()), address);
    std::string record = head;
    uint32_t sum = static_cast<uint32_t>(bytes.size()) + (address >> 8) + (address & 0xFF);
    for (const uint8_t byte : bytes) {
        std::snprintf(head, sizeof head, "%02X", byte);
        record += head;
        sum += byte;
    }
    std::snprintf(head, sizeof head, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
    return record + head;
}

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", value);
    return text;
}

class LearningSwitchTest : public ::testing::Test {
protected:
    virtual std::string Chassis() const { return kChassis; }
    void SetUp() override {
        std::string error;
        auto config = ParseChassisConfig(Chassis(), error);
        ASSERT_TRUE(config) << error;
        traffic = std::make_unique<TrafficSim>(*config);
        traffic->SetClock(&clock);
        commands = std::make_unique<PortCommands>(*traffic);
    }
    std::vector<std::string> Words(const std::string& command, const PortAddress& port,
                                   std::vector<std::string> rest = {}) {
        std::vector<std::string> words = {command, Hex(port.hub), Hex(port.slot), Hex(port.port)};
        words.insert(words.end(), rest.begin(), rest.end());
        return words;
    }
    void Send(const std::vector<std::string>& words) {
        ASSERT_TRUE(commands->Answer(words).has_value()) << words[0];
    }
    // The records come as the link sends them: one line, each record ended by a CR.
    void Download(const char* command, const PortAddress& port, const std::vector<uint8_t>& bytes) {
        Send(Words(command, port, {Hex(static_cast<uint32_t>(bytes.size()))}));
        std::string line;
        for (size_t at = 0; at < bytes.size(); at += 32) {
            const size_t end = std::min(bytes.size(), at + 32);
            line += Record(static_cast<uint32_t>(at), {bytes.begin() + at, bytes.begin() + end});
            line += '\r';
        }
        Send({line + ":00000001FF"});
    }
    // The fill of a frame from one station to another.
    void Fill(const PortAddress& port, const Mac& to, const Mac& from) {
        std::vector<uint8_t> fill = to;
        fill.insert(fill.end(), from.begin(), from.end());
        fill.resize(60, 0x55);
        Download("DFILL", port, fill);
    }
    // A burst of frames that goes out at once and has all arrived 100 ms later.
    void Burst(const PortAddress& port, uint32_t frames) {
        Send(Words("BURST", port, {Hex(frames)}));
        Send(Words("MODE", port, {"B"}));
        Send(Words("START", port));
        clock.AdvanceMs(100);
    }
    uint64_t Received(const PortAddress& port) { return traffic->Counters(port)[kRx]; }

    ManualSimClock clock;
    std::unique_ptr<TrafficSim> traffic;
    std::unique_ptr<PortCommands> commands;
};

TEST_F(LearningSwitchTest, UnknownAndBroadcastFramesFloodAndLearnedOnesGoToOnePort) {
    Fill(kA, MacOf(2), MacOf(1));
    Burst(kA, 10);
    EXPECT_EQ(Received(kB), 10u) << "station 2 is not known yet";
    EXPECT_EQ(Received(kC), 10u);
    EXPECT_EQ(Received(kD), 10u);
    EXPECT_EQ(Received(kA), 0u) << "never back to the sender";

    Fill(kB, kBroadcast, MacOf(2));
    Burst(kB, 1);
    EXPECT_EQ(Received(kA), 1u);
    EXPECT_EQ(Received(kC), 11u);
    EXPECT_EQ(Received(kD), 11u);

    Burst(kA, 10);
    EXPECT_EQ(Received(kB), 20u);
    EXPECT_EQ(Received(kC), 11u) << "station 2 was seen on the second port";
    EXPECT_EQ(Received(kD), 11u);

    // A station that moves is found where it was seen last.
    Fill(kD, kBroadcast, MacOf(2));
    Burst(kD, 1);
    Burst(kA, 10);
    EXPECT_EQ(Received(kB), 21u);
    EXPECT_EQ(Received(kD), 21u);
}

TEST_F(LearningSwitchTest, TableEntriesAddressFramesInTurn) {
    for (const auto& [port, station] : {std::pair{kB, 2}, {kC, 3}, {kD, 4}}) {
        Fill(port, kBroadcast, MacOf(static_cast<uint8_t>(station)));
        Burst(port, 1);
    }
    traffic->Clear(kB), traffic->Clear(kC), traffic->Clear(kD);
    // Entries of 12 bytes over the addresses: frame k goes to the station of entry k mod 3.
    Fill(kA, MacOf(9), MacOf(1));
    std::vector<uint8_t> table;
    for (const uint8_t station : {uint8_t{2}, uint8_t{3}, uint8_t{4}}) {
        const Mac to = MacOf(station), from = MacOf(1);
        table.insert(table.end(), to.begin(), to.end());
        table.insert(table.end(), from.begin(), from.end());
    }
    Send(Words("V3CONF", kA, {"E"}));
    Send(Words("V3LEN", kA, {"C"}));
    Send(Words("V3OFF", kA, {"0"}));
    Download("V3BUF", kA, table);
    Burst(kA, 10);
    EXPECT_EQ(Received(kB), 4u);
    EXPECT_EQ(Received(kC), 3u);
    EXPECT_EQ(Received(kD), 3u);
    // Off again: the fill's unknown destination floods.
    Send(Words("V3CONF", kA, {"D"}));
    Burst(kA, 10);
    EXPECT_EQ(Received(kB), 14u);
    EXPECT_EQ(Received(kD), 13u);
}

TEST_F(LearningSwitchTest, SendersShareAnEgressPortsCapacityAndBuffer) {
    Fill(kC, kBroadcast, MacOf(3));
    Burst(kC, 1);
    traffic->Clear(kC);
    Fill(kA, MacOf(3), MacOf(1));
    Fill(kB, MacOf(3), MacOf(2));
    // 1000 frames at line rate take 6.72 ms: 672 leave at capacity, 100 wait in the buffer.
    Burst(kA, 1000);
    EXPECT_EQ(Received(kC), 772u);
    traffic->Clear(kC);
    for (const PortAddress& port : {kA, kB}) {
        Send(Words("BURST", port, {Hex(1000)}));
        Send(Words("MODE", port, {"B"}));
    }
    Send({"START", "0", "0,1", "0"});
    clock.Advance(100 * kMs);
    EXPECT_EQ(Received(kC), 772u) << "two senders get no more through than one";
}

// The same switch in learning mode: unknown unicast is dropped, broadcast still floods, and a
// station seen as a source is reached from then on.
class LearningModeSwitchTest : public LearningSwitchTest {
protected:
    std::string Chassis() const override {
        std::string text = kChassis;
        text.insert(text.rfind('\n'), " learning");
        return text;
    }
};

TEST_F(LearningModeSwitchTest, UnknownUnicastIsDroppedUntilTheStationWasSeen) {
    Fill(kA, MacOf(2), MacOf(1));
    Burst(kA, 10);
    for (const PortAddress& port : {kB, kC, kD}) {
        EXPECT_EQ(Received(port), 0u) << "station 2 is not known yet";
    }
    Fill(kB, kBroadcast, MacOf(2));
    Burst(kB, 1);
    EXPECT_EQ(Received(kA), 1u) << "broadcast floods";
    EXPECT_EQ(Received(kC), 1u);
    Fill(kA, MacOf(2), MacOf(1));
    Burst(kA, 10);
    EXPECT_EQ(Received(kB), 10u);
    EXPECT_EQ(Received(kC), 1u);
    EXPECT_EQ(Received(kD), 1u);
}

TEST(LearningSwitchConfigTest, SwitchLinesAreChecked) {
    std::string error;
    auto config = ParseChassisConfig(
        "switch 0 0 0 0 1 0 0 2 1 capacity 1488 buffer 64 latency-us 10 loss 0.5\n", error);
    ASSERT_TRUE(config) << error;
    ASSERT_EQ(config->switches.size(), 1u);
    const SwitchConfig& joined = config->switches[0];
    EXPECT_EQ(joined.ports, (std::vector<PortAddress>{{0, 0, 0}, {0, 1, 0}, {0, 2, 1}}));
    EXPECT_EQ(joined.egress.capacity_fps, 1488.0);
    EXPECT_EQ(joined.egress.buffer_frames, 64u);
    EXPECT_EQ(joined.egress.latency_ns, 10000);
    EXPECT_EQ(joined.egress.loss, 0.5);
    EXPECT_FALSE(joined.learning);
    config = ParseChassisConfig("switch 0 0 0 0 1 0 learning capacity 1488\n", error);
    ASSERT_TRUE(config) << error;
    EXPECT_TRUE(config->switches[0].learning);
    EXPECT_EQ(config->switches[0].egress.capacity_fps, 1488.0);
    for (const char* bad :
         {"switch 0 0 0\n", "switch 0 0 0 0 1\n", "switch 0 0 0 0 1 0 jitter-us 1\n",
          "switch 0 0 0 0 25 0\n", "switch 0 0 0 0 1 0 capacity\n"}) {
        EXPECT_FALSE(ParseChassisConfig(bad, error)) << bad;
    }
}

TEST(TransmitLimitTest, ATransmitterStopsAfterItsFramesOfEachRun) {
    std::string error;
    auto config = ParseChassisConfig("card 0 0 F Eta660 00000100\ncard 0 1 F Eta660 00000100\n"
                                     "wire 0 0 0 0 1 0\nstop-after 0 0 0 250\n",
                                     error);
    ASSERT_TRUE(config) << error;
    TrafficSim traffic(*config);
    ManualSimClock clock;
    traffic.SetClock(&clock);
    PortSettings settings = *traffic.Settings(kA);
    settings.mode = TransmitMode::kBurst;
    settings.burst = 1000;
    traffic.Update(kA, settings);
    for (const uint64_t total : {250u, 500u}) {
        traffic.Start(kA);
        clock.AdvanceMs(100);
        EXPECT_EQ(traffic.Counters(kA)[kTx], total);
        EXPECT_EQ(traffic.Counters(kB)[kRx], total);
    }
    EXPECT_FALSE(ParseChassisConfig("stop-after 0 0 0\n", error));
}

} // namespace
