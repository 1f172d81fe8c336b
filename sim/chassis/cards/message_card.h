// The message-protocol Ethernet cards of a TBX-50 chassis as the emulator plays them: each port
// keeps the records its set messages carried and gives them back to the matching read messages,
// runs, steps and stops the emulator's traffic, and reports its layer-2 counters and rates and
// its real-time tracking counters from that traffic.
#pragma once

#include "chassis_config.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace chassis_sim {

class TrafficSim;

// The port a card message addresses: the slot field is hub * 32 + slot, the port the lowest bit
// of the port mask; none for a mask without ports.
std::optional<PortAddress> MessagePort(uint16_t slot_field, uint16_t port_mask);

class MessageCardSim {
public:
    using Bytes = std::vector<uint8_t>;

    // The traffic the cards' ports run and count; without it they report no traffic.
    void AttachTraffic(TrafficSim& traffic);

    // The reply to a message of a message card's port, or none when the code is not one the card
    // answers itself. `error` is set for a request the card refuses.
    std::optional<Bytes> Answer(const PortAddress& port, uint16_t code, const Bytes& body,
                                bool& error);

    // The codes of every message the port received, in order.
    std::vector<uint16_t> Received(const PortAddress& port) const;

private:
    struct PortRecords {
        std::map<uint16_t, Bytes> records;     // by the code that set them
        std::map<uint32_t, Bytes> backgrounds; // stream background patterns by index
        std::vector<uint32_t> tracked[2];      // tracked streams: transmit, receive
        uint32_t streams = 0;                  // streams defined one at a time
        std::vector<uint16_t> received;
    };

    Bytes Counters(const PortAddress& port) const;
    Bytes Rates(const PortAddress& port) const;
    Bytes Tracking(const PortAddress& port, const PortRecords& records, bool transmit) const;
    static int32_t Key(const PortAddress& port) {
        return (port.hub * 32 + port.slot) * 16 + port.port;
    }

    mutable std::mutex mutex_;
    TrafficSim* traffic_ = nullptr;
    std::map<int32_t, PortRecords> ports_;
};

} // namespace chassis_sim
