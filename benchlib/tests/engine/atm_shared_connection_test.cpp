// The frame counts of streams that share one connection of an ATM port, summed over all pairs
// from each pair's own port, read in the way its card counts.
#include "atm_test_support.h"

#include "api/structure_exports.h"

#include <array>
#include <cstring>

namespace {

using namespace atm_test;

constexpr int16_t kWanSlots[] = {5, 6};

class AtmSharedConnectionTest : public AtmChassisTest {
protected:
    std::string ChassisText() const override {
        return AtmChassisTest::ChassisText() +
               "card 0 5 W Lambda-580 00000000\ncard 0 6 W Lambda-580 00000000\n";
    }
};

// Many to one into an ATM port whose streams share a connection (none is set up, so both read
// the same): the frame-relay senders' counts come from their cards' link information.
TEST_F(AtmSharedConnectionTest, FrameRelaySendersAreCountedFromTheirLinkInformation) {
    for (const int16_t slot : kWanSlots) {
        ASSERT_EQ(HTSlotReserve(0, slot), 0);
    }
    BuildPair(kWanSlots[0], kAtmRxSlot, kPermanent, kEncapLlc);
    pairs.assign(2, pair);
    pairs[1].TxPort.iSlot = kWanSlots[1];
    test = std::make_unique<PlainTest>(pairs.data(), 2, &params, RecordPost, ScriptedAnswer);
    test->BenchDetectRunMode();
    ASSERT_EQ(test->bManyToOne, 1);
    ASSERT_EQ(test->Pairs[0]->TxPort.uiPortType, CT_WAN_FRAME_RELAY);

    uint32_t expected = 0;
    for (const int16_t slot : kWanSlots) {
        std::array<uint8_t, 280> info{};
        ASSERT_GE(HTGetStructure(FR_LINK_INFO, 0, 0, 0, info.data(), 280, 0, slot, 0), 0);
        uint32_t sent = 0;
        std::memcpy(&sent, info.data() + 140, sizeof sent);
        expected += sent;
    }
    ASSERT_NE(expected, 0u);
    EXPECT_EQ(test->BenchSumSharedConnectionFrames(1), expected);
}

} // namespace
