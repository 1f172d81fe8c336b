// The chassis-file lines of the frame-relay network: two DLCIs joined across two WAN ports
// (whose ports are wired to each other once), and WAN states held down.
#include "chassis_config.h"

#include <gtest/gtest.h>

#include <string>

namespace chassis_sim {
namespace {

constexpr char kHead[] = "card 0 3 W Lambda-580 00000000\ncard 0 4 W Lambda-580 00000000\n";

TEST(FrameRelayConfig, JoinedDlcisWireTheirPortsOnce) {
    std::string error;
    const auto config = ParseChassisConfig(std::string(kHead) + "frswitch 0 3 0 100 0 4 0 200\n"
                                                                "frswitch 0 4 0 17 0 3 0 16\n",
                                           error);
    ASSERT_TRUE(config.has_value()) << error;
    ASSERT_EQ(config->fr_switches.size(), 2u);
    EXPECT_EQ(config->fr_switches[0].dlci_a, 100);
    EXPECT_EQ(config->fr_switches[0].b, (PortAddress{0, 4, 0}));
    EXPECT_EQ(config->fr_switches[0].dlci_b, 200);
    EXPECT_EQ(config->wires.size(), 1u);
}

TEST(FrameRelayConfig, HeldDownStatesAreRead) {
    std::string error;
    const auto config = ParseChassisConfig(std::string(kHead) + "wan-down 0 3 0 link ppp\n", error);
    ASSERT_TRUE(config.has_value()) << error;
    ASSERT_EQ(config->wan_holds.size(), 1u);
    EXPECT_TRUE(config->wan_holds[0].link);
    EXPECT_FALSE(config->wan_holds[0].pvc);
    EXPECT_TRUE(config->wan_holds[0].ppp);
}

TEST(FrameRelayConfig, MalformedLinesAreRefused) {
    for (const char* line : {
             "frswitch 0 3 0 100 0 4 0\n",      // a DLCI missing
             "frswitch 0 3 0 1024 0 4 0 200\n", // beyond the highest DLCI
             "frswitch 0 3 0 100 0 3 0 200\n",  // one port joined to itself
             "wan-down 0 3 0\n",                // nothing held
             "wan-down 0 3 0 lmi\n",            // no such state
         }) {
        std::string error;
        EXPECT_FALSE(ParseChassisConfig(std::string(kHead) + line, error).has_value()) << line;
        EXPECT_NE(error.find("line 3"), std::string::npos) << error;
    }
}

} // namespace
} // namespace chassis_sim
