#include "chassis_config.h"

#include <gtest/gtest.h>

using namespace chassis_sim;

namespace {

TEST(ChassisConfig, DefaultChassisDescribesATbx40WithCardsAndWires) {
    const ChassisConfig config = DefaultChassis();
    EXPECT_EQ(config.controller, "TBX-40CC");
    EXPECT_EQ(config.firmware, "A0050640");
    EXPECT_EQ(config.gps_mode, "NONE") << "a chassis without GPS unless its file asks for it";
    ASSERT_EQ(config.cards.size(), 4u);
    const CardConfig* gigabit = config.FindCard(0, 2);
    ASSERT_NE(gigabit, nullptr);
    EXPECT_EQ(gigabit->hardware_id, "Omega-450");
    EXPECT_EQ(gigabit->status, 0x2000u);
    EXPECT_EQ(gigabit->port_letter, 'G');
    ASSERT_EQ(config.wires.size(), 1u);
    EXPECT_EQ(config.wires[0].b, (PortAddress{0, 3, 0}));
    ASSERT_EQ(config.dut_wires.size(), 1u);
    EXPECT_EQ(config.dut_wires[0].b, (PortAddress{0, 1, 0}));
    EXPECT_EQ(config.dut_wires[0].dut.capacity_fps, 100000.0);
}

TEST(ChassisConfig, RefusesMalformedLinesNamingTheLine) {
    const struct {
        const char* text;
        const char* line;
    } cases[] = {
        {"controller TBX-40\n", "line 1"},                        // not 8 characters
        {"\nfrob 1\n", "line 2"},                                 // unknown key
        {"card 4 0 F Eta660 0\n", "line 1"},                      // hub out of range
        {"card 0 0 Q Eta660 0\n", "line 1"},                      // not a port letter
        {"card 0 0 F Eta660 XYZ\n", "line 1"},                    // property not hexadecimal
        {"card 0 0 F Eta660 0\ncard 0 0 F Eta660 0\n", "line 2"}, // slot twice
        {"hubs 1\nwire 0 0 0 1 0 0\n", "line 2"},                 // wire beyond the hubs
        {"opmode 1 2\n", "line 1"},                               // extra word
        {"refuse-reserve 0\n", "line 1"},                         // no slot
        {"hubs 1\nrefuse-reserve 1 0\n", "line 2"},               // beyond the hubs
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseChassisConfig(c.text, error).has_value()) << c.text;
        EXPECT_NE(error.find(c.line), std::string::npos) << error;
    }
}

TEST(ChassisConfig, MissingFileIsReported) {
    std::string error;
    EXPECT_FALSE(LoadChassisConfig("/nonexistent/chassis", error).has_value());
    EXPECT_NE(error.find("/nonexistent/chassis"), std::string::npos);
}

} // namespace
