// The processor cards of a TBX-50 chassis as the emulator plays them, and the processors of the
// later LAN and POS cards: each port keeps its port transmit record (which becomes the port's
// traffic settings, its gap in the steps the card's model programs), its hardware and SONET
// settings, its stream schedule, its alternate keys and IPv6 configuration, and reports its
// counters and rates from the traffic. The LAN cards' ports also take the gigabit transmit record
// under the port transmit record's code (106 bytes, its gaps in bit times, the frame gap in the
// model's steps), the gigabit trigger, fill pattern and third-field records, and report their
// counters and rates as gigabit cards. Its processes and files are the card processors'
// (card_processes.h).
#pragma once

#include "cards/processor/processor_streams.h"
#include "chassis_config.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace chassis_sim {

class TrafficSim;

class ProcessorCardSim {
public:
    using Bytes = std::vector<uint8_t>;

    // The cards of the chassis, by whose models the ports program their gaps.
    explicit ProcessorCardSim(const ChassisConfig& config) : config_(config) {}

    // The traffic the ports run and count; without it they report no traffic. The ports of the
    // processor LAN family's 1-gigabit cards start at 1000 Mb/s.
    void AttachTraffic(TrafficSim& traffic);
    // A port of the family's copper cards runs at the speed a PHY register write (address and
    // register word, value) sets in its control register: 1000 Mb/s while it negotiates (its
    // partner offers every speed), else the speed the register selects.
    void FollowPhyWrite(const PortAddress& port, const Bytes& write);

    // The reply to a processor message for the port, or none for a code the processor does not
    // answer itself. `error` is set for a request the card refuses.
    std::optional<Bytes> Answer(const PortAddress& port, uint16_t code, const Bytes& body,
                                bool& error);

    // The stream's definition as the port reports it; empty for a stream never defined.
    Bytes StreamDefinition(const PortAddress& port, uint32_t stream) const;
    std::vector<StreamExtensionHeader> StreamExtensionHeaders(const PortAddress& port,
                                                              uint32_t stream) const;

    // The port's definitions follow a message its stream table took (clear, array change).
    void FollowStreamTable(const PortAddress& port, uint16_t code, const Bytes& body);

    // The 60-byte port transmit record the port last received; empty before the first.
    Bytes TransmitRecord(const PortAddress& port) const;

private:
    struct PortRecords {
        Bytes transmit;
        Bytes hardware = Bytes(16);
        Bytes schedule; // count word and entries, as the card reports them
        Bytes sonet = Bytes(60);
        std::map<uint16_t, Bytes> kept; // bodies of the set messages read back as they came
    };

    Bytes CounterBody(const PortAddress& port, uint32_t selector) const;
    static int32_t PortKey(const PortAddress& port) {
        return (port.hub * 32 + port.slot) * 16 + port.port;
    }

    const ChassisConfig& config_;
    mutable std::mutex mutex_;
    TrafficSim* traffic_ = nullptr;
    std::map<int32_t, PortRecords> ports_;
    ProcessorStreams streams_;
};

} // namespace chassis_sim
