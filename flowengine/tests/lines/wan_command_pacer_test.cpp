// The pace of a WAN port's line card commands on the engine's manual clock.
#include "core_test_support.h"

#include "core/flow_settings.h"
#include "lines/wan_command_pacer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace RillwayApi;

class WanCommandPacerTest : public core_test::EngineCoreTest {
protected:
    void TearDown() override {
        FlowOptions() = FlowCoreOptions{};
        EngineCoreTest::TearDown();
    }
};

TEST_F(WanCommandPacerTest, CommandsKeepTheMinimumIntervalAndAnExtraDelayEveryHundred) {
    WanCommandPacer pacer;
    for (int i = 0; i < 201; ++i) {
        pacer.BeforeCommand();
    }
    EXPECT_EQ(pacer.CommandCount(), 201u);
    // The first command goes at once; each later one waits 200 ms, the 101st and the 201st 1000
    // ms more.
    ASSERT_EQ(time.sleeps.size(), 202u);
    EXPECT_EQ(std::count(time.sleeps.begin(), time.sleeps.end(), 200u), 200);
    EXPECT_EQ(time.sleeps[100], 1000u);
    EXPECT_EQ(time.sleeps[201], 1000u);
}

TEST_F(WanCommandPacerTest, TimeAlreadyPassedCountsTowardsTheInterval) {
    WanCommandPacer pacer;
    pacer.BeforeCommand();
    time.SleepMs(150);
    pacer.BeforeCommand();
    time.SleepMs(250);
    pacer.BeforeCommand();
    EXPECT_EQ(time.sleeps, (std::vector<uint32_t>{150, 50, 250}));
}

TEST_F(WanCommandPacerTest, TheSettingsChangeThePace) {
    FlowOptions().LibCmdMinTimeInterval = 0;
    FlowOptions().LibCmdExtraDelayDuration = 500;
    FlowOptions().LibCmdExtraDelayInsertFreq = 2;
    WanCommandPacer pacer;
    for (int i = 0; i < 5; ++i) {
        pacer.BeforeCommand();
    }
    EXPECT_EQ(time.sleeps, (std::vector<uint32_t>{500, 500}));

    FlowOptions().LibCmdExtraDelayInsertFreq = 0; // no extra delay at all
    WanCommandPacer unpaced;
    for (int i = 0; i < 5; ++i) {
        unpaced.BeforeCommand();
    }
    EXPECT_EQ(time.sleeps.size(), 2u);
}

} // namespace
