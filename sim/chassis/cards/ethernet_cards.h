// The 10 Mb/s, 10/100 and multi-layer Ethernet cards of the emulated chassis, as far as the
// controller answers for them beyond the plain port commands: the card version, the variable
// field block counts, the transmit register dump ("RDP"), capture set-up, counts and uploads,
// VLAN tagging of the third variable field, flow control, preamble and alternate frames. Each
// port keeps what it was sent; the register dump and the captures follow from those settings
// and from the port's traffic.
#pragma once

#include "chassis_config.h"
#include "traffic.h"

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace chassis_sim {

// What one Ethernet port keeps of the commands it was sent.
struct EthernetPortState {
    std::array<uint32_t, 3> block_counts{}; // "MDL ... 0 0 8 b1 b2 b3"
    uint32_t crc = 0;                       // 0 off, 1 on, 2 the other CRC error
    uint32_t align = 0, dribble = 0, symbol = 0, random_background = 0, backoff = 0;
    bool full_duplex = false;
    struct Vfd {
        uint32_t mode = 0; // 0 off, 1 random, 2 increment, 3 decrement, 5 static
        int32_t range = 0;
        uint32_t offset = 0;
        uint32_t count = 0;
        std::array<uint8_t, 6> pattern{}; // first byte of the field first
    };
    std::array<Vfd, 2> vfd{};
    bool vfd3_enabled = false;
    uint32_t vfd3_range = 0, vfd3_offset = 0;
    // VLAN tagging and the third variable field's buffer as "V3L" and "V3B" gave them.
    uint32_t vlan_mode = 0;
    uint32_t vfd3_length = 0;
    std::vector<uint8_t> vfd3_buffer;
    bool flow_control = false;
    uint32_t preamble = 64;
    uint32_t alternate_flags = 0, alternate_count = 0;
    std::vector<uint8_t> alternate_frame;
    // Capture: the flags of "CCL", whether it runs, the receive count it started at and the
    // frames it holds once stopped.
    uint32_t capture_flags = 0;
    bool capturing = false;
    uint64_t capture_start = 0;
    uint32_t captured = 0;
};

class EthernetCardSim {
public:
    EthernetCardSim(const ChassisConfig& config, TrafficSim& traffic)
        : config_(config), traffic_(traffic) {}

    // The answer to a command of upper-case words addressed to an Ethernet card's port, or
    // none when this family does not answer it.
    std::optional<std::string> Answer(const std::vector<std::string>& words);
    // What a port keeps (a copy); the default state for a port never addressed.
    EthernetPortState Port(const PortAddress& port) const;

private:
    std::optional<std::string> AnswerPort(const std::string& command, const PortAddress& port,
                                          const std::vector<uint32_t>& values,
                                          const std::vector<std::string>& words);
    std::optional<std::string> TakeRecords(const std::vector<std::string>& words);
    std::string TransmitDump(const PortAddress& port, const EthernetPortState& state) const;
    std::string CaptureEntries(const PortAddress& port, uint32_t first, uint32_t end);
    std::string CaptureFrame(const PortAddress& port, uint32_t frame);
    uint32_t CapturedFrames(const PortAddress& port, EthernetPortState& state) const;
    int32_t ModelOf(const PortAddress& port) const;

    const ChassisConfig& config_;
    TrafficSim& traffic_;
    mutable std::mutex mutex_;
    std::map<std::array<int32_t, 3>, EthernetPortState> ports_;
    // The port and buffer that the hexadecimal records after "V3B" or "DFA" fill.
    std::optional<PortAddress> records_port_;
    std::vector<uint8_t>* records_target_ = nullptr;
};

} // namespace chassis_sim
