// The gap a processor LAN card's port programs from its 60-byte port transmit record and from
// the 106-byte gigabit transmit record it takes under the same code (gaps in bit times): bit by
// bit on most cards; at 1000 Mb/s in steps of 8 bit times on the "170" and "180" models and of
// 16 on the "210" and "220" models, a gap between two steps running at the lower one. The
// family's 1-gigabit cards start at 1000 Mb/s; another card processor refuses the gigabit record.
#include "cards/processor/processor_card.h"
#include "chassis_config.h"
#include "traffic.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace chassis_sim;

namespace {

constexpr char kChassis[] = "controller TBX-50CC\n"
                            "tbx50-card 2 2026 2 00000000 00020100 00BC614E Delta-180A\n"
                            "tbx50-card 3 2026 2 00000000 00020100 00BC614E Delta-170A\n"
                            "tbx50-card 4 2026 2 00000000 00020100 00BC614E Delta-210A\n"
                            "tbx50-card 5 2026 2 00000000 00020100 00BC614E Delta-220A\n"
                            "tbx50-card 6 2026 2 00000000 00020100 00BC614E Delta-230A\n"
                            "tbx50-card 7 2011 2 00000000 00020100 00BC614E Delta-170A\n"
                            "tbx50-card 8 2012 2 00000000 00000100 00BC614E Delta-210A\n"
                            "tbx50-card 9 200C 2 00000000 00080000 00A7DF01 Delta-110\n";
constexpr uint16_t kPortTransmit = 0x0250;
constexpr size_t kTransmitBytes = 60, kGigabitTransmitBytes = 106, kGapAt = 4;
constexpr double kGigabitBitNs = 1.0, kFastEthernetBitNs = 10.0;

struct Case {
    int32_t slot;
    double bitNs;
    uint32_t gapBits;  // in the transmit record
    uint32_t sentBits; // what the port runs
};

const Case kCases[] = {
    {2, kGigabitBitNs, 100, 96},       {2, kGigabitBitNs, 104, 104},
    {3, kGigabitBitNs, 103, 96},       {4, kGigabitBitNs, 100, 96},
    {4, kGigabitBitNs, 127, 112},      {5, kGigabitBitNs, 128, 128},
    {6, kGigabitBitNs, 101, 101},      {2, kFastEthernetBitNs, 101, 101},
    {4, kFastEthernetBitNs, 100, 100},
};

// A transmit record of `bytes` whose frame gap is `gapBits`.
std::vector<uint8_t> TransmitRecord(size_t bytes, uint32_t gapBits) {
    std::vector<uint8_t> transmit(bytes, 0);
    for (size_t i = 0; i < 4; ++i) {
        transmit[kGapAt + i] = static_cast<uint8_t>(gapBits >> (24 - 8 * i));
    }
    return transmit;
}

TEST(ProcessorGapStepsTest, AGigabitPortRunsItsGapInTheStepsOfItsCardsModel) {
    std::string error;
    const auto config = ParseChassisConfig(kChassis, error);
    ASSERT_TRUE(config) << error;
    for (const size_t bytes : {kTransmitBytes, kGigabitTransmitBytes}) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(testing::Message() << bytes << "-byte record, slot " << c.slot << ", "
                                            << c.bitNs << " ns a bit, gap " << c.gapBits);
            TrafficSim traffic(*config);
            ProcessorCardSim cards(*config);
            cards.AttachTraffic(traffic);
            const PortAddress port{0, c.slot, 0};
            std::optional<PortSettings> settings = traffic.Settings(port);
            ASSERT_TRUE(settings);
            settings->bit_time_ns = c.bitNs;
            ASSERT_TRUE(traffic.Update(port, *settings));
            bool refused = false;
            ASSERT_TRUE(
                cards.Answer(port, kPortTransmit, TransmitRecord(bytes, c.gapBits), refused));
            ASSERT_FALSE(refused);
            EXPECT_EQ(traffic.Settings(port)->gap_ps, ToPicoseconds(c.sentBits * c.bitNs));
        }
    }
}

TEST(ProcessorGapStepsTest, TheFamilysGigabitCardsStartAtGigabitAndOnlyTheyTakeTheGigabitRecord) {
    std::string error;
    const auto config = ParseChassisConfig(kChassis, error);
    ASSERT_TRUE(config) << error;
    TrafficSim traffic(*config);
    ProcessorCardSim cards(*config);
    cards.AttachTraffic(traffic);
    const PortAddress copper{0, 7, 1}, fibre{0, 8, 0}, other{0, 9, 0};
    for (const PortAddress& port : {copper, fibre}) {
        EXPECT_EQ(traffic.Settings(port)->bit_time_ns, kGigabitBitNs);
        EXPECT_EQ(traffic.Settings(port)->gap_ps, ToPicoseconds(96 * kGigabitBitNs));
    }
    const PortSettings before = *traffic.Settings(other);
    EXPECT_NE(before.bit_time_ns, kGigabitBitNs);
    bool refused = false;
    cards.Answer(other, kPortTransmit, TransmitRecord(kGigabitTransmitBytes, 200), refused);
    EXPECT_TRUE(refused);
    EXPECT_EQ(traffic.Settings(other)->gap_ps, before.gap_ps);
    refused = false;
    cards.Answer(copper, kPortTransmit, TransmitRecord(kGigabitTransmitBytes, 203), refused);
    EXPECT_FALSE(refused);
    EXPECT_EQ(traffic.Settings(copper)->gap_ps, ToPicoseconds(200 * kGigabitBitNs));
}

} // namespace
