// The 10/100 and stream Ethernet card drivers against the chassis emulator: sizes and limits,
// speed changes, the transmit settings read back from the register dump, VLAN tags placed in the
// third variable field, flow control and preamble, capture set-up, counts and uploads.
#include "api/port_exports.h"
#include "api/structure_exports.h"
#include "cards/ethernet/capture_codec.h"
#include "cards/ethernet/multi_layer_card_driver.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/capture_structs.h"
#include "catalogue/structs/eth_structs.h"
#include "catalogue/structs/fst_structs.h"
#include "link/link_port.h"
#include "link_test_support.h"
#include "session/link_table.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

using link_test::EmulatorTest;

// Two stream cards wired to each other beside the default chassis (whose slots 0 and 1 hold
// 10/100 cards).
// Slot 9 holds the multi-layer card whose drivers some tests make themselves.
constexpr char kStreamCards[] = R"(
card 0 7 F Eta670 00080100
card 0 8 F Eta670 00080100
card 0 9 F Kappa-420A 00000100
wire 0 7 0  0 8 0
)";

class StreamCardTest : public EmulatorTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartWithCards(kStreamCards));
        emulator->Traffic().SetClock(&traffic_clock);
        ASSERT_GT(Link(), 0);
        link = qvtbx::CurrentLink();
        ASSERT_NE(link, nullptr);
    }
    template <typename Driver> Driver& Card(int32_t slot) {
        return dynamic_cast<Driver&>(*link->Cards().FindCard(0, slot));
    }

    chassis_sim::ManualSimClock traffic_clock;
    qvtbx::LinkPort* link = nullptr;
};

TEST_F(StreamCardTest, ModelsGetTheirFamilyDrivers) {
    EXPECT_NE(dynamic_cast<qvtbx::Eta660Card*>(link->Cards().FindCard(0, 0)), nullptr);
    EXPECT_NE(dynamic_cast<qvtbx::Eta670Card*>(link->Cards().FindCard(0, 7)), nullptr);
}

TEST_F(StreamCardTest, StructureSizesOfTheFastAndStreamFamilies) {
    struct Row {
        int32_t iType;
        int32_t fast;   // a 10/100 card (slot 0)
        int32_t stream; // a stream card (slot 7)
    };
    const Row rows[] = {
        {ETH_TRANSMIT, 2188, 2188},
        {ETH_COUNTER_INFO, 72, 72},
        {BK_TRIGGER_CONFIG, 188, 188},
        {ETH_WRITE_MII, 6, 6},
        {ETH_FIND_MII_ADDR_INFO, 6, 6},
        {ETH_READ_MII_INFO, 6, 6},
        {ETH_LINK_INIT, 2048, 2048},
        {ETH_LINK_VERIFY, 2048, 2048},
        {FST_VLAN, 0, 8},
        {FST_CAPTURE_PARAMS, 0, 8},
        {FST_CONTROL_AUX, 0, 2},
        {FST_CAPTURE_COUNT_INFO, 0, 4},
        {FST_CAPTURE_INFO, 0, 1152},
        {FST_CAPTURE_DATA_INFO, 0, 2052},
        {FST_ALTERNATE_TX, 0, 2060},
        {BK_CAPTURE_STATS_INFO, 0, 44},
        {BK_CAPTURE_DATA_INFO, 0, 2080},
        {BK_CAPTURE_COUNT_INFO, 0, 20},
        {BK_CAPTURE_SETUP, 0, 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(HTGetStructureSize(row.iType, 0, 0, 0), row.fast) << std::hex << row.iType;
        EXPECT_EQ(HTGetStructureSize(row.iType, 0, 7, 0), row.stream) << std::hex << row.iType;
    }
}

TEST_F(StreamCardTest, GapLimitsFollowThePortSpeed) {
    auto& card = Card<qvtbx::FastEthernetCardDriver>(0);
    ASSERT_EQ(card.SetMiiControl(0, 0x2100), 1);
    EXPECT_EQ(card.GetPortSpeed(0), SPEED_100MHZ);
    EXPECT_EQ(card.GetPortHalfDuplex(0), 0);
    EXPECT_EQ(card.GetMinAcceptableGap(0), 960);
    EXPECT_EQ(card.GetMinAllowableGap(0), 40);
    EXPECT_EQ(card.GetMinGapIncrement(0), 40);
    EXPECT_EQ(card.GetMaxAcceptableGap(0), 1600000000);
    ASSERT_EQ(card.SetMiiControl(0, 0x0000), 1);
    EXPECT_EQ(card.GetPortSpeed(0), SPEED_10MHZ);
    EXPECT_EQ(card.GetPortHalfDuplex(0), 1);
    EXPECT_EQ(card.GetMinAcceptableGap(0), 9600);
    EXPECT_EQ(card.GetMinAllowableGap(0), 400);
    EXPECT_EQ(card.GetMinGapIncrement(0), 400);
    EXPECT_EQ(card.GetPreambleLength(0), 64);
    EXPECT_EQ(card.GetFrameOverhead(0), 32);
}

TEST_F(StreamCardTest, SpeedChangesThatAreRefusedOrNeedNoWrite) {
    auto& card = Card<qvtbx::FastEthernetCardDriver>(0);
    NewLines();
    ASSERT_EQ(card.SetMiiAddress(0, 40), 1);
    EXPECT_EQ(card.SetSpeed(0, SPEED_100MHZ), 0) << "no PHY address below 32: nothing to write";
    ASSERT_EQ(card.SetMiiAddress(0, 1), 1);
    EXPECT_EQ(card.SetSpeed(0, 5), -5);
    EXPECT_TRUE(NewLines().empty());
    qvtbx::Kappa420ACard ten_megabit(0, 9, link, CM_Kappa_420A);
    NewLines(); // its embedded layer-3 engine asks for the card's version
    ten_megabit.SetMiiAddress(0, 1);
    EXPECT_EQ(ten_megabit.SetSpeed(0, SPEED_100MHZ), -5);
    EXPECT_EQ(ten_megabit.GetPortSpeed(0), SPEED_10MHZ);
    EXPECT_TRUE(NewLines().empty());
}

TEST_F(StreamCardTest, TransmitSettingsAreReadBackFromTheRegisterDump) {
    ASSERT_EQ(HTTransmitMode(2, 0, 7, 0), 0);
    ASSERT_EQ(HTDataLength(100, 0, 7, 0), 0);
    ASSERT_EQ(HTBurstCount(16, 0, 7, 0), 0);
    ASSERT_EQ(HTMultiBurstCount(3, 0, 7, 0), 0);
    ASSERT_EQ(HTCRC(1, 0, 7, 0), 0);
    ASSERT_EQ(HTAlign(1, 0, 7, 0), 0);
    ASSERT_EQ(HTDribble(3, 0, 7, 0), 0);
    ASSERT_EQ(HTSymbol(1, 0, 7, 0), 0);
    ETHTransmit t{};
    NewLines();
    ASSERT_EQ(HTGetStructure(ETH_TRANSMIT_INFO, 0, 0, 0, &t, sizeof t, 0, 7, 0), 0);
    EXPECT_EQ(NewLines(), std::vector<std::string>{"AH RDP 0 7 0"});
    EXPECT_EQ(t.ucTransmitMode, 2);
    EXPECT_EQ(t.uiDataLength, 100);
    EXPECT_EQ(t.ulBurstCount, 16u);
    EXPECT_EQ(t.ulMultiBurstCount, 3u);
    EXPECT_EQ(t.ucCRCErrors, 1);
    EXPECT_EQ(t.ucAlignErrors, 1);
    EXPECT_EQ(t.uiDribbleBits, 3);
    EXPECT_EQ(t.ucSymbolErrors, 1);
    EXPECT_EQ(HTGetStructure(ETH_TRANSMIT_INFO, 0, 0, 0, &t, 100, 0, 7, 0), -5);
}

TEST_F(StreamCardTest, TransmitSetUpRunsAndReadsBack) {
    ETHTransmit t{};
    t.ucTransmitMode = 1;
    t.uiDataLength = 128;
    t.ucDuplexMode = 255;
    t.ulBurstCount = 12;
    t.ulMultiBurstCount = 1;
    t.ulInterFrameGap = 96;
    t.ulInterBurstGap = 960;
    t.ucSymbolErrors = 1;
    ASSERT_EQ(HTSetStructure(ETH_TRANSMIT, 0, 0, 0, &t, sizeof t, 0, 7, 0), 0);
    EXPECT_EQ(emulator->Ethernet().Port({0, 7, 0}).symbol, 1u)
        << "a 10/100 card takes symbol errors";
    ASSERT_EQ(HTSetCommand(ETH_CLEAR_PORT, 0, 0, 0, nullptr, 0, 8, 0), 0);
    ASSERT_EQ(HTRun(2, 0, 7, 0), 0);
    traffic_clock.AdvanceMs(100);
    HTCountStructure received{};
    ASSERT_EQ(HTGetStructure(ETH_COUNTER_INFO, 0, 0, 0, &received, sizeof received, 0, 8, 0), 0);
    EXPECT_EQ(received.RcvPkt, 12u);
    ETHTransmit back{};
    ASSERT_EQ(HTGetStructure(ETH_TRANSMIT_INFO, 0, 0, 0, &back, sizeof back, 0, 7, 0), 0);
    EXPECT_EQ(back.ucTransmitMode, 1);
    EXPECT_EQ(back.uiDataLength, 128);
    EXPECT_EQ(back.ulBurstCount, 12u);
    EXPECT_EQ(back.ucSymbolErrors, 1);
}

TEST_F(StreamCardTest, RegisterDumpsOfAnotherPortOrTooShortAreRefused) {
    ETHTransmit t{};
    emulator->SetReply("RDP 0 7 0", std::string("\r\nrdp 00 08 00 1 2 3\r\n>>"));
    EXPECT_EQ(HTGetStructure(ETH_TRANSMIT_INFO, 0, 0, 0, &t, sizeof t, 0, 7, 0), -28);
    emulator->SetReply("RDP 0 7 0", std::string("\r\nrdp 00 07 00 1 2 3\r\n>>"));
    EXPECT_EQ(HTGetStructure(ETH_TRANSMIT_INFO, 0, 0, 0, &t, sizeof t, 0, 7, 0), -28);
}

// The register words and the transmit modes each layout gives them.
TEST_F(StreamCardTest, TransmitModeWordsOfBothRegisterLayouts) {
    struct Row {
        uint32_t w14, w26, w53;
        uint8_t fast;
        uint8_t multi_layer;
    };
    const Row rows[] = {
        {0, 0, 0, 1, 0}, {1, 0, 0, 2, 0}, {0, 0, 1, 0, 1}, {1, 0, 1, 3, 1},
        {0, 1, 2, 4, 3}, {0, 0, 3, 0, 2}, {0, 0, 4, 0, 4}, {0, 0, 9, 0, 9},
    };
    qvtbx::Kappa430Card layered(0, 9, link, CM_Kappa_430);
    for (const Row& row : rows) {
        std::array<uint32_t, 154> w{};
        w[14] = row.w14;
        w[26] = row.w26;
        w[53] = row.w53;
        ETHTransmit fast{}, multi{};
        ASSERT_EQ(Card<qvtbx::FastEthernetCardDriver>(7).DecodeTransmitWords(w.data(), &fast, 0),
                  0);
        ASSERT_EQ(layered.DecodeTransmitWords(w.data(), &multi, 0), 0);
        EXPECT_EQ(fast.ucTransmitMode, row.fast) << row.w14 << row.w26 << row.w53;
        EXPECT_EQ(multi.ucTransmitMode, row.multi_layer) << row.w53;
    }
}

TEST_F(StreamCardTest, VariableFieldWordsOfBothRegisterLayouts) {
    std::array<uint32_t, 154> w{};
    w[65] = 0x8000;
    w[66] = 5;
    w[70] = 6;
    w[71] = 7;
    w[72] = 8;
    w[73] = 0x44332211;
    w[74] = 0x6655;
    w[80] = 17;
    w[84] = 3; // odd: a length in bits, as -4 times the value
    w[94] = 1;
    w[95] = 12;
    w[96] = 10;
    w[97] = 9;
    w[34] = static_cast<uint32_t>(~(64u << 1)) & 0xFFFF;
    ETHTransmit fast{}, multi{};
    ASSERT_EQ(Card<qvtbx::FastEthernetCardDriver>(7).DecodeTransmitWords(w.data(), &fast, 0), 0);
    EXPECT_EQ(fast.ucVFD1Mode, 1);
    EXPECT_EQ(fast.uiVFD1Offset, 20);
    EXPECT_EQ(fast.iVFD1Range, 3);
    EXPECT_EQ(fast.uiVFD1CycleCount, 7);
    EXPECT_EQ(fast.uiVFD1BlockCount, 8);
    EXPECT_EQ((std::vector<uint8_t>(fast.ucVFD1Pattern, fast.ucVFD1Pattern + 6)),
              (std::vector<uint8_t>{0x55, 0x66, 0x11, 0x22, 0x33, 0x44}));
    EXPECT_EQ(fast.ucVFD2Mode, 3);
    EXPECT_EQ(fast.iVFD2Range, -12);
    EXPECT_EQ(fast.ucVFD3Mode, 4);
    EXPECT_EQ(fast.uiVFD3Offset, 48);
    EXPECT_EQ(fast.uiVFD3Range, 5);
    EXPECT_EQ(fast.uiDataLength, 64);

    qvtbx::Kappa430Card layered(0, 9, link, CM_Kappa_430);
    w[65] = 4;
    w[34] = 64;
    ASSERT_EQ(layered.DecodeTransmitWords(w.data(), &multi, 0), 0);
    EXPECT_EQ(multi.ucVFD1Mode, 5);
    EXPECT_EQ(multi.uiVFD1Offset, 5);
    EXPECT_EQ(multi.iVFD1Range, 6);
    EXPECT_EQ((std::vector<uint8_t>(multi.ucVFD1Pattern, multi.ucVFD1Pattern + 6)),
              (std::vector<uint8_t>{0x44, 0x33, 0x22, 0x11, 0x66, 0x55}));
    EXPECT_EQ(multi.ucVFD2Mode, 17);
    EXPECT_EQ(multi.ucVFD3Mode, 4);
    EXPECT_EQ(multi.uiVFD3Offset, 12);
    EXPECT_EQ(multi.uiVFD3Range, 9);
    EXPECT_EQ(multi.uiDataLength, 64);
}

TEST_F(StreamCardTest, VlanTagsSitInsideTheKeptVariableField) {
    auto& card = Card<qvtbx::StreamEthernetCardDriver>(7);
    std::vector<int32_t> data(16);
    for (int32_t i = 0; i < 16; ++i) {
        data[static_cast<size_t>(i)] = 0xA0 + i;
    }
    ASSERT_EQ(card.SetVfdBuffer(0, 64, 8, data.data(), 16, 1), 0);
    FSTVLAN entries[2] = {{1, 0x8100, 5, 1, 0x123}, {1, 0x8100, 0, 0, 0x7}};
    ASSERT_EQ(card.SetVlanTable(0, reinterpret_cast<const uint8_t*>(entries), 2), 0);
    EXPECT_EQ(card.VfdCrossesTag(0), 1);
    std::vector<uint8_t> bytes(8192);
    ASSERT_EQ(card.BuildVlanVfd(0, bytes.data(), 8192), 24);
    const std::vector<uint8_t> expected = {
        0xA0, 0xA1, 0xA2, 0xA3, 0x81, 0x00, 0xB1, 0x23, 0xA4, 0xA5, 0xA6, 0xA7,
        0xA8, 0xA9, 0xAA, 0xAB, 0x81, 0x00, 0x00, 0x07, 0xAC, 0xAD, 0xAE, 0xAF,
    };
    bytes.resize(24);
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(card.BuildVlanVfd(0, bytes.data(), 23), -5) << "a buffer too small is refused";
    EXPECT_EQ(card.BuildVlanVfd(16, bytes.data(), 8192), -5);
    EXPECT_EQ(card.BuildVlanVfd(0, nullptr, 8192), 0);
    EXPECT_EQ(card.SetVfdBuffer(0, 64, 0, data.data(), 16, 1), -5) << "an item size of 0";
}

TEST_F(StreamCardTest, VlanFieldAndAlternateFrameReachTheCard) {
    auto& card = Card<qvtbx::StreamEthernetCardDriver>(7);
    std::vector<int32_t> data(16);
    for (int32_t i = 0; i < 16; ++i) {
        data[static_cast<size_t>(i)] = 0xA0 + i;
    }
    ASSERT_EQ(card.SetVfdBuffer(0, 64, 8, data.data(), 16, 1), 0);
    FSTVLAN entries[2] = {{1, 0x8100, 5, 1, 0x123}, {1, 0x8100, 0, 0, 0x7}};
    NewLines();
    ASSERT_EQ(HTSetStructure(FST_VLAN, 0, 0, 0, entries, sizeof entries, 0, 7, 0), 0);
    std::vector<std::string> lines = NewLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3),
              (std::vector<std::string>{"AH VLA 0 7 0 3 3", "AH V3L 0 7 0 C", "AH V3B 0 7 0 18"}))
        << "a field of 8-byte items at bit 64 grows by the 4-byte tag";
    const chassis_sim::EthernetPortState port = emulator->Ethernet().Port({0, 7, 0});
    EXPECT_EQ(port.vlan_mode, 3u);
    EXPECT_EQ(port.vfd3_length, 12u);
    const std::vector<uint8_t> expected = {
        0xA0, 0xA1, 0xA2, 0xA3, 0x81, 0x00, 0xB1, 0x23, 0xA4, 0xA5, 0xA6, 0xA7,
        0xA8, 0xA9, 0xAA, 0xAB, 0x81, 0x00, 0x00, 0x07, 0xAC, 0xAD, 0xAE, 0xAF,
    };
    EXPECT_EQ(port.vfd3_buffer, expected);

    FSTAlternateTx alternate{};
    alternate.ucEnabled = 1;
    alternate.ucCRCErrors = 1;
    alternate.ucDribble = 1;
    alternate.ulAlternateCount = 5;
    alternate.uiDataLength = 3;
    alternate.ucData[0] = 0xAA;
    alternate.ucData[1] = 0xBB;
    alternate.ucData[2] = 0xCC;
    ASSERT_EQ(HTSetStructure(FST_ALTERNATE_TX, 0, 0, 0, &alternate, sizeof alternate, 0, 7, 0), 0);
    lines = NewLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3),
              (std::vector<std::string>{"AH ALT 0 7 0 15 1F", "AH ALC 0 7 0 5", "AH DFA 0 7 0 3"}));
    const chassis_sim::EthernetPortState after = emulator->Ethernet().Port({0, 7, 0});
    EXPECT_EQ(after.alternate_flags, 0x15u);
    EXPECT_EQ(after.alternate_count, 5u);
    EXPECT_EQ(after.alternate_frame, (std::vector<uint8_t>{0xAA, 0xBB, 0xCC}));
}

TEST_F(StreamCardTest, VlanTablesThatDoNotFitTheBufferAreRefused) {
    auto& card = Card<qvtbx::StreamEthernetCardDriver>(7);
    std::vector<int32_t> data(8192, 0x11);
    ASSERT_EQ(card.SetVfdBuffer(0, 0, 200, data.data(), 8192, 1), 0);
    std::vector<FSTVLAN> entries(600, FSTVLAN{1, 0x8100, 0, 0, 1});
    ASSERT_EQ(card.SetVlanTable(0, reinterpret_cast<const uint8_t*>(entries.data()), 600), 0);
    std::vector<uint8_t> bytes(8192);
    EXPECT_EQ(card.BuildVlanVfd(0, bytes.data(), 8192), -5) << "512 tags of 204 bytes";
    NewLines();
    EXPECT_EQ(HTSetStructure(FST_VLAN, 0, 0, 0, entries.data(), 8 * 600, 0, 7, 0), -5);
    EXPECT_EQ(NewLines(), std::vector<std::string>{"AH VLA 0 7 0 3 3"})
        << "nothing is sent after the refused build";
    FSTVLAN off{};
    EXPECT_EQ(HTSetStructure(FST_VLAN, 0, 0, 0, &off, sizeof off, 0, 7, 0), 0);
    EXPECT_EQ(NewLines(), std::vector<std::string>{"AH VLA 0 7 0 0 3"});
    EXPECT_EQ(emulator->Ethernet().Port({0, 7, 0}).vlan_mode, 0u);
}

TEST_F(StreamCardTest, FlowControlAndPreambleAreSentAndKept) {
    auto& card = Card<qvtbx::StreamEthernetCardDriver>(7);
    const FSTControlAux on{1, 56}, off{0, 0};
    NewLines();
    ASSERT_EQ(HTSetStructure(FST_CONTROL_AUX, 0, 0, 0, const_cast<FSTControlAux*>(&on), sizeof on,
                             0, 7, 0),
              0);
    EXPECT_EQ(NewLines(), (std::vector<std::string>{"AH FLO 0 7 0 E", "AH PRB 0 7 0 38"}));
    EXPECT_EQ(card.GetPreambleLength(0), 56);
    EXPECT_TRUE(emulator->Ethernet().Port({0, 7, 0}).flow_control);
    ASSERT_EQ(HTSetStructure(FST_CONTROL_AUX, 0, 0, 0, const_cast<FSTControlAux*>(&off), sizeof off,
                             0, 7, 0),
              0);
    EXPECT_EQ(NewLines(), (std::vector<std::string>{"AH FLO 0 7 0 D", "AH PRB 0 7 0 0"}));
    EXPECT_EQ(card.GetPreambleLength(0), 64);
}

TEST_F(StreamCardTest, CaptureSetupChoosesTheFlagsOfTheStart) {
    struct Row {
        uint32_t mode, length, events;
        const char* flags;
    };
    const Row rows[] = {
        {CAPTURE_MODE_FILTER_ON_EVENTS, CAPTURE_LENGTH_ENTIRE_FRAME, 0xFFFFFFFF, "0"},
        {CAPTURE_MODE_STOP_ON_EVENTS, CAPTURE_LENGTH_LAST_64_BYTES,
         CAPTURE_EVENTS_CRC_ERRORS | CAPTURE_EVENTS_RX_TRIGGER, "7C"},
        {CAPTURE_MODE_START_ON_EVENTS, CAPTURE_LENGTH_1ST_64_BYTES, 0x100, "90"},
        {CAPTURE_MODE_FILTER_ON_EVENTS, CAPTURE_LENGTH_ENTIRE_FRAME, CAPTURE_EVENTS_CRC_ERRORS,
         "20"},
    };
    for (const Row& row : rows) {
        BKCaptureSetup setup{};
        setup.ulCaptureMode = row.mode;
        setup.ulCaptureLength = row.length;
        setup.ulCaptureEvents = row.events;
        NewLines();
        ASSERT_EQ(HTSetStructure(BK_CAPTURE_SETUP, 0, 0, 0, &setup, sizeof setup, 0, 7, 0), 0);
        EXPECT_TRUE(NewLines().empty()) << "the set-up is only kept";
        ASSERT_EQ(HTSetCommand(BK_CAPTURE_START, 0, 0, 0, nullptr, 0, 7, 0), 0);
        EXPECT_EQ(NewLines(), (std::vector<std::string>{std::string("AH CCL 0 7 0 ") + row.flags,
                                                        "AH CST 0 7 0 E"}))
            << row.flags;
    }
    EXPECT_EQ(HTSetCommand(BK_CAPTURE_STOP, 0, 0, 0, nullptr, 0, 7, 0), 0);
    EXPECT_EQ(NewLines(), std::vector<std::string>{"AH CST 0 7 0 D"});
    FSTCaptureParams params{1, 0, 1, 0, 0, 0, 1, 1};
    EXPECT_EQ(HTSetStructure(FST_CAPTURE_PARAMS, 0, 0, 0, &params, sizeof params, 0, 7, 0), 0);
    EXPECT_EQ(NewLines(), (std::vector<std::string>{"AH CCL 0 7 0 A2", "AH CST 0 7 0 E"}));
    params.ucStartStop = 0;
    EXPECT_EQ(HTSetStructure(FST_CAPTURE_PARAMS, 0, 0, 0, &params, sizeof params, 0, 7, 0), 0);
    EXPECT_EQ(NewLines(), std::vector<std::string>{"AH CST 0 7 0 D"});
    EXPECT_EQ(HTSetCommand(0x0509, 0, 0, 0, nullptr, 0, 7, 0), -5) << "an unknown command";
}

TEST_F(StreamCardTest, RefusedStreamStructures) {
    FSTAlternateTx alternate{};
    alternate.uiDataLength = 2049;
    uint8_t record[8] = {};
    NewLines();
    EXPECT_EQ(HTSetStructure(FST_ALTERNATE_TX, 0, 0, 0, &alternate, sizeof alternate, 0, 7, 0), -5);
    EXPECT_EQ(HTSetStructure(FST_VLAN, 0, 0, 0, nullptr, 0, 0, 7, 0), -5);
    EXPECT_EQ(HTSetStructure(FST_PROTOCOL_PARAMETERS, 0, 0, 0, record, 8, 0, 7, 0), -13);
    EXPECT_EQ(HTGetStructure(FST_PROTOCOL_COUNTER_INFO, 0, 0, 0, record, 8, 0, 7, 0), -5);
    EXPECT_TRUE(NewLines().empty());
}

// A capture of ten frames that port 7 sent to port 8.
class CaptureTest : public StreamCardTest {
protected:
    void SetUp() override {
        StreamCardTest::SetUp();
        ASSERT_EQ(HTTransmitMode(1, 0, 7, 0), 0);
        ASSERT_EQ(HTBurstCount(10, 0, 7, 0), 0);
        ASSERT_EQ(HTDataLength(80, 0, 8, 0), 0);
        FSTCaptureParams start{0, 0, 0, 0, 0, 0, 0, 1};
        ASSERT_EQ(HTSetStructure(FST_CAPTURE_PARAMS, 0, 0, 0, &start, sizeof start, 0, 8, 0), 0);
        ASSERT_EQ(HTRun(2, 0, 7, 0), 0);
        traffic_clock.AdvanceMs(100);
        NewLines();
    }
};

TEST_F(CaptureTest, CountEntriesStatisticsAndFramesOfACapture) {
    uint32_t count = 0;
    ASSERT_EQ(HTGetStructure(FST_CAPTURE_COUNT_INFO, 0, 0, 0, &count, 4, 0, 8, 0), 0);
    EXPECT_EQ(count, 10u);
    EXPECT_EQ(NewLines(), std::vector<std::string>{"AH CCT 0 8 0"});

    struct Entry {
        uint32_t frame;
        uint8_t status, reserved;
        uint16_t length;
        uint32_t time;
    };
    std::array<Entry, 96> entries{};
    ASSERT_EQ(HTGetStructure(FST_CAPTURE_INFO, 2, 200, 0, entries.data(), sizeof entries, 0, 8, 0),
              96);
    EXPECT_EQ(NewLines(), std::vector<std::string>{"AH CFF 0 8 0 2 62"});
    EXPECT_EQ(entries[0].frame, 2u);
    EXPECT_EQ(entries[7].frame, 9u);
    EXPECT_EQ(entries[7].length, 80);
    EXPECT_EQ(entries[7].time, 900u);
    EXPECT_EQ(entries[8].frame, 0u) << "nothing beyond the captured frames";

    std::array<uint8_t, 3 * 44> stats{};
    ASSERT_GE(HTGetStructure(BK_CAPTURE_STATS_INFO, 4, 3, 0, stats.data(), sizeof stats, 0, 8, 0),
              0);
    EXPECT_EQ(NewLines(), std::vector<std::string>{"AH CFF 0 8 0 4 7"});
    uint32_t frame = 0, length = 0;
    U64 time{};
    std::memcpy(&frame, stats.data() + 88, 4);
    std::memcpy(&length, stats.data() + 88 + 4, 4);
    std::memcpy(&time, stats.data() + 88 + 12, 8);
    EXPECT_EQ(frame, 6u);
    EXPECT_EQ(length, 80u);
    EXPECT_EQ(time.low, 600u * 100u) << "time stamps in card ticks times the time-stamp scale";

    std::vector<uint8_t> data(2052, 0xEE);
    const uint32_t wanted = 4;
    std::memcpy(data.data(), &wanted, sizeof wanted);
    ASSERT_GE(HTGetStructure(FST_CAPTURE_DATA_INFO, 0, 0, 0, data.data(), 2052, 0, 8, 0), 0);
    EXPECT_EQ(NewLines(), std::vector<std::string>{"AH CDT 0 8 0 4"});
    EXPECT_EQ(data[4], 4);
    EXPECT_EQ(data[4 + 79], 83);
    EXPECT_EQ(data[4 + 80], 0) << "the rest of the frame area is cleared";

    std::vector<uint8_t> bk(2080, 0);
    const uint32_t bk_header[4] = {5, 10, 20, 0};
    std::memcpy(bk.data(), bk_header, sizeof bk_header);
    ASSERT_GE(HTGetStructure(BK_CAPTURE_DATA_INFO, 0, 0, 0, bk.data(), 2080, 0, 8, 0), 0);
    uint32_t given = 0;
    std::memcpy(&given, bk.data() + 12, 4);
    EXPECT_EQ(given, 20u);
    EXPECT_EQ(bk[32], static_cast<uint8_t>(5 + 10)) << "the data from the start asked";
    EXPECT_EQ(bk[32 + 20], 0);
}

TEST_F(CaptureTest, DecodersStayInsideTheCallersRecord) {
    // Two entries asked of a record that holds one: the decoder fills one.
    std::array<uint8_t, 44 + 8> stats{};
    stats.fill(0xEE);
    ASSERT_GE(HTGetStructure(BK_CAPTURE_STATS_INFO, 0, 2, 0, stats.data(), 44, 0, 8, 0), 0);
    EXPECT_EQ(stats[44], 0xEE);
    std::vector<uint8_t> small(100);
    EXPECT_EQ(HTGetStructure(FST_CAPTURE_DATA_INFO, 0, 0, 0, small.data(), 100, 0, 8, 0), -5);
    EXPECT_EQ(HTGetStructure(BK_CAPTURE_DATA_INFO, 0, 0, 0, small.data(), 100, 0, 8, 0), -5);
}

TEST_F(CaptureTest, CaptureCountOfAnotherPortIsRefused) {
    emulator->SetReply("CCT 0 8 0", std::string("CCT 00 07 00 5\r\n>>"));
    uint32_t count = 0;
    EXPECT_EQ(HTGetStructure(FST_CAPTURE_COUNT_INFO, 0, 0, 0, &count, 4, 0, 8, 0), -7);
}

} // namespace

// A capture data read that asks for more than the reply holds after its start gets what is left,
// however large the length asked: a length that wraps the start past the reply never reads on.
TEST(CaptureCodec, AskedLengthBeyondTheReplyGivesWhatIsLeft) {
    std::vector<uint8_t> reply(20, 0xAB);
    std::vector<uint8_t> record(2080, 0);
    const uint32_t start = 1, asked = 0xFFFFFFFF;
    std::memcpy(record.data() + 4, &start, 4);
    std::memcpy(record.data() + 8, &asked, 4);
    EXPECT_EQ(qvtbx::DecodeCaptureReply(BK_CAPTURE_DATA_INFO, reply.data(), 20, 20, record.data(),
                                        2080, 100),
              0);
    uint32_t given = 0;
    std::memcpy(&given, record.data() + 12, 4);
    EXPECT_EQ(given, 15U);
    EXPECT_EQ(record[32 + 14], 0xAB);
    EXPECT_EQ(record[32 + 15], 0);
}

TEST(CaptureCodec, LengthGivenIsTheLengthAskedWhenItFitsAfterTheStart) {
    struct Case {
        uint32_t start, asked, given_start, given;
    };
    // A reply of 16 data bytes behind the frame number.
    constexpr Case kCases[] = {
        {0, 0, 0, 16}, // nothing asked: the rest of the reply
        {0, 1, 0, 1},   {2, 14, 2, 14},
        {2, 15, 2, 14}, {16, 3, 0, 3}, // a start at the end of the data starts again at 0
    };
    std::vector<uint8_t> reply(20);
    for (size_t i = 0; i < reply.size(); ++i) {
        reply[i] = static_cast<uint8_t>(i);
    }
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.start * 100 + c.asked);
        std::vector<uint8_t> record(2080, 0xEE);
        std::memcpy(record.data() + 4, &c.start, 4);
        std::memcpy(record.data() + 8, &c.asked, 4);
        ASSERT_EQ(qvtbx::DecodeCaptureReply(BK_CAPTURE_DATA_INFO, reply.data(), 20, 20,
                                            record.data(), 2080, 100),
                  0);
        uint32_t start = 0, given = 0;
        std::memcpy(&start, record.data() + 4, 4);
        std::memcpy(&given, record.data() + 12, 4);
        EXPECT_EQ(start, c.given_start);
        EXPECT_EQ(given, c.given);
        EXPECT_EQ(record[32], 4 + c.given_start);
        EXPECT_EQ(record[32 + c.given - 1], 4 + c.given_start + c.given - 1);
        EXPECT_EQ(record[32 + c.given], 0);
    }
}
