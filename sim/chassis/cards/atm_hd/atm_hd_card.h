// The high-density ATM cards of a TBX-50 chassis as the emulator plays them: each port keeps its
// port configuration (64-byte body), up to 8192 VCs (80-byte bodies), its line speed and capture
// set-up, and gives them back to the read messages; it reports its port, VC, stream and CLIP
// counters (and zero extended counters while its streams are quiet), changes one field of a run
// of VCs at once, and keeps its run state and how often it was cleared. Streams, captures and
// processes go to the card's processor.
#pragma once

#include "chassis_config.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace chassis_sim {

// True when the TBX-50 slot holds a high-density ATM card.
bool IsAtmHdSlot(const ChassisConfig& config, int32_t slot);

class AtmHdCardSim {
public:
    using Bytes = std::vector<uint8_t>;

    // The reply to a message of the port, or none for a code the card's processor answers.
    std::optional<Bytes> Answer(const PortAddress& port, uint16_t code, const Bytes& body,
                                bool& error);

    struct PortView {
        Bytes port_config;
        std::map<uint16_t, Bytes> vcs;
        uint16_t speed = 0;
        Bytes capture;
        bool running = false;
        uint32_t counter_clears = 0;
        uint32_t stream_clears = 0;
        uint32_t sonet_clears = 0;
    };
    // What the port keeps now.
    PortView View(const PortAddress& port) const;
    // The 168-byte counter answer of the port (its words as the card reports them).
    void SetPortCounters(const PortAddress& port, Bytes counters);

private:
    struct PortState {
        PortView view;
        Bytes counters;
    };
    static int32_t Key(const PortAddress& port) {
        return (port.hub * 32 + port.slot) * 16 + port.port;
    }
    std::optional<Bytes> AnswerVc(PortState& state, uint16_t code, const Bytes& body, bool& error);
    std::optional<Bytes> AnswerPort(PortState& state, uint16_t code, const Bytes& body,
                                    bool& error);

    mutable std::mutex mutex_;
    std::map<int32_t, PortState> ports_;
};

} // namespace chassis_sim
