// The enhanced counters of a 10/100 card as the emulated controller reports them: one value per
// mask bit, each standard counter at its own position, so that they agree with the basic
// counter record of the same port.
#include "api/port_exports.h"
#include "link_test_support.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Two 10/100 ports wired back to back.
constexpr char kCards[] = R"(
card 0 14 F Eta660 00000000
card 0 15 F Eta660 00000000
wire 0 14 0  0 15 0
)";

constexpr int32_t kSender = 14;
constexpr int32_t kReceiver = 15;
constexpr uint32_t kStandardMask = 0x7FF;

class EnhancedCountersOrderTest : public link_test::EmulatorTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartWithCards(kCards));
        emulator->Traffic().SetClock(&traffic_clock);
        ASSERT_GT(Link(), 0);
    }
    HTEnhancedCountStructure Enhanced(int32_t slot) {
        HTEnhancedCountStructure record{};
        record.mask1 = kStandardMask;
        EXPECT_EQ(HTGetEnhancedCounters(&record, 0, slot, 0), 0);
        return record;
    }

    chassis_sim::ManualSimClock traffic_clock;
};

// Enhanced position and the basic counter record's word of the same counter.
struct Position {
    const char* name;
    uint32_t index;
    uint32_t HTCountStructure::*word;
};
constexpr Position kPositions[] = {
    {"transmitted frames", 0, &HTCountStructure::XmtPkt},
    {"received frames", 3, &HTCountStructure::RcvPkt},
    {"received bytes", 4, &HTCountStructure::RcvByte},
    {"received triggers", 5, &HTCountStructure::RcvTrig},
    {"CRC errors", 6, &HTCountStructure::CRC},
    {"alignment errors", 7, &HTCountStructure::Align},
    {"undersize frames", 8, &HTCountStructure::UnderSize},
    {"oversize frames", 9, &HTCountStructure::OverSize},
    {"collisions", 10, &HTCountStructure::Collision},
};

TEST_F(EnhancedCountersOrderTest, EachStandardCounterStandsAtItsOwnPosition) {
    ASSERT_EQ(HTDataLength(100, 0, kSender, 0), 0);
    ASSERT_EQ(HTBurstCount(7, 0, kSender, 0), 0);
    ASSERT_EQ(HTTransmitMode(1, 0, kSender, 0), 0);
    ASSERT_EQ(HTRun(2, 0, kSender, 0), 0);
    traffic_clock.AdvanceMs(1000);

    for (const int32_t slot : {kSender, kReceiver}) {
        HTCountStructure basic{};
        ASSERT_EQ(HTGetCounters(&basic, 0, slot, 0), 0);
        const HTEnhancedCountStructure enhanced = Enhanced(slot);
        EXPECT_EQ(enhanced.mask1, kStandardMask);
        for (const Position& position : kPositions) {
            EXPECT_EQ(enhanced.values[position.index], basic.*position.word)
                << position.name << ", slot " << slot;
        }
    }
    // The far port saw the burst: the positions above compare real counts, not zeros.
    const HTEnhancedCountStructure received = Enhanced(kReceiver);
    EXPECT_EQ(received.values[3], 7u);
    EXPECT_GT(received.values[4], 7u * 64);
    EXPECT_EQ(Enhanced(kSender).values[0], 7u);
}

} // namespace
