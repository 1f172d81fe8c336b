// The chassis file's lines for the ATM switch behind the signalling ports: the ingress settings
// of a port ("atm-switch") and a port whose user refuses every call ("refuse").
#include "chassis_config.h"

#include <gtest/gtest.h>

using namespace chassis_sim;

namespace {

TEST(AtmSwitchConfig, IngressSettingsAndRefusalsAreRead) {
    std::string error;
    const auto config =
        ParseChassisConfig("atm-switch 0 1 0 call-rate 75.5 queue 40 setup-latency-us 250\n"
                           "atm-switch 0 2 0 silent\n"
                           "refuse 1 3 0 17 0\n",
                           error);
    ASSERT_TRUE(config.has_value()) << error;
    ASSERT_EQ(config->atm_switch_ports.size(), 2u);
    const AtmSwitchPortConfig& ingress = config->atm_switch_ports[0];
    EXPECT_EQ(ingress.port, (PortAddress{0, 1, 0}));
    EXPECT_EQ(ingress.call_rate, 75.5);
    EXPECT_EQ(ingress.queue, 40u);
    EXPECT_EQ(ingress.latency_ns, 250000);
    EXPECT_FALSE(ingress.silent);
    EXPECT_TRUE(config->atm_switch_ports[1].silent);
    EXPECT_EQ(config->atm_switch_ports[1].call_rate, 0.0) << "no limit";
    ASSERT_EQ(config->atm_refusals.size(), 1u);
    EXPECT_EQ(config->atm_refusals[0].port, (PortAddress{1, 3, 0}));
    EXPECT_EQ(config->atm_refusals[0].cause, 17);
    EXPECT_EQ(config->atm_refusals[0].location, 0);
}

TEST(AtmSwitchConfig, MalformedLinesAreRefused) {
    const char* const lines[] = {
        "atm-switch 0 1 0 call-rate\n", // value missing
        "atm-switch 0 1 0 queue -1\n",  // negative
        "atm-switch 0 1 0 speed 5\n",   // unknown setting
        "atm-switch 9 1 0\n",           // hub beyond the chassis
        "refuse 0 1 0 0 0\n",           // cause 0 is no cause
        "refuse 0 1 0 17\n",            // location missing
        "refuse 0 1 0 17 0 1\n",        // extra word
    };
    for (const char* line : lines) {
        std::string error;
        EXPECT_FALSE(ParseChassisConfig(line, error).has_value()) << line;
        EXPECT_NE(error.find("line 1"), std::string::npos) << error;
    }
}

} // namespace
