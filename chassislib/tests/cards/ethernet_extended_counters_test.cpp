// The extended counter record of a 10 Mb/s card: the driver asks the enhanced counters of its
// second mask and places the values of the record it needs at their own offsets.
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "link_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// A 10 Mb/s card whose port reports a card version, which lets it answer the second mask.
constexpr char kCard[] = R"(
card 0 5 A Beta990 10001100
)";

class EthernetExtendedCountersTest : public link_test::EmulatorTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartWithCards(kCard));
        ASSERT_GT(Link(), 0);
    }
};

TEST_F(EthernetExtendedCountersTest, EachValueLandsAtItsOwnOffset) {
    // The link asks the second mask the port can answer (0xFFF of the record's 0x4FFF); the
    // answer carries value 0x100 + k for bit k.
    std::string reply = "MCO 0 5 0 0 FFF";
    for (int bit = 0; bit < 12; ++bit) {
        char value[8];
        std::snprintf(value, sizeof value, " %X", 0x100 + bit);
        reply += value;
    }
    emulator->SetReply("MCO", reply + "\r\n>>");
    uint32_t record[32];
    std::fill(std::begin(record), std::end(record), 0xEEEEEEEEu);
    ASSERT_GE(HTGetStructure(ETH_EXTENDED_COUNTER_INFO, 0, 0, 0, record, sizeof record, 0, 5, 0),
              0);
    // Record word and the enhanced value it takes (second-mask bit k is enhanced word 36 + k).
    uint32_t expected[32] = {};
    expected[6] = 0x108;  // offset 24: enhanced offset 176
    expected[7] = 0x109;  // offset 28: 180
    expected[8] = 0x107;  // offset 32: 172
    expected[10] = 0x10A; // offset 40: 184
    expected[12] = 0x10B; // offset 48: 188
    expected[19] = 0x104; // offset 76: 160
    // Offsets 20 and 52 take enhanced words the port does not report: 0.
    EXPECT_EQ(std::vector<uint32_t>(record, record + 32),
              std::vector<uint32_t>(expected, expected + 32));
}

} // namespace
