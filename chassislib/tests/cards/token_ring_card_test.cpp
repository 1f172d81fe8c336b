// The Token Ring card driver against an emulated chassis with the card in hub 0, slot 4: its
// single port, its version words, the ring speed command and the limits of the two speeds.
#include "cards/token_ring/token_ring_card_driver.h"
#include "catalogue/qvtbx_constants.h"
#include "link/link_port.h"
#include "link_test_support.h"
#include "session/link_table.h"

#include "cards/token_ring_card.h"

#include <array>

namespace {

constexpr int32_t kSlot = 4;

class TokenRingCardTest : public link_test::EmulatorTest {
protected:
    void SetUp() override {
        chassis_sim::ChassisConfig config = chassis_sim::DefaultChassis();
        config.cards.push_back({0, kSlot, 'T', chassis_sim::kTokenRingCardId, 0, 0});
        StartEmulator(config);
    }
    qvtbx::TokenRingCardDriver* Card() {
        return dynamic_cast<qvtbx::TokenRingCardDriver*>(
            qvtbx::CurrentLink()->Cards().FindCard(0, kSlot));
    }
};

TEST_F(TokenRingCardTest, DiscoveryMakesAOnePortCardWithItsVersionWords) {
    ASSERT_EQ(Link(), 1);
    qvtbx::TokenRingCardDriver* card = Card();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->GetModelCode(), CM_Phi_790);
    EXPECT_EQ(card->GetStatus(), 0);
    EXPECT_EQ(card->GetPortCount(), 1);
    EXPECT_EQ(card->GetPortSpeed(0), qvtbx::kSpeed4Mhz);
    EXPECT_EQ(card->GetTokenRingFlags(0), 0);
    uint32_t words[3] = {};
    ASSERT_EQ(card->GetVersionWords(words), 3);
    uint32_t hardware[3] = {};
    ASSERT_EQ(card->GetHWVersion(reinterpret_cast<uint8_t*>(hardware)), 3);
    // The link's own version read takes all three words of a token-ring card.
    uint32_t read[3] = {};
    ASSERT_EQ(qvtbx::CurrentLink()->GetCardVersion(read, 0, kSlot, 0), 3);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(words[i], chassis_sim::kTokenRingVersionWords[i]) << i;
        EXPECT_EQ(hardware[i], chassis_sim::kTokenRingVersionWords[i]) << i;
        EXPECT_EQ(read[i], chassis_sim::kTokenRingVersionWords[i]) << i;
    }
    EXPECT_EQ(card->GetHWVersion(nullptr), -5);

    uint8_t record[16] = {};
    EXPECT_EQ(card->SetStructure(1, 0, 0, 0, record, 4, 0), -13);
    EXPECT_EQ(card->GetStructure(1, 0, 0, 0, record, 4, 0), -13);
    EXPECT_EQ(card->SetCommand(1, 0, 0, 0, record, 0), -13);
    EXPECT_EQ(card->GetStructureSize(1, 0, 0, 0), -13);
    EXPECT_EQ(card->DecodeStructure(4, record, record, 4, 1, 0, 0, 0), -13);
}

TEST_F(TokenRingCardTest, AShortVersionReplyMarksTheCardFailed) {
    emulator->SetReply("VER 0 4 0", "VER 0 4 0 302 1\r\n>>");
    ASSERT_EQ(Link(), 1);
    qvtbx::TokenRingCardDriver* card = Card();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->GetStatus(), -25);
    uint32_t words[3] = {};
    EXPECT_EQ(card->GetVersionWords(words), -25);
    EXPECT_EQ(card->GetHWVersion(reinterpret_cast<uint8_t*>(words)), -7);
}

TEST_F(TokenRingCardTest, SpeedCommandSendsTheRingSpeedAndSwitchesTheLimits) {
    ASSERT_EQ(Link(), 1);
    qvtbx::TokenRingCardDriver* card = Card();
    ASSERT_NE(card, nullptr);
    using Limits = std::array<int32_t, 9>;
    auto read = [card] {
        return Limits{card->GetMinAcceptableLength(0), card->GetMaxAcceptableLength(0),
                      card->GetMinAllowableLength(0),  card->GetMaxAllowableLength(0),
                      card->GetMinAcceptableGap(0),    card->GetMaxAcceptableGap(0),
                      card->GetMinAllowableGap(0),     card->GetMaxAllowableGap(0),
                      card->GetMinGapIncrement(0)};
    };
    EXPECT_EQ(read(), (Limits{1, 4600, 1, 4600, 2000, 1600000000, 0, 1600000000, 250}));

    EXPECT_EQ(card->SetSpeed(0, qvtbx::kSpeed10Mhz), -5);
    EXPECT_EQ(CountReceived("AH TRC 0 4 0 a"), 0u);
    EXPECT_EQ(card->SetSpeed(0, qvtbx::kSpeed16Mhz), 1);
    EXPECT_EQ(CountReceived("AH TRC 0 4 0 10"), 1u);
    EXPECT_EQ(card->GetPortSpeed(0), qvtbx::kSpeed16Mhz);
    EXPECT_EQ(read(), (Limits{1, 18002, 1, 18002, 2500, 1048575937, 0, 1048575937, 63}));
    EXPECT_EQ(card->SetSpeed(0, qvtbx::kSpeed4Mhz), 1);
    EXPECT_EQ(CountReceived("AH TRC 0 4 0 4"), 1u);
    EXPECT_EQ(card->GetMinGapIncrement(0), 250);
}

} // namespace
