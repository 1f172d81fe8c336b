// Capture on the LAN cards: the four capture set-up words that the capture parameters become,
// and the status byte of a capture index entry of the second-family card, bit by bit.
#include "cards/lan/lan_card_driver_b.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/fst_structs.h"
#include "lan_card_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace qvtbx;
using lan_test::LanCardTest;

constexpr int32_t kSlot = 3, kSecondFamilySlot = 6;

TEST_F(LanCardTest, CaptureParametersBecomeTheFourSetUpWords) {
    LanCardDriver* card = CardAt(kSlot);
    ASSERT_NE(card, nullptr);
    struct Case {
        uint8_t only64, last64, filter, stop_on_condition, crc, trigger;
        uint16_t words[4];
    };
    const Case kCases[] = {
        {1, 1, 0, 0, 0, 0, {1, 0, 0, 0}},    {1, 0, 0, 0, 0, 0, {2, 0, 0, 0}},
        {0, 0, 1, 0, 0, 0, {2, 0, 1, 0}},    {0, 0, 0, 1, 0, 0, {2, 1, 0, 0}},
        {0, 0, 0, 0, 1, 1, {0, 0, 0, 0x80}}, {0, 0, 0, 0, 0, 1, {0, 0, 0, 0x40}},
        {0, 0, 0, 0, 0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : kCases) {
        FSTCaptureParams params{};
        params.uc64BytesOnly = c.only64;
        params.ucLast64Bytes = c.last64;
        params.ucFilterMode = c.filter;
        params.ucStartStopOnConditionXMode = c.stop_on_condition;
        params.ucCRCErrors = c.crc;
        params.ucOnTrigger = c.trigger;
        lan::CaptureSetup body{};
        ASSERT_EQ(card->EncodeCaptureParams(&params, &body), 8);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(body.words[i], c.words[i])
                << "word " << i << " of case " << static_cast<int>(&c - kCases);
        }
    }
}

TEST_F(LanCardTest, SecondFamilyCaptureStatusBitByBit) {
    auto* card = CardAt<LanCardDriverB>(kSecondFamilySlot);
    ASSERT_NE(card, nullptr);
    struct Bit {
        uint32_t card;
        uint8_t status;
    };
    constexpr Bit kBits[] = {
        {0x8, FST_CAPTURE_STATUS_CRC},        {0x4, FST_CAPTURE_STATUS_UNDERSIZE},   {0x200, 0x80},
        {0x400, FST_CAPTURE_STATUS_OVERSIZE}, {0x100, FST_CAPTURE_STATUS_ALIGNMENT}, {0x1, 0}};
    for (const Bit& bit : kBits) {
        Sim().AddCapturedFrame({0, kSecondFamilySlot, 0}, {std::vector<uint8_t>(64), bit.card, 1});
    }
    constexpr int32_t kFrames = static_cast<int32_t>(std::size(kBits));
    std::vector<uint8_t> entries(12 * kFrames, 0xEE);
    ASSERT_GE(card->GetStructure(FST_CAPTURE_INFO, 0, kFrames, 0, entries.data(),
                                 static_cast<int32_t>(entries.size()), 0),
              0);
    for (int32_t i = 0; i < kFrames; ++i) {
        EXPECT_EQ(entries[static_cast<size_t>(12 * i + 4)], kBits[i].status)
            << std::hex << kBits[i].card;
    }
}

} // namespace
