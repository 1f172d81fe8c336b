// The fibre-channel cards of a TBX-50 chassis as the emulator plays them: each port keeps its
// port set-up, transmit mode, host-adapter and link-down settings, frame headers, custom frame,
// trigger, stream definitions and fabric emulation set-up and gives them back to the read
// messages; it keeps its world-wide-name table from the name blocks and answers block reads from
// it; its counters, status and fabric statistics read as zero unless a test sets a reply.
#pragma once

#include "chassis_config.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace chassis_sim {

// True when the TBX-50 slot holds a fibre-channel card.
bool IsFibreSlot(const ChassisConfig& config, int32_t slot);

class FibreCardSim {
public:
    using Bytes = std::vector<uint8_t>;

    // The reply to a fibre-channel message of the port, or none for a code the processor and
    // message cards answer. `error` is set for a body the card refuses.
    std::optional<Bytes> Answer(const PortAddress& port, uint16_t code, const Bytes& body,
                                bool& error);
    // The last body of a set message the port kept; empty when none came.
    Bytes Kept(const PortAddress& port, uint16_t code) const;
    // The names of the port's table: 20 bytes each as they travel (name, flags, address, zero).
    std::vector<Bytes> Names(const PortAddress& port) const;
    // From now on a read message of this code answers `reply` as it stands.
    void SetReadReply(const PortAddress& port, uint16_t code, Bytes reply);

private:
    struct PortState {
        std::map<uint16_t, Bytes> kept;
        std::map<uint16_t, Bytes> replies;
        std::vector<Bytes> names;
    };
    static int32_t Key(const PortAddress& port) {
        return (port.hub * 32 + port.slot) * 16 + port.port;
    }
    static std::optional<Bytes> ReadBack(PortState& state, uint16_t code, const Bytes& body);
    static bool KeepNames(PortState& state, const Bytes& body);
    static Bytes NameBlock(const PortState& state, const Bytes& body);

    mutable std::mutex mutex_;
    std::map<int32_t, PortState> ports_;
};

} // namespace chassis_sim
