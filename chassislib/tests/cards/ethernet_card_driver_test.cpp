// The 10 Mb/s Ethernet card driver against the chassis emulator: its structure sizes and limits,
// the text commands its structures become, the info structures it reads back, and the piecewise
// read of long tables.
#include "api/group_command_exports.h"
#include "api/port_exports.h"
#include "api/port_group_exports.h"
#include "api/structure_exports.h"
#include "cards/ethernet/ethernet_card_driver.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/eth_structs.h"
#include "catalogue/structs/port_structs.h"
#include "link/link_port.h"
#include "link_test_support.h"
#include "session/link_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

using link_test::EmulatorTest;

// Two 10 Mb/s cards wired to each other whose ports report a card version and take block
// counts (the first also generates collisions), beside the default chassis (whose slot 3 holds a
// plain 10 Mb/s card).
constexpr char kEthernetCards[] = R"(
card 0 5 A Beta990 10001100
card 0 6 A Rho-690 10000100
wire 0 5 0  0 6 0
)";

class EthernetCardTest : public EmulatorTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartWithCards(kEthernetCards));
        emulator->Traffic().SetClock(&traffic_clock);
        ASSERT_GT(Link(), 0);
        link = qvtbx::CurrentLink();
        ASSERT_NE(link, nullptr);
    }
    qvtbx::EthernetCardDriver& Card(int32_t slot) {
        return dynamic_cast<qvtbx::EthernetCardDriver&>(*link->Cards().FindCard(0, slot));
    }

    chassis_sim::ManualSimClock traffic_clock;
    qvtbx::LinkPort* link = nullptr;
};

TEST_F(EthernetCardTest, TenMegabitModelsGetTheEthernetDriver) {
    for (int32_t slot : {3, 5, 6}) {
        EXPECT_NE(dynamic_cast<qvtbx::EthernetCardDriver*>(link->Cards().FindCard(0, slot)),
                  nullptr)
            << slot;
        EXPECT_EQ(link->Cards().GetPortSpeed(0, slot, 0), SPEED_10MHZ) << slot;
    }
    EXPECT_EQ(dynamic_cast<qvtbx::Rho690Card*>(link->Cards().FindCard(0, 6)) != nullptr, true);
}

TEST_F(EthernetCardTest, StructureSizesFollowTheFamilyTable) {
    struct Row {
        int32_t iType;
        int32_t size;
    };
    const Row rows[] = {
        {ETH_TRANSMIT, 2188},
        {ETH_TRIGGER, 22},
        {ETH_LATENCY, 18},
        {ETH_COLLISION, 16},
        {ETH_FILL_PATTERN, 2044},
        {ETH_SET_SPEED, 4},
        {ETH_ENHANCED_STATUS_INFO, 4},
        {ETH_LATENCY_INFO, 4},
        {ETH_CARD_INFO, 172},
        {ETH_COUNTER_INFO, 72},
        {ETH_ENHANCED_COUNTER_INFO, 272},
        {ETH_EXTENDED_COUNTER_INFO, 128},
        {BK_TRIGGER_CONFIG, 188},
        {ETH_TRANSMIT_INFO, 0},
        {ETH_WRITE_MII, 0},
        {FST_VLAN, 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(HTGetStructureSize(row.iType, 0, 5, 0), row.size) << std::hex << row.iType;
    }
}

TEST_F(EthernetCardTest, LengthAndGapLimitsAreThoseOfTenMegabitCards) {
    qvtbx::CardTable& cards = link->Cards();
    EXPECT_EQ(cards.GetMinAcceptableLength(0, 5, 0), 60);
    EXPECT_EQ(cards.GetMaxAcceptableLength(0, 5, 0), 1514);
    EXPECT_EQ(cards.GetMinAllowableLength(0, 5, 0), 1);
    EXPECT_EQ(cards.GetMaxAllowableLength(0, 5, 0), 8191);
    EXPECT_EQ(cards.GetMinAcceptableGap(0, 5, 0), 9600);
    EXPECT_EQ(cards.GetMaxAcceptableGap(0, 5, 0), 1600000000);
    EXPECT_EQ(cards.GetMinAllowableGap(0, 5, 0), 1000);
    EXPECT_EQ(cards.GetMaxAllowableGap(0, 5, 0), 1600000000);
    EXPECT_EQ(cards.GetMinGapIncrement(0, 5, 0), 100);
    EXPECT_EQ(Card(5).GetIndexLimit(), 0xFFF8u);
}

TEST_F(EthernetCardTest, CaptureStatusBitsMapToTheLibrarysBits) {
    struct Row {
        uint8_t card;
        uint32_t library;
    };
    const Row rows[] = {
        {0x01, 0x0008}, {0x02, 0x0200}, {0x04, 0x0001}, {0x08, 0x0002},
        {0x20, 0x0004}, {0x3F, 0x020F}, {0xD0, 0x0000}, {0x00, 0x0000},
    };
    for (const Row& row : rows) {
        uint32_t out = 0xFFFFFFFF;
        EXPECT_EQ(Card(5).MapCaptureStatus(&out, row.card), 0);
        EXPECT_EQ(out, row.library) << std::hex << int{row.card};
    }
}

TEST_F(EthernetCardTest, CardInfoNamesTheCardAndItsVersion) {
    uint8_t info[172];
    std::memset(info, 0xEE, sizeof info);
    NewLines();
    ASSERT_EQ(HTGetStructure(ETH_CARD_INFO, 0, 0, 0, info, sizeof info, 0, 5, 0), 0);
    uint16_t model = 0, type = 0;
    uint32_t property = 0, version = 0;
    std::memcpy(&model, info, 2);
    std::memcpy(&type, info + 36, 2);
    std::memcpy(&property, info + 40, 4);
    std::memcpy(&version, info + 44, 4);
    EXPECT_EQ(model, CM_Beta_990);
    EXPECT_STREQ(reinterpret_cast<const char*>(info + 2), "Beta-990");
    EXPECT_EQ(info[34], 'A');
    EXPECT_EQ(type, CT_ACTIVE);
    EXPECT_EQ(property, 0x10001100u);
    EXPECT_EQ(version, 0x0315u) << "the version the card reports to VER";
    EXPECT_EQ(info[171], 0) << "the rest of the version area is cleared";
    EXPECT_EQ(NewLines(), std::vector<std::string>{"AH VER 0 5 0"});

    EXPECT_EQ(HTGetStructure(ETH_CARD_INFO, 0, 0, 0, info, 171, 0, 5, 0), -5)
        << "a record too small for the card information";
}

TEST_F(EthernetCardTest, HardwareVersionIsAskedOnlyOfCardsThatReportOne) {
    uint32_t version = 7;
    NewLines();
    EXPECT_EQ(Card(3).GetHWVersion(reinterpret_cast<uint8_t*>(&version)), 0);
    EXPECT_EQ(version, 0u);
    EXPECT_TRUE(NewLines().empty()) << "a card without the version property is not asked";
    EXPECT_EQ(Card(5).GetHWVersion(reinterpret_cast<uint8_t*>(&version)), 1);
    EXPECT_EQ(version, 0x0315u);
    EXPECT_EQ(Card(5).GetHWVersion(nullptr), -5);

    int32_t firmware = -1;
    EXPECT_EQ(Card(5).GetCardFirmwareNumber(&firmware), 1);
    EXPECT_EQ(firmware, 0);
}

TEST_F(EthernetCardTest, CountersOfARunAreReadBackAsCounterInfo) {
    ASSERT_EQ(HTTransmitMode(1, 0, 5, 0), 0);
    ASSERT_EQ(HTBurstCount(25, 0, 5, 0), 0);
    ASSERT_EQ(HTSetCommand(ETH_CLEAR_PORT, 0, 0, 0, nullptr, 0, 5, 0), 0);
    ASSERT_EQ(HTSetCommand(ETH_CLEAR_PORT, 0, 0, 0, nullptr, 0, 6, 0), 0);
    ASSERT_EQ(HTRun(2, 0, 5, 0), 0);
    traffic_clock.AdvanceMs(100);
    HTCountStructure sent{}, received{};
    ASSERT_EQ(HTGetStructure(ETH_COUNTER_INFO, 0, 0, 0, &sent, sizeof sent, 0, 5, 0), 0);
    ASSERT_EQ(HTGetStructure(ETH_COUNTER_INFO, 0, 0, 0, &received, sizeof received, 0, 6, 0), 0);
    EXPECT_EQ(sent.XmtPkt, 25u);
    EXPECT_EQ(received.RcvPkt, 25u);
    EXPECT_EQ(HTGetStructure(ETH_COUNTER_INFO, 0, 0, 0, &sent, 71, 0, 5, 0), -5);
}

TEST_F(EthernetCardTest, CommandsSendTheirPortCommandOrNothing) {
    NewLines();
    EXPECT_EQ(HTSetCommand(ETH_CLEAR_PORT, 0, 0, 0, nullptr, 0, 5, 0), 0);
    EXPECT_EQ(NewLines(), std::vector<std::string>{"AH CLEAR 0 5 0"});
    EXPECT_EQ(HTSetCommand(0x5030, 0, 0, 0, nullptr, 0, 5, 0), 0);
    EXPECT_TRUE(NewLines().empty()) << "an unknown command is answered 0 with nothing sent";
}

TEST_F(EthernetCardTest, RefusedStructuresSendNothing) {
    ETHTransmit transmit{};
    ETHLatency latency{};
    latency.uiMode = 3;
    uint8_t extended[128] = {};
    struct Case {
        const char* name;
        int32_t result;
        int32_t expected;
    };
    NewLines();
    const Case cases[] = {
        {"unknown structure", HTSetStructure(FST_VLAN, 0, 0, 0, &transmit, 8, 0, 5, 0), -5},
        {"transmit without a record", HTSetStructure(ETH_TRANSMIT, 0, 0, 0, nullptr, 0, 0, 5, 0),
         -5},
        {"transmit record cut short",
         HTSetStructure(ETH_TRANSMIT, 0, 0, 0, &transmit, 100, 0, 5, 0), -5},
        {"latency read-back mode",
         HTSetStructure(ETH_LATENCY, 0, 0, 0, &latency, sizeof latency, 0, 5, 0), -5},
        {"trigger without a record", HTSetStructure(ETH_TRIGGER, 0, 0, 0, nullptr, 0, 0, 5, 0), -5},
        {"speed without a value", HTSetStructure(ETH_SET_SPEED, 0, 0, 0, nullptr, 0, 0, 5, 0), -5},
        {"extended counters of another size",
         HTGetStructure(ETH_EXTENDED_COUNTER_INFO, 0, 0, 0, extended, 127, 0, 5, 0), -5},
        {"an info structure of another family",
         HTGetStructure(FST_CAPTURE_COUNT_INFO, 0, 0, 0, extended, 4, 0, 5, 0), -1001},
        {"transmit read-back without a register dump",
         HTGetStructure(ETH_TRANSMIT_INFO, 0, 0, 0, &transmit, sizeof transmit, 0, 5, 0), -1001},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, c.expected) << c.name;
    }
    EXPECT_TRUE(NewLines().empty());
}

TEST_F(EthernetCardTest, TransmitRecordBecomesThePortCommandsAndRuns) {
    ETHTransmit t{};
    t.ucTransmitMode = 1;
    t.uiDataLength = 100;
    t.ucDuplexMode = 255; // neither duplex nor speed is sent
    t.ulBurstCount = 20;
    t.ulMultiBurstCount = 1;
    t.ulInterFrameGap = 96;
    t.ulInterBurstGap = 100;
    t.ucVFD1Mode = 0;
    t.iVFD1Range = 8; // only six pattern bytes exist
    t.uiVFD1Offset = 48;
    const uint8_t pattern[6] = {1, 2, 3, 4, 5, 6};
    std::memcpy(t.ucVFD1Pattern, pattern, sizeof pattern);
    t.uiVFD1BlockCount = 1;
    t.uiVFD2BlockCount = 2;
    t.uiVFD3BlockCount = 3;
    NewLines();
    ASSERT_EQ(HTSetStructure(ETH_TRANSMIT, 0, 0, 0, &t, sizeof t, 0, 5, 0), 0);
    EXPECT_EQ(NewLines(),
              (std::vector<std::string>{
                  "AH MODE 0 5 0 B",   "AH RLEN 0 5 0 N",          "AH LENGTH 0 5 0 64",
                  "AH CBA 0 5 0",      "AH BURST 0 5 0 14",        "AH MBC 0 5 0 1",
                  "AH RGAP 0 5 0 N",   "AH GAP 0 5 0 2580 1",      "AH IBG 0 5 0 2710 1",
                  "AH RDA 0 5 0 N",    "AH CRC 0 5 0 N",           "AH ALG 0 5 0 0",
                  "AH DRB 0 5 0 0",    "AL V1CONF 0 5 0 8 O",      "AL V1DATA 0 5 0 010203040506",
                  "AH V1OFF 0 5 0 30", "AL V2CONF 0 5 0 1 O",      "AH V2OFF 0 5 0 0",
                  "AH V3CONF 0 5 0 D", "AH MDL 0 5 0 0 0 8 1 2 3",
              }));
    EXPECT_EQ(emulator->Ethernet().Port({0, 5, 0}).block_counts,
              (std::array<uint32_t, 3>{1, 2, 3}));

    // The set-up runs: a burst of 20 frames reaches the wired port.
    ASSERT_EQ(HTSetCommand(ETH_CLEAR_PORT, 0, 0, 0, nullptr, 0, 6, 0), 0);
    ASSERT_EQ(HTRun(2, 0, 5, 0), 0);
    traffic_clock.AdvanceMs(100);
    HTCountStructure received{};
    ASSERT_EQ(HTGetStructure(ETH_COUNTER_INFO, 0, 0, 0, &received, sizeof received, 0, 6, 0), 0);
    EXPECT_EQ(received.RcvPkt, 20u);

    // Duplex and speed go out when both are given; a card without the block-count property
    // gets no block counts.
    t.ucDuplexMode = 0;
    t.ucSpeed = SPEED_10MHZ;
    ASSERT_EQ(HTSetStructure(ETH_TRANSMIT, 0, 0, 0, &t, sizeof t, 0, 3, 0), 0);
    const std::vector<std::string> lines = NewLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "AH DPM 0 3 0 F"), lines.end());
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("MDL") != line.npos; }),
              0);
}

TEST_F(EthernetCardTest, TriggerModesChooseBothTriggerConfigurations) {
    struct Row {
        uint8_t mode;
        std::vector<std::string> lines;
    };
    const std::vector<std::string> first = {"AL T1DATA 0 5 0 10 00000000AABB", "AL T1OFF 0 5 0 C",
                                            "AL T1CONF 0 5 0 E"};
    const std::vector<std::string> second = {"AL T2DATA 0 5 0 8 0000000000CC", "AL T2OFF 0 5 0 20",
                                             "AL T2CONF 0 5 0 E"};
    auto join = [](std::vector<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (auto& part : parts) {
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    };
    const std::vector<std::string> off1 = {"AH T1CONF 0 5 0 D"}, off2 = {"AH T2CONF 0 5 0 D"};
    const Row rows[] = {
        {ETH_TRIGGERS_OFF, join({off1, off2})},
        {ETH_TRIGGER1_ONLY, join({first, {"AH TCMODE 0 5 0 O"}, off2})},
        {ETH_TRIGGER2_ONLY, join({off1, second, {"AH TCMODE 0 5 0 O"}})},
        {ETH_TRIGGER1_OR_TRIGGER2,
         join({first, {"AH TCMODE 0 5 0 O"}, second, {"AH TCMODE 0 5 0 O"}})},
        {ETH_TRIGGER1_AND_TRIGGER2,
         join({first, {"AH TCMODE 0 5 0 O"}, second, {"AH TCMODE 0 5 0 A"}})},
        {7, join({off1, off2})},
    };
    for (const Row& row : rows) {
        ETHTrigger trigger{};
        trigger.ucTriggerMode = row.mode;
        trigger.uiTrigger1Offset = 12;
        trigger.uiTrigger1Range = 2;
        trigger.ucTrigger1Pattern[0] = 0xAA;
        trigger.ucTrigger1Pattern[1] = 0xBB;
        trigger.uiTrigger2Offset = 32;
        trigger.uiTrigger2Range = 1;
        trigger.ucTrigger2Pattern[0] = 0xCC;
        NewLines();
        EXPECT_EQ(HTSetStructure(ETH_TRIGGER, 0, 0, 0, &trigger, sizeof trigger, 0, 5, 0), 0);
        EXPECT_EQ(NewLines(), row.lines) << int{row.mode};

        BKTrigger wide{};
        wide.ucTriggerCombo = row.mode;
        wide.ulTrigger1Offset = 12;
        wide.uiTrigger1Range = 2;
        wide.ucTrigger1Data[0] = 0xAA;
        wide.ucTrigger1Data[1] = 0xBB;
        wide.ulTrigger2Offset = 32;
        wide.uiTrigger2Range = 1;
        wide.ucTrigger2Data[0] = 0xCC;
        EXPECT_EQ(HTSetStructure(BK_TRIGGER_CONFIG, 0, 0, 0, &wide, sizeof wide, 0, 5, 0), 0);
        EXPECT_EQ(NewLines(), row.lines) << "the wide record, mode " << int{row.mode};
    }
}

TEST_F(EthernetCardTest, LatencyCollisionFillPatternAndSpeed) {
    ETHLatency latency{};
    latency.uiMode = 2;
    latency.uiRange = 2;
    latency.uiOffset = 16;
    latency.ucPattern[0] = 0x12;
    latency.ucPattern[11] = 0x34;
    ETHCollision collision{0, 0, 5, 1};
    const uint8_t fill[2] = {0x01, 0x02};
    uint32_t speed = SPEED_10MHZ;
    NewLines();
    EXPECT_EQ(HTSetStructure(ETH_LATENCY, 0, 0, 0, &latency, sizeof latency, 0, 5, 0), 0);
    EXPECT_EQ(NewLines(), std::vector<std::string>{"AH LTD 0 5 0 10 2 120000000000000000000034"});
    EXPECT_EQ(HTSetStructure(ETH_COLLISION, 0, 0, 0, &collision, sizeof collision, 0, 5, 0), 0);
    EXPECT_EQ(NewLines(), (std::vector<std::string>{"AH COL 0 5 0 E", "AH CLD 0 5 0 5"}));
    EXPECT_EQ(HTSetStructure(ETH_FILL_PATTERN, 0, 0, 0, const_cast<uint8_t*>(fill), 2, 0, 5, 0), 0);
    EXPECT_EQ(NewLines(), (std::vector<std::string>{"AH RDA 0 5 0 N", "AH DFILL 0 5 0 2",
                                                    ":020000000102FB\r:00000001FF"}));
    EXPECT_EQ(HTSetStructure(ETH_SET_SPEED, 0, 0, 0, &speed, sizeof speed, 0, 5, 0), 0);
    EXPECT_TRUE(NewLines().empty()) << "a 10 Mb/s card takes no speed command";
}

TEST_F(EthernetCardTest, LatencyAndBlockCountsAreRefusedToAGroup) {
    ASSERT_EQ(HGClearGroup(), 0);
    ASSERT_EQ(HGAddtoGroup(0, 5, 0), 0);
    ETHLatency latency{};
    latency.uiMode = 1;
    NewLines();
    EXPECT_EQ(HGSetStructure(ETH_LATENCY, 0, 0, 0, &latency, sizeof latency), -24);
    EXPECT_TRUE(NewLines().empty());
}

// A driver that records how the structure read splits a table into pieces.
class PieceRecorder final : public qvtbx::EthernetCardDriver {
public:
    using EthernetCardDriver::EthernetCardDriver;
    int32_t GetStructureSize(int32_t, int32_t, int32_t, int32_t) override { return record_size; }
    int32_t SetCommand(int32_t, int32_t iType2, int32_t, int32_t, void*, int32_t) override {
        commands.push_back(iType2);
        return 0;
    }
    int32_t ReceiveStructure(int32_t, int32_t, int32_t, int32_t, void* record, int32_t size,
                             int32_t) override {
        pieces.push_back({static_cast<uint8_t*>(record) - base, size});
        return size;
    }
    struct Piece {
        ptrdiff_t offset;
        int32_t size;
        bool operator==(const Piece&) const = default;
    };
    int32_t record_size = 0;
    uint8_t* base = nullptr;
    std::vector<int32_t> commands;
    std::vector<Piece> pieces;
};

TEST_F(EthernetCardTest, LongTablesAreReadInPiecesOfTwelveThousandBytes) {
    struct Case {
        int32_t record_size;
        int32_t length;
        std::vector<int32_t> commands;
        std::vector<PieceRecorder::Piece> pieces;
    };
    const Case cases[] = {
        {72, 72, {5}, {{0, 72}}},
        {100, 30000, {5, 125, 245}, {{0, 12000}, {12000, 12000}, {24000, 6000}}},
        {100, 12000, {5}, {{0, 12000}}},
        // A record size that does not divide 12000: each piece holds whole entries (69 of 172
        // bytes), so every entry lands at its own offset of the caller's table.
        {172, 17200, {5, 74}, {{0, 11868}, {11868, 5332}}},
    };
    for (const Case& c : cases) {
        PieceRecorder card(0, 5, link, CM_Beta_990);
        card.record_size = c.record_size;
        std::vector<uint8_t> table(static_cast<size_t>(c.length));
        card.base = table.data();
        EXPECT_EQ(card.GetStructure(0x7777, 5, 0, 0, table.data(), c.length, 0),
                  c.pieces.back().size);
        EXPECT_EQ(card.commands, c.commands) << c.length;
        EXPECT_EQ(card.pieces, c.pieces) << c.length;
    }
}

} // namespace
