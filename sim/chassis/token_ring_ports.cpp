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
    // The words left out keep what they were.
    if (!Has(port) || values.empty() || values.size() > kPropertyWords.size()) {
        return false;
    }
    uint32_t set = 0;
    uint32_t given = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        given |= kPropertyWords[i].bit;
        if (values[i] == kPropertyWords[i].on) {
            set |= kPropertyWords[i].bit;
        } else if (values[i] != kPropertyWords[i].off) {
            return false;
        }
    }
    std::lock_guard lock(mutex_);
    Port& state = ports_[Key(port)];
    state.set = (state.set & ~given) | set;
    state.given |= given;
    ++state.configurations;
    return true;
}

uint32_t TokenRingPorts::Status(const PortAddress& port, uint32_t base, bool sending) const {
    uint32_t status = base;
    {
        std::lock_guard lock(mutex_);
        const auto found = ports_.find(Key(port));
        if (found != ports_.end()) {
            status = (status & ~found->second.given) | found->second.set;
        }
    }
    if (const RingConfig* ring = Ring(port)) {
        status = ring->alive ? status | kStatusAlive : status & ~kStatusAlive;
        status = ring->beaconing ? status | kBeaconing : status & ~kBeaconing;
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
