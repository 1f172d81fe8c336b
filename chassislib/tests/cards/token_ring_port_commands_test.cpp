// Token-ring ports on a text link. Gaps: a gap in bit times or in a scale unit becomes
// nanoseconds, rounded down to a whole number of bit times (250 ns at 4 Mb/s, 62 ns at 16 Mb/s)
// and held to the card's allowable range. Duplex: the ring's speed and the mode go to the ring
// in one more command.
#include "api/port_exports.h"
#include "link_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Slot 6: a ring at 4 Mb/s; slot 8: one whose status word reports 16 Mb/s.
constexpr char kRings[] = R"(
card 0 6 T Phi790 00000000
card 0 8 T Phi790 00000000 00008000
)";

class TokenRingPortTest : public link_test::EmulatorTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartWithCards(kRings));
        ASSERT_GT(Link(), 0);
        NewLines();
    }
};

TEST_F(TokenRingPortTest, GapsAreRoundedToWholeBitTimes) {
    struct Case {
        const char* name;
        std::function<int32_t()> call;
        int32_t result;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"16 Mb/s, 97 bit times: 6062 ns down to 97 x 62",
         [] { return HTGap(97, 0, 8, 0); },
         0,
         {"AH LES 0 8 0", "AH RGAP 0 8 0 N", "AH GAP 0 8 0 177E 1"}},
        {"16 Mb/s, 10 bit times: 625 ns down to 620",
         [] { return HTGap(10, 0, 8, 0); },
         0,
         {"AH LES 0 8 0", "AH RGAP 0 8 0 N", "AH GAP 0 8 0 26C 1"}},
        {"16 Mb/s, 3001 ns down to 48 x 62",
         [] { return HTGapAndScale(3001, 1, 0, 8, 0); },
         0,
         {"AH LES 0 8 0", "AH RGAP 0 8 0 N", "AH GAP 0 8 0 BA0 1"}},
        {"16 Mb/s burst gap, 97 bit times",
         [] { return HTBurstGap(97, 0, 8, 0); },
         0,
         {"AH LES 0 8 0", "AH IBG 0 8 0 177E 1"}},
        {"16 Mb/s burst gap, 5 us down to 80 x 62",
         [] { return HTBurstGapAndScale(5, 2, 0, 8, 0); },
         0,
         {"AH LES 0 8 0", "AH IBG 0 8 0 1360 1"}},
        {"4 Mb/s, 97 bit times",
         [] { return HTGap(97, 0, 6, 0); },
         0,
         {"AH LES 0 6 0", "AH RGAP 0 6 0 N", "AH GAP 0 6 0 5EBA 1"}},
        {"4 Mb/s, 2999 ns down to 11 x 250",
         [] { return HTGapAndScale(2999, 1, 0, 6, 0); },
         0,
         {"AH LES 0 6 0", "AH RGAP 0 6 0 N", "AH GAP 0 6 0 ABE 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), c.result);
        EXPECT_EQ(NewLines(), c.lines);
    }
}

TEST_F(TokenRingPortTest, DuplexTellsTheRingItsSpeedAndMode) {
    EXPECT_EQ(HTDuplexMode(1, 0, 6, 0), 0);
    EXPECT_EQ(NewLines(),
              (std::vector<std::string>{"AH DPM 0 6 0 H", "AH LNM 0 6 0 Y", "AH TRC 0 6 0 4 N H"}));
    ASSERT_GE(HTSetSpeed(4, 0, 8, 0), 0); // 16 Mb/s
    EXPECT_EQ(NewLines(), (std::vector<std::string>{"AH TRC 0 8 0 10"}));
    EXPECT_EQ(HTDuplexMode(0, 0, 8, 0), 0);
    EXPECT_EQ(NewLines(), (std::vector<std::string>{"AH DPM 0 8 0 F", "AH LNM 0 8 0 N",
                                                    "AH TRC 0 8 0 10 N F"}));
}

// The counter record of a ring comes from its enhanced counts and rates, each word from the
// value the ring reports at its own position.
TEST_F(TokenRingPortTest, CountersComeFromTheEnhancedCountsAndRates) {
    for (const char* kind : {"MCO", "MRA"}) {
        std::string reply = std::string(kind) + " 0 6 0 7ff 0";
        for (int32_t n = 0; n < 11; ++n) {
            reply += " " + std::to_string((kind[1] == 'C' ? 100 : 200) + n);
        }
        emulator->SetReply(kind, reply + "\r\n>>");
    }
    HTCountStructure counts{};
    ASSERT_EQ(HTGetCounters(&counts, 0, 6, 0), 0);
    uint32_t record[18] = {};
    std::memcpy(record, &counts, sizeof record);
    // Hexadecimal values: counts 0x100 + n, rates 0x200 + n.
    const uint32_t expected[18] = {0x103, 0x100, 0x110, 0x105, 0x104, 0x106, 0x107, 0x109, 0x108,
                                   0x200, 0x203, 0x206, 0x209, 0x208, 0x210, 0x207, 0x205, 0x204};
    for (size_t i = 0; i < 18; ++i) {
        EXPECT_EQ(record[i], expected[i]) << "word " << i;
    }
}

} // namespace
