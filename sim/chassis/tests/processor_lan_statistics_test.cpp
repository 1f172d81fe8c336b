// The statistics selectors of a processor LAN card: the half-duplex counts and rates are what the
// port's link saw (none on the emulator's full-duplex links, or what a test gives the port), the
// other selectors their own words.
#include "cards/big_endian.h"
#include "chassis_config.h"
#include "tbx50_controller.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace chassis_sim;

namespace {

// Two copper cards, firmware 1.7, their ports wired to each other.
constexpr char kStatisticsChassis[] = R"(controller TBX-50CC
firmware A0050640
tbx50-card 2 200B 2 00000000 00020100 00A344E0 Delta-180A
tbx50-card 3 2011 2 00000000 00020100 00A344E0 Delta-170A
wire 0 2 0  0 3 0
)";

constexpr uint16_t kStatisticsMessage = 0x0609;
constexpr uint32_t kCountsSelector = 1, kRatesSelector = 2, kLayer2CountsSelector = 0x0610;
constexpr size_t kLeadBytes = 4, kHalfDuplexWords = 16, kLayer2Words = 20;
constexpr size_t kCollisionWord = 3;

class ProcessorLanStatisticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        config = ParseChassisConfig(kStatisticsChassis, error);
        ASSERT_TRUE(config.has_value()) << error;
        state.emplace(*config);
    }
    // The reply to the statistics message with `selector`.
    ProcessorLanCardSim::Bytes Statistics(const PortAddress& port, uint32_t selector) {
        ProcessorLanCardSim::Bytes body(4);
        PutBE32(body, 0, selector);
        bool error = false;
        const auto reply = state->ProcessorLanCards().Answer(port, kStatisticsMessage, body, error);
        EXPECT_FALSE(error);
        return reply.value_or(ProcessorLanCardSim::Bytes{});
    }

    std::optional<ChassisConfig> config;
    std::optional<Tbx50State> state;
};

TEST_F(ProcessorLanStatisticsTest, AFullDuplexLinkReportsNoHalfDuplexCounts) {
    for (const PortAddress port :
         {PortAddress{0, 2, 0}, PortAddress{0, 3, 0}, PortAddress{0, 3, 1}}) {
        for (const uint32_t selector : {kCountsSelector, kRatesSelector}) {
            SCOPED_TRACE(testing::Message() << "slot " << port.slot << " port " << port.port
                                            << " selector " << selector);
            const auto reply = Statistics(port, selector);
            ASSERT_EQ(reply.size(), kLeadBytes + 4 * kHalfDuplexWords);
            for (size_t i = 0; i < kHalfDuplexWords; ++i) {
                EXPECT_EQ(GetBE32(reply, kLeadBytes + 4 * i), 0u) << "word " << i;
            }
        }
    }
}

TEST_F(ProcessorLanStatisticsTest, APortGivenASharedSegmentReportsItsCounts) {
    ProcessorLanCardSim::HalfDuplexStatistics shared;
    for (size_t i = 0; i < kHalfDuplexWords; ++i) {
        shared.counts[i] = 500 + static_cast<uint32_t>(i);
        shared.rates[i] = 700 + static_cast<uint32_t>(i);
    }
    state->ProcessorLanCards().SetHalfDuplexStatistics({0, 3, 1}, shared);
    const auto counts = Statistics({0, 3, 1}, kCountsSelector);
    const auto rates = Statistics({0, 3, 1}, kRatesSelector);
    ASSERT_EQ(counts.size(), kLeadBytes + 4 * kHalfDuplexWords);
    ASSERT_EQ(rates.size(), counts.size());
    for (size_t i = 0; i < kHalfDuplexWords; ++i) {
        EXPECT_EQ(GetBE32(counts, kLeadBytes + 4 * i), shared.counts[i]) << "word " << i;
        EXPECT_EQ(GetBE32(rates, kLeadBytes + 4 * i), shared.rates[i]) << "word " << i;
    }
    // The other ports keep their own link's (none).
    EXPECT_EQ(GetBE32(Statistics({0, 3, 0}, kCountsSelector), kLeadBytes + 4 * kCollisionWord), 0u);
    // The layer-2 selector still answers its own twenty words.
    EXPECT_EQ(Statistics({0, 3, 1}, kLayer2CountsSelector).size(), kLeadBytes + 4 * kLayer2Words);
}

} // namespace
