// The chassis file's lines for the ATM ports' connection traffic: two ports whose permanent
// connections the switch joins ("atm-pvc") and a port's HEC errors ("atm-hec").
#include "chassis_config.h"

#include <gtest/gtest.h>

using namespace chassis_sim;

namespace {

TEST(AtmVcConfig, JoinedPortsAndHecErrorsAreRead) {
    std::string error;
    const auto config = ParseChassisConfig("atm-pvc 0 0 0 1 3 0\natm-hec 0 1 0 5 7\n", error);
    ASSERT_TRUE(config.has_value()) << error;
    ASSERT_EQ(config->atm_pvcs.size(), 1u);
    EXPECT_EQ(config->atm_pvcs[0].a, (PortAddress{0, 0, 0}));
    EXPECT_EQ(config->atm_pvcs[0].b, (PortAddress{1, 3, 0}));
    ASSERT_EQ(config->atm_hec.size(), 1u);
    EXPECT_EQ(config->atm_hec[0].port, (PortAddress{0, 1, 0}));
    EXPECT_EQ(config->atm_hec[0].first, 5u);
    EXPECT_EQ(config->atm_hec[0].second, 7u);
}

TEST(AtmVcConfig, MalformedLinesAreRefused) {
    const char* const lines[] = {
        "atm-pvc 0 0 0\n",         // second port missing
        "atm-pvc 0 0 0 9 1 0\n",   // hub beyond the chassis
        "atm-pvc 0 0 0 0 1 0 1\n", // extra word
        "atm-hec 0 1 0 5\n",       // second count missing
        "atm-hec 0 1 0 5 x\n",     // not a number
    };
    for (const char* line : lines) {
        std::string error;
        EXPECT_FALSE(ParseChassisConfig(line, error).has_value()) << line;
    }
}

} // namespace
