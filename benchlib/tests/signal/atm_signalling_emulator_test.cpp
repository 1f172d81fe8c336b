// The emulated ATM cards' call processing: the UNI restart of a port as the switch answers it,
// and the signalling emulator's reset with its busy count (the calls it holds), on the chassis
// clock.
#include "atm_test_support.h"

#include "api/group_command_exports.h"
#include "api/port_group_exports.h"
#include "atm_calls.h"
#include "atm_signalling.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace atm_test;
using chassis_sim::AtmRestartAnswer;

class AtmSignallingEmulatorTest : public AtmChassisTest {
protected:
    void SetT316(int16_t slot, uint32_t t316) {
        ATMUNIParams uni{};
        uni.ulVer = 0x40;
        uni.ulTmrT316 = t316;
        ASSERT_EQ(HTSetStructure(ATM_UNI, 0, 0, 0, &uni, sizeof uni, 0, slot, 0), 0);
    }
    uint8_t RestartState(int16_t slot) {
        uint8_t state = 0xEE;
        EXPECT_GE(HTGetStructure(ATM_UNI_RESTART_ACK_STATS, 0, 0, 0, &state, 1, 0, slot, 0), 0);
        return state;
    }
    uint32_t Busy(int16_t slot) {
        uint8_t info[12] = {};
        EXPECT_GE(HTGetStructure(ATM_SIG_EMUL_INFO, 0, 0, 0, info, sizeof info, 0, slot, 0), 0);
        uint32_t busy;
        std::memcpy(&busy, info + 8, sizeof busy);
        return busy;
    }
};

TEST_F(AtmSignallingEmulatorTest, RestartStateFollowsTheSwitchsAnswer) {
    SetT316(kAtmTxSlot, 12000); // 120 s: the card gives up after 240 s
    SetT316(kAtmRxSlot, 12000);
    EXPECT_EQ(RestartState(kAtmTxSlot), chassis_sim::kAtmRestartPending) << "no restart yet";

    chassis_sim::SetAtmSwitchRestart(emulator->State(), 0, kAtmRxSlot, AtmRestartAnswer::kRefuse);
    for (const int16_t slot : {kAtmTxSlot, kAtmRxSlot}) {
        ASSERT_EQ(HTSetCommand(ATM_UNI_RESTART, 0, 0, 0, nullptr, 0, slot, 0), 0);
    }
    EXPECT_EQ(RestartState(kAtmTxSlot), chassis_sim::kAtmRestartSuccess);
    EXPECT_EQ(RestartState(kAtmRxSlot), chassis_sim::kAtmRestartPending);
    manual_clock.AdvanceMs(239999);
    EXPECT_EQ(RestartState(kAtmRxSlot), chassis_sim::kAtmRestartPending) << "before two T316";
    manual_clock.AdvanceMs(1);
    EXPECT_EQ(RestartState(kAtmRxSlot), chassis_sim::kAtmRestartFail);

    chassis_sim::SetAtmSwitchRestart(emulator->State(), 0, kAtmRxSlot, AtmRestartAnswer::kSilent);
    ASSERT_EQ(HTSetCommand(ATM_UNI_RESTART, 0, 0, 0, nullptr, 0, kAtmRxSlot, 0), 0);
    manual_clock.AdvanceMs(1000000);
    EXPECT_EQ(RestartState(kAtmRxSlot), chassis_sim::kAtmRestartPending) << "silent switch";

    chassis_sim::SetAtmSwitchRestart(emulator->State(), 0, kAtmRxSlot,
                                     AtmRestartAnswer::kAcknowledge);
    ASSERT_EQ(HTSetCommand(ATM_UNI_RESTART, 0, 0, 0, nullptr, 0, kAtmRxSlot, 0), 0);
    EXPECT_EQ(RestartState(kAtmRxSlot), chassis_sim::kAtmRestartSuccess) << "a new restart";
}

TEST_F(AtmSignallingEmulatorTest, RefusedRestartUsesTheT316OfItsPort) {
    SetT316(kAtmTxSlot, 100); // 1 s
    chassis_sim::SetAtmSwitchRestart(emulator->State(), 0, kAtmTxSlot, AtmRestartAnswer::kRefuse);
    ASSERT_EQ(HTSetCommand(ATM_UNI_RESTART, 0, 0, 0, nullptr, 0, kAtmTxSlot, 0), 0);
    SetT316(kAtmTxSlot, 12000); // a later change does not move the running restart
    manual_clock.AdvanceMs(2000);
    EXPECT_EQ(RestartState(kAtmTxSlot), chassis_sim::kAtmRestartFail);
}

TEST_F(AtmSignallingEmulatorTest, EmulatorResetClearsItsCallsOneByOne) {
    EXPECT_EQ(Busy(kAtmTxSlot), 0u) << "idle before any reset";
    // Three calls placed at once; without SAAL they await their answer.
    ATMConnection connection{};
    connection.ulCallCountLimit = 1;
    for (uint32_t index = 0; index < 3; ++index) {
        connection.ulIndex = index;
        ASSERT_EQ(HTSetStructure(ATM_CONNECTION, 0, 0, 0, &connection, sizeof connection, 0,
                                 kAtmTxSlot, 0),
                  0);
    }
    ASSERT_EQ(HGSetGroup(nullptr), 0);
    ASSERT_EQ(HGAddtoGroup(0, kAtmTxSlot, 0), 0);
    ASSERT_EQ(HGRun(HTRUN), 0);
    ASSERT_EQ(HTSetCommand(ATM_SIG_EMUL_RESET, 0, 0, 0, nullptr, 0, kAtmTxSlot, 0), 0);
    ASSERT_EQ(HTSetCommand(ATM_SIG_EMUL_RESET, 0, 0, 0, nullptr, 0, kAtmRxSlot, 0), 0);
    EXPECT_EQ(Busy(kAtmTxSlot), 3u);
    EXPECT_EQ(Busy(kAtmRxSlot), 0u) << "a port without calls is idle at once";
    manual_clock.AdvanceMs(chassis_sim::kAtmCallClearMs);
    EXPECT_EQ(Busy(kAtmTxSlot), 2u);
    manual_clock.AdvanceMs(2 * chassis_sim::kAtmCallClearMs);
    EXPECT_EQ(Busy(kAtmTxSlot), 0u);
}

} // namespace
