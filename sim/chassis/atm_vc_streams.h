// The traffic of the emulated ATM cards' connected streams on ports the switch joins for their
// permanent connections ("atm-pvc"): each connected stream sends from the port's run (HTRUN) to
// its stop (HTSTOP) at its peak cell rate, a frame taking the cells of its length with the AAL5
// trailer (a 40-byte frame is one cell); the far port receives a frame on its connection of the
// same cell header, or, on a switched call, on the stream at the call's far end. The counts are
// worked out in closed form from the elapsed time, per connection (ATM_VCC_INFO, a stream's
// connection index is its stream index), with the receive triggers: the global trigger with each
// connection's pattern (ATM_CONN_TRIGGER_INFO) and the port trigger (ATM_TRIGGER_INFO). On the
// OC-12 card ("Zeta-530") a frame sent with flag 1 arrives as an AAL5 CRC error, with flag 2 as a
// length error, and is not received. The HEC errors of the ATM layer record come from the chassis
// file ("atm-hec").
#pragma once

#include "cards/atm_card.h"
#include "chassis_config.h"
#include "chassis_state.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace chassis_sim {

class TrafficSim;

class AtmVcStreams {
public:
    AtmVcStreams() = default;
    AtmVcStreams(TrafficSim& traffic, const ChassisConfig& config);
    AtmVcStreams(const AtmVcStreams&) = delete;
    AtmVcStreams& operator=(const AtmVcStreams&) = delete;

    // The answer to a counter read of a joined port (or the ATM layer record of a port with
    // HEC errors); none for everything else. Frame definitions and connection triggers sent to
    // a joined port are noted here and still kept by the card.
    std::optional<std::string> Answer(ChassisState& state, const AtmTransfer& transfer);

private:
    struct Run {
        int64_t start = 0;
        std::optional<int64_t> end;
    };
    using Key = std::pair<int32_t, int32_t>; // hub, slot
    struct Sender;
    class Port;

    void NoteRun(const PortAddress& port, bool started, int64_t at);
    std::optional<Run> RunOf(int32_t hub, int32_t slot);
    bool Joined(int32_t hub, int32_t slot) const;
    std::vector<Key> PeersOf(int32_t hub, int32_t slot) const;

    const ChassisConfig* config_ = nullptr;
    TrafficSim* traffic_ = nullptr;
    std::mutex mutex_;
    std::map<Key, Run> runs_;
};

// The frame definition (wire body) last sent for stream `index` of a port the switch joins.
std::optional<std::vector<uint8_t>> AtmVcFrameDefinition(const ChassisState& state, int32_t hub,
                                                         int32_t slot, uint32_t index);

} // namespace chassis_sim
