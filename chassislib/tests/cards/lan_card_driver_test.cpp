// The 10/100 LAN card driver against the emulator's LAN cards: transmit settings configured,
// run and read back; the messages each structure becomes; the port record's commit order and
// resets; the HT commands of the port record.
#include "api/port_exports.h"
#include "base/byte_order.h"
#include "base/ht_command_args.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/port_structs.h"
#include "catalogue/structs/typed_structures.h"
#include "lan_card_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

using namespace qvtbx;
using lan_test::LanCardTest;

constexpr int32_t kSlot = 3, kFar = 4;

ETHTransmit DefaultTransmit() {
    ETHTransmit t{};
    t.uiDataLength = 60;
    t.ucSpeed = SPEED_100MHZ;
    t.ucDuplexMode = FULLDUPLEX_MODE;
    t.ulBurstCount = 100;
    t.ulMultiBurstCount = 10;
    t.ulInterFrameGap = 960;
    t.uiInterFrameGapScale = NANO_SCALE;
    t.ulInterBurstGap = 4000;
    t.uiInterBurstGapScale = NANO_SCALE;
    return t;
}

// The codes of a sequence without the PHY reads that rebuilt settings make first.
std::vector<uint16_t> WithoutPhyReads(std::vector<uint16_t> codes) {
    codes.erase(std::remove_if(codes.begin(), codes.end(),
                               [](uint16_t c) { return c == 0x06A1 || c == 0x0620; }),
                codes.end());
    return codes;
}

TEST_F(LanCardTest, TransmitSettingsRunAndReadBack) {
    LanCardDriver* card = CardAt(kSlot);
    ASSERT_NE(card, nullptr);
    ASSERT_NE(dynamic_cast<Delta100Card*>(card), nullptr);
    ASSERT_NE(CardAt<Delta140ACard>(kFar), nullptr);
    EXPECT_EQ(card->GetPortCount(), 2);
    EXPECT_EQ(card->UsesStructurePath(1), 1);
    EXPECT_EQ(card->UsesStructurePath(2), 0);

    ETHTransmit t = DefaultTransmit();
    t.ucTransmitMode = MULTI_BURST_MODE;
    ASSERT_GE(card->SetStructure(ETH_TRANSMIT, 0, 0, 0, &t, sizeof t, 0), 0);
    EXPECT_EQ(Received(kSlot, 0), (std::vector<uint16_t>{0x0250, 0x0251, 0x0261, 0x0262, 0x0263}));
    const auto body = Kept(kSlot, 0, 0x0250);
    ASSERT_EQ(body.size(), 36u);
    EXPECT_EQ(body[2], 3);                     // multi-burst and continuous burst change places
    EXPECT_EQ(ReadU32BE(body.data(), 4), 24u); // 960 ns in 40-ns ticks
    EXPECT_EQ(ReadU32BE(body.data(), 8), 100u);
    EXPECT_EQ(body[20], 0);
    EXPECT_EQ(body[26], 255);
    EXPECT_EQ(Kept(kSlot, 0, 0x0251)[0], 0); // 100 Mb full duplex, as the caller asked

    ETHTransmit back{};
    ASSERT_EQ(card->GetStructure(ETH_TRANSMIT_INFO, 0, 0, 0, &back, sizeof back, 0),
              static_cast<int32_t>(sizeof back));
    EXPECT_EQ(back.ucTransmitMode, MULTI_BURST_MODE);
    EXPECT_EQ(back.ulInterFrameGap, 96u); // the same 24 ticks, in bit times
    EXPECT_EQ(back.uiInterFrameGapScale, 0);
    EXPECT_EQ(back.ulBurstCount, 100u);
    EXPECT_EQ(back.ulMultiBurstCount, 10u);
    EXPECT_EQ(back.ucSpeed, SPEED_100MHZ);
    EXPECT_EQ(back.ucDuplexMode, FULLDUPLEX_MODE);

    // A mode the card does not have goes nowhere.
    Received(kSlot, 0);
    t.ucTransmitMode = 5;
    EXPECT_EQ(card->SetStructure(ETH_TRANSMIT, 0, 0, 0, &t, sizeof t, 0), -5);
    EXPECT_TRUE(Received(kSlot, 0).empty());
    EXPECT_EQ(card->SetStructure(ETH_TRANSMIT, 0, 0, 0, &t, 100, 0), -5);
}

// Every transmit mode and every variable-field mode comes back as it was set; the card's own
// numbers of multi-burst and continuous burst change places.
TEST_F(LanCardTest, TransmitAndVariableFieldModesReadBackAsSet) {
    LanCardDriver* card = CardAt(kSlot);
    constexpr uint8_t kCardModes[] = {0, 1, 3, 2, 4};
    constexpr uint8_t kModeCount = std::size(kCardModes);
    for (uint8_t mode = 0; mode < kModeCount; ++mode) {
        ETHTransmit t = DefaultTransmit();
        t.ucTransmitMode = mode;
        ASSERT_GE(card->SetStructure(ETH_TRANSMIT, 0, 0, 0, &t, sizeof t, 0), 0) << int{mode};
        EXPECT_EQ(Kept(kSlot, 0, 0x0250)[2], kCardModes[mode]) << int{mode};
        ETHTransmit back{};
        ASSERT_GE(card->GetStructure(ETH_TRANSMIT_INFO, 0, 0, 0, &back, sizeof back, 0), 0);
        EXPECT_EQ(back.ucTransmitMode, mode);
    }
    for (const uint8_t vfd : std::initializer_list<uint8_t>{HVFD_NONE, HVFD_RANDOM, HVFD_INCR,
                                                            HVFD_DECR, HVFD_STATIC}) {
        ETHTransmit t = DefaultTransmit();
        t.ucVFD1Mode = vfd;
        t.iVFD1Range = 2;
        t.ucVFD2Mode = vfd == HVFD_NONE ? HVFD_INCR : HVFD_NONE;
        t.iVFD2Range = 1;
        ASSERT_GE(card->SetStructure(ETH_TRANSMIT, 0, 0, 0, &t, sizeof t, 0), 0) << int{vfd};
        ETHTransmit back{};
        ASSERT_GE(card->GetStructure(ETH_TRANSMIT_INFO, 0, 0, 0, &back, sizeof back, 0), 0);
        EXPECT_EQ(back.ucVFD1Mode, vfd);
        EXPECT_EQ(back.ucVFD2Mode, t.ucVFD2Mode) << int{vfd};
    }
    // Each speed and duplex the caller set reads back from the card's own byte, without asking
    // the PHY.
    for (const auto& [speed, duplex] :
         {std::pair{SPEED_100MHZ, FULLDUPLEX_MODE}, std::pair{SPEED_10MHZ, FULLDUPLEX_MODE},
          std::pair{SPEED_100MHZ, HALFDUPLEX_MODE}, std::pair{SPEED_10MHZ, HALFDUPLEX_MODE}}) {
        ETHTransmit t = DefaultTransmit();
        t.ucSpeed = static_cast<uint8_t>(speed);
        t.ucDuplexMode = static_cast<uint8_t>(duplex);
        ASSERT_GE(card->SetStructure(ETH_TRANSMIT, 0, 0, 0, &t, sizeof t, 0), 0);
        Received(kSlot, 0);
        ETHTransmit back{};
        ASSERT_GE(card->GetStructure(ETH_TRANSMIT_INFO, 0, 0, 0, &back, sizeof back, 0), 0);
        EXPECT_EQ(back.ucSpeed, speed);
        EXPECT_EQ(back.ucDuplexMode, duplex);
        const std::vector<uint16_t> codes = Received(kSlot, 0);
        EXPECT_EQ(std::count(codes.begin(), codes.end(), uint16_t{0x0620}), 0) << speed << duplex;
    }
}

TEST_F(LanCardTest, ContinuousRunIsCountedOnBothEnds) {
    LanCardDriver* card = CardAt(kSlot);
    LanCardDriver* far = CardAt(kFar);
    ETHTransmit t = DefaultTransmit();
    ASSERT_GE(card->SetStructure(ETH_TRANSMIT, 0, 0, 0, &t, sizeof t, 0), 0);
    ASSERT_GE(card->SetCommand(ETH_CLEAR_PORT, 0, 0, 0, nullptr, 0), 0);
    ASSERT_GE(far->SetCommand(ETH_CLEAR_PORT, 0, 0, 0, nullptr, 0), 0);
    ASSERT_GE(card->Run(HTRUN, 0), 0);
    // 72 bytes on the wire at 10 ns a bit plus the 960-ns gap: 6720 ns a frame.
    traffic_clock.Advance(6720LL * 1000);
    ASSERT_GE(card->Run(HTSTOP, 0), 0);
    EXPECT_EQ(card->Run(7, 0), -5);

    uint32_t sent[18] = {}, got[18] = {};
    ASSERT_GE(card->GetStructure(ETH_COUNTER_INFO, 0, 0, 0, sent, sizeof sent, 0), 0);
    ASSERT_GE(far->GetStructure(ETH_COUNTER_INFO, 0, 0, 0, got, sizeof got, 0), 0);
    EXPECT_GE(sent[1], 1000u);
    EXPECT_LE(sent[1], 1001u);
    EXPECT_EQ(got[0], sent[1]); // received frames
    EXPECT_EQ(sent[0], 0u);
    EXPECT_GT(got[4], 0u); // received bytes

    // The HT counters read the same record at once.
    HTCounterArgs counters{};
    ASSERT_GE(far->HandleHTCommand(0, kHtGetCounters, &counters, nullptr, nullptr), 0);
    EXPECT_EQ(counters.words[0], got[0]);
}

TEST_F(LanCardTest, GapsOfZeroOrLessAreTheCardsOwn) {
    LanCardDriver* card = CardAt(kSlot);
    struct Case {
        int32_t gap;
        uint8_t byte26;
    };
    for (const Case& c : {Case{0, 255}, Case{-20, 20}}) {
        ETHTransmit t = DefaultTransmit();
        t.ulInterFrameGap = static_cast<uint32_t>(c.gap);
        ASSERT_GE(card->SetStructure(ETH_TRANSMIT, 0, 0, 0, &t, sizeof t, 0), 0);
        const auto body = Kept(kSlot, 0, 0x0250);
        EXPECT_EQ(body[20], 1);
        EXPECT_EQ(body[26], c.byte26);
        ETHTransmit back{};
        ASSERT_GE(card->GetStructure(ETH_TRANSMIT_INFO, 0, 0, 0, &back, sizeof back, 0), 0);
        EXPECT_EQ(static_cast<int32_t>(back.ulInterFrameGap), c.gap);
    }
}

TEST_F(LanCardTest, VfdRangesInBitsBecomeBytes) {
    LanCardDriver* card = CardAt(kSlot);
    struct Case {
        int16_t range;
        int32_t result;
        uint8_t bytes;
    };
    for (const Case& c : {Case{-1, 0, 1}, Case{-9, 0, 2}, Case{6, 0, 6}, Case{7, -5, 0}}) {
        ETHTransmit t = DefaultTransmit();
        t.ucVFD1Mode = HVFD_INCR;
        t.iVFD1Range = c.range;
        t.uiVFD1Offset = 96;
        const int32_t result = card->SetStructure(ETH_TRANSMIT, 0, 0, 0, &t, sizeof t, 0);
        EXPECT_EQ(result < 0 ? result : 0, c.result) << c.range;
        if (c.result == 0) {
            const auto vfd = Kept(kSlot, 0, 0x0261);
            EXPECT_EQ(vfd[16], c.bytes) << c.range;
            EXPECT_EQ(ReadU16BE(vfd.data(), 6), 12);
            EXPECT_EQ(vfd[17], 3); // enabled, incrementing
            EXPECT_EQ(vfd[18], 1);
        }
    }
}

TEST_F(LanCardTest, VlanTagsGoOutButOnlyOneEntryIsKept) {
    LanCardDriver* card = CardAt(kSlot);
    FSTVLAN entries[2] = {};
    entries[0] = FSTVLAN{1, 0x8100, 5, 1, 0x123};
    entries[1] = FSTVLAN{1, 0x8100, 2, 0, 0x456};
    Received(kSlot, 0);
    ASSERT_GE(card->SetStructure(FST_VLAN, 0, 0, 0, entries, sizeof entries, 0), 0);
    EXPECT_EQ(WithoutPhyReads(Received(kSlot, 0)), (std::vector<uint16_t>{0x0250, 0x0291}));
    EXPECT_EQ(Kept(kSlot, 0, 0x0250)[28], 1);
    const auto tags = Kept(kSlot, 0, 0x0291);
    ASSERT_EQ(tags.size(), 6u);
    EXPECT_EQ(ReadU16BE(tags.data(), 0), 2);
    EXPECT_EQ(ReadU16BE(tags.data(), 2), 0xB123);
    EXPECT_EQ(ReadU16BE(tags.data(), 4), 0x4456);
    EXPECT_EQ(card->PortRecord(0)->vlan.ucVLANEnable, 0); // two entries: not stored

    // The same enable as the shadow's sends no transmit configuration.
    ASSERT_GE(card->SetStructure(FST_VLAN, 0, 0, 0, entries, sizeof(FSTVLAN), 0), 0);
    EXPECT_EQ(WithoutPhyReads(Received(kSlot, 0)), (std::vector<uint16_t>{0x0250, 0x0291}));
    ASSERT_GE(card->SetStructure(FST_VLAN, 0, 0, 0, entries, sizeof(FSTVLAN), 0), 0);
    EXPECT_EQ(WithoutPhyReads(Received(kSlot, 0)), (std::vector<uint16_t>{0x0291}));
    entries[0].ucVLANEnable = 2;
    EXPECT_EQ(card->SetStructure(FST_VLAN, 0, 0, 0, entries, sizeof(FSTVLAN), 0), -5);
    EXPECT_EQ(card->SetStructure(FST_VLAN, 0, 0, 0, entries, 12, 0), -5);
}

TEST_F(LanCardTest, LatencyOfTwelveBytesUsesBothTriggers) {
    LanCardDriver* card = CardAt(kSlot);
    ETHLatency latency{};
    latency.uiMode = 2;
    latency.uiRange = 12;
    latency.uiOffset = 96;
    for (uint8_t i = 0; i < 12; ++i) {
        latency.ucPattern[i] = static_cast<uint8_t>(0xA0 + i);
    }
    Received(kSlot, 0);
    ASSERT_GE(card->SetStructure(ETH_LATENCY, 0, 0, 0, &latency, sizeof latency, 0), 0);
    EXPECT_EQ(Received(kSlot, 0),
              (std::vector<uint16_t>{0x0261, 0x0262, 0x0263, 0x0290, 0x0260, 0x0210}));
    const auto vfd3 = Kept(kSlot, 0, 0x0263);
    EXPECT_EQ(ReadU16BE(vfd3.data(), 0), 12);
    EXPECT_EQ(ReadU16BE(vfd3.data(), 2), 12);
    EXPECT_EQ(ReadU16BE(vfd3.data(), 4), 1);
    EXPECT_EQ(vfd3[6], 8);
    EXPECT_EQ(Kept(kSlot, 0, 0x0290).size(), 12u);
    const auto trigger = Kept(kSlot, 0, 0x0260);
    EXPECT_EQ(ReadU16BE(trigger.data(), 6), 12);
    EXPECT_EQ(trigger[8], 6);
    EXPECT_EQ(ReadU16BE(trigger.data(), 16), 18);
    EXPECT_EQ(trigger[18], 6);
    EXPECT_EQ(trigger[19], 0x26);
    EXPECT_EQ(trigger[10], 0xA6);
    EXPECT_EQ(card->PortRecord(0)->latencyMode, 4);

    latency.uiRange = 13;
    EXPECT_EQ(card->SetStructure(ETH_LATENCY, 0, 0, 0, &latency, sizeof latency, 0), -5);
    EXPECT_TRUE(Received(kSlot, 0).empty());

    // Latency off after mode 2 still reports the first latency word of the counters.
    latency.uiMode = 0;
    ASSERT_GE(card->SetStructure(ETH_LATENCY, 0, 0, 0, &latency, sizeof latency, 0), 0);
    uint32_t value = 0xDEAD;
    ASSERT_GE(card->GetStructure(ETH_LATENCY_INFO, 0, 0, 0, &value, sizeof value, 0), 0);
    EXPECT_EQ(value, 0u);
}

TEST_F(LanCardTest, CommitSendsWhatTheResetMarkedInItsOrder) {
    LanCardDriver* card = CardAt(kSlot);
    Received(kSlot, 0);
    EXPECT_EQ(card->CommitPortSettings(0), 0);
    EXPECT_TRUE(Received(kSlot, 0).empty());

    int32_t full = RESET_FULL;
    ASSERT_EQ(card->HandleHTCommand(0, kHtResetPort, &full, nullptr, nullptr), 0);
    // PHY written to 100 Mb full duplex, capture stopped, counters cleared, protocol zeroed.
    EXPECT_EQ(WithoutPhyReads(Received(kSlot, 0)),
              (std::vector<uint16_t>{0x02A1, 0x0814, 0x0210, 0x0250, 0x0255}));
    EXPECT_EQ(Sim().PhyControl({0, kSlot, 0}), 0x2100);
    EXPECT_EQ(card->PortRecord(0)->IsDirty(), 1);

    ASSERT_EQ(card->CommitPortSettings(0), 0);
    // Transmit, collision, fill, latency, trigger, alternate (and its data), control, VLAN
    // (same enable: nothing but the PHY read), protocol.
    EXPECT_EQ(WithoutPhyReads(Received(kSlot, 0)),
              (std::vector<uint16_t>{0x0250, 0x0251, 0x0261, 0x0262, 0x0263, 0x0251, 0x0280, 0x0261,
                                     0x0262, 0x0263, 0x0260, 0x0210, 0x0260, 0x0264, 0x0281, 0x0251,
                                     0x0250, 0x0255}));
    EXPECT_EQ(card->PortRecord(0)->IsDirty(), 0);
    EXPECT_EQ(card->CommitPortSettings(0), 0);
    EXPECT_TRUE(Received(kSlot, 0).empty());
}

TEST_F(LanCardTest, HtGapReachesTheCardWithTheCommit) {
    LanCardDriver* card = CardAt(kSlot);
    int32_t gap = 960;
    Received(kSlot, 0);
    // A gap with its scale takes scales 0 to 3 only.
    for (const auto& [scale, result] : {std::pair{3, 0}, std::pair{4, -5}, std::pair{-1, -5}}) {
        int32_t given = scale;
        EXPECT_EQ(card->HandleHTCommand(0, kHtGapAndScale, &gap, &given, nullptr), result) << scale;
    }
    Received(kSlot, 0);
    ASSERT_EQ(card->HandleHTCommand(0, kHtGap, &gap, nullptr, nullptr), 0);
    EXPECT_TRUE(Received(kSlot, 0).empty());
    ASSERT_EQ(card->CommitPortSettings(0), 0);
    EXPECT_EQ(ReadU32BE(Kept(kSlot, 0, 0x0250).data(), 4), 240u); // (960 + 3) / 4
    // During the commit the PHY's speed and duplex stay: 255 keeps them.
    EXPECT_EQ(Kept(kSlot, 0, 0x0251)[0], 255);
}

TEST_F(LanCardTest, PhyControlWordAtTenMegabitsRescalesTheGaps) {
    LanCardDriver* card = CardAt(kSlot);
    ETHMII mii{0, 0, 0x0100}; // 10 Mb, full duplex, auto-negotiation off
    ASSERT_GE(card->SetStructure(ETH_WRITE_MII, 0, 0, 0, &mii, sizeof mii, 0), 0);
    const ETHTransmit& shadow = card->PortRecord(0)->transmit;
    EXPECT_EQ(shadow.ucSpeed, SPEED_10MHZ);
    EXPECT_EQ(shadow.ulInterFrameGap, 9600u);
    EXPECT_EQ(Sim().PhyControl({0, kSlot, 0}), 0x0100);

    // HTDuplexMode keeps the PHY's speed bit and chooses the duplex.
    int32_t half = HALFDUPLEX_MODE;
    ASSERT_EQ(card->HandleHTCommand(0, kHtDuplexMode, &half, nullptr, nullptr), 0);
    EXPECT_EQ(Sim().PhyControl({0, kSlot, 0}), 0x0000);
    int32_t speed = SPEED_100MHZ;
    ASSERT_EQ(card->SetStructure(ETH_SET_SPEED, 0, 0, 0, &speed, 4, 0), 0);
    EXPECT_EQ(Sim().PhyControl({0, kSlot, 0}), 0x2000);
    EXPECT_EQ(card->PortRecord(0)->transmit.ucDuplexMode, HALFDUPLEX_MODE);
    speed = 3;
    EXPECT_EQ(card->HandleHTCommand(0, kHtSetSpeed, &speed, nullptr, nullptr), -5);
}

TEST_F(LanCardTest, TriggerCombinationsFollowTheTable) {
    LanCardDriver* card = CardAt(kSlot);
    struct Case {
        uint8_t current;
        int32_t trigger;
        int32_t control;
        uint8_t next;
    };
    constexpr Case kCases[] = {
        {1, 2, HTTRIGGER_DEPENDENT, 4}, {0, 1, HTTRIGGER_INDEPENDENT, 1}, {4, 1, HTTRIGGER_OFF, 2},
        {3, 2, HTTRIGGER_OFF, 1},       {2, 2, HTTRIGGER_INDEPENDENT, 2}, {3, 1, 1, 3},
    };
    HTTriggerArgs args{96, 3, {0x11, 0x22, 0x33}};
    for (const Case& c : kCases) {
        card->PortRecord(0)->trigger.ucTriggerMode = c.current;
        int32_t trigger = c.trigger, control = c.control;
        ASSERT_EQ(card->HandleHTCommand(0, kHtTrigger, &trigger, &control, &args), 0);
        EXPECT_EQ(card->PortRecord(0)->trigger.ucTriggerMode, c.next)
            << int{c.current} << " " << c.trigger << " " << c.control;
    }
    const ETHTrigger& shadow = card->PortRecord(0)->trigger;
    EXPECT_EQ(shadow.uiTrigger1Offset, 96);
    EXPECT_EQ(shadow.ucTrigger1Pattern[0], 0x33); // the last value first
    EXPECT_EQ(shadow.ucTrigger1Pattern[2], 0x11);
    EXPECT_EQ(card->PortRecord(0)->triggerChanged, 1u);
    args.offset = 16385 * 8;
    int32_t trigger = 1, control = HTTRIGGER_DEPENDENT;
    EXPECT_EQ(card->HandleHTCommand(0, kHtTrigger, &trigger, &control, &args), -5);
}

TEST_F(LanCardTest, HtVfdChecksItsRangesAndCounts) {
    LanCardDriver* card = CardAt(kSlot);
    int32_t values[8] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    int32_t one = 1, three = 3;
    HTVfdArgs vfd{HVFD_INCR, -12, 48, values, 5};
    ASSERT_EQ(card->HandleHTCommand(0, kHtVfd, &one, &vfd, nullptr), 0);
    const ETHTransmit& t = card->PortRecord(0)->transmit;
    EXPECT_EQ(t.iVFD1Range, 2);
    EXPECT_EQ(t.ucVFD1Pattern[0], 0x22);
    EXPECT_EQ(t.ucVFD1Pattern[1], 0x11);
    EXPECT_EQ(card->PortRecord(0)->vfd1CycleCount, 5u);
    EXPECT_EQ(card->PortRecord(0)->transmitChanged, 1u);

    struct Refused {
        int32_t number;
        HTVfdArgs args;
    };
    const Refused kRefused[] = {
        {1, {HVFD_INCR, 7, 0, values, 1}},       // six bytes at most
        {2, {HVFD_ENABLED, 2, 0, values, 1}},    // no buffered mode on fields 1 and 2
        {2, {HVFD_NONE, 9, 0, values, 1}},       // not even without a mode
        {3, {HVFD_ENABLED, 0, 0, values, 4}},    // a count without a range
        {3, {HVFD_ENABLED, 4, 0, values, 2045}}, // more than the card's buffer holds
        {3, {HVFD_INCR, 4, 0, values, 4}},       {4, {HVFD_NONE, 0, 0, values, 0}},
    };
    for (const Refused& r : kRefused) {
        int32_t number = r.number;
        HTVfdArgs args = r.args;
        EXPECT_EQ(card->HandleHTCommand(0, kHtVfd, &number, &args, nullptr), -5)
            << r.number << " " << r.args.mode << " " << r.args.range;
    }
    HTVfdArgs buffered{HVFD_ENABLED, 2, 96, values, 8};
    ASSERT_EQ(card->HandleHTCommand(0, kHtVfd, &three, &buffered, nullptr), 0);
    EXPECT_EQ(t.uiVFD3BlockCount, 4);
    EXPECT_EQ(t.uiVFD3DataCount, 8);
    EXPECT_EQ(t.ucVFD3Buffer[7], 0x88);
}

TEST_F(LanCardTest, HtLatencyReversesItsPatternAndSendsAtOnce) {
    LanCardDriver* card = CardAt(kSlot);
    HTLatencyArgs args{3, 0, {0x11, 0x22, 0x33}, 0};
    int32_t mode = HT_LATENCY_RX;
    ASSERT_GE(card->HandleHTCommand(0, kHtLatency, &mode, &args, nullptr), 0);
    const ETHLatency& shadow = card->PortRecord(0)->latency;
    EXPECT_EQ(shadow.ucPattern[0], 0x33);
    EXPECT_EQ(shadow.ucPattern[2], 0x11);
    EXPECT_EQ(card->PortRecord(0)->latencyChanged, 0u);
    EXPECT_EQ(Received(kSlot, 0).back(), 0x0210);
    mode = HT_LATENCY_REPORT;
    args.latency = -1;
    ASSERT_GE(card->HandleHTCommand(0, kHtLatency, &mode, &args, nullptr), 0);
    EXPECT_EQ(args.latency, 0);

    EXPECT_EQ(card->HandleHTCommand(0, kHtEcho, nullptr, nullptr, nullptr), -5);
    EXPECT_EQ(card->HandleHTCommand(0, 99, nullptr, nullptr, nullptr), 0);
    int32_t count = 3;
    EXPECT_EQ(card->HandleHTCommand(2, kHtBurstCount, &count, nullptr, nullptr), -5);
    EXPECT_EQ(card->HandleHTCommand(0, kHtBurstCount, nullptr, nullptr, nullptr), -5);
}

TEST_F(LanCardTest, TypedResetOfTypeZeroResendsTheShadowWithThePhysSpeed) {
    LanCardDriver* card = CardAt(kSlot);
    ETHTransmit t = DefaultTransmit();
    t.ulBurstCount = 77;
    ASSERT_GE(card->SetStructure(ETH_TRANSMIT, 0, 0, 0, &t, sizeof t, 0), 0);
    Received(kSlot, 0);
    ASSERT_GE(card->SetCommand(ETH_RESET_PORT, 0, 0, 0, nullptr, 0), 0);
    const auto codes = Received(kSlot, 0);
    EXPECT_EQ(codes.front(), 0x06A1);
    EXPECT_EQ(codes.back(), 0x0210);
    EXPECT_EQ(card->PortRecord(0)->transmit.ulBurstCount, 77u);
    EXPECT_EQ(ReadU32BE(Kept(kSlot, 0, 0x0250).data(), 12), 77u);
    EXPECT_EQ(Kept(kSlot, 0, 0x0251)[0], 255);
    EXPECT_EQ(card->SetCommand(ETH_RESET_PORT, 3, 0, 0, nullptr, 0), -5);

    ASSERT_GE(card->SetCommand(ETH_RESET_PORT, RESET_FULL, 0, 0, nullptr, 0), 0);
    EXPECT_EQ(card->PortRecord(0)->transmit.ulBurstCount, 100u);
}

TEST_F(LanCardTest, EnhancedCountersCheckTheirMasksAndMode) {
    LanCardDriver* card = CardAt(kSlot);
    uint32_t record[68] = {};
    EXPECT_EQ(card->GetStructure(ETH_ENHANCED_COUNTER_INFO, 0, 0, 0, record, 272, 0), -5);
    record[2] = TBX_STD_TXFRAMES;
    EXPECT_EQ(card->GetStructure(ETH_ENHANCED_COUNTER_INFO, 0, 0, 0, record, 268, 0), -5);
    record[0] = 2;
    EXPECT_EQ(card->GetStructure(ETH_ENHANCED_COUNTER_INFO, 0, 0, 0, record, 272, 0), -5);
    record[0] = 0;
    record[2] = TBX_STD_TXBYTES | 0x800;
    record[4 + 1] = 0xDEAD;
    EXPECT_EQ(card->GetStructure(ETH_ENHANCED_COUNTER_INFO, 0, 0, 0, record, 272, 0), -5);
    EXPECT_EQ(record[4 + 1], 0u); // filled before the unknown bit was met
    EXPECT_EQ(record[1], 3u);

    Sim().SetExtendedCounters({0, kSlot, 0}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
    record[2] = 0;
    record[3] = 0x80 | 0x100 | 0x1000;
    ASSERT_EQ(card->GetStructure(ETH_ENHANCED_COUNTER_INFO, 0, 0, 0, record, 272, 0), 0);
    EXPECT_EQ(record[36 + 7], 8u);
    EXPECT_EQ(record[36 + 8], 7u);
    EXPECT_EQ(record[36 + 12], 13u);

    uint32_t extended[32] = {};
    ASSERT_EQ(card->GetStructure(ETH_EXTENDED_COUNTER_INFO, 0, 0, 0, extended, 128, 0), 128);
    EXPECT_EQ(extended[6], 7u);
    EXPECT_EQ(extended[7], 6u);
    EXPECT_EQ(extended[10], 11u);
    EXPECT_EQ(extended[11], 10u);
    uint32_t protocol[14] = {};
    ASSERT_GE(card->GetStructure(FST_PROTOCOL_COUNTER_INFO, 0, 0, 0, protocol, 56, 0), 0);
    EXPECT_EQ(protocol[13], 13u);
    EXPECT_EQ(card->GetStructureSize(FST_PROTOCOL_COUNTER_INFO, 0, 0, 0), 56);
    EXPECT_EQ(card->GetStructureSize(FST_PROTOCOL_PARAMETERS, 0, 0, 0), 52);
}

TEST_F(LanCardTest, CardInfoLimitsTheBuildOfItsFirmwareCode) {
    LanCardDriver* card = CardAt(kSlot);
    uint8_t info[172];
    std::memset(info, 0xEE, sizeof info);
    ASSERT_EQ(card->GetStructure(ETH_CARD_INFO, 0, 0, 0, info, sizeof info, 0), 172);
    uint16_t model = 0;
    std::memcpy(&model, info, 2);
    EXPECT_EQ(model, CM_Delta_100);
    uint32_t code = 0;
    std::memcpy(&code, info + 44, 4);
    EXPECT_EQ(code, 32u * 1000 + 100 + 2); // version 1.02, build 45 limited to 32
    EXPECT_EQ(info[171], 0);
}

TEST_F(LanCardTest, CaptureDataIsCutToTheFrameAndTheRecord) {
    LanCardDriver* card = CardAt(kSlot);
    std::vector<uint8_t> frame(100);
    for (size_t i = 0; i < frame.size(); ++i) {
        frame[i] = static_cast<uint8_t>(i);
    }
    Sim().AddCapturedFrame({0, kSlot, 0}, {frame, 0x80 | 0x40, 7});
    Sim().AddCapturedFrame({0, kSlot, 0}, {frame, 0x2, 9});

    uint32_t count[5] = {};
    ASSERT_GE(card->GetStructure(BK_CAPTURE_COUNT_INFO, 0, 0, 0, count, sizeof count, 0), 0);
    EXPECT_EQ(count[0], 2u);

    struct Case {
        uint32_t offset, count, returned;
        uint8_t first;
    };
    for (const Case& c : {Case{150, 10, 10, 0}, Case{90, 0, 10, 90}, Case{20, 50, 50, 20}}) {
        std::vector<uint8_t> record(2080, 0xEE);
        const uint32_t head[] = {0, c.offset, c.count, 0};
        std::memcpy(record.data(), head, sizeof head);
        ASSERT_GE(card->GetStructure(BK_CAPTURE_DATA_INFO, 0, 0, 0, record.data(), 2080, 0), 0);
        uint32_t returned = 0;
        std::memcpy(&returned, record.data() + 12, 4);
        EXPECT_EQ(returned, c.returned) << c.offset;
        EXPECT_EQ(record[32], c.first) << c.offset;
        EXPECT_EQ(record[32 + returned], 0) << c.offset;
    }

    // Capture index entries: no more than the caller's record holds.
    uint8_t info[24];
    std::memset(info, 0xEE, sizeof info);
    ASSERT_GE(card->GetStructure(FST_CAPTURE_INFO, 0, 5, 0, info, 12, 0), 0);
    EXPECT_EQ(info[4], FST_CAPTURE_STATUS_CRC | FST_CAPTURE_STATUS_TRIGGER);
    EXPECT_EQ(info[12], 0xEE);
    EXPECT_EQ(card->GetStructure(FST_CAPTURE_INFO, 0, 0, 0, info, 24, 0), -5);
    uint8_t stats[88] = {};
    ASSERT_GE(card->GetStructure(BK_CAPTURE_STATS_INFO, 0, 0, 0, stats, sizeof stats, 0), 0);
    uint32_t status = 0;
    std::memcpy(&status, stats + 44 + 8, 4);
    EXPECT_EQ(status, static_cast<uint32_t>(BK_CAPTURE_STATUS_ALIGNMENT_ERROR));
    uint32_t time_low = 0;
    std::memcpy(&time_low, stats + 44 + 16, 4);
    EXPECT_EQ(time_low, 900u);

    // With the 64-bytes-only capture the frame is 64 bytes long.
    BKCaptureSetup setup{};
    setup.ulCaptureLength = CAPTURE_LENGTH_1ST_64_BYTES;
    setup.ulCaptureEvents = 0xFFFFFFFFu;
    ASSERT_EQ(card->SetStructure(BK_CAPTURE_SETUP, 0, 0, 0, &setup, sizeof setup, 0), 0);
    std::vector<uint8_t> record(2080, 0);
    ASSERT_GE(card->GetStructure(BK_CAPTURE_DATA_INFO, 0, 0, 0, record.data(), 2080, 0), 0);
    uint32_t returned = 0;
    std::memcpy(&returned, record.data() + 12, 4);
    EXPECT_EQ(returned, 64u);
}

TEST_F(LanCardTest, CodecBoundsItsBodies) {
    LanCardDriver* card = CardAt(kSlot);
    std::vector<uint8_t> body(4096);
    lan::VlanTagList list{};
    list.count = 1023;
    EXPECT_EQ(card->EncodeMessage(0x0291, &list, sizeof list, body.data(), 4096), 2048);
    list.count = 1024;
    EXPECT_EQ(card->EncodeMessage(0x0291, &list, sizeof list, body.data(), 4096), 0);
    uint8_t any[8] = {};
    EXPECT_EQ(card->EncodeMessage(0x0282, any, 8, body.data(), 4096), -9999);
    EXPECT_EQ(card->EncodeMessage(0x0250, any, 8, body.data(), 4096), -5);
    EXPECT_EQ(card->DecodeMessage(0x0612, 0, body.data(), 80, any, 8), -9999);
    EXPECT_EQ(card->DecodeMessage(0x0699, 0, body.data(), 80, any, 8), -5);

    uint32_t words[12] = {};
    EXPECT_EQ(card->DecodeMessage(0x0611, 0, body.data(), 48, words, sizeof words), 36);
    EXPECT_EQ(card->DecodeMessage(0x0611, 1, body.data(), 48, words, sizeof words), 48);
    EXPECT_EQ(card->DecodeMessage(0x0611, 1, body.data(), 36, words, sizeof words), -5);
    lan::CaptureIndexEntry entries[4] = {};
    EXPECT_EQ(card->DecodeMessage(0x0643, 0, body.data(), 40, entries, sizeof entries), 32);
    EXPECT_EQ(card->DecodeMessage(0x0643, 0, body.data(), 64, entries, 16), 16);
}

TEST_F(LanCardTest, CaptureFrameReplyTakesItsWordAndTheBytesBothEndsHold) {
    LanCardDriver* card = CardAt(kSlot);
    std::vector<uint8_t> body(16);
    for (size_t i = 0; i < body.size(); ++i) {
        body[i] = static_cast<uint8_t>(0x10 + i);
    }
    struct Case {
        int32_t body_length, record_size, result;
    };
    constexpr Case kCases[] = {
        {3, 16, -5}, {16, 3, -5}, {4, 16, 4}, {16, 4, 4}, {9, 16, 9}, {16, 10, 10},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.body_length * 100 + c.record_size);
        std::vector<uint8_t> record(16, 0xEE);
        EXPECT_EQ(card->DecodeMessage(0x0644, 0, body.data(), c.body_length, record.data(),
                                      c.record_size),
                  c.result);
        if (c.result < 0) {
            continue;
        }
        uint32_t word = 0;
        std::memcpy(&word, record.data(), 4);
        EXPECT_EQ(word, 0x10111213u);
        if (c.result > 4) { // the frame's bytes follow the word as they came
            EXPECT_EQ(record[static_cast<size_t>(c.result) - 1], 0x10 + c.result - 1);
        }
        EXPECT_EQ(record[static_cast<size_t>(c.result)], 0xEE);
    }
}

TEST_F(LanCardTest, PhyAddressSearchFillsNoMoreThanTheRecord) {
    LanCardDriver* card = CardAt(kSlot);
    uint8_t short_record[6];
    std::memset(short_record, 0xEE, sizeof short_record);
    ASSERT_GE(card->GetStructure(ETH_FIND_MII_ADDR_INFO, 0, 0, 0, short_record, 4, 0), 0);
    EXPECT_EQ(short_record[4], 0xEE);
    int32_t address = -1;
    uint16_t control = 0;
    ASSERT_GE(card->HandleHTCommand(0, kHtFindMiiAddress, &address, &control, nullptr), 0);
    EXPECT_EQ(address, 0);
    EXPECT_EQ(control, Sim().PhyControl({0, kSlot, 0}));
    int32_t reg = 1;
    uint16_t status = 0;
    ASSERT_GE(card->HandleHTCommand(0, kHtReadMii, &address, &reg, &status), 0);
    EXPECT_NE(status, 0);
    reg = 32;
    EXPECT_EQ(card->HandleHTCommand(0, kHtReadMii, &address, &reg, &status), -5);
}

} // namespace
