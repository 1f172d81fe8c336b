// Per-port commands on a text link against the chassis emulator: the exact command lines each
// export sends, its argument checks, the counter and status reads, and traffic that the
// emulator carries from one port to another.
#include "api/group_command_exports.h"
#include "api/info_exports.h"
#include "api/port_exports.h"
#include "api/port_group_exports.h"
#include "api/qvtbxw32.h"
#include "cards/ethernet/stream_ethernet_card_driver.h"
#include "link/link_port.h"
#include "link_test_support.h"
#include "session/link_table.h"
#include "session/process_session.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using link_test::EmulatorTest;

// The default chassis plus a token-ring card, a 10 Mb/s card that makes collisions, a stream
// card that keeps its third variable field,
// two 10 Mb/s ports wired through a device that forwards 10000 frames a second, the first of
// them reporting itself ready in its status word, and two 10 Mb/s ports wired back to back.
constexpr char kExtraCards[] = R"(
card 0 4 A Beta990 00000000 00010000
card 0 6 T Phi790 00000000
card 0 7 A Beta990 00000000
card 0 10 A Beta990 00001000
card 0 11 F Eta670 00080100
card 0 12 A Beta990 00000000
card 0 13 A Beta990 00000000
dut 0 4 0  0 7 0  capacity 10000 latency-us 40 buffer 50
wire 0 12 0  0 13 0
)";

class PortCommandsTest : public EmulatorTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartWithCards(kExtraCards));
        emulator->Traffic().SetClock(&traffic_clock);
        ASSERT_GT(Link(), 0);
    }

    chassis_sim::ManualSimClock traffic_clock;
};

struct CommandCase {
    const char* name;
    std::function<int32_t()> call;
    int32_t result;
    std::vector<std::string> lines;
};

// The gigabit card of slot 2 takes gaps into its port shadow; the end of the call commits the
// shadow's transmit structure (code 11, gap 96 bit times in 32-bit units) as one transfer.
const std::vector<std::string> kGigabitTransmitCommit = {
    "AH EUL 0 2 0",
    "111006A03`80@0000<0000000000000000000000000000l03`0?"
    "00l020000H4000000000000000000H61000000000000"
    "000000<01P000000000001T0000I000",
    "00<000000000000000000030", ""};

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
        {"gap of a gigabit port: its transmit structure is committed",
         [] { return HTGap(96, 0, 2, 0); }, 0, kGigabitTransmitCommit},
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
        {"burst gap in bit times within the 10 Mb/s card's limits",
         [] { return HTBurstGap(100, 0, 3, 0); },
         0,
         {"AH IBG 0 3 0 2710 1"}},
        {"burst gap of a gigabit port", [] { return HTBurstGap(100, 0, 2, 0); }, 0,
         kGigabitTransmitCommit},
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
        {"symbol errors off", [] { return HTSymbol(0, 0, 0, 0); }, 0, {"AH SYM 0 0 0 N"}},
        {"symbol errors flag 2", [] { return HTSymbol(2, 0, 0, 0); }, -5, {}},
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
    EXPECT_EQ(HTSeparateHubCommands(3), -31) << "the default chassis has no synchronisation";
    EXPECT_EQ(HTSeparateHubCommands(-4), 2) << "the refused mode left the previous one";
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
    qvtbx::LinkPort link(qvtbx::ProcessSession(), "127.0.0.1", emulator->Port(), 2, 1, 0);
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

TEST_F(PortCommandsTest, LineTriggerAndVariableFieldCommandsSendTheirExactLines) {
    static HTCollisionArgs collide{0, 0, 5, 1}, bad_mode{0, 0, 5, 2};
    static HTTriggerArgs trigger{0x40, 2, {0xAA, 0xBB, 0, 0, 0, 0}}, wide{0x40, 7, {}};
    static int32_t mask_flags[3] = {1, 0, 1};
    static HTTriggerAndMaskArgs mask{5, 8, {1, 2, 3, 4, 5, 6}, {255, 255, 255, 255, 255, 255}};
    static int32_t six[6] = {1, 2, 3, 4, 5, 6};
    static int32_t two[2] = {0xAB, 0xCD};
    static HTVfdArgs off{0, -4, 0, six, 0}, narrow{0, 0, 0, six, 0};
    static HTVfdArgs cycling{2, 2, 0x30, six, 10}, unknown_mode{4, 2, 0, six, 0};
    static HTVfdArgs third{4, 2, 0x10, two, 2};
    static HTLatencyArgs latency{2, 0x20, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 0};
    static int32_t token_ring[4] = {1, 0, 1, 1};
    static int32_t vg[3] = {1, 0, 1}, bad_vg[3] = {2, 0, 0};
    const CommandCase cases[] = {
        {"full duplex of a 10 Mb/s port",
         [] { return HTDuplexMode(0, 0, 3, 0); },
         0,
         {"AH DPM 0 3 0 F", "AH LNM 0 3 0 N"}},
        {"duplex mode 2", [] { return HTDuplexMode(2, 0, 3, 0); }, -5, {}},
        {"MII write on a 10 Mb/s card", [] { return HTWriteMII(1, 0, 0, 0, 3, 0); }, -13, {}},
        {"collisions where the port makes none",
         [] { return HTCollision(&collide, 0, 3, 0); },
         -13,
         {}},
        {"collisions",
         [] { return HTCollision(&collide, 0, 10, 0); },
         0,
         {"AH COL 0 A 0 E", "AH CLD 0 A 0 5"}},
        {"collision mode 2", [] { return HTCollision(&bad_mode, 0, 10, 0); }, -5, {}},
        {"transmit selection",
         [] { return HTSelectTransmit(1, 0, 3, 0); },
         0,
         {"AH TXMUX 0 3 0 E"}},
        {"transmit selection of a 10/100 port",
         [] { return HTSelectTransmit(1, 0, 0, 0); },
         -13,
         {}},
        {"transmit selection by legacy port number",
         [] { return HTSelectTMTPort(7, 2); },
         0,
         {"AH TXMUX 0 3 0 C"}},
        {"trigger off",
         [] { return HTTrigger(1, 0, &trigger, 0, 3, 0); },
         0,
         {"AH T1CONF 0 3 0 D"}},
        {"trigger of either kind on a token-ring port",
         [] { return HTTrigger(2, 4, &trigger, 0, 6, 0); },
         0,
         {"AL T2DATA 0 6 0 10 00000000BBAA", "AL T2OFF 0 6 0 40", "AL T2CONF 0 6 0 E",
          "AH TCMODE 0 6 0 2"}},
        {"trigger 3", [] { return HTTrigger(3, 1, &trigger, 0, 3, 0); }, -5, {}},
        {"trigger range 7", [] { return HTTrigger(1, 1, &wide, 0, 3, 0); }, -5, {}},
        {"trigger and mask",
         [] { return HTTriggerAndMask(3, mask_flags, &mask, 0, 3, 0); },
         0,
         {"AH TMK 0 3 0 ,1,3 8 5 060504030201 FFFFFFFFFFFF"}},
        {"trigger and mask of no flags",
         [] { return HTTriggerAndMask(0, mask_flags, &mask, 0, 3, 0); },
         -5,
         {}},
        {"variable field with a negative range",
         [] { return HTVFD(1, &off, 0, 3, 0); },
         0,
         {"AL V1CONF 0 3 0 8004 O", "AL V1DATA 0 3 0 060504030201", "AH V1OFF 0 3 0 0"}},
        {"variable field of range 0 when off",
         [] { return HTVFD(2, &narrow, 0, 3, 0); },
         0,
         {"AL V2CONF 0 3 0 1 O", "AL V2DATA 0 3 0 060504030201", "AH V2OFF 0 3 0 0"}},
        {"cycling variable field",
         [] { return HTVFD(1, &cycling, 0, 3, 0); },
         0,
         {"AL V1CONF 0 3 0 2 I", "AL V1DATA 0 3 0 060504030201", "AH V1OFF 0 3 0 30",
          "AH V1R 0 3 0 A"}},
        {"variable field mode 4 on field 1",
         [] { return HTVFD(1, &unknown_mode, 0, 3, 0); },
         -5,
         {}},
        {"third variable field and its buffer",
         [] { return HTVFD(3, &third, 0, 3, 0); },
         0,
         {"AH V3CONF 0 3 0 E", "AH V3LEN 0 3 0 2", "AH V3OFF 0 3 0 10", "AH V3BUF 0 3 0 2",
          ":02000000ABCD86\r:00000001FF"}},
        {"latency on receive",
         [] { return HTLatency(1, &latency, 0, 3, 0); },
         0,
         {"AH LRD 0 3 0 20 2 0C0B0A090807060504030201", "AH MFC 0 3 0 L", "AH CLEAR 0 3 0"}},
        {"latency off", [] { return HTLatency(0, &latency, 0, 3, 0); }, 0, {"AH MFC 0 3 0 B"}},
        {"latency mode 5", [] { return HTLatency(5, &latency, 0, 3, 0); }, -5, {}},
        {"token-ring errors off",
         [] { return HTSetTokenRingErrors(0, 0x3F, 0, 6, 0); },
         0,
         {"AH TRE 0 6 0 N 0 0"}},
        {"token-ring errors with six flag bits kept",
         [] { return HTSetTokenRingErrors(1024, 0x1E5, 0, 6, 0); },
         0,
         {"AH TRE 0 6 0 Y 400 25"}},
        {"token-ring errors count 1025",
         [] { return HTSetTokenRingErrors(1025, 1, 0, 6, 0); },
         -5,
         {}},
        {"token-ring line",
         [] { return HTSetTokenRingProperty(token_ring, 0, 6, 0); },
         0,
         {"AH TRC 0 6 0 10 N F D "}},
        {"token-ring line of another port",
         [] { return HTSetTokenRingProperty(token_ring, 0, 3, 0); },
         -13,
         {}},
        {"VG line of a group cell (a cell has no type letter to check)",
         [] {
             HGClearGroup();
             HGAddtoGroup(0, 3, 0);
             return HGSetVGProperty(vg);
         },
         0,
         {"AH VEM 0 3 0 M", "AH VPP 0 3 0 D", "AH VET 0 3 0 T"}},
        {"VG flag 2", [] { return HGSetVGProperty(bad_vg); }, -5, {}},
        {"reset kind 3", [] { return HTResetPort(3, 0, 3, 0); }, -5, {}},
    };
    NewLines();
    for (const CommandCase& c : cases) {
        EXPECT_EQ(c.call(), c.result) << c.name;
        EXPECT_EQ(NewLines(), c.lines) << c.name;
    }
    qvtbx::LinkPort* link = qvtbx::CurrentLink();
    EXPECT_EQ(link->Cards().GetPortSpeed(0, 6, 0), 4) << "the token-ring line runs at 16 Mb/s";
    EXPECT_EQ(link->Cards().GetTriggerState(0, 6, 0), 2);
    EXPECT_EQ(link->Cards().GetLatencyMode(0, 3, 0), 1);
}

TEST_F(PortCommandsTest, MiiRegistersAndDuplexOfA10100Port) {
    int32_t address = -1;
    uint16_t control = 0;
    NewLines();
    ASSERT_EQ(HTFindMIIAddress(&address, &control, 0, 0, 0), 0);
    EXPECT_EQ(address, 0);
    EXPECT_EQ(control, 0x3100);
    // Half duplex clears the full-duplex and auto-negotiation bits of the PHY's control word.
    EXPECT_EQ(HTDuplexMode(1, 0, 0, 0), 0);
    EXPECT_EQ(NewLines(), (std::vector<std::string>{
                              "AH MIF 0 0 0", "AH DPM 0 0 0 H", "AH LNM 0 0 0 Y", "AH DPM 0 0 0 H",
                              "AH LNM 0 0 0 Y", "AH MIW 0 0 0 0 0 2000", "AH LNM 0 0 0 Y"}));
    uint16_t value = 0;
    ASSERT_EQ(HTReadMII(0, 0, &value, 0, 0, 0), 0);
    EXPECT_EQ(value, 0x2000);
    qvtbx::LinkPort* link = qvtbx::CurrentLink();
    EXPECT_EQ(link->Cards().GetPortSpeed(0, 0, 0), 8);
    EXPECT_EQ(link->Cards().GetPortHalfDuplex(0, 0, 0), 1);
    // Only the low 16 bits of a written value go out; another PHY address keeps the cache.
    NewLines();
    EXPECT_EQ(HTWriteMII(1, 0, 0x12100, 0, 0, 0), 0);
    EXPECT_EQ(NewLines(), (std::vector<std::string>{"AH MIW 0 0 0 1 0 2100"}));
    EXPECT_EQ(HTReadMII(0, 0, nullptr, 0, 0, 0), -5);
    emulator->SetReply("MIF 0 0 0", "mif 0 0 0 0 1 3100\r\n>>");
    EXPECT_EQ(HTFindMIIAddress(&address, &control, 0, 0, 0), -20) << "the PHY reported an error";
}

TEST_F(PortCommandsTest, ResetBringsA10MbPortBackToItsDefaults) {
    NewLines();
    ASSERT_EQ(HTResetPort(1, 0, 3, 0), 0);
    const std::vector<std::string> lines = NewLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "AH STOP 0 3 0");
    const std::vector<std::string> expected_in_order = {
        "AH DPM 0 3 0 H",  "AH GAP 0 3 0 2580 1", "AH TXMUX 0 3 0 A",  "AH MFC 0 3 0 B",
        "AH MODE 0 3 0 C", "AH LENGTH 0 3 0 3C",  "AH BURST 0 3 0 64", "AH MBC 0 3 0 64",
        "AH CLEAR 0 3 0",  "AH V3CONF 0 3 0 D",   "AH T2CONF 0 3 0 D", "AH CBA 0 3 0"};
    size_t at = 0;
    for (const std::string& line : lines) {
        if (at < expected_in_order.size() && line == expected_in_order[at]) {
            ++at;
        }
    }
    EXPECT_EQ(at, expected_in_order.size()) << "missing or out of order: " << expected_in_order[at];
}

TEST_F(PortCommandsTest, LatencyThroughTheDeviceUnderTestIsReadPerSlot) {
    ASSERT_EQ(HTBurstCount(100, 0, 4, 0), 0);
    ASSERT_EQ(HTTransmitMode(1, 0, 4, 0), 0);
    ASSERT_EQ(HTRun(2, 0, 4, 0), 0);
    traffic_clock.AdvanceMs(100);
    HTLatencyArgs latency{};
    ASSERT_EQ(HTLatency(3, &latency, 0, 7, 0), 0);
    EXPECT_EQ(latency.latency, 400) << "40 us in units of 100 ns";
    emulator->SetReply("LAT 0 0 0", "tal 1 0 0\r\n>>");
    EXPECT_EQ(HTLatency(3, &latency, 0, 7, 0), -7);
}

TEST_F(PortCommandsTest, InjectedErrorsAndTriggersAreCountedWhereTheFramesArrive) {
    // Ports 0/12 and 0/13 (10 Mb/s) are wired back to back.
    // The trigger compares the first byte of the frames with the sender's fill.
    static HTTriggerArgs trigger{0, 1, {0x55}};
    static int32_t fill[] = {0x55};
    ASSERT_EQ(HTFillPattern(1, fill, 0, 12, 0), 0);
    ASSERT_EQ(HTCRC(1, 0, 12, 0), 0);
    ASSERT_EQ(HTAlign(3, 0, 12, 0), 0);
    ASSERT_EQ(HTTrigger(1, 1, &trigger, 0, 13, 0), 0);
    ASSERT_EQ(HTBurstCount(300, 0, 12, 0), 0);
    ASSERT_EQ(HTTransmitMode(1, 0, 12, 0), 0);
    ASSERT_EQ(HTRun(2, 0, 12, 0), 0);
    traffic_clock.AdvanceMs(1000);
    HTCountStructure received{};
    ASSERT_EQ(HTGetCounters(&received, 0, 13, 0), 0);
    EXPECT_EQ(received.RcvPkt, 300u);
    EXPECT_EQ(received.CRC, 300u);
    EXPECT_EQ(received.Align, 300u);
    EXPECT_EQ(received.RcvTrig, 300u);
}

TEST_F(PortCommandsTest, BuiltInAddressComesInReplyOrderExceptOnTokenRing) {
    qvtbx::LinkPort* link = qvtbx::CurrentLink();
    int32_t address[6] = {};
    ASSERT_EQ(link->GetBuiltInAddress(address, 0, 3, 0), 1);
    EXPECT_EQ(std::vector<int32_t>(address, address + 6),
              (std::vector<int32_t>{0x00, 0x10, 0x94, 0x00, 0x03, 0x00}));
    ASSERT_EQ(link->GetBuiltInAddress(address, 0, 6, 0), 1);
    EXPECT_EQ(std::vector<int32_t>(address, address + 6),
              (std::vector<int32_t>{0x00, 0x06, 0x00, 0x94, 0x10, 0x00}));
    emulator->SetReply("MAG 0 3 0 D", "mag 0 4 0 001094000300\r\n>>");
    EXPECT_EQ(link->GetBuiltInAddress(address, 0, 3, 0), -7);
    emulator->SetReply("MAG 0 3 0 D", "mag 0 3 0\r\n>>");
    EXPECT_EQ(link->GetBuiltInAddress(address, 0, 3, 0), 0) << "too short: nothing read";
    EXPECT_EQ(link->GetBuiltInAddress(nullptr, 0, 3, 0), -5);
    // The export maps the port and refuses one that does not exist.
    emulator->ClearReplies();
    ASSERT_EQ(HTGetBuiltInAddress(address, 0, 3, 0), 1);
    EXPECT_EQ(address[5], 0x00);
    EXPECT_EQ(address[4], 0x03);
    EXPECT_EQ(HTGetBuiltInAddress(address, 0, 3, 9), -17);
}

TEST_F(PortCommandsTest, HubIdListsThePortTypeLetterOfEveryPlace) {
    char letters[320] = {};
    ASSERT_EQ(HTHubId(letters), 0);
    EXPECT_EQ(letters[0 * 4], 'F');
    EXPECT_EQ(letters[3 * 4], 'A');
    EXPECT_EQ(letters[6 * 4], 'T');
    EXPECT_EQ(letters[9 * 4], 'N') << "an empty slot";
    EXPECT_EQ(HTHubId(nullptr), -5);
}

TEST_F(PortCommandsTest, LatencyTestArmsTheHubAndReadsOneValuePerSlot) {
    HTLatencyTestArgs test{};
    test.hub = 0;
    test.transmitSlot = 4;
    test.receive[7] = 1;
    test.offset = 0x20;
    test.range = 2;
    test.pattern[0] = 0xAB;
    test.pattern[11] = 0x01;
    int32_t results[20] = {};
    NewLines();
    ASSERT_EQ(HTLatencyTest(&test, results, 0), 0);
    const std::string pattern = "AB0000000000000000000001";
    EXPECT_EQ(NewLines(),
              (std::vector<std::string>{"AH LTD 0 4 0 20 2 " + pattern, "AH LRD 0 7 " + pattern,
                                        "AH MFC 0 7 0 L", "AH CLEAR 0 7 0", "AH GSO 0 0 0",
                                        "AH GSE 0 0 0", "AH LAT 0 0 0"}));
    // Armed already: only the read.
    emulator->SetReply("LAT 0 0 0", "TAL 0 1 2 3 4 5 6 7 8 9 A B C D E F 10 11 12 13 14\r\n>>");
    ASSERT_EQ(HTLatencyTest(&test, results, 1), 0);
    EXPECT_EQ(NewLines(), (std::vector<std::string>{"AH LAT 0 0 0"}));
    EXPECT_EQ(results[0], 1);
    EXPECT_EQ(results[19], 0x14);
    emulator->SetReply("LAT 0 0 0", "TAL 0 1 2 3\r\n>>");
    EXPECT_EQ(HTLatencyTest(&test, results, 1), -7);
    EXPECT_EQ(results[10], -1) << "results not read stay -1";
    EXPECT_EQ(HTLatencyTest(nullptr, results, 1), -5);
}

TEST_F(PortCommandsTest, AStreamCardKeepsTheThirdVariableFieldItDownloads) {
    static int32_t two[2] = {0xAB, 0xCD};
    HTVfdArgs third{4, 2, 0x10, two, 2};
    NewLines();
    ASSERT_EQ(HTVFD(3, &third, 0, 11, 0), 0);
    EXPECT_EQ(NewLines(), (std::vector<std::string>{"AH V3CONF 0 B 0 E", "AH V3LEN 0 B 0 2",
                                                    "AH V3OFF 0 B 0 10", "AH V3BUF 0 B 0 2",
                                                    ":02000000ABCD86\r:00000001FF"}));
    auto* card = dynamic_cast<qvtbx::StreamEthernetCardDriver*>(
        qvtbx::CurrentLink()->Cards().FindCard(0, 11));
    ASSERT_NE(card, nullptr);
    uint8_t bytes[16] = {};
    EXPECT_EQ(card->GetVfdBytes(0, bytes, sizeof bytes), 2);
    third.mode = 0;
    ASSERT_EQ(HTVFD(3, &third, 0, 11, 0), 0);
    EXPECT_EQ(NewLines(), (std::vector<std::string>{"AH V3CONF 0 B 0 D"}));
    EXPECT_EQ(card->GetVfdBytes(0, bytes, sizeof bytes), 0) << "the card dropped its copy";
}

} // namespace
