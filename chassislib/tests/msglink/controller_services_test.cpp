// Controller services: the calendar arithmetic of GPS action times, the gap calculator, the
// keep-alive sweep, GPS time and timed actions, hub LEDs, receive selection and echo on the text
// link, and the TBX-50 controller's NTP client and IP set-up, against the emulator.
#include "api/group_command_exports.h"
#include "api/info_exports.h"
#include "api/port_group_exports.h"
#include "api/qvtbxw32.h"
#include "api/service_exports.h"
#include "api/structure_exports.h"
#include "base/byte_order.h"
#include "base/date_time.h"
#include "catalogue_temp_dir.h"
#include "chassis_emulator.h"
#include "link/host_hooks.h"
#include "link/link_clock.h"
#include "link/link_port.h"
#include "link/slot_services.h"
#include "link_test_support.h"
#include "msglink/message_link_port.h"
#include "session/link_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace {

using namespace qvtbx;

// --- Calendar --------------------------------------------------------------------------------

TEST(DateTime, DayNumbersAndEverySecondOfADayRoundTrip) {
    EXPECT_EQ(DayNumberFromDate(2000, 1, 1, 0, 0, 0), 2451545.0);
    for (int32_t second = 0; second < 86400; ++second) {
        const int32_t h = second / 3600, m = second / 60 % 60, s = second % 60;
        const DateTime back = DateFromDayNumber(DayNumberFromDate(2024, 2, 29, h, m, s));
        ASSERT_EQ(SecondsOfDay(back.hour, back.minute, back.second), second);
        ASSERT_EQ(back.day, 29);
        ASSERT_EQ(back.month, 2);
    }
}

TEST(DateTime, AddingSecondsRollsOverDaysMonthsAndYears) {
    struct Case {
        DateTime from;
        int64_t seconds;
        DateTime to;
    };
    const Case kCases[] = {
        {{2000, 2, 28, 12, 0, 0}, 86400, {2000, 2, 29, 12, 0, 0}}, // leap day
        {{2001, 2, 28, 23, 59, 59}, 1, {2001, 3, 1, 0, 0, 0}},     // no leap day
        {{1900, 2, 28, 23, 0, 0}, 3600, {1900, 3, 1, 0, 0, 0}},    // century without one
        {{2026, 12, 31, 23, 59, 50}, 20, {2027, 1, 1, 0, 0, 10}},  // year end
        {{2027, 1, 1, 0, 0, 10}, -20, {2026, 12, 31, 23, 59, 50}}, // backward
        {{2024, 3, 1, 0, 0, 0}, -1, {2024, 2, 29, 23, 59, 59}},
    };
    for (const Case& c : kCases) {
        DateTime date = c.from;
        AddSecondsToDate(c.seconds, date);
        EXPECT_EQ(
            std::make_tuple(date.year, date.month, date.day, date.hour, date.minute, date.second),
            std::make_tuple(c.to.year, c.to.month, c.to.day, c.to.hour, c.to.minute, c.to.second))
            << c.from.year << "-" << c.from.month << "-" << c.from.day << " + " << c.seconds;
    }
    EXPECT_EQ(DateDifferenceInSeconds({2000, 3, 1, 0, 0, 0}, {2000, 2, 28, 0, 0, 0}), 172800);
    EXPECT_EQ(DateDifferenceInSeconds({2000, 1, 1, 0, 0, 0}, {2000, 1, 1, 0, 0, 1}), -1);
}

// --- Text link services ----------------------------------------------------------------------

class TextServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(emulator.Start(0, error)) << error;
        ASSERT_EQ(QVSocketLink("127.0.0.1", emulator.Port()), 1);
        link = CurrentLink();
    }
    void TearDown() override {
        CloseAllLinks();
        emulator.Stop();
    }
    bool Received(const std::string& line) const {
        const auto lines = emulator.ReceivedLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    // A GPS master, so that the GPS time and status services answer.
    static chassis_sim::ChassisConfig GpsChassis() {
        chassis_sim::ChassisConfig config = chassis_sim::DefaultChassis();
        config.gps_mode = "GPS MASTER";
        return config;
    }
    chassis_sim::ChassisEmulator emulator{GpsChassis()};
    LinkPort* link = nullptr;
};

TEST_F(TextServicesTest, GapFromRateOrLoadByCardType) {
    // Slot 3 holds a 10 Mb card, slot 0 a 10/100 card, slot 2 a gigabit card.
    struct Case {
        int32_t method, speed, length;
        double value;
        int32_t slot, result, gap;
    };
    constexpr Case kCases[] = {
        {0, 0, 60, 14880, 3, 0, 96},    {0, 0, 64, 14880, 3, 0, 64},
        {0, 0, 64, 20000, 3, -40, -1},  {1, 0, 64, 100, 3, 0, 96},
        {0, 8, 64, 148809.9, 0, 0, 64}, {0, 3, 64, 14880, 0, -5, -1},
        {0, 64, 64, 1488095, 2, 0, 64}, {2, 0, 64, 14880, 3, 0, -1},
        {0, 0, 64, 0.0, 3, -5, -1},     {0, 0, 0, 14880, 3, -5, -1},
        {0, 0, 64, 14880, 9, -5, -1}, // no card
        {0, 0, 64, 256, 3, 0, 38455}, // exactly 38454.5 bit times: a half rounds up
        {0, 0, 64, 257, 3, 0, 38303}, // 38302.51: up
        {0, 0, 64, 259, 3, 0, 38002}, // 38002.04: down
    };
    for (const Case& c : kCases) {
        int32_t gap = -1;
        EXPECT_EQ(BKCalculateGap(c.method, c.speed, c.length, c.value, &gap, 0, c.slot, 0),
                  c.result)
            << c.method << " " << c.length << " " << c.value;
        EXPECT_EQ(gap, c.gap) << c.method << " " << c.length << " " << c.value;
    }
}

TEST_F(TextServicesTest, GpsTimeTextsKeepNineteenCharactersOfTheReplyLine) {
    emulator.SetReply("GPS DATE", std::string("\r\n12/31/2026 from the receiver\r\n>>"));
    char date[32], time[32];
    std::memset(date, 'x', sizeof date);
    std::memset(time, 'x', sizeof time);
    ASSERT_EQ(QVGetGPSTime(date, time), 0);
    EXPECT_STREQ(date, "12/31/2026 from the");
    EXPECT_EQ(date[20], 'x');
}

TEST_F(TextServicesTest, GpsTimeStatusAndTheActionTimeSetWithADelay) {
    char date[20] = {}, time[20] = {};
    ASSERT_EQ(QVGetGPSTime(date, time), 0);
    int32_t month = 0, day = 0, year = 0, hour = -1, minute = -1, second = -1;
    EXPECT_EQ(std::sscanf(date, "%d/%d/%d", &month, &day, &year), 3) << date;
    EXPECT_EQ(std::sscanf(time, "%d:%d:%d", &hour, &minute, &second), 3) << time;
    EXPECT_EQ(BKGetGPSStatus(), 1);

    char moved_date[11] = "12/31/2026", moved_time[9] = "23:59:50";
    ASSERT_EQ(QVSetGPSActionTimeWithDelay(moved_date, moved_time, 20), 0);
    EXPECT_STREQ(moved_date, "01/01/2027");
    EXPECT_STREQ(moved_time, "00:00:10");
    EXPECT_EQ(link->IsGPSActionTimeArmed(), 1);
    EXPECT_EQ(QVSetGPSDelay(30), 0);
    EXPECT_EQ(link->IsGPSActionTimeArmed(), 0);
    // A 30 February passes; month 13 and year 1899 do not.
    EXPECT_EQ(QVSetGPSActionTime("02/30/2027", "10:00:00"), 0);
    EXPECT_EQ(QVSetGPSActionTime("13/01/2027", "10:00:00"), -5);
    EXPECT_EQ(QVSetGPSActionTime("01/01/1899", "10:00:00"), -5);
    EXPECT_EQ(QVSetGPSActionTime("01/01/2027", "24:00:00"), -5);

    EXPECT_EQ(link->SyncStart(1, 0, 30), 0);
    EXPECT_TRUE(Received("tmr 30"));
    EXPECT_EQ(link->SyncStart(2, 1, 0), 0); // not multi-user: the plain arming command
    EXPECT_TRUE(Received("SYNC START"));
    EXPECT_EQ(link->SyncStart(1, 0, 0), -5);
}

TEST_F(TextServicesTest, GpsTimedStartOnTwoChassisArmsBothAtTheSameTime) {
    chassis_sim::ChassisEmulator second{GpsChassis()};
    std::string error;
    ASSERT_TRUE(second.Start(0, error)) << error;
    ASSERT_EQ(QVSocketLink("127.0.0.1", second.Port()), 2);
    char date[11] = "06/30/2027", time[9] = "23:59:55";
    ASSERT_EQ(QVSetGPSActionTimeWithDelay(date, time, 10), 0);
    LinkPort::GpsTime action{};
    ASSERT_EQ(CurrentLink()->GetGPSActionTime(&action), 0);
    for (int32_t index = 0; index < 2; ++index) {
        ASSERT_EQ(Row(index).link->GetSyncCapability(), 1);
        EXPECT_EQ(Row(index).link->GPSSyncAction(2, &action), 0);
    }
    for (const chassis_sim::ChassisEmulator* chassis : {&emulator, &second}) {
        const auto lines = chassis->ReceivedLines();
        EXPECT_NE(std::find(lines.begin(), lines.end(), "GPS SYNC START 07/01/2027 00:00:05"),
                  lines.end());
    }
    EXPECT_EQ(Row(0).link->GPSSyncAction(3, &action), -5);
    CloseAllLinks();
    second.Stop();
}

TEST_F(TextServicesTest, LedsReceiveSelectionAndEcho) {
    EXPECT_EQ(link->SetLED(1, 2), 0);
    EXPECT_TRUE(Received("hled 0 0 0 g"));
    EXPECT_EQ(link->SetLED(42, 3), 0);
    EXPECT_TRUE(Received("hled 1 0 1 b"));
    EXPECT_EQ(link->SetLED(2049, 0), -5);
    EXPECT_EQ(link->SetLED(1, 4), -5);
    EXPECT_EQ(link->ClearHub(4), -5);

    EXPECT_EQ(link->SelectReceive(0, 3, 0), 0);
    EXPECT_TRUE(Received("AH RXMUX 0 3 0"));
    EXPECT_EQ(link->SelectReceive(-1, -1, -1), 0);
    EXPECT_TRUE(Received("AH RXMUX 0 3 0 OFF"));
    EXPECT_EQ(link->SelectReceive(0, 2, 0), -13); // a gigabit port has no receive multiplexer
    EXPECT_EQ(link->SelectReceive(0, 30, 0), -5);

    // Selecting sends commands: a controller in local operation is not asked.
    link->SetRemote(false);
    const size_t before = emulator.ReceivedLines().size();
    EXPECT_EQ(link->SelectReceive(0, 3, 0), -4);
    EXPECT_EQ(link->SelectReceive(-1, -1, -1), -4);
    EXPECT_EQ(emulator.ReceivedLines().size(), before);
    link->SetRemote(true);

    EXPECT_EQ(link->Echo(2, 0, 3, 0), -5);
    EXPECT_EQ(link->Echo(1, 0, 3, 0), 0);
    EXPECT_TRUE(Received("AH MODE 0 3 0 E"));
    EXPECT_EQ(link->Echo(0, 0, 9, 0), -17);
}

// The silent chassis has no cards: a command waits for its reply five seconds a card, and the
// link's own 200 ms without them.
TEST_F(TextServicesTest, KeepAliveSweepStopsAtTheFirstSilentController) {
    chassis_sim::ChassisConfig bare = chassis_sim::DefaultChassis();
    bare.cards.clear();
    chassis_sim::ChassisEmulator silent(bare);
    std::string error;
    ASSERT_TRUE(silent.Start(0, error)) << error;
    ASSERT_EQ(QVSocketLink("127.0.0.1", silent.Port()), 2);
    EXPECT_EQ(BKSendKeepAlive(), 0);
    Row(1).link->SetReceiveTimeout(200);
    silent.SetReply("LED", std::nullopt);
    EXPECT_EQ(BKSendKeepAlive(), -2);
    EXPECT_GE(BKGetMaxHubs(), 0); // the library is idle again
    CloseAllLinks();
    silent.Stop();
    EXPECT_EQ(BKSendKeepAlive(), -2);
}

TEST_F(TextServicesTest, TextLinkHasNoControllerServices) {
    uint32_t figures[5] = {};
    EXPECT_EQ(BKNTPGetFOM(figures), -1001);
    EXPECT_EQ(BKNTPSetClientMode(1), -1001);
    EXPECT_EQ(BKLoginSuperUser("password"), -30);
    EXPECT_EQ(TBXSendCardData(0x0100, "x", 1, 0, 1, 0, 3, 0), -30);
    EXPECT_EQ(TBXSendCardData(0x0100, "x", 1, 0, 1, 0, 9, 0), -17) << "no card there";
    // Controller functions have no transport on this link, whatever their kind.
    EXPECT_EQ(TBXFunction(0x0100, 2, 0, 0, 0, nullptr, 0, nullptr, 0), -30);
    EXPECT_EQ(TBXFunction(0x0100, 1, 0, 3, 0, nullptr, 0, nullptr, 0), -30);
    EXPECT_EQ(TBXFunction(0x0100, 1, 0, 9, 0, nullptr, 0, nullptr, 0), -17) << "no card there";
    EXPECT_EQ(BKIPForwardLink("10.1.2.3", 0, 3), -1001);
    const uint8_t forward[12] = {10, 1, 2, 3};
    EXPECT_EQ(HTIPForwardLink(forward, 0, 3), -1001);
    EXPECT_EQ(HTIPForwardUnLink(0, 3), -1001);
    char text[16] = {};
    ASSERT_EQ(BKGetControllerFWVersion(text), 0);
    EXPECT_STREQ(text, "6.40.050"); // firmware A0050640
    EXPECT_EQ(BKDelay(0), 0);
}

std::atomic<int32_t> g_pumps{0};
std::atomic<int32_t> g_inner_pumps{0};
void CountPump() { ++g_pumps; }
// A window event that itself asks the link to pump: the nested call returns at once.
void NestedPump() {
    ++g_pumps;
    if (CurrentLink()->IsInMessagePump()) {
        g_inner_pumps += CurrentLink()->PumpMessages(1000) == 0 ? 1 : 0;
    }
}

// The library's waits dispatch the calling program's window events between their steps, on the
// link clock: the delay every 200 ms, the link's pumped wait every 50 ms.
TEST_F(TextServicesTest, DelaysAndPumpedWaitsDispatchWindowEvents) {
    link_test::TestThreadAdvancingClock clock;
    SetLinkClock(&clock);
    SetMessagePumpHook(CountPump);
    g_pumps = 0;
    int64_t start = clock.NowMs();
    EXPECT_EQ(BKDelay(3), 0);
    EXPECT_EQ(clock.NowMs() - start, 3000);
    EXPECT_EQ(g_pumps.load(), 15);
    g_pumps = 0;
    EXPECT_EQ(BKDelay(0), 0);
    EXPECT_EQ(g_pumps.load(), 0);

    SetMessagePumpHook(NestedPump);
    g_pumps = 0;
    g_inner_pumps = 0;
    start = clock.NowMs();
    EXPECT_EQ(link->PumpMessages(1000), 0);
    EXPECT_EQ(clock.NowMs() - start, 1000);
    EXPECT_EQ(g_pumps.load(), 20);
    EXPECT_EQ(g_inner_pumps.load(), 20);
    EXPECT_FALSE(link->IsInMessagePump());
    SetMessagePumpHook(nullptr);
    SetLinkClock(nullptr);
}

// --- TBX-50 controller services ------------------------------------------------------------------

constexpr char kTbx50Chassis[] = R"(controller TBX-50CC
firmware A0050640
flash 01000000
serial 00012345
tbx50-card 2 2011 4 00000000 00000100 00BC614E Delta-360A
)";

class Tbx50ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        auto config = chassis_sim::ParseChassisConfig(kTbx50Chassis, error);
        ASSERT_TRUE(config.has_value()) << error;
        emulator = std::make_unique<chassis_sim::ChassisEmulator>(*config);
        ASSERT_TRUE(emulator->Start(0, error)) << error;
        ASSERT_EQ(QVSocketLink("127.0.0.1", emulator->Port()), 1);
        link = dynamic_cast<MessageLinkPort*>(CurrentLink());
        ASSERT_NE(link, nullptr);
    }
    void TearDown() override {
        CloseAllLinks();
        emulator->Stop();
    }
    // Data of the last request with that code.
    std::vector<uint8_t> LastRequestData(uint16_t code) {
        std::vector<uint8_t> found;
        for (const auto& request : emulator->Tbx50().Requests()) {
            if ((request[20] << 8 | request[21]) == code) {
                found.assign(request.begin() + 34, request.end());
            }
        }
        return found;
    }
    int32_t Count(uint16_t code) {
        int32_t count = 0;
        for (const auto& request : emulator->Tbx50().Requests()) {
            count += (request[20] << 8 | request[21]) == code ? 1 : 0;
        }
        return count;
    }

    std::unique_ptr<chassis_sim::ChassisEmulator> emulator;
    MessageLinkPort* link = nullptr;
};

TEST_F(Tbx50ServicesTest, NtpSettingsPeersAndStatusTexts) {
    EXPECT_EQ(BKNTPSetFFOMLimit(4), -5);
    EXPECT_EQ(BKNTPSetClientMode(2), -5);
    EXPECT_EQ(Count(0x860C), 0);
    EXPECT_EQ(BKNTPSetTFOMLimit(9), 0);
    EXPECT_EQ(LastRequestData(0x860C), (std::vector<uint8_t>{0, 21, 0, 0, 0, 0, 0, 9}));
    ASSERT_EQ(BKNTPSetClientMode(1), 0);
    int32_t mode = -1;
    EXPECT_EQ(BKNTPGetClientMode(&mode), 4);
    EXPECT_EQ(mode, 1);

    const uint8_t peer[4] = {10, 0, 0, 7};
    ASSERT_EQ(BKNTPAddPeer(peer), 0);
    EXPECT_EQ(emulator->Tbx50().Services().Peers(), std::vector<uint32_t>{0x0A000007});
    uint8_t list[24] = {};
    EXPECT_EQ(BKNTPGetPeerList(list), 8);
    uint32_t count = 0;
    std::memcpy(&count, list, 4);
    EXPECT_EQ(count, 1U);
    EXPECT_EQ(std::memcmp(list + 4, peer, 4), 0);

    int32_t lines = 0;
    EXPECT_EQ(BKNTPGetClientStatusCount(&lines), 2);
    EXPECT_EQ(lines, 2);
    char records[3][200] = {};
    ASSERT_EQ(BKNTPGetClientStatus(records, 3), 2);
    EXPECT_STREQ(records[0], "offset");
    EXPECT_STREQ(records[0] + 100, "12");
    EXPECT_STREQ(records[1], "state");
    EXPECT_STREQ(records[1] + 100, "locked");
    EXPECT_EQ(BKNTPGetPeerStatusCount(peer, &lines), 3); // the empty line does not count
    ASSERT_EQ(BKNTPGetPeerStatus(peer, records, 1), 1);
    EXPECT_STREQ(records[0], "reach");
    EXPECT_EQ(BKNTPGetClientStatus(records, 0), -5);

    uint32_t figures[5] = {};
    EXPECT_EQ(BKNTPGetFOM(figures), 24);
    EXPECT_EQ(figures[4], 5U);
    EXPECT_EQ(BKNTPEnterMode(), 0);
    EXPECT_TRUE(emulator->Tbx50().Services().InNtpMode());
    EXPECT_EQ(BKNTPExitMode(), 0);
    EXPECT_EQ(BKNTPDeleteAllPeers(), 0);
    EXPECT_TRUE(emulator->Tbx50().Services().Peers().empty());
    const uint8_t mask[4] = {255, 255, 255, 0};
    EXPECT_EQ(BKSetControllerNetmask(mask), 0);
    EXPECT_EQ(LastRequestData(0x880D), std::vector<uint8_t>(mask, mask + 4));
    EXPECT_EQ(BKSetControllerGateway(nullptr), -5);
    EXPECT_EQ(BKSaveControllerConfiguration(), 0);
}

TEST_F(Tbx50ServicesTest, CardPortAddressNeedsThreeDots) {
    EXPECT_EQ(BKIPForwardLink("10.1.2", 0, 0), -2);
    EXPECT_EQ(Count(0x8824), 0);
    ASSERT_EQ(BKIPForwardLink("10.1.2.3", 0, 0), 0);
    const std::vector<uint8_t> table = LastRequestData(0x8824);
    ASSERT_EQ(table.size(), 40U);
    EXPECT_EQ(table[0], 1);
    EXPECT_EQ(std::vector<uint8_t>(table.begin() + 12, table.begin() + 24),
              (std::vector<uint8_t>{10, 1, 2, 3, 255, 255, 0, 0, 10, 1, 0, 1}));
    EXPECT_EQ(table[4 + 25], 2); // slot, big-endian
    EXPECT_EQ(LastRequestData(0x6020).size(), 36U);
}

// The controller's table entry: address, netmask and gateway at 8, slot, enable word and flag
// (big-endian) at 24, 26 and 30, the byte at 34; the card's entry keeps the host's byte order.
TEST_F(Tbx50ServicesTest, IpForwardingLinksAndUnlinksTheCard) {
    const uint8_t record[12] = {10, 1, 2, 3, 255, 255, 255, 0, 10, 1, 2, 254};
    EXPECT_EQ(HTIPForwardLink(nullptr, 0, 0), -5);
    ASSERT_EQ(HTIPForwardLink(record, 0, 0), 0);
    EXPECT_EQ(Count(0x8825), 1); // the controller's table is read first
    std::vector<uint8_t> table = LastRequestData(0x8824);
    ASSERT_EQ(table.size(), 40U);
    const uint8_t* entry = table.data() + 4;
    EXPECT_EQ(std::memcmp(entry, "\x00\x10\x20\x30\x40\x50", 6), 0) << "the controller's MAC";
    EXPECT_EQ(std::memcmp(entry + 8, record, 12), 0);
    EXPECT_EQ(ReadU16BE(entry, 24), 2); // user slot 0 is native slot 2
    EXPECT_EQ(ReadU16BE(entry, 26), 1);
    EXPECT_EQ(ReadU16BE(entry, 30), 1);
    std::vector<uint8_t> card = LastRequestData(0x6020);
    ASSERT_EQ(card.size(), 36U);
    EXPECT_EQ(std::memcmp(card.data() + 8, record, 12), 0);
    uint16_t words[5] = {};
    std::memcpy(words, card.data() + 24, sizeof words);
    EXPECT_EQ(words[0], 2);
    EXPECT_EQ(words[3], 0) << "the card's entry has flag 0";

    ASSERT_EQ(HTIPForwardUnLink(0, 0), 0);
    EXPECT_EQ(Count(0x6021), 1);
    table = LastRequestData(0x8824);
    ASSERT_EQ(table.size(), 40U);
    EXPECT_EQ(std::memcmp(table.data() + 4 + 8, record, 12), 0) << "the card's entry, read back";
    EXPECT_EQ(ReadU16BE(table.data() + 4, 26), 0xFFFF);
    EXPECT_EQ(table[4 + 34], 0);
    card = LastRequestData(0x6020);
    std::memcpy(words, card.data() + 24, sizeof words);
    EXPECT_EQ(words[1], 0xFFFF);
}

// Who holds a slot: the sharing list and the owner's address come from where its connection
// came from.
TEST_F(Tbx50ServicesTest, SlotSharingAndUserInformation) {
    uint32_t sharing[4] = {};
    ASSERT_EQ(HTSlotSharingInfo(sharing, 0, 0), 1);
    EXPECT_EQ(sharing[0], 0x7F000001U);
    EXPECT_EQ(HTSlotSharingInfo(sharing, 0, 4), 0) << "a slot nobody holds";
    EXPECT_EQ(HTSlotSharingInfo(nullptr, 0, 0), -5);

    SlotUserInfo info{};
    std::memset(info.host_name, 'x', sizeof info.host_name);
    ASSERT_EQ(HTGetSlotUserInfo(&info, 0, 0), 0);
    EXPECT_EQ(std::memcmp(info.address, "\x7F\x00\x00\x01", 4), 0);
    EXPECT_NE(info.port, 0);
    EXPECT_LT(std::strlen(info.host_name), sizeof info.host_name);
}

// A slot reboot goes to the card of a slot this user holds.
TEST_F(Tbx50ServicesTest, SlotRebootGoesToTheCardOfAnOwnedSlot) {
    ASSERT_EQ(HTSlotReboot(0, 0), 0);
    const std::vector<uint8_t> requests = emulator->Tbx50().Requests().back();
    EXPECT_EQ(ReadU16BE(requests.data(), 20), 0x0803);
    EXPECT_EQ(requests[4], 1) << "to a card";
    EXPECT_EQ(ReadU16BE(requests.data(), 12), 2);
    emulator->Tbx50().SetOwnerMask(2, 1U << 9); // now another user's
    EXPECT_EQ(HTSlotReboot(0, 0), -17);
    EXPECT_EQ(Count(0x0803), 1);
}

// A controller that goes down with its reboot drops the connection without a reply: the link
// that served the hub is removed, and a new link reaches the controller when it is back.
TEST_F(Tbx50ServicesTest, RebootThatDropsTheConnectionRemovesTheLink) {
    emulator->Tbx50().HangUpOn(0x8803);
    EXPECT_EQ(BKRebootChassis(0), -27);
    EXPECT_EQ(CurrentLink(), nullptr);
    ASSERT_EQ(QVSocketLink("127.0.0.1", emulator->Port()), 1);
    EXPECT_EQ(BKRebootChassis(0), 0) << "a reboot the controller answers keeps the link";
    EXPECT_NE(CurrentLink(), nullptr);
}

// The link removed is the one that served the rebooted hub, even when another one is current.
TEST_F(Tbx50ServicesTest, RebootRemovesTheLinkOfTheHubNotTheCurrentOne) {
    ASSERT_EQ(QVSocketLink("127.0.0.1", emulator->Port()), 2);
    LinkPort* second = CurrentLink();
    emulator->Tbx50().HangUpOn(0x8803);
    EXPECT_EQ(BKRebootChassis(0), -27);
    EXPECT_EQ(CurrentLink(), second);
    EXPECT_EQ(Row(0).link.get(), second);
    EXPECT_EQ(QVGetLinkStatus(), 32000) << "the other link still reaches its controller";
}

// A connection that drops under a request: the request and every later one fail, and the
// keep-alive query reports the controller silent.
TEST_F(Tbx50ServicesTest, ALostConnectionFailsEveryLaterRequest) {
    emulator->Tbx50().HangUpOn(0x881D);
    uint8_t who[8] = {};
    EXPECT_EQ(link->WhoAmI(who), -27);
    EXPECT_EQ(link->WhoAmI(who), -27);
    EXPECT_EQ(link->GetLinkStatus(), 0);
}

TEST_F(Tbx50ServicesTest, KeepAliveCountsAnyFailedAnswerAsASilentController) {
    EXPECT_EQ(link->GetLinkStatus(), 32000);
    emulator->Tbx50().SetErrorReply(0x8006, {3});
    EXPECT_EQ(link->GetLinkStatus(), 0);
    EXPECT_EQ(BKSendKeepAlive(), -2);
}

TEST_F(Tbx50ServicesTest, GroupCardDataGoesToEveryMemberOfTheGroup) {
    EXPECT_EQ(HGSendCardData(0x0100, "abc", 3, 0, 3), 0) << "no link has members";
    EXPECT_EQ(Count(0x0100), 0);
    ASSERT_EQ(HTSlotReserve(0, 2), 0);
    link->SetPortMappingMode(1); // the caller's numbers are the chassis's
    ASSERT_EQ(HGAddtoGroup(0, 2, 3), 0);
    ASSERT_EQ(HGAddtoGroup(0, 2, 1), 0);
    EXPECT_EQ(HGSendCardData(0x0100, "abc", 3, 0, 3), 0);
    EXPECT_EQ(Count(0x0100), 1);
    EXPECT_EQ(LastRequestData(0x0100), (std::vector<uint8_t>{'a', 'b', 'c'}));
    // A group message: slot 2 with the mask of both members, ports 1 and 3.
    const std::vector<uint8_t> request = emulator->Tbx50().Requests().back();
    EXPECT_EQ(std::vector<uint8_t>(request.begin() + 12, request.begin() + 16),
              (std::vector<uint8_t>{0, 2, 0, 0x0A}));
    EXPECT_EQ(TBXSendCardData(0x0100, "xy", 2, 0, 2, 0, 2, 3), 0) << "one port's card data";
    EXPECT_EQ(LastRequestData(0x0100), (std::vector<uint8_t>{'x', 'y'}));
    ASSERT_EQ(QVSetLinksHubAccessMode(1), 0);
    ASSERT_EQ(HGClearGroup(), 0);
    EXPECT_EQ(HGSendCardData(0x0100, "abc", 3, 0, 3), -17) << "the current link is asked anyway";
    ASSERT_EQ(QVSetLinksHubAccessMode(0), 1);
}

// The link's synchronisation role setting fixes the mode without asking the controller: role 1
// answers in/out master on the library's first link and slave on the others, role 2 GPS master,
// any other role none.
TEST_F(Tbx50ServicesTest, TheSyncRoleSettingAnswersWithoutAskingTheController) {
    const CatalogueTempDir directory;
    setenv("TBX_SYSTEM_DIR", directory.Path().c_str(), 1);
    for (const auto& [role, mode] : {std::pair{"1", 4}, {"2", 1}, {"7", 0}}) {
        directory.Write("BKPrgLib.INI", std::string("[SyncParams]\r\nGPSModeCmd=") + role + "\r\n");
        ASSERT_EQ(QVSocketLink("127.0.0.1", emulator->Port()), 2);
        const int32_t asked = Count(0x860A);
        EXPECT_EQ(CurrentLink()->GetSyncMode(), mode) << "role " << role;
        EXPECT_EQ(Count(0x860A), asked) << "role " << role;
        ASSERT_EQ(QVUnLink(), 0);
    }
    unsetenv("TBX_SYSTEM_DIR");
}

TEST_F(Tbx50ServicesTest, SuperUserAndGpsMessages) {
    EXPECT_EQ(BKLoginSuperUser("wrong123"), -32);
    EXPECT_EQ(BKLoginSuperUser("super123"), 0);
    EXPECT_EQ(BKGetGPSStatus(), 1);
    EXPECT_EQ(link->SyncStart(2, 0, 0), 0);
    EXPECT_EQ(Count(0x8607), 1);
    LinkPort::GpsTime action{};
    ASSERT_EQ(LinkPort::ParseGPSTime("07/01/2027", "00:00:05", &action), 0);
    EXPECT_EQ(link->GPSSyncAction(2, &action), 0);
    const std::vector<uint8_t> text = LastRequestData(0x860A);
    EXPECT_EQ(std::string(text.begin(), text.end()), "SYNC START 07/01/2027 00:00:05\r\n");
    // The controller holds a timed action until its time has come.
    ASSERT_EQ(LinkPort::ParseGPSTime("01/01/2099", "00:00:00", &action), 0);
    ASSERT_EQ(link->GPSSyncAction(0, &action), 0);
    EXPECT_EQ(link->QueryControllerFlag(), 1);
    ASSERT_EQ(LinkPort::ParseGPSTime("01/01/2001", "00:00:00", &action), 0);
    ASSERT_EQ(link->GPSSyncAction(2, &action), 0);
    EXPECT_EQ(link->QueryControllerFlag(), 0);
    EXPECT_EQ(link->SelectReceive(0, 0, 0), -1001);
}

} // namespace
