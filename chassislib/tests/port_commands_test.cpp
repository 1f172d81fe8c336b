// Per-port commands on a text link against the chassis emulator: the exact command lines each
// export sends, its argument checks, the counter and status reads, and traffic that the
// emulator carries from one port to another.
#include "api/port_exports.h"
#include "api/qvtbxw32.h"
#include "api/link_table.h"
#include "link/link_port.h"
#include "link_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using link_test::EmulatorTest;

// The default chassis plus a token-ring card, and two 10 Mb/s ports wired through a device that
// forwards 10000 frames a second, the first of them reporting itself ready in its status word.
constexpr char kExtraCards[] = R"(
card 0 4 A Beta990 00000000 00010000
card 0 6 T Phi790 00000000
card 0 7 A Beta990 00000000
dut 0 4 0  0 7 0  capacity 10000 latency-us 40 buffer 50
)";

class PortCommandsTest : public EmulatorTest {
protected:
    void SetUp() override {
        std::string error;
        auto config =
            chassis_sim::ParseChassisConfig(chassis_sim::DefaultChassisText() + kExtraCards, error);
        ASSERT_TRUE(config) << error;
        StartEmulator(*config);
        emulator->Traffic().SetClock(&traffic_clock);
        ASSERT_GT(Link(), 0);
    }
    // Lines the emulator received since the last call.
    std::vector<std::string> NewLines() {
        const std::vector<std::string> lines = emulator->ReceivedLines();
        std::vector<std::string> fresh(lines.begin() + static_cast<ptrdiff_t>(seen), lines.end());
        seen = lines.size();
        return fresh;
    }

    chassis_sim::ManualSimClock traffic_clock;
    size_t seen = 0;
};

struct CommandCase {
    const char* name;
    std::function<int32_t()> call;
    int32_t result;
    std::vector<std::string> lines;
};

TEST_F(PortCommandsTest, ExportsSendTheirExactCommandLines) {
    static int32_t one_zero[1] = {0};
    static int32_t zeros[33] = {};
    const std::string record32 = ":20000000" + std::string(64, '0') + "E0\r";
    const CommandCase cases[] = {
        {"gap in bit times, 10 Mb/s",
         [] { return HTGap(96, 0, 3, 0); },
         0,
         {"AH RGAP 0 3 0 N", "AH GAP 0 3 0 2580 1"}},
        {"random gap limit",
         [] { return HTGap(-5, 0, 3, 0); },
         0,
         {"AH RGAP 0 3 0 Y", "AH GLI 0 3 0 5"}},
        {"gap 0", [] { return HTGap(0, 0, 3, 0); }, 0, {"AH RGAP 0 3 0 Y"}},
        {"gap too small", [] { return HTGap(9, 0, 3, 0); }, -5, {}},
        {"gap of another card type sends nothing", [] { return HTGap(96, 0, 2, 0); }, 0, {}},
        {"token ring gap in 4 Mb/s bit times",
         [] { return HTGap(96, 0, 6, 0); },
         0,
         {"AH LES 0 6 0", "AH RGAP 0 6 0 N", "AH GAP 0 6 0 5DC0 1"}},
        {"gap in ns below 40", [] { return HTGapAndScale(39, 1, 0, 3, 0); }, -5, {}},
        {"gap in ms above 1600", [] { return HTGapAndScale(1601, 3, 0, 3, 0); }, -5, {}},
        {"gap of 1600 ms",
         [] { return HTGapAndScale(1600, 3, 0, 3, 0); },
         0,
         {"AH RGAP 0 3 0 N", "AH GAP 0 3 0 5F5E1000 1"}},
        {"gap in ns rounded to 100",
         [] { return HTGapAndScale(1234, 1, 0, 3, 0); },
         0,
         {"AH RGAP 0 3 0 N", "AH GAP 0 3 0 4B0 1"}},
        {"gap with scale unit 0", [] { return HTGapAndScale(100, 0, 0, 3, 0); }, -5, {}},
        {"gap, scale and mode",
         [] { return HTGapScaleAndMode(5000, 1, 1, 0, 3, 0); },
         0,
         {"AH GAP 0 3 0 1388 1 1"}},
        {"burst gap of a card without gap limits",
         [] { return HTBurstGap(100, 0, 3, 0); },
         -1001,
         {}},
        {"burst gap of a gigabit port", [] { return HTBurstGap(100, 0, 2, 0); }, -13, {}},
        {"burst gap 0 of a gigabit port", [] { return HTBurstGap(0, 0, 2, 0); }, -5, {}},
        {"burst count too large", [] { return HTBurstCount(0x1000000, 0, 3, 0); }, -5, {}},
        {"burst count", [] { return HTBurstCount(1000, 0, 3, 0); }, 0, {"AH BURST 0 3 0 3E8"}},
        {"multi-burst count",
         [] { return HTMultiBurstCount(16, 0, 3, 0); },
         0,
         {"AH MBC 0 3 0 10"}},
        {"burst sets the mode",
         [] { return HTBurst(10, 0, 3, 0); },
         0,
         {"AH BURST 0 3 0 A", "AH MODE 0 3 0 B"}},
        {"burst 0 is continuous",
         [] { return HTBurst(0, 0, 3, 0); },
         0,
         {"AH BURST 0 3 0 0", "AH MODE 0 3 0 C"}},
        {"random length", [] { return HTDataLength(0, 0, 3, 0); }, 0, {"AH RLEN 0 3 0 Y"}},
        {"length too large", [] { return HTDataLength(8192, 0, 3, 0); }, -5, {}},
        {"length",
         [] { return HTDataLength(100, 0, 3, 0); },
         0,
         {"AH RLEN 0 3 0 N", "AH LENGTH 0 3 0 64"}},
        {"transmit mode out of range", [] { return HTTransmitMode(5, 0, 3, 0); }, -5, {}},
        {"multi-burst mode", [] { return HTTransmitMode(2, 0, 3, 0); }, 0, {"AH MODE 0 3 0 M"}},
        {"CRC errors of mode 2", [] { return HTCRC(2, 0, 3, 0); }, 0, {"AH CRC 0 3 0 Y"}},
        {"CRC off", [] { return HTCRC(0, 0, 3, 0); }, 0, {"AH CRC 0 3 0 N"}},
        {"alignment bits", [] { return HTAlign(7, 0, 3, 0); }, 0, {"AH ALG 0 3 0 7"}},
        {"dribble bits out of range", [] { return HTDribble(8, 0, 3, 0); }, -5, {}},
        {"symbol errors on a 10 Mb/s port", [] { return HTSymbol(1, 0, 3, 0); }, -13, {}},
        {"symbol errors on a 10/100 port",
         [] { return HTSymbol(1, 0, 0, 0); },
         0,
         {"AH SYM 0 0 0 Y"}},
        {"back-off aggressiveness 0",
         [] { return HTCollisionBackoffAggressiveness(0, 0, 3, 0); },
         0,
         {"AH CBA 0 3 0"}},
        {"back-off aggressiveness 11",
         [] { return HTCollisionBackoffAggressiveness(11, 0, 3, 0); },
         -5,
         {}},
        {"fill pattern of no bytes",
         [] { return HTFillPattern(0, nullptr, 0, 3, 0); },
         0,
         {"AH RDA 0 3 0 Y"}},
        {"fill pattern of one byte",
         [] { return HTFillPattern(1, one_zero, 0, 3, 0); },
         0,
         {"AH RDA 0 3 0 N", "AH DFILL 0 3 0 1", ":0100000000FF\r:00000001FF"}},
        {"fill pattern of 33 bytes",
         [] { return HTFillPattern(33, zeros, 0, 3, 0); },
         0,
         {"AH RDA 0 3 0 N", "AH DFILL 0 3 0 21", record32 + ":0100200000DF\r:00000001FF"}},
        {"fill pattern change",
         [] { return HTModifyFillPattern(4, 1, one_zero, 0, 3, 0); },
         0,
         {"AH RDA 0 3 0 N", "AH DFM 0 3 0 1", ":0100040000FB\r:00000001FF"}},
        {"clear", [] { return HTClearPort(0, 3, 0); }, 0, {"AH CLEAR 0 3 0"}},
        {"clear an empty slot", [] { return HTClearPort(0, 9, 0); }, -17, {}},
        {"start", [] { return HTRun(2, 0, 3, 0); }, 0, {"AH START 0 3 0"}},
        {"unknown run action", [] { return HTRun(3, 0, 3, 0); }, -5, {}},
        {"schedule mode on the text path", [] { return HTScheduleMode(1, 0, 3, 0); }, -1001, {}},
    };
    NewLines();
    for (const CommandCase& c : cases) {
        EXPECT_EQ(c.call(), c.result) << c.name;
        EXPECT_EQ(NewLines(), c.lines) << c.name;
    }
}

TEST_F(PortCommandsTest, CommandCheckModeChoosesTheClassOfPortCommands) {
    ASSERT_EQ(HTSendCommand(0), 0);
    NewLines();
    EXPECT_EQ(HTAlign(3, 0, 3, 0), 0);
    EXPECT_EQ(HTBurst(5, 0, 3, 0), 0);
    EXPECT_EQ(NewLines(),
              (std::vector<std::string>{"AL ALG 0 3 0 3", "AL BURST 0 3 0 5", "AH MODE 0 3 0 B"}));
    ASSERT_EQ(HTSendCommand(1), 0);
}

TEST_F(PortCommandsTest, SeparateHubCommandsModeAnswersThePreviousMode) {
    EXPECT_EQ(HTSeparateHubCommands(7), 0);
    EXPECT_EQ(HTSeparateHubCommands(2), 1);
    EXPECT_EQ(HTSeparateHubCommands(3), 2) << "the default chassis is a GPS master";
    EXPECT_EQ(HTSeparateHubCommands(-4), 3);
    EXPECT_EQ(HTSeparateHubCommands(0), 0);
}

TEST_F(PortCommandsTest, SynchronisedModeNeedsEveryLinkToSynchronise) {
    chassis_sim::ChassisConfig config = chassis_sim::DefaultChassis();
    config.gps_mode = "NONE";
    chassis_sim::ChassisEmulator second(config);
    std::string error;
    ASSERT_TRUE(second.Start(0, error)) << error;
    ASSERT_EQ(QVSocketLink("127.0.0.1", second.Port()), 2);
    EXPECT_EQ(HTSeparateHubCommands(3), -31);
    EXPECT_EQ(HTSeparateHubCommands(0), 0) << "the mode stayed as it was";
    QVUnLinkAll();
}

TEST_F(PortCommandsTest, CountersAreReadFromTheCountAndRateReplies) {
    emulator->SetReply("COUNT 0 3 0", "coun 0 3 0 1 2 3 4 5 6 7 8 9\r\n>>");
    emulator->SetReply("RATE 0 3 0", "rate 0 3 0 A B C D E F 10 11 12\r\n>>");
    HTCountStructure counters{};
    ASSERT_EQ(HTGetCounters(&counters, 0, 3, 0), 0);
    const uint32_t expected[18] = {2, 1, 6, 8, 9, 3, 7, 4, 5, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    EXPECT_EQ(0, std::memcmp(&counters, expected, sizeof expected));

    emulator->SetReply("COUNT 0 3 0", "coun 0 4 0 1 2 3 4 5 6 7 8 9\r\n>>");
    EXPECT_EQ(HTGetCounters(&counters, 0, 3, 0), -7) << "a reply naming another port";
    emulator->SetReply("COUNT 0 3 0", "coun 0 3 0 1 2 3\r\n>>");
    EXPECT_EQ(HTGetCounters(&counters, 0, 3, 0), -7) << "a reply missing values";
    EXPECT_EQ(HTGetCounters(nullptr, 0, 3, 0), -5);
}

TEST_F(PortCommandsTest, EnhancedCountersReadOnlyTheMaskedValues) {
    emulator->SetReply("MCO 0 3 0 5 0", "MCO 0 3 0 5 0 A B\r\n>>");
    HTEnhancedCountStructure record{};
    record.values[1] = 77;
    record.mask1 = 5;
    record.mask2 = 0xFFFF; // a 10 Mb/s port without the extended counters reads none of these
    ASSERT_EQ(HTGetEnhancedCounters(&record, 0, 3, 0), 0);
    EXPECT_EQ(record.portType, 1u);
    EXPECT_EQ(record.mask2, 0u);
    EXPECT_EQ(record.values[0], 0xAu);
    EXPECT_EQ(record.values[1], 77u);
    EXPECT_EQ(record.values[2], 0xBu);
    emulator->SetReply("MCO 0 3 0 5 0", "MCO 0 3 0 5 0 A\r\n>>");
    EXPECT_EQ(HTGetEnhancedCounters(&record, 0, 3, 0), -7);
}

TEST_F(PortCommandsTest, EnhancedStatusWord) {
    uint32_t word = 0;
    ASSERT_EQ(HTGetEnhancedStatus(&word, 0, 4, 0), 0);
    EXPECT_EQ(word, 0x10000u);
    emulator->SetReply("LES 0 4 0", "LES 0 2 10000\r\n>>");
    EXPECT_EQ(HTGetEnhancedStatus(&word, 0, 4, 0), -7);
    EXPECT_EQ(HTGetEnhancedStatus(nullptr, 0, 4, 0), -5);
}

TEST_F(PortCommandsTest, ReadsBeforeDiscoveryReportItInsteadOfStaleCounters) {
    // A link that is connected but has not discovered its cards.
    qvtbx::LinkPort link("127.0.0.1", emulator->Port(), 2, 1, 0);
    ASSERT_GE(link.GetTransportStatus(), 0);
    uint32_t record[18] = {};
    uint32_t enhanced[68] = {};
    uint32_t word = 0;
    EXPECT_EQ(link.GetCounters(record, 0, 3, 0), -11);
    EXPECT_EQ(link.GetEnhancedCounters(enhanced, 0, 3, 0), -11);
    EXPECT_EQ(link.GetEnhancedStatus(&word, 0, 3, 0), -11);
    EXPECT_EQ(link.Gap(96, 0, 3, 0), -11);
    EXPECT_EQ(link.UsesStructurePath(0, 3, 0), -11);
    EXPECT_EQ(link.DispatchToCard(0, 3, 0, 86, nullptr, nullptr, nullptr), -11);
}

TEST_F(PortCommandsTest, CardsWithoutTheirOwnHandlingLeaveTheCommandsToTheText) {
    qvtbx::LinkPort* link = qvtbx::CurrentLink();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->UsesStructurePath(0, 3, 0), 0);
    EXPECT_EQ(link->UsesStructurePath(0, 9, 0), 0) << "an empty slot";
    EXPECT_EQ(link->DispatchToCard(0, 9, 0, 86, nullptr, nullptr, nullptr), -17);
}

TEST_F(PortCommandsTest, BurstAcrossAWireIsCountedWholeOnTheFarPort) {
    // The default chassis wires 0/3 (10 Mb/s) and 0/2 back to back.
    ASSERT_EQ(HTClearPort(0, 2, 0), 0);
    ASSERT_EQ(HTBurstCount(5000, 0, 3, 0), 0);
    ASSERT_EQ(HTTransmitMode(1, 0, 3, 0), 0);
    ASSERT_EQ(HTRun(2, 0, 3, 0), 0);
    traffic_clock.AdvanceMs(1000);
    HTCountStructure sent{}, received{};
    ASSERT_EQ(HTGetCounters(&sent, 0, 3, 0), 0);
    ASSERT_EQ(HTGetCounters(&received, 0, 2, 0), 0);
    EXPECT_EQ(sent.XmtPkt, 5000u);
    EXPECT_EQ(received.RcvPkt, 5000u);
    EXPECT_EQ(received.RcvByte, 5000u * 64);
}

TEST_F(PortCommandsTest, DeviceUnderTestLimitsWhatArrives) {
    ASSERT_EQ(HTGap(96, 0, 4, 0), 0); // 14880 frames a second offered at 10 Mb/s
    ASSERT_EQ(HTTransmitMode(0, 0, 4, 0), 0);
    ASSERT_EQ(HTRun(2, 0, 4, 0), 0);
    traffic_clock.AdvanceMs(3000);
    HTCountStructure sent{}, received{};
    ASSERT_EQ(HTGetCounters(&sent, 0, 4, 0), 0);
    ASSERT_EQ(HTGetCounters(&received, 0, 7, 0), 0);
    EXPECT_NEAR(static_cast<double>(received.RcvPktRate), 10000.0, 10.0);
    EXPECT_NEAR(static_cast<double>(sent.XmtPktRate), 14880.0, 1.0);
    EXPECT_GT(sent.XmtPkt - received.RcvPkt, 14000u) << "the excess is lost";
    ASSERT_EQ(HTRun(0, 0, 4, 0), 0);
}

} // namespace
