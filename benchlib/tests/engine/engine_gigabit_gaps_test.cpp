// Gaps of gigabit ports: a tri-speed port, named by its model or by a part of its model text,
// counts its bit time by its speed, a "460" model 10 ns a bit at its low speed; other gigabit
// models count one nanosecond a bit.
#include "engine_test_support.h"

namespace {

using namespace engine_test;

struct GigabitGapRow {
    int16_t slot;
    int16_t speed;
    uint32_t gapNs;
};

constexpr int32_t kFirstNativeSlot = 2;

class EngineGigabitGapsTest : public WiredChassisTest {
protected:
    std::string ChassisText() const override {
        return "controller TBX-50CC\nfirmware A0050640\nflash 01000000\nserial 00012345\n"
               "tbx50-card 2 2026 2 00000000 00020100 00BC614E Delta-180A\n"
               "tbx50-card 3 2026 2 00000000 00020100 00BC614E Delta-350A\n"
               "tbx50-card 4 2026 2 00000000 00020100 00BC614E Delta-230A\n"
               "tbx50-card 5 2026 2 00000000 00020100 00BC614E Omega-460B\n";
    }
};

TEST_F(EngineGigabitGapsTest, TriSpeedPortsCountTheirBitTimeBySpeed) {
    for (const int32_t slot : {4, 6}) {
        ASSERT_EQ(HTSlotReserve(0, slot), 0);
    }
    const std::vector<GigabitGapRow> rows = {
        {0, 0, 9600}, // "180" in the model: 10 Mbit/s, 100 ns a bit
        {0, 1, 960},  // 100 Mbit/s
        {0, 2, 96},   // 1000 Mbit/s
        {4, 1, 960},  // a tri-speed model
        {2, 1, 96},   // any other gigabit model
        {6, 0, 960},  // "460" at its low speed, 100 Mbit/s
        {6, 1, 96},
    };
    for (const GigabitGapRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "slot " << row.slot << " speed " << row.speed);
        Build(row.slot, 1);
        BenchPort& port = test->Pairs[0]->TxPort;
        port.iSpeedLevel = row.speed;
        port.ulGapHigh = 96;
        test->Pairs[0]->RxPort.ulGapHigh = 96; // the peer is set too: a gap of 0 is refused
        test->BenchSetGaps(1);
        // User slots count the two ports of each card from native slot 2 on.
        const auto settings =
            emulator->Traffic().Settings({0, kFirstNativeSlot + row.slot / 2, row.slot % 2});
        ASSERT_TRUE(settings.has_value());
        EXPECT_EQ(settings->gap_ps, row.gapNs * uint64_t{chassis_sim::kPsPerNs});
        test.reset();
    }
    EXPECT_TRUE(g_shown.empty());
}

} // namespace
