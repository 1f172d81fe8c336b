// The Token Ring ports of the emulated chassis: the properties "TRC" sets, the ring each port
// sits on as the chassis file describes it ("ring"), the enhanced status word those give and the
// 21 Token Ring counters of an enhanced counter read.
#pragma once

#include "chassis_config.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace chassis_sim {

class TokenRingPorts {
public:
    TokenRingPorts() = default;
    explicit TokenRingPorts(const ChassisConfig& config)
        : cards_(config.cards), rings_(config.rings) {}

    bool Has(const PortAddress& port) const;
    // "TRC H S P speed [early [duplex [mode]]]" ("4"/"10" hexadecimal, "Y"/"N", "F"/"H",
    // "D"/"M"); false when the words are not those.
    bool Configure(const PortAddress& port, const std::vector<std::string>& values);
    // The enhanced status word: the slot's `base` word with the properties "TRC" set, the state
    // of the ring the chassis file gives and, while the port sends, kStatusSending.
    uint32_t Status(const PortAddress& port, uint32_t base, bool sending) const;
    // Token Ring counter n (0 to 20) and the FCS error count of the port's ring.
    uint32_t Counter(const PortAddress& port, uint32_t n) const;
    uint32_t FcsErrors(const PortAddress& port) const;
    // How many "TRC" commands reached the port.
    uint32_t Configurations(const PortAddress& port) const;

    static constexpr uint32_t kStatusSending = 0x40000;
    static constexpr uint32_t kStatusAlive = 0x10000;
    static constexpr uint32_t k16Mb = 0x8000;
    static constexpr uint32_t kFullDuplex = 0x4000;
    static constexpr uint32_t kEarlyRelease = 0x2000;
    static constexpr uint32_t kDevice = 0x1000;
    static constexpr uint32_t kBeaconing = 0x800;

private:
    struct Port {
        uint32_t given = 0; // the property bits "TRC" set or cleared
        uint32_t set = 0;
        uint32_t configurations = 0;
    };
    const RingConfig* Ring(const PortAddress& port) const;

    std::vector<CardConfig> cards_;
    std::vector<RingConfig> rings_;
    mutable std::mutex mutex_;
    std::map<int32_t, Port> ports_;
};

} // namespace chassis_sim
