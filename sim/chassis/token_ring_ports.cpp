#include "token_ring_ports.h"

#include <array>

namespace chassis_sim {
namespace {

int32_t Key(const PortAddress& port) { return (port.hub * 32 + port.slot) * 16 + port.port; }

// The words of "TRC" in order, with the word that sets each property bit and the one that
// clears it.
struct PropertyWord {
    const char* on;
    const char* off;
    uint32_t bit;
};
constexpr std::array<PropertyWord, 4> kPropertyWords{{
    {"10", "4", TokenRingPorts::k16Mb}, // the speed in hexadecimal
    {"Y", "N", TokenRingPorts::kEarlyRelease},
    {"F", "H", TokenRingPorts::kFullDuplex},
    {"D", "M", TokenRingPorts::kDevice},
}};

} // namespace

bool TokenRingPorts::Has(const PortAddress& port) const {
    for (const CardConfig& card : cards_) {
        if (card.hub == port.hub && card.slot == port.slot) {
            return card.port_letter == 'T';
        }
    }
    return false;
}

const RingConfig* TokenRingPorts::Ring(const PortAddress& port) const {
    for (const RingConfig& ring : rings_) {
        if (ring.port == port) {
            return &ring;
        }
    }
    return nullptr;
}

bool TokenRingPorts::Configure(const PortAddress& port, const std::vector<std::string>& values) {
    // Without the mode word the port keeps its mode.
    if (!Has(port) || values.size() + 1 < kPropertyWords.size() ||
        values.size() > kPropertyWords.size()) {
        return false;
    }
    std::lock_guard lock(mutex_);
    Port& state = ports_[Key(port)];
    uint32_t properties = values.size() < kPropertyWords.size() ? state.properties & kDevice : 0;
    for (size_t i = 0; i < values.size(); ++i) {
        if (values[i] == kPropertyWords[i].on) {
            properties |= kPropertyWords[i].bit;
        } else if (values[i] != kPropertyWords[i].off) {
            return false;
        }
    }
    state.properties = properties;
    ++state.configurations;
    return true;
}

uint32_t TokenRingPorts::Status(const PortAddress& port, bool sending) const {
    const RingConfig* ring = Ring(port);
    uint32_t status = 0;
    {
        std::lock_guard lock(mutex_);
        const auto found = ports_.find(Key(port));
        status = found != ports_.end() ? found->second.properties : 0;
    }
    if (ring == nullptr || ring->alive) {
        status |= kStatusAlive;
    }
    if (ring != nullptr && ring->beaconing) {
        status |= kBeaconing;
    }
    return sending ? status | kStatusSending : status;
}

uint32_t TokenRingPorts::Counter(const PortAddress& port, uint32_t n) const {
    const RingConfig* ring = Ring(port);
    return ring != nullptr && n < ring->counters.size() ? ring->counters[n] : 0;
}

uint32_t TokenRingPorts::FcsErrors(const PortAddress& port) const {
    const RingConfig* ring = Ring(port);
    return ring != nullptr ? ring->fcs_errors : 0;
}

uint32_t TokenRingPorts::Configurations(const PortAddress& port) const {
    std::lock_guard lock(mutex_);
    const auto found = ports_.find(Key(port));
    return found != ports_.end() ? found->second.configurations : 0;
}

} // namespace chassis_sim
