// The emulated ATM cards: they keep every structure they are sent (connections and streams by
// their index), read a set structure back when asked with an empty record, and answer the
// information requests: card information and capabilities, line status, layer, AAL5 and
// connection counters, and the per-connection and per-stream entries of what was configured.
#pragma once

#include "chassis_config.h"
#include "chassis_state.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace chassis_sim {

// First word of the emulated cards' information block: version 3.4.12.
inline constexpr uint16_t kAtmCardVersion = 3412;

struct AtmTransfer {
    bool upload = false; // "EUL"
    int32_t hub = 0;
    std::vector<int32_t> slots;
    int32_t port = 0;
    int32_t code = 0;
    const std::vector<uint8_t>* data = nullptr;
};

// The answer of the ATM cards of the transfer's slots; none when a slot holds another card.
std::optional<std::string> AnswerAtmTransfer(const ChassisConfig& config, ChassisState& state,
                                             const AtmTransfer& transfer);

} // namespace chassis_sim
