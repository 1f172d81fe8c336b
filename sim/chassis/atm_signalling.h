// Call processing of the emulated ATM signalling cards and the switch behind them: the UNI
// restart of a port with the switch's acknowledgement, and the reset of the card's signalling
// emulator, on the chassis clock.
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

// A reset of the signalling emulator clears its calls one by one, this long each; the busy
// count of ATM_SIG_EMUL_INFO falls to 0 as they go.
inline constexpr int64_t kAtmCallClearMs = 10;

// The answer to a transfer of the signalling call processing; none when another part of the
// ATM card answers it.
std::optional<std::string> AnswerAtmSignallingTransfer(const ChassisConfig& config,
                                                       ChassisState& state, TrafficSim* traffic,
                                                       const AtmTransfer& transfer);

} // namespace chassis_sim
