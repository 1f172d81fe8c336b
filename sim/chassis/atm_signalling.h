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

// How the switch treats a UNI restart from a port.
enum class AtmRestartAnswer : uint8_t {
    kAcknowledge, // RESTART ACKNOWLEDGE at once: the card reads success
    kRefuse,      // no acknowledgement: the card gives up after two T316 and reads failure
    kSilent,      // the switch never answers and the card keeps waiting
};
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
