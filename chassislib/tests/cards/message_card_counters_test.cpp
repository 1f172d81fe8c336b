// The counter records of HTGetCounters and HTGetEnhancedCounters as a message card fills them
// from its layer-2 and layer-3 counter records, and the field layouts its plain wire forms use.
#include "cards/message/ht_counters.h"
#include "cards/message/structure_wire_form.h"
#include "catalogue/structure_layouts.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using namespace qvtbx;

// Source word i holds 100 + i, so every filled word names its source.
template <size_t N> std::array<uint32_t, N> Numbered() {
    std::array<uint32_t, N> words;
    for (size_t i = 0; i < N; ++i) {
        words[i] = 100 + static_cast<uint32_t>(i);
    }
    return words;
}

constexpr uint32_t Z = 0; // a word the card always reports as 0
constexpr uint32_t S(uint32_t word) { return 100 + word; }

TEST(MessageCardCounters, HtCountersComeFromLayerTwoCountsAndRates) {
    std::array<uint32_t, kHtCounterWords> counters;
    counters.fill(0xEEEEEEEE);
    FillHtCounts(Numbered<kL2StatsWords>().data(), counters.data());
    FillHtRates(Numbered<kL2RateWords>().data(), counters.data());
    const std::array<uint32_t, kHtCounterWords> expected = {
        S(8), S(1), Z,    S(12), S(10), S(15), Z, S(17), S(19), // counts
        S(0), S(3), S(6), S(7),  S(8),  Z,     Z, S(5),  S(4)}; // rates
    EXPECT_EQ(counters, expected);
}

TEST(MessageCardCounters, EnhancedCountersByKind) {
    std::array<uint32_t, kHtEnhancedWords> record;
    record.fill(0xEEEEEEEE);
    FillEnhancedCounts(Numbered<kL2StatsWords>().data(), record.data());
    FillEnhancedLayer3(Numbered<kL3StatsWords>().data(), record.data());
    const std::vector<uint32_t> counts = {S(1),  S(3),  S(5), S(8),  S(10),
                                          S(12), S(15), Z,    S(19), S(17)};
    EXPECT_EQ(std::vector<uint32_t>(record.begin() + 4, record.begin() + 14), counts);
    EXPECT_EQ(record[14], 0xEEEEEEEEu);
    const std::vector<uint32_t> layer3 = {Z,    Z,    Z,     Z,     S(19), S(15), S(14), S(8),
                                          S(6), S(9), S(10), S(12), S(13), S(17), S(5)};
    EXPECT_EQ(std::vector<uint32_t>(record.begin() + 36, record.begin() + 51), layer3);
    EXPECT_EQ(record[51], 0xEEEEEEEEu);

    record.fill(0xEEEEEEEE);
    FillEnhancedRates(Numbered<kL2RateWords>().data(), record.data());
    const std::vector<uint32_t> rates = {S(0), S(1), S(2), S(3), S(4), S(5), S(6), Z, S(8), S(7)};
    EXPECT_EQ(std::vector<uint32_t>(record.begin() + 4, record.begin() + 14), rates);
}

// The plain wire form takes record offsets as wire offsets: the structures sent that way must
// have no padding between or after their fields.
TEST(MessageCardCounters, PlainWireFormStructuresHaveNoPadding) {
    for (const char* name :
         {"Layer3CaptureSetup", "Layer3IPv6Protocol", "L3DataCheck", "TCPArpParams", "TCPGaps",
          "TCPConfigExt", "Layer3DHCPConfig", "Layer3DHCPRenew"}) {
        const RecordLayout* layout = FindRecordLayout(name);
        ASSERT_NE(layout, nullptr) << name;
        uint32_t at = 0;
        for (const FieldLayout& field : layout->fields) {
            EXPECT_EQ(field.offset, at) << name << "." << field.key;
            at = field.offset + field.size;
        }
        EXPECT_EQ(at, layout->size) << name;
    }
    uint8_t record[4] = {}, body[4] = {};
    EXPECT_EQ(WriteWireForm("NoSuchStructure", record, body), -13);
}

} // namespace
