// The start of the traffic tests: a chassis text parsed and its traffic run on a manual clock
// that the test advances, and the stream cards' emulation on that traffic.
#pragma once

#include "chassis_config.h"
#include "stream_traffic.h"
#include "traffic.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace sim_test {

class ClockedTrafficTest : public ::testing::Test {
protected:
    // The chassis of `text` in `config`, its traffic on `clock`; a fatal failure when the text
    // does not parse.
    void StartTraffic(const std::string& text) {
        std::string error;
        auto parsed = chassis_sim::ParseChassisConfig(text, error);
        ASSERT_TRUE(parsed) << error;
        config = *parsed;
        traffic = std::make_unique<chassis_sim::TrafficSim>(config);
        traffic->SetClock(&clock);
    }

    chassis_sim::ChassisConfig config;
    chassis_sim::ManualSimClock clock;
    std::unique_ptr<chassis_sim::TrafficSim> traffic;
};

class ClockedStreamsTest : public ClockedTrafficTest {
protected:
    // The traffic of `text` as StartTraffic makes it, with `streams` sending on it.
    void StartStreams(const std::string& text) {
        ASSERT_NO_FATAL_FAILURE(StartTraffic(text));
        streams = std::make_unique<chassis_sim::StreamTrafficSim>(config);
        streams->AttachTraffic(*traffic);
    }

    std::unique_ptr<chassis_sim::StreamTrafficSim> streams;
};

} // namespace sim_test
