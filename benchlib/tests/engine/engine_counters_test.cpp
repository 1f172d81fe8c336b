// A port's counters after a trial as the engine reads them: the standard counters of an enhanced
// read in their own order, collisions from a basic read, and 0 for what the card cannot count.
#include "engine_test_support.h"

namespace {

using namespace engine_test;

class EngineCountersTest : public WiredChassisTest {
protected:
    std::string ChassisText() const override {
        return std::string(kWiredChassis) +
               "uncounted 0 1 0 crc align oversize undersize collisions\n";
    }
    void Send(std::vector<std::string> words) {
        ASSERT_TRUE(emulator->Ports().Answer(words).has_value());
    }
};

TEST_F(EngineCountersTest, EnhancedCountsAreSortedAndUncountedErrorsReadZero) {
    Build(kTxSlot, kRxSlot);
    Send({"LENGTH", "0", "0", "0", "3C"});
    Send({"BURST", "0", "0", "0", "A"});
    Send({"MODE", "0", "0", "0", "B"});
    Send({"START", "0", "0", "0"});
    manual_clock.AdvanceMs(10);

    HTCountStructure tx{};
    HTCountStructure rx{};
    test->BenchReadCounters(tx, 0, kTxSlot, 0);
    test->BenchReadCounters(rx, 0, kRxSlot, 0);
    EXPECT_EQ(tx.XmtPkt, 10u);
    EXPECT_EQ(tx.RcvPkt, 0u);
    EXPECT_EQ(rx.RcvPkt, 10u);
    EXPECT_EQ(rx.XmtPkt, 0u);
    EXPECT_EQ(rx.RcvByte, 640u);
    EXPECT_EQ(rx.RcvTrig, 0u) << "no trigger was set";
    for (const uint32_t value : {rx.CRC, rx.Align, rx.OverSize, rx.UnderSize, rx.Collision}) {
        EXPECT_EQ(value, 0u);
    }
    HTCountStructure basic{};
    ASSERT_GE(HTGetCounters(&basic, 0, kRxSlot, 0), 0);
    EXPECT_EQ(basic.CRC, 0xFFFFFFFFu) << "the card reports the counts it lacks";
    EXPECT_TRUE(g_shown.empty());
}

} // namespace
