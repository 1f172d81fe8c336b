// The message card's trigger record: built from ETHTrigger and BKTrigger, changed one half at a
// time by HTTrigger, and its 42-byte wire form.
#include "cards/message/trigger_record.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

using namespace qvtbx;

std::vector<uint8_t> Wire(const TriggerRecord& record) {
    std::vector<uint8_t> body(42);
    EncodeTriggerRecord(body.data(), record);
    return body;
}

ETHTrigger EthTrigger(uint8_t mode) {
    ETHTrigger trigger{};
    trigger.ucTriggerMode = mode;
    trigger.uiTrigger1Offset = 96;
    trigger.uiTrigger1Range = 2;
    std::memcpy(trigger.ucTrigger1Pattern, "\x11\x22\x33\x44\x55\x66", 6);
    trigger.uiTrigger2Offset = 200;
    trigger.uiTrigger2Range = 3;
    std::memcpy(trigger.ucTrigger2Pattern, "\xA1\xA2\xA3\xA4\xA5\xA6", 6);
    return trigger;
}

struct EthModeCase {
    uint8_t mode;
    uint8_t mode1, range1, mode2, range2, combination;
};

TEST(MessageCardTrigger, EthTriggerModesSetModeBytesRangesAndCombination) {
    const EthModeCase cases[] = {
        {0, 4, 0, 4, 0, 4}, {1, 1, 2, 4, 0, 1}, {2, 4, 0, 1, 3, 0},
        {3, 1, 2, 1, 3, 3}, {4, 1, 2, 1, 3, 2},
    };
    for (const EthModeCase& c : cases) {
        const ETHTrigger trigger = EthTrigger(c.mode);
        TriggerRecord record{};
        ASSERT_EQ(BuildTriggerRecord(&trigger, &record), 42);
        const std::vector<uint8_t> body = Wire(record);
        EXPECT_EQ(body[0], c.mode1) << int(c.mode);
        EXPECT_EQ(body[1], c.range1) << int(c.mode);
        EXPECT_EQ(body[20], c.mode2) << int(c.mode);
        EXPECT_EQ(body[21], c.range2) << int(c.mode);
        EXPECT_EQ(body[40], c.combination) << int(c.mode);
        EXPECT_EQ(body[41], 0);
    }
}

TEST(MessageCardTrigger, EthTriggerWireFormHasBytesOffsetsPatternsInOrderAndMasks) {
    const ETHTrigger trigger = EthTrigger(3);
    TriggerRecord record{};
    ASSERT_EQ(BuildTriggerRecord(&trigger, &record), 42);
    const std::vector<uint8_t> expected = {
        1,    2,    0x00, 12, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0, 0, // half 1 head, pattern
        0xFF, 0xFF, 0,    0,  0,    0,    0,    0,                      // mask
        1,    3,    0x00, 25, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0, 0, // half 2
        0xFF, 0xFF, 0xFF, 0,  0,    0,    0,    0,    3,    0};
    EXPECT_EQ(Wire(record), expected);
}

TEST(MessageCardTrigger, EthTriggerRefusals) {
    TriggerRecord record{};
    ETHTrigger unknown = EthTrigger(5);
    EXPECT_EQ(BuildTriggerRecord(&unknown, &record), -5);
    EXPECT_EQ(BuildTriggerRecord(nullptr, &record), -5);
    ETHTrigger fine = EthTrigger(1);
    EXPECT_EQ(BuildTriggerRecord(&fine, nullptr), -5);
    // A range the 8-byte mask cannot cover is refused rather than written past the mask.
    ETHTrigger wide = EthTrigger(1);
    wide.uiTrigger2Range = 9;
    EXPECT_EQ(BuildTriggerRecord(&wide, &record), -5);
    wide.uiTrigger2Range = 8;
    EXPECT_EQ(BuildTriggerRecord(&wide, &record), 42);
}

BKTrigger ConfigTrigger(uint8_t combo) {
    BKTrigger config{};
    config.ucTriggerCombo = combo;
    config.ulTrigger1Offset = 0x10000; // beyond 16 bits of bits: the wire takes it whole / 8
    config.uiTrigger1Range = 2;
    std::memcpy(config.ucTrigger1Data, "\x01\x02\x03\x04\x05\x06", 6);
    std::memset(config.ucTrigger1Mask, 0x0F, 6); // never sent
    config.ulTrigger2Offset = 16;
    config.uiTrigger2Range = 6;
    std::memcpy(config.ucTrigger2Data, "\x07\x08\x09\x0A\x0B\x0C", 6);
    return config;
}

std::vector<uint8_t> ConfigWire(const BKTrigger& config, int32_t* result) {
    TriggerRecord record{};
    *result = BuildTriggerConfigRecord(config, &record);
    std::vector<uint8_t> body(42);
    EncodeTriggerConfig(body.data(), record, config);
    return body;
}

TEST(MessageCardTrigger, ConfigCombinationsAndWholeOffsets) {
    const std::array<std::pair<uint8_t, uint8_t>, 5> combos = {
        {{1, 1}, {2, 0}, {3, 3}, {4, 2}, {9, 4}}};
    for (const auto& [combo, combination] : combos) {
        int32_t result = 0;
        const std::vector<uint8_t> body = ConfigWire(ConfigTrigger(combo), &result);
        ASSERT_EQ(result, 42);
        EXPECT_EQ(body[40], combination) << int(combo);
    }
    int32_t result = 0;
    const std::vector<uint8_t> body = ConfigWire(ConfigTrigger(1), &result);
    const std::vector<uint8_t> half1 = {0, 2, 0x20, 0x00, 1, 2, 3, 4, 5, 6,
                                        0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(body.begin(), body.begin() + 20), half1);
    EXPECT_EQ(body[22], 0x00);
    EXPECT_EQ(body[23], 2); // 16 bits
}

TEST(MessageCardTrigger, ConfigOffSendsNoRangesAndEmptyMasks) {
    int32_t result = 0;
    const std::vector<uint8_t> body = ConfigWire(ConfigTrigger(0), &result);
    ASSERT_EQ(result, 42);
    EXPECT_EQ(body[40], 4);
    EXPECT_EQ(body[1], 0);
    EXPECT_EQ(body[21], 0);
    for (int i = 12; i < 20; ++i) {
        EXPECT_EQ(body[i], 0);
        EXPECT_EQ(body[20 + i], 0);
    }
    // Both modes stay 0, the patterns are still sent.
    EXPECT_EQ(body[0], 0);
    EXPECT_EQ(body[4], 1);
}

TEST(MessageCardTrigger, HtTriggerReversesThePatternAndKeepsTheOtherHalf) {
    TriggerRecord record{};
    const uint32_t second[] = {0xAB, 0xCD};
    ASSERT_EQ(ApplyHTTrigger(record, 2, 4, 48, 2, second, 0), 0);
    const uint32_t first[] = {0x111, 0x22, 0x33};
    ASSERT_EQ(ApplyHTTrigger(record, 1, 4, 16, 3, first, 2), 0);
    const std::vector<uint8_t> body = Wire(record);
    const std::vector<uint8_t> half1 = {0, 3, 0,    2,    0x33, 0x22, 0x11, 0, 0, 0,
                                        0, 0, 0xFF, 0xFF, 0xFF, 0,    0,    0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(body.begin(), body.begin() + 20), half1);
    EXPECT_EQ(body[21], 2);
    EXPECT_EQ(body[24], 0xCD);
    EXPECT_EQ(body[25], 0xAB);
    EXPECT_EQ(body[40], 3); // trigger 2 on, control 4: either
}

TEST(MessageCardTrigger, HtTriggerShorterPatternClearsTheOldOne) {
    TriggerRecord record{};
    const uint32_t six[] = {1, 2, 3, 4, 5, 6};
    ASSERT_EQ(ApplyHTTrigger(record, 1, 4, 0, 6, six, 0), 0);
    ASSERT_EQ(ApplyHTTrigger(record, 1, 4, 0, 1, six, 0), 0);
    const std::vector<uint8_t> body = Wire(record);
    EXPECT_EQ(body[4], 1);
    EXPECT_EQ(body[5], 0);
    EXPECT_EQ(body[12], 0xFF);
    EXPECT_EQ(body[13], 0);
}

struct CombinationCase {
    int32_t trigger;
    int32_t control;
    uint32_t state;
    uint8_t combination;
};

TEST(MessageCardTrigger, HtTriggerCombinationFollowsControlAndTheOtherTrigger) {
    const CombinationCase cases[] = {
        {1, 4, 0, 1}, {1, 3, 2, 2}, {1, 0, 2, 0}, {1, 4, 2, 3}, {1, 1, 2, 3},
        {2, 4, 0, 0}, {2, 3, 1, 2}, {2, 0, 1, 1}, {2, 4, 1, 3},
    };
    const uint32_t pattern[] = {1};
    for (const CombinationCase& c : cases) {
        TriggerRecord record{};
        ASSERT_EQ(ApplyHTTrigger(record, c.trigger, c.control, 0, 1, pattern, c.state), 0);
        EXPECT_EQ(record.combination, c.combination)
            << c.trigger << " " << c.control << " " << c.state;
    }
}

TEST(MessageCardTrigger, HtTriggerOffWhileTheOtherIsOffSwitchesBothHalvesOff) {
    TriggerRecord record{};
    const uint32_t pattern[] = {1, 2};
    ASSERT_EQ(ApplyHTTrigger(record, 1, 4, 0, 2, pattern, 0), 0);
    ASSERT_EQ(ApplyHTTrigger(record, 2, 0, 0, 2, pattern, 0), 0);
    const std::vector<uint8_t> body = Wire(record);
    EXPECT_EQ(body[0], 4);
    EXPECT_EQ(body[1], 0);
    EXPECT_EQ(body[20], 4);
    EXPECT_EQ(body[21], 0);
    EXPECT_EQ(body[40], 4);
}

TEST(MessageCardTrigger, HtTriggerRefusesBadArguments) {
    TriggerRecord record{};
    const uint32_t pattern[7] = {};
    EXPECT_EQ(ApplyHTTrigger(record, 0, 4, 0, 1, pattern, 0), -5);
    EXPECT_EQ(ApplyHTTrigger(record, 3, 4, 0, 1, pattern, 0), -5);
    EXPECT_EQ(ApplyHTTrigger(record, 1, 5, 0, 1, pattern, 0), -5);
    EXPECT_EQ(ApplyHTTrigger(record, 1, -1, 0, 1, pattern, 0), -5);
    EXPECT_EQ(ApplyHTTrigger(record, 1, 4, 0, 7, pattern, 0), -5);
    EXPECT_EQ(ApplyHTTrigger(record, 1, 4, 0, 6, pattern, 0), 0);
}

} // namespace
