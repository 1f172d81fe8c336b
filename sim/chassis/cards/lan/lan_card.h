// The 10/100 LAN cards of a TBX-50 chassis as the emulator plays them: each port keeps the
// bodies of its configuration messages and gives them back to the read-back messages, keeps its
// PHY registers, runs the emulator's traffic with the transmit and port configuration it was
// given, reports its counters and rates from that traffic in the LAN card's layout, and keeps a
// capture buffer that tests fill.
#pragma once

#include "chassis_config.h"

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace chassis_sim {

class TrafficSim;

// True when the TBX-50 slot holds a 10/100 LAN card (card ids 0x1001, 0x1010, 0x200C).
bool IsLanSlot(const ChassisConfig& config, int32_t slot);

class LanCardSim {
public:
    using Bytes = std::vector<uint8_t>;

    struct CapturedFrame {
        Bytes bytes;
        uint32_t status = 0;
        uint32_t time = 0;
    };

    explicit LanCardSim(const ChassisConfig& config) : config_(config) {}

    void AttachTraffic(TrafficSim& traffic);

    // The reply to a message of a LAN card's port (sub-address 1: the long counter formats), or
    // none for a code the card leaves to the message card.
    std::optional<Bytes> Answer(const PortAddress& port, uint16_t code, uint8_t sub_address,
                                const Bytes& body, bool& error);

    // The codes of every message the port received, in order.
    std::vector<uint16_t> Received(const PortAddress& port) const;
    // The last body of a configuration message the port kept; empty when none came.
    Bytes Kept(const PortAddress& port, uint16_t code) const;
    // What tests give the card: frames its capture buffer holds, and the extended counters.
    void AddCapturedFrame(const PortAddress& port, CapturedFrame frame);
    void SetExtendedCounters(const PortAddress& port, const std::vector<uint32_t>& words);
    // Streams the card's processor sends (the stream record 0x0748 says so).
    void SetProcessorStream(const PortAddress& port, uint32_t stream);
    // The port's PHY control register.
    uint16_t PhyControl(const PortAddress& port) const;

private:
    struct PortState {
        std::map<uint16_t, Bytes> kept;
        std::array<uint16_t, 32> mii{};
        std::vector<CapturedFrame> capture;
        std::vector<uint32_t> extended;
        std::vector<uint32_t> processor_streams;
        bool capturing = false;
        bool mii_ready = false;
        std::vector<uint16_t> received;
    };

    PortState& Port(const PortAddress& port);
    void ApplyTraffic(const PortAddress& port, PortState& state);
    Bytes Counters(const PortAddress& port, bool long_format) const;
    Bytes Rates(const PortAddress& port, bool long_format) const;
    Bytes ExtendedCounters(const PortAddress& port, const PortState& state) const;
    static int32_t Key(const PortAddress& port) {
        return (port.hub * 32 + port.slot) * 16 + port.port;
    }

    const ChassisConfig& config_;
    mutable std::mutex mutex_;
    TrafficSim* traffic_ = nullptr;
    std::map<int32_t, PortState> ports_;
};

} // namespace chassis_sim
