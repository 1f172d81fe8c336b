// The line and signalling set-up of four emulated ports: the statuses it posts after the
// test's own tear-down, one failure row per step, the skip flags, and the tear-down that
// leaves every port's LEDs at "line up, nothing above it".
#include "signal_test_support.h"

#include "api/port_exports.h"

#include <gtest/gtest.h>

namespace {

using namespace signal_test;

class OpenCapacityTest : public BenchCallSetupCapacityTest {
public:
    using BenchCallSetupCapacityTest::BenchCallSetupCapacityTest;
    using BenchCallSetupCapacityTest::SetupLines;
};

class SignalSetupLinesTest : public SignalChassisTest {
protected:
    std::unique_ptr<OpenCapacityTest> Build() {
        auto sig = std::make_unique<OpenCapacityTest>(callbacks, *config, sigParams);
        EXPECT_TRUE(sig->Built());
        g_sigPosts.clear();
        return sig;
    }
    static std::vector<int32_t> From(int32_t first) {
        std::vector<int32_t> codes = Statuses();
        const auto at = std::find(codes.begin(), codes.end(), first);
        return {at, codes.end()};
    }
};

TEST_F(SignalSetupLinesTest, PostsEachStepPerPortAfterTheTestsOwnTearDown) {
    auto sig = Build();
    ASSERT_EQ(sig->SetupLines(), 1);
    const std::vector<int32_t> expected = {14, 17, 17, 17, 17, 15, 22, 22, 22, 22,
                                           23, 16, 19, 19, 19, 19, 33, 33, 33, 33};
    EXPECT_EQ(From(14), expected);
    EXPECT_EQ(Statuses().front(), 12) << "the tear-down comes first";
    const auto sonet = std::find_if(g_sigPosts.begin(), g_sigPosts.end(),
                                    [](const Post& post) { return post.Status == 17; });
    ASSERT_NE(sonet, g_sigPosts.end());
    EXPECT_EQ(sonet->Text, "Port 1: Checking SONET status...");
    EXPECT_TRUE(g_shown.empty());
    EXPECT_EQ(config->iResult, 0);
}

TEST_F(SignalSetupLinesTest, SkipFlagsSendNothing) {
    for (const uint32_t flags : {0x20000000u, 0x40000000u}) {
        config->ulSetupFlags = flags;
        auto sig = Build();
        EXPECT_EQ(sig->SetupLines(), 1);
        EXPECT_TRUE(g_sigPosts.empty()) << flags;
    }
}

struct FailureRow {
    const char* name;
    const char* model; // of port 1
    chassis_sim::AtmLinkHolds holds;
    int32_t setup;
    int32_t result;
    int32_t runStatus;
    std::vector<std::string> shown;
};

class SignalSetupFailureTest : public SignalSetupLinesTest,
                               public ::testing::WithParamInterface<FailureRow> {
protected:
    std::string ChassisText() const override {
        std::string text = SignalSetupLinesTest::ChassisText();
        text.replace(text.find("card 0 0 S Zeta520"), 18,
                     std::string("card 0 0 S ") + GetParam().model);
        return text;
    }
};

TEST_P(SignalSetupFailureTest, TheStepFailsWithItsCodesAndMessage) {
    const FailureRow& row = GetParam();
    Hold(0, row.holds);
    auto sig = Build();
    EXPECT_EQ(sig->SetupLines(), row.setup);
    EXPECT_EQ(config->iResult, row.result);
    EXPECT_EQ(BenchRunStatus, row.runStatus);
    EXPECT_EQ(g_shown, row.shown);
}

chassis_sim::AtmLinkHolds Held(bool chassis_sim::AtmLinkHolds::*flag) {
    chassis_sim::AtmLinkHolds holds;
    holds.*flag = true;
    return holds;
}

chassis_sim::AtmLinkHolds SaalAfter(int32_t establishes) {
    chassis_sim::AtmLinkHolds holds;
    holds.saal_rounds = establishes;
    return holds;
}

const FailureRow kFailures[] = {
    {"Ds1E1Down",
     "Zeta-480",
     Held(&chassis_sim::AtmLinkHolds::line_down),
     0,
     0,
     -121,
     {"DS1/E1 Line state down on #1!"}},
    {"Ds3E3Down",
     "Zeta-500",
     Held(&chassis_sim::AtmLinkHolds::line_down),
     0,
     0,
     -122,
     {"DS3/E3 Line state down on #1!"}},
    {"SonetDown",
     "Zeta520",
     Held(&chassis_sim::AtmLinkHolds::line_down),
     0,
     -110,
     -115,
     {"SONET state is not established on Port #1!"}},
    {"IlmiDown",
     "Zeta520",
     Held(&chassis_sim::AtmLinkHolds::ilmi_down),
     0,
     -110,
     -112,
     {"ILMI is not established on Port #1"}},
    {"SaalNeverUp",
     "Zeta520",
     SaalAfter(0),
     0,
     -110,
     -116,
     {"SAAL state is not connected on Port #1"}},
    // the first establish and one more after each of four failed rounds
    {"SaalUpInTheFifthRound", "Zeta520", SaalAfter(5), 1, -110, 0, {}},
};

INSTANTIATE_TEST_SUITE_P(Steps, SignalSetupFailureTest, ::testing::ValuesIn(kFailures),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(SignalSetupLinesTest, TearDownLeavesTheLinesUpWithNothingAbove) {
    auto sig = Build();
    ASSERT_EQ(sig->SetupLines(), 1);
    for (int32_t slot = 0; slot < 4; ++slot) {
        EXPECT_NE(HTGetLEDs(0, slot, 0) & 0xFF00, 0x100) << "signalling is up on slot " << slot;
    }
    g_sigPosts.clear();
    ASSERT_EQ(sig->ReleasePorts(), 1);
    for (int32_t slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(HTGetLEDs(0, slot, 0) & 0xFF00, 0x100) << slot;
    }
    const std::vector<int32_t> expected = {12, 28, 28, 28, 28, 29, 29, 29, 29};
    EXPECT_EQ(Statuses(), expected);
}

} // namespace
