#include "learning_switch.h"

#include <algorithm>

namespace chassis_sim {

bool LearningSwitch::Joins(const PortAddress& port) const {
    return std::find(config_.ports.begin(), config_.ports.end(), port) != config_.ports.end();
}

void LearningSwitch::Learn(const PortAddress& port, const FrameContents& contents, uint64_t frames,
                           int64_t at) {
    const uint64_t round = std::min<uint64_t>(frames, contents.Patterns());
    for (uint64_t frame = 0; frame < round; ++frame) {
        const MacAddress source = contents.Source(frame);
        if (!IsGroupAddress(source)) {
            sightings_.push_back({at, source, port});
        }
    }
}

const LearningSwitch::Sighting* LearningSwitch::LastSeen(const MacAddress& address,
                                                         int64_t at) const {
    for (auto it = sightings_.rbegin(); it != sightings_.rend(); ++it) {
        if (it->at <= at && it->address == address) {
            return &*it;
        }
    }
    return nullptr;
}

LearningSwitch::Egress LearningSwitch::Resolve(const PortAddress& sender,
                                               const FrameContents& contents, int64_t at) const {
    Egress egress;
    const size_t round = contents.Patterns();
    for (uint32_t frame = 0; frame < round; ++frame) {
        const MacAddress destination = contents.Destination(frame);
        const Sighting* seen = IsGroupAddress(destination) ? nullptr : LastSeen(destination, at);
        if (seen != nullptr) {
            // A station on the sender's own port is reached without the switch.
            if (!(seen->port == sender)) {
                egress[Key(seen->port)].push_back(frame);
            }
            continue;
        }
        if (config_.learning && !IsGroupAddress(destination)) {
            continue; // unknown unicast is dropped until the station has been seen
        }
        for (const PortAddress& port : config_.ports) {
            if (!(port == sender)) {
                egress[Key(port)].push_back(frame);
            }
        }
    }
    return egress;
}

uint64_t ChosenFrames(uint64_t sent, size_t round, const std::vector<uint32_t>& chosen) {
    if (round == 0) {
        return 0;
    }
    const uint64_t rest = sent % round;
    const auto partial = std::lower_bound(chosen.begin(), chosen.end(), rest) - chosen.begin();
    return sent / round * chosen.size() + static_cast<uint64_t>(partial);
}

} // namespace chassis_sim
