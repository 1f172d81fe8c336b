// The UNI restart of an emulated ATM signalling port with the switch's acknowledgement, on the
// chassis clock (the calls themselves: atm_calls.h).
#pragma once

#include "cards/atm_card.h"
#include "chassis_config.h"
#include "chassis_state.h"

#include <cstdint>
#include <optional>
#include <string>

namespace chassis_sim {

class TrafficSim;

// How the switch treats a UNI restart from the port from now on, in place of the chassis
// file's "atm-switch" setting.
void SetAtmSwitchRestart(ChassisState& state, int32_t hub, int32_t slot, AtmRestartAnswer answer);

// The card's restart states (ATM_UNI_RESTART_ACK_STATS).
inline constexpr uint8_t kAtmRestartPending = 1;
inline constexpr uint8_t kAtmRestartSuccess = 2;
inline constexpr uint8_t kAtmRestartFail = 3;

// The answer to a UNI restart or its acknowledgement state; none for other transfers.
std::optional<std::string> AnswerAtmSignallingTransfer(const ChassisConfig& config,
                                                       ChassisState& state, TrafficSim* traffic,
                                                       const AtmTransfer& transfer);

} // namespace chassis_sim
