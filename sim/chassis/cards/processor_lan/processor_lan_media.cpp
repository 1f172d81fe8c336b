// The media settings of the dual-media processor LAN ports: a port can be made to refuse them,
// as a port whose other medium holds the link does.
#include "cards/processor_lan/processor_lan_card.h"

namespace chassis_sim {
namespace {

// The active medium in the media settings' wire form (0 fibre, 1 copper).
constexpr size_t kActiveMediaByte = 8;

} // namespace

void ProcessorLanCardSim::SetRefusesMedia(const PortAddress& port, bool refuses) {
    std::lock_guard lock(mutex_);
    if (refuses) {
        refusing_media_.insert({port.hub, port.slot, port.port});
    } else {
        refusing_media_.erase({port.hub, port.slot, port.port});
    }
}

ProcessorLanCardSim::Bytes ProcessorLanCardSim::ReadMedia(const PortAddress& port,
                                                          Bytes kept) const {
    if (refusing_media_.count({port.hub, port.slot, port.port}) != 0) {
        kept[kActiveMediaByte] ^= 1;
    }
    return kept;
}

} // namespace chassis_sim
