// The counting variable fields over a port's frames, the latency registers that time the frame
// matching their pattern as it leaves or arrives, the latency counting mode of the trigger
// counter, and the fixed-time run of a group.
#include "clocked_traffic_fixture.h"
#include "port_commands.h"
#include "text_controller.h"
#include "traffic.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace chassis_sim;

namespace {

// Two 100 Mb/s ports through a device of 50 us latency, and a third port on its own.
constexpr char kChassis[] = R"(
card 0 3 F Eta660 00000100
card 0 4 F Eta660 00000100
card 0 5 F Eta660 00000100
dut 0 3 0  0 4 0  latency-us 50
)";

constexpr PortAddress kSender{0, 3, 0}, kReceiver{0, 4, 0}, kAlone{0, 5, 0};

class LatencyRegistersTest : public sim_test::ClockedTrafficTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartTraffic(kChassis));
        ports = std::make_unique<PortCommands>(*traffic);
        session = std::make_unique<TextSession>(config, nullptr, false, nullptr, 1, ports.get());
        Send("echo off");
    }
    std::string Send(const std::string& command) {
        const std::string line = command + "\r\n";
        return session->Receive(line.data(), line.size(), [](const std::string&) {});
    }
    // Frame `frame`'s six bytes from byte 6 on, as a number.
    uint64_t Field(const PortAddress& port, uint64_t frame) {
        const FrameContents contents = traffic->Settings(port)->contents;
        uint64_t value = 0;
        for (size_t i = 6; i < 12; ++i) {
            value = value << 8 | contents.Byte(frame, i);
        }
        return value;
    }
    // A burst of ten 64-byte frames whose bytes 6 to 11 count up from 1.
    void ProgramCountingBurst() {
        Send("AH LENGTH 0 3 0 3C");
        Send("AH BURST 0 3 0 A");
        Send("AH MODE 0 3 0 B");
        Send("AL V1CONF 0 3 0 6 I");
        Send("AL V1DATA 0 3 0 000000000001");
        Send("AH V1OFF 0 3 0 30");
        Send("AH V1R 0 3 0 0");
    }

    std::unique_ptr<PortCommands> ports;
    std::unique_ptr<TextSession> session;
};

TEST_F(LatencyRegistersTest, CountingFieldsStepEveryFrameOverTheirRange) {
    ProgramCountingBurst();
    EXPECT_EQ(Field(kSender, 0), 1u);
    EXPECT_EQ(Field(kSender, 9), 10u);
    // Down from 0x000000000100: the borrow runs into the next byte, and below 0 the range wraps.
    EXPECT_EQ(Send("AL V1CONF 0 3 0 6 D"), "\r\n>>");
    Send("AL V1DATA 0 3 0 000000000100");
    EXPECT_EQ(Field(kSender, 1), 0xFFu);
    EXPECT_EQ(Field(kSender, 0x101), 0xFFFFFFFFFFFFu);
    // A cycle count starts the field again; a 2-byte field changes only its own bytes.
    Send("AH V1R 0 3 0 4");
    EXPECT_EQ(Field(kSender, 5), 0xFFu);
    Send("AL V1CONF 0 3 0 2 I");
    Send("AL V1DATA 0 3 0 0000000000FF");
    Send("AH V1R 0 3 0 0");
    EXPECT_EQ(Field(kSender, 1), 0x010000000000u) << "bytes 8 to 11 are the fill's";
    // Field 2 lies over field 1; off, the fill shows again.
    Send("AL V2CONF 0 3 0 1 S");
    Send("AL V2DATA 0 3 0 0000000000AB");
    Send("AH V2OFF 0 3 0 58");
    EXPECT_EQ(Field(kSender, 1), 0x0100000000ABu);
    Send("AL V1CONF 0 3 0 6 O");
    Send("AL V2CONF 0 3 0 6 O");
    EXPECT_EQ(Field(kSender, 7), 0u);
    EXPECT_EQ(Send("AL V1CONF 0 3 0 6 Q"), "\r\nUNKNOWN COMMAND\r\n>>");
}

TEST_F(LatencyRegistersTest, RegistersTimeTheMatchingFrameLeavingAndArriving) {
    ProgramCountingBurst();
    // Frame 4 carries 5 at bytes 6 to 11: it leaves 4 x 6.72 us after the start and arrives
    // after its 64 bytes (5.12 us) and the device's 50 us.
    const std::string pattern = "000000000000000000000005";
    EXPECT_EQ(Send("AH LXD 0 3 0 30 6 " + pattern), "\r\n>>");
    EXPECT_EQ(Send("AH LRD 0 4 0 30 6 " + pattern), "\r\n>>");
    Send("AH MFC 0 4 0 L");
    Send("AH CLEAR 0 4 0");
    Send("AH START 0 3 0");
    clock.AdvanceMs(1);
    EXPECT_EQ(Send("LAT 0 0 0"), "tal 0 0 0 0 10C 334 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\r\n>>");
    EXPECT_EQ(Send("AH COUNT 0 4 0"), "coun 0 4 0 0 A 0 0 0 0 0 1 280\r\n>>")
        << "in latency counting mode the trigger counter counts the pattern's frame";
    // Disarmed, the slot reports what the last frame saw: the device's latency.
    Send("AH MFC 0 4 0 B");
    EXPECT_EQ(Send("LAT 0 0 0"), "tal 0 0 0 0 10C 1F4 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\r\n>>");
    EXPECT_EQ(Send("AH LTD 0 3 0 30 D " + pattern), "\r\nUNKNOWN COMMAND\r\n>>");
}

// A group run of the hub starts the registers of every card on it, the receiver's too, however
// long ago the ports were cleared (a GPS start comes well after the clear).
TEST_F(LatencyRegistersTest, AGroupRunStartsTheRegistersOfItsHub) {
    ProgramCountingBurst();
    const std::string pattern = "000000000000000000000005";
    Send("AH LXD 0 3 0 30 6 " + pattern);
    Send("AH LRD 0 4 0 30 6 " + pattern);
    Send("AH MFC 0 4 0 L");
    Send("AH CLEAR 0 3 0");
    Send("AH CLEAR 0 4 0");
    clock.AdvanceMs(30000);
    Send("GCO 0 0 0 3");
    Send("GSA 0 0 0");
    clock.AdvanceMs(1);
    EXPECT_EQ(Send("LAT 0 0 0"), "tal 0 0 0 0 10C 334 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\r\n>>");
}

TEST_F(LatencyRegistersTest, AFixedTimeRunsTheGroupForItsSeconds) {
    Send("AH MODE 0 5 0 C");
    Send("GCO 0 0 0 5");
    EXPECT_EQ(Send("TMR 2"), "\r\n>>");
    clock.AdvanceMs(1500);
    EXPECT_TRUE(traffic->IsRunning(kAlone));
    clock.AdvanceMs(3500);
    EXPECT_FALSE(traffic->IsRunning(kAlone));
    // 2 s of 64-byte frames at 6.72 us each.
    EXPECT_EQ(traffic->Counters(kAlone)[kTx], 297619u);
}

} // namespace
