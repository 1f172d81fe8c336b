// The VC tests' line checks: each family's line that stays down fails the set-up with its own
// result word and message (SONET: five reads one second apart and, in the PVC test, no
// message); the run's outcome is the record's result word, the start still returns the link.
#include "vc_test_support.h"

namespace {

using namespace vc_test;

struct LineCase {
    const char* model;
    int16_t result;
    const char* message; // none for the PVC test's SONET line
};

class VcLineChecksTest : public VcChassisTest, public ::testing::WithParamInterface<LineCase> {
protected:
    std::string Model() const override { return GetParam().model; }
};

TEST_P(VcLineChecksTest, ALineThatStaysDownFailsTheSetUp) {
    Hold(0, {.line_down = true});
    const int64_t before = clock.NowMs();
    EXPECT_EQ(RunPvc(), QVGetLinkStatus());
    EXPECT_EQ(config->iResult, GetParam().result);
    if (GetParam().message == nullptr) {
        EXPECT_TRUE(g_shown.empty()) << g_shown.front();
        // The five SONET reads are one second apart.
        EXPECT_GE(clock.NowMs() - before, 4000);
    } else {
        ASSERT_EQ(g_shown.size(), 1u);
        EXPECT_EQ(g_shown[0], GetParam().message);
    }
    EXPECT_EQ(File("PvcLoad.000"), "") << "no report after a failed set-up";
}

INSTANTIATE_TEST_SUITE_P(
    Families, VcLineChecksTest,
    ::testing::Values(LineCase{"Zeta520", -115, nullptr},
                      LineCase{"Zeta-470", -121, "(0, 0, 0): DS1/E1 Line state down!"},
                      LineCase{"Zeta-500", -122, "(0, 0, 0): DS3/E3 Line state down!"}));

TEST_F(VcChassisTest, SetUpFlagsOfBit29Or30SetNothingUp) {
    config->ulSetupFlags = 0x40000000;
    Hold(0, {.line_down = true});
    EXPECT_EQ(RunPvc(), QVGetLinkStatus());
    EXPECT_EQ(config->iResult, 0) << "no line is checked";
    for (const Post& post : g_sigPosts) {
        EXPECT_NE(post.Status, 14) << "no line parameters";
        EXPECT_NE(post.Status, 20) << "no stream";
    }
}

} // namespace

namespace {

class VcCardModelsTest : public VcChassisTest {
protected:
    std::string ChassisText() const override {
        return "controller TBX-40CC\nfirmware A0050640\nflash 01000000\nserial 00012345\n"
               "card 0 0 S Zeta-520S 00000000\ncard 0 1 S Zeta520 00000000\n"
               "card 0 2 S Zeta-530 00000000\ncard 0 3 S Zeta-500 00000000\n";
    }
};

// Each model's line cell rate, stream count and per-connection trigger feature, by which the
// PVC load test picks its trigger path and its streams' rate.
TEST_F(VcCardModelsTest, CapabilitiesByModel) {
    struct Row {
        int32_t slot;
        const char* model;
        uint32_t cellRate;
        uint16_t features;
    };
    const Row rows[] = {{0, "Zeta-520C", 353207, 1},
                        {1, "Zeta-520", 353207, 0},
                        {2, "Zeta-530", 1412830, 1},
                        {3, "Zeta-500", 0, 0}};
    for (const Row& row : rows) {
        char model[64] = {};
        ASSERT_GE(HTGetCardModel(model, 0, row.slot, 0), 0);
        EXPECT_STREQ(model, row.model);
        benchlib::VcCardCapabilities capability{};
        ASSERT_GE(HTGetStructure(ATM_CARD_CAPABILITY, 0, 0, 0, &capability, sizeof capability, 0,
                                 row.slot, 0),
                  0);
        EXPECT_EQ(capability.ulLineCellRate, row.cellRate) << row.model;
        EXPECT_EQ(capability.uiFeatures, row.features) << row.model;
        EXPECT_EQ(capability.uiMaxStreams, 2048) << row.model;
    }
}

// Every trial writes its ".log" line.
TEST_F(VcChassisTest, EachTrialLogsItsConnections) {
    vcParams.iNumberOfTrials = 2;
    ASSERT_EQ(RunPvc(), QVGetLinkStatus());
    EXPECT_EQ(config->iResult, 0);
    const std::string line = "\r\nNumber of Connections successfully established: 4\r\n";
    EXPECT_EQ(File("PvcLoad.log"), line + line);
}

} // namespace
