// The PVC load test's set-up steps that fail: the controller hangs up on the step's transfer
// (the error answered Ignore, so the failure stands); the step's result word and its ".log"
// line, written even though the ".log" is not open yet during the first set-up.
#include "vc_test_support.h"

namespace {

using namespace vc_test;

struct Refusal {
    const char* name;
    int32_t status;      // the post after which the controller hangs up
    const char* command; // on the next transfer of this kind to port 1
    int16_t result;
    const char* logged; // none: nothing logged but the chassis error
};

chassis_sim::ChassisEmulator* g_emulator = nullptr;
Refusal g_refusal{};

int32_t HangUpAfterStatus(TestProgressStruct* progress, void* record) {
    RecordSigPost(progress, record);
    if (g_emulator != nullptr && progress->Status == g_refusal.status) {
        g_emulator->SetReply(g_refusal.command, chassis_sim::ChassisEmulator::kHangUp);
        g_emulator = nullptr;
    }
    return 0;
}

class VcFailureRowsTest : public VcChassisTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(VcFailureRowsTest, TheStepFailsWithItsResultWord) {
    g_refusal = GetParam();
    g_emulator = emulator.get();
    callbacks.Progress = HangUpAfterStatus;
    RunPvc();
    EXPECT_EQ(config->iResult, GetParam().result);
    const std::string log = File("PvcLoad.log");
    if (GetParam().logged != nullptr) {
        EXPECT_NE(log.find(GetParam().logged), std::string::npos) << log;
    }
    EXPECT_EQ(log.find("Number of Connections"), std::string::npos) << "no trial was logged";
    EXPECT_EQ(File("PvcLoad.000"), "");
    g_emulator = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Steps, VcFailureRowsTest,
    ::testing::Values(Refusal{"Stream", 20, "EDL 0 0 0", -130, "\r\nFailure in setting up PVC# 0"},
                      Refusal{"Frame", 21, "EDL 0 0 0", -131,
                              "\r\nFailure in setting up Frame Definition for PVC# 0"},
                      Refusal{"StreamControl", 21, "EUL 0 0 0", -114, nullptr}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
