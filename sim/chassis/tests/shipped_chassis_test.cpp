// The chassis files shipped for flow tests: every card a stream card of the model the flow tests
// need, and ports wired back to back and through devices under test.
#include "cards/layer3_card.h"
#include "chassis_config.h"
#include "stream_traffic.h"
#include "test_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace chassis_sim;

namespace {

ChassisConfig Load(const std::string& name) {
    std::string error;
    auto config = LoadChassisConfig(std::string(SHIPPED_CHASSIS_DIR) + "/" + name, error);
    EXPECT_TRUE(config.has_value()) << error;
    return config.value_or(ChassisConfig{});
}

bool Wired(const ChassisConfig& config, const PortAddress& a, const PortAddress& b) {
    return std::any_of(config.wires.begin(), config.wires.end(),
                       [&](const WireConfig& w) { return w.a == a && w.b == b; });
}

bool ThroughDut(const ChassisConfig& config, const PortAddress& a, const PortAddress& b) {
    return std::any_of(config.dut_wires.begin(), config.dut_wires.end(),
                       [&](const DutWireConfig& w) {
                           return w.a == a && w.b == b && w.dut.capacity_fps == 100000.0;
                       });
}

TEST(ShippedChassisTest, FlowTestChassisHoldsOneStreamCardOfEachFamily) {
    const ChassisConfig config = Load("flowtest.chassis");
    EXPECT_TRUE(config.IsTbx50());
    const struct {
        int32_t slot;
        uint16_t card_id;
        int32_t model;
    } cards[] = {{0, 0x200C, 40}, {1, 0x2003, 32}, {2, 0x200F, 47},
                 {3, 0x2022, 66}, {4, 0x2026, 69}, {5, 0x301C, 60}};
    for (const auto& expected : cards) {
        const Tbx50CardConfig* card = config.FindTbx50Card(expected.slot);
        ASSERT_NE(card, nullptr) << expected.slot;
        EXPECT_EQ(card->card_id, expected.card_id) << expected.slot;
        EXPECT_EQ(StreamCardModel(*card), expected.model) << expected.slot;
        EXPECT_TRUE(Wired(config, {0, expected.slot, 0}, {0, expected.slot, 1})) << expected.slot;
        if (card->ports == 4) {
            EXPECT_TRUE(ThroughDut(config, {0, expected.slot, 2}, {0, expected.slot, 3}))
                << expected.slot;
        }
    }
}

TEST(ShippedChassisTest, FlowTest40ChassisHoldsKappa430Cards) {
    const ChassisConfig config = Load("flowtest40.chassis");
    EXPECT_EQ(config.controller, "TBX-40CC");
    for (int32_t slot : {0, 1, 2, 3}) {
        const CardConfig* card = config.FindCard(0, slot);
        ASSERT_NE(card, nullptr) << slot;
        EXPECT_EQ(Layer3ModelOf(*card), 23) << slot;
        EXPECT_EQ(card->status & 0x2000, 0x2000u) << slot; // the layer-3 engine is ready
    }
    EXPECT_TRUE(Wired(config, {0, 0, 0}, {0, 1, 0}));
    EXPECT_TRUE(ThroughDut(config, {0, 2, 0}, {0, 3, 0}));
}

} // namespace

namespace {

TEST(ShippedChassisTest, ScriptExportChassisHoldsEthernetBesidePosAndAtmCards) {
    const ChassisConfig config = Load("chassis_files/script-export.chassis");
    EXPECT_TRUE(config.IsTbx50());
    const struct {
        int32_t slot;
        uint16_t card_id;
        int32_t model;
        int32_t ports;
    } cards[] = {{0, 0x200C, 40, 4}, {1, 0x500A, 41, 2}, {2, 0x301C, 60, 2}, {3, 0x200F, 47, 4}};
    for (const auto& expected : cards) {
        const Tbx50CardConfig* card = config.FindTbx50Card(expected.slot);
        ASSERT_NE(card, nullptr) << expected.slot;
        EXPECT_EQ(card->card_id, expected.card_id) << expected.slot;
        EXPECT_EQ(StreamCardModel(*card), expected.model) << expected.slot;
        EXPECT_EQ(card->ports, expected.ports) << expected.slot;
        EXPECT_TRUE(Wired(config, {0, expected.slot, 0}, {0, expected.slot, 1})) << expected.slot;
    }
    EXPECT_TRUE(ThroughDut(config, {0, 0, 2}, {0, 0, 3}));
}

} // namespace
