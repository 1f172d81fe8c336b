// Conversions of the gigabit family: HTGapAndScale turns a gap given in nano-, micro-, milli- or
// picoseconds into bit times at the port's speed, raised first to the smallest gap the card can
// send; a latency report turns a counter word into a latency past the link's latency base.
#include "base/ht_command_args.h"
#include "cards/gigabit/classic_gigabit_card_driver.h"
#include "catalogue/qvtbx_constants.h"
#include "gigabit_test_support.h"
#include "link/link_port.h"
#include "session/link_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

using namespace qvtbx;

constexpr char kChassis[] = R"(
controller TBX-40CC
hubs 1
slots 20
card 0 2 G Omega-450 00000000
)";

// A classic card whose port runs at the speed the test chooses.
class SpeedCard : public Omega450Card {
public:
    using Omega450Card::Omega450Card;
    int32_t GetPortSpeed(int32_t) const override { return speed; }
    int32_t speed = SPEED_1GHZ;
};

class GigabitConversionsTest : public gigabit_test::GigabitEmulatorTest {
protected:
    void SetUp() override {
        StartChassis(kChassis);
        card = std::make_unique<SpeedCard>(0, 2, CurrentLink(), CM_Omega_450);
    }
    void TearDown() override {
        card.reset();
        GigabitEmulatorTest::TearDown();
    }
    std::unique_ptr<SpeedCard> card;
};

struct ScaleCase {
    int32_t speed, scale, gap;
    uint32_t bit_times;
};

// The smallest gap is 64 bit times; a gap below it in the scale's unit is raised to it first.
constexpr ScaleCase kCases[] = {
    {SPEED_10MHZ, NANO_SCALE, 10000, 100},   {SPEED_10MHZ, NANO_SCALE, 100, 64},
    {SPEED_10MHZ, MICRO_SCALE, 50, 500},     {SPEED_10MHZ, MICRO_SCALE, 5, 60},
    {SPEED_10MHZ, MILLI_SCALE, 3, 30000},    {SPEED_10MHZ, PICO_SCALE, 10000000, 100},
    {SPEED_10MHZ, PICO_SCALE, 1, 64},        {SPEED_100MHZ, NANO_SCALE, 1000, 100},
    {SPEED_100MHZ, NANO_SCALE, 100, 64},     {SPEED_100MHZ, MICRO_SCALE, 3, 300},
    {SPEED_100MHZ, MILLI_SCALE, 2, 200000},  {SPEED_100MHZ, PICO_SCALE, 1000000, 100},
    {SPEED_100MHZ, PICO_SCALE, 5, 64},       {SPEED_1GHZ, NANO_SCALE, 100, 100},
    {SPEED_1GHZ, NANO_SCALE, 10, 64},        {SPEED_1GHZ, MICRO_SCALE, 2, 2000},
    {SPEED_1GHZ, MILLI_SCALE, 3, 3000000},   {SPEED_1GHZ, PICO_SCALE, 96000, 96},
    {SPEED_1GHZ, PICO_SCALE, 5, 64},         {SPEED_10GHZ, NANO_SCALE, 100, 1000},
    {SPEED_10GHZ, NANO_SCALE, 5, 60},        {SPEED_10GHZ, MICRO_SCALE, 2, 20000},
    {SPEED_10GHZ, MILLI_SCALE, 1, 10000000}, {SPEED_10GHZ, PICO_SCALE, 10000, 100},
    {SPEED_10GHZ, PICO_SCALE, 5, 64},
};

TEST_F(GigabitConversionsTest, EveryScaleAtEverySpeed) {
    for (const ScaleCase& c : kCases) {
        SCOPED_TRACE(::testing::Message()
                     << "speed " << c.speed << " scale " << c.scale << " gap " << c.gap);
        card->speed = c.speed;
        int32_t gap = c.gap, scale = c.scale;
        ASSERT_EQ(card->HandleHTCommand(0, kHtGapAndScale, &gap, &scale, nullptr), 0);
        EXPECT_EQ(card->Shadow(0)->transmit.ulGap, c.bit_times);
        ASSERT_EQ(card->HandleHTCommand(0, kHtBurstGapAndScale, &gap, &scale, nullptr), 0);
        EXPECT_EQ(card->Shadow(0)->transmit.ulInterBurstGap, c.bit_times);
    }
    card->speed = SPEED_155MHZ;
    int32_t gap = 100, scale = NANO_SCALE;
    EXPECT_EQ(card->HandleHTCommand(0, kHtGapAndScale, &gap, &scale, nullptr), -5)
        << "a speed class without a conversion";
}

// On a text link the transmit latency counts from 0 and the receive latency from 9, in units of
// two counts; a count below the base is no latency.
TEST_F(GigabitConversionsTest, LatencyFromCountersPastTheTextLinkBase) {
    const std::pair<uint32_t, uint32_t> kTransmit[] = {{0, 0}, {7, 3}, {30, 15}};
    for (const auto& [count, latency] : kTransmit) {
        EXPECT_EQ(card->TxLatencyFromCount(count), latency) << count;
    }
    const std::pair<uint32_t, uint32_t> kReceive[] = {{8, 0}, {9, 0}, {10, 0}, {11, 1}, {30, 10}};
    for (const auto& [count, latency] : kReceive) {
        EXPECT_EQ(card->RxLatencyFromCount(count), latency) << count;
    }
}

} // namespace
