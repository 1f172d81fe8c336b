// The packet-over-SONET cards of a TBX-50 chassis as the emulator plays them: each port keeps
// its POS configuration, line configuration, encapsulation, SONET payload, speed and the label
// stacks of its streams, gives them back to the read messages, reports its SONET line counters
// and the state of its PPP session (open once its control started it); everything else a POS card
// shares with the message cards.
#pragma once

#include "chassis_config.h"
#include "stream_table.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace chassis_sim {

// True when the TBX-50 slot holds a POS card.
bool IsPosSlot(const ChassisConfig& config, int32_t slot);

class PosCardSim {
public:
    using Bytes = std::vector<uint8_t>;

    // The reply to a POS message of the port, or none for a code the message card answers.
    std::optional<Bytes> Answer(const PortAddress& port, uint16_t code, const Bytes& body,
                                bool& error);
    // The last body of a configuration message the port kept; empty when none came.
    Bytes Kept(const PortAddress& port, uint16_t code) const;
    // The leading bytes of the stream's frames on the port's line, by the encapsulation the port
    // was given last (empty before one came).
    Bytes FrameStart(const PortAddress& port, const StreamEntry& stream) const;
    // Keeps the port's PPP session closed although its control started it (the status reads
    // report it closed), or lets it open again.
    void HoldPppClosed(const PortAddress& port, bool closed);
    // The SONET alarm word the port's line counters report.
    void SetAlarms(const PortAddress& port, uint16_t alarms);

private:
    struct PortState {
        std::map<uint16_t, Bytes> kept;
        uint16_t alarms = 0;
        uint32_t clears = 0;
        bool ppp_started = false; // its PPP control came: the session opens
        bool ppp_held_closed = false;
    };
    static int32_t Key(const PortAddress& port) {
        return (port.hub * 32 + port.slot) * 16 + port.port;
    }

    mutable std::mutex mutex_;
    std::map<int32_t, PortState> ports_;
};

} // namespace chassis_sim
