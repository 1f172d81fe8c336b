// The call model of the emulated ATM signalling cards: each port keeps its connections (set,
// copied and modified as the card's connection records say), the call address list that names
// the called addresses, and the tear-down request; a run of the port (HGRun) places the
// connections' calls through the switch behind the port (the chassis file's "atm-switch" and
// "refuse" lines), and the card answers connection summaries and connection information from
// them. A UNI restart clears the port's calls; a reset of the signalling emulator clears them
// one by one, its busy count falling to 0. Everything runs on the chassis clock.
#pragma once

#include "atm_call_run.h"
#include "cards/atm_card.h"
#include "chassis_config.h"
#include "chassis_state.h"

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace chassis_sim {

class TrafficSim;

// A reset of the signalling emulator clears its calls one by one, this long each.
inline constexpr int64_t kAtmCallClearMs = 10;

class AtmCallPorts {
public:
    AtmCallPorts() = default;
    // The calls of the chassis' ATM ports, started and stopped with the ports' runs.
    AtmCallPorts(TrafficSim& traffic, const ChassisConfig& config);
    AtmCallPorts(const AtmCallPorts&) = delete;
    AtmCallPorts& operator=(const AtmCallPorts&) = delete;

    // The answer to a transfer of the call model: summaries, connection information and the
    // signalling emulator's reset and state. Sets of connections, address lists, the tear-down
    // request and UNI restarts are noted here and answered by the rest of the card (none).
    std::optional<std::string> Answer(ChassisState& state, const AtmTransfer& transfer);

private:
    using Address = std::array<uint8_t, 20>;
    struct Port {
        std::map<uint32_t, std::vector<uint8_t>> connections; // wire bodies by index
        std::map<uint32_t, Address> addresses;                // the call address list
        bool teardown = false;
        std::optional<int64_t> run_start; // a run started and not yet worked out
        std::optional<int64_t> run_end;   // and stopped
        std::optional<AtmCallRun> run;
        uint32_t reset_calls = 0; // calls the last emulator reset has to clear
        int64_t reset_at = 0;
    };
    using Key = std::pair<int32_t, int32_t>; // hub, slot

    void NoteRun(const PortAddress& port, bool started, int64_t at);
    void Set(ChassisState& state, int32_t hub, int32_t slot, int32_t code,
             const std::vector<uint8_t>& body, int64_t now);
    // The port's run, worked out when first needed.
    const AtmCallRun* Run(ChassisState& state, int32_t hub, int32_t slot, int64_t now);
    AtmCallRunSettings Settings(ChassisState& state, int32_t hub, int32_t slot,
                                int64_t start) const;
    AtmCallAnswer AnswerOf(ChassisState& state, const Port& caller, int32_t hub, int32_t slot,
                           uint32_t address_index, int64_t now) const;
    std::vector<uint8_t> Summary(ChassisState& state, int32_t hub, int32_t slot,
                                 const std::vector<uint8_t>& request, int64_t now);
    std::vector<uint8_t> ConnectionInfo(ChassisState& state, int32_t hub, int32_t slot,
                                        const std::vector<uint8_t>& request, int64_t now);
    std::vector<uint8_t> EmulatorInfo(int32_t hub, int32_t slot, int64_t now);
    bool IsSignallingPort(int32_t hub, int32_t slot) const;

    const ChassisConfig* config_ = nullptr;
    TrafficSim* traffic_ = nullptr;
    std::mutex mutex_;
    std::map<Key, Port> ports_;
};

} // namespace chassis_sim
