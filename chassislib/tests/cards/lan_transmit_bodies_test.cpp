// Bodies of the LAN cards' transmit messages: each trigger mode of ETHTrigger has its own
// combination byte, each VFD mode its own enable and kind bytes, and the port configuration and
// alternate transmit bodies carry each of their flags in its own byte.
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/fst_structs.h"
#include "catalogue/structs/typed_structures.h"
#include "lan_card_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace qvtbx;
using lan_test::LanCardTest;

constexpr int32_t kSlot = 3;
constexpr size_t kCombinationByte = 19, kEnableByte = 17, kKindByte = 18;

TEST_F(LanCardTest, EachTriggerModeSendsItsCombination) {
    LanCardDriver* card = CardAt(kSlot);
    ASSERT_NE(card, nullptr);
    const std::pair<uint8_t, uint8_t> kModes[] = {
        {ETH_TRIGGERS_OFF, 0},
        {ETH_TRIGGER1_ONLY, 0x24},
        {ETH_TRIGGER2_ONLY, 0x25},
        {ETH_TRIGGER1_OR_TRIGGER2, 0x27},
        {ETH_TRIGGER1_AND_TRIGGER2, 0x26},
    };
    for (const auto& [mode, combination] : kModes) {
        ETHTrigger trigger{};
        trigger.ucTriggerMode = mode;
        trigger.uiTrigger1Range = 1;
        ASSERT_GE(card->SetStructure(ETH_TRIGGER, 0, 0, 0, &trigger, sizeof trigger, 0), 0);
        const auto body = Kept(kSlot, 0, 0x0260);
        ASSERT_EQ(body.size(), 20u);
        EXPECT_EQ(body[kCombinationByte], combination) << int{mode};
    }
    Received(kSlot, 0);
    ETHTrigger unknown{};
    unknown.ucTriggerMode = 5;
    EXPECT_EQ(card->SetStructure(ETH_TRIGGER, 0, 0, 0, &unknown, sizeof unknown, 0), -5);
    EXPECT_TRUE(Received(kSlot, 0).empty());
}

// A single-burst transmit of 60-byte frames at 100 Mb/s with 960 ns gaps.
ETHTransmit PlainTransmit() {
    ETHTransmit t{};
    t.uiDataLength = 60;
    t.ucSpeed = SPEED_100MHZ;
    t.ulBurstCount = 1;
    t.ulInterFrameGap = 960;
    t.uiInterFrameGapScale = NANO_SCALE;
    t.ulInterBurstGap = 960;
    t.uiInterBurstGapScale = NANO_SCALE;
    return t;
}

TEST_F(LanCardTest, EachVfdModeSendsItsEnableAndKind) {
    LanCardDriver* card = CardAt(kSlot);
    ASSERT_NE(card, nullptr);
    struct Mode {
        uint8_t mode, enable, kind;
    };
    constexpr Mode kModes[] = {
        {HVFD_NONE, 0, 0}, {HVFD_RANDOM, 3, 3}, {HVFD_INCR, 3, 1},
        {HVFD_DECR, 3, 2}, {HVFD_STATIC, 3, 0},
    };
    for (const Mode& m : kModes) {
        ETHTransmit t = PlainTransmit();
        t.ucVFD2Mode = m.mode;
        t.iVFD2Range = 2;
        ASSERT_GE(card->SetStructure(ETH_TRANSMIT, 0, 0, 0, &t, sizeof t, 0), 0) << int{m.mode};
        const auto vfd = Kept(kSlot, 0, 0x0262);
        ASSERT_EQ(vfd.size(), 20u);
        EXPECT_EQ(vfd[kEnableByte], m.enable) << int{m.mode};
        EXPECT_EQ(vfd[kKindByte], m.kind) << int{m.mode};
    }
}

TEST_F(LanCardTest, PortConfigurationFlagsHaveTheirOwnBytes) {
    LanCardDriver* card = CardAt(kSlot);
    ASSERT_NE(card, nullptr);
    constexpr size_t kCrc16Byte = 2, kBackoffByte = 8, kAntiPartitioningByte = 13;
    struct Case {
        uint8_t crc, anti_partitioning;
        uint8_t crc16;
    };
    for (const Case& c : {Case{0, 1, 0}, Case{1, 0, 0}, Case{2, 1, 1}}) {
        ETHTransmit t = PlainTransmit();
        t.ucCRCErrors = c.crc;
        t.ucAntiPartitioningEnable = c.anti_partitioning;
        t.uiCollisionBackoffAggressiveness = 0x1207;
        ASSERT_GE(card->SetStructure(ETH_TRANSMIT, 0, 0, 0, &t, sizeof t, 0), 0);
        const auto config = Kept(kSlot, 0, 0x0251);
        ASSERT_EQ(config.size(), 20u);
        EXPECT_EQ(config[kCrc16Byte], c.crc16) << int{c.crc};
        EXPECT_EQ(config[kAntiPartitioningByte], c.anti_partitioning) << int{c.crc};
        EXPECT_EQ(config[kBackoffByte], 0x07);
    }
}

TEST_F(LanCardTest, AlternateTransmitFlagsAnyErrorOfItsThree) {
    LanCardDriver* card = CardAt(kSlot);
    ASSERT_NE(card, nullptr);
    constexpr size_t kAnyErrorByte = 11, kEnabledByte = 12;
    struct Case {
        uint8_t crc, symbol, dribble, any;
    };
    for (const Case& c : {Case{0, 0, 0, 0}, Case{1, 0, 0, 1}, Case{0, 1, 0, 1}, Case{0, 0, 1, 1}}) {
        FSTAlternateTx alternate{};
        alternate.ucEnabled = 1;
        alternate.ucCRCErrors = c.crc;
        alternate.ucErrorSymbol = c.symbol;
        alternate.ucDribble = c.dribble;
        alternate.ulAlternateCount = 3;
        ASSERT_GE(card->SetStructure(FST_ALTERNATE_TX, 0, 0, 0, &alternate, sizeof alternate, 0),
                  0);
        const auto body = Kept(kSlot, 0, 0x0264);
        ASSERT_EQ(body.size(), 16u);
        EXPECT_EQ(body[7], c.crc);
        EXPECT_EQ(body[8], c.symbol);
        EXPECT_EQ(body[9], c.dribble);
        EXPECT_EQ(body[kAnyErrorByte], c.any);
        EXPECT_EQ(body[kEnabledByte], 1);
    }
}

} // namespace
