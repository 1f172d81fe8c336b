// The transmit settings that the 10/100 and the multi-layer register dumps give word by word:
// each field comes from its own register word, so a dump with a distinct value in every word
// shows which word a field was taken from.
#include "cards/ethernet/multi_layer_card_driver.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/eth_structs.h"
#include "link/link_port.h"
#include "link_test_support.h"
#include "session/link_table.h"

#include <gtest/gtest.h>

#include <array>

namespace {

constexpr int32_t kFastSlot = 0; // a 10/100 card of the default chassis
constexpr int32_t kLayeredSlot = 9;
constexpr size_t kDumpWords = 154;

class RegisterDumpWordsTest : public link_test::EmulatorTest {
protected:
    void SetUp() override {
        // The chassis holds the multi-layer card whose dump layout the test reads in slot 9.
        chassis_sim::ChassisConfig config = chassis_sim::DefaultChassis();
        config.cards.push_back({0, kLayeredSlot, 'F', "Kappa-430", 0x100, 0});
        StartEmulator(config);
        ASSERT_GT(Link(), 0);
        link = qvtbx::CurrentLink();
        ASSERT_NE(link, nullptr);
    }
    qvtbx::LinkPort* link = nullptr;
};

struct DumpCase {
    uint32_t w1, w21, w22, w25, w36;
    uint8_t crc, duplex, fast_align;
    uint32_t gap;
};

// Words 1, 21, 22, 25 and 36 hold flags; the rest of the dump carries one value per field.
constexpr DumpCase kCases[] = {
    {0x10, 1, 0, 1, 0, 1, 0, 1, 24 * 4},
    {0x11, 0, 1, 0, 1, 2, 1, 0, 0},
    {0x00, 0, 0, 0, 0, 0, 1, 1, 24 * 4},
};

TEST_F(RegisterDumpWordsTest, EachFieldComesFromItsOwnWordInBothLayouts) {
    auto& fast =
        dynamic_cast<qvtbx::FastEthernetCardDriver&>(*link->Cards().FindCard(0, kFastSlot));
    qvtbx::Kappa430Card layered(0, kLayeredSlot, link, CM_Kappa_430);
    for (const DumpCase& c : kCases) {
        std::array<uint32_t, kDumpWords> w{};
        w[1] = c.w1;
        w[12] = 3;       // multi-burst count
        w[13] = 25;      // inter-burst gap in 4-bit-time units
        w[15] = 7;       // burst count
        w[20] = 0x10005; // collision back-off, low 16 bits
        w[21] = c.w21;
        w[22] = c.w22;
        w[23] = 0x101;   // random background, low byte
        w[24] = 0x20003; // dribble bits, low 16 bits
        w[25] = c.w25;
        w[27] = 24; // inter-frame gap in 4-bit-time units
        w[36] = c.w36;
        w[38] = 0x202; // random length, low byte
        w[51] = 0x303; // symbol errors, low byte
        ETHTransmit f{}, m{};
        ASSERT_EQ(fast.DecodeTransmitWords(w.data(), &f, 0), 0);
        ASSERT_EQ(layered.DecodeTransmitWords(w.data(), &m, 0), 0);
        for (const ETHTransmit* t : {&f, &m}) {
            const bool multi = t == &m;
            SCOPED_TRACE(multi ? "multi-layer" : "10/100");
            EXPECT_EQ(t->ulMultiBurstCount, 3u);
            EXPECT_EQ(t->ulInterBurstGap, 100u);
            EXPECT_EQ(t->ulBurstCount, 7u);
            EXPECT_EQ(t->uiCollisionBackoffAggressiveness, 5);
            EXPECT_EQ(t->ucRandomBackground, 1);
            EXPECT_EQ(t->uiDribbleBits, 3);
            EXPECT_EQ(t->ucRandomLength, 2);
            EXPECT_EQ(t->ucSymbolErrors, 3);
            EXPECT_EQ(t->ulInterFrameGap, c.gap);
            EXPECT_EQ(t->ucCRCErrors, c.crc);
            EXPECT_EQ(t->ucDuplexMode, c.duplex);
            EXPECT_EQ(t->uiInterFrameGapScale, 0);
            EXPECT_EQ(t->uiInterBurstGapScale, 0);
            EXPECT_EQ(t->ucAlignErrors, multi ? static_cast<uint8_t>(c.w1) : c.fast_align);
        }
    }
}

} // namespace
