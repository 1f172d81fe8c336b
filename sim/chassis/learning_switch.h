// A learning switch of the emulated chassis. It learns a station's port from the source
// addresses of the runs that port starts, and sends each frame of a run to the port where its
// destination was last seen, broadcast and unknown ones to every other port; in learning mode it
// drops unknown unicast instead. The choice is made once per run for each of the run's repeating
// frame contents, never frame by frame.
#pragma once

#include "chassis_config.h"
#include "frame_contents.h"

#include <cstdint>
#include <map>
#include <vector>

namespace chassis_sim {

class LearningSwitch {
public:
    explicit LearningSwitch(SwitchConfig config) : config_(std::move(config)) {}

    bool Joins(const PortAddress& port) const;
    const std::vector<PortAddress>& Ports() const { return config_.ports; }
    const DutConfig& EgressDevice() const { return config_.egress; }

    // The port sends frames 0 .. frames-1 (at most one round of its contents) from the instant.
    void Learn(const PortAddress& port, const FrameContents& contents, uint64_t frames, int64_t at);
    // For each port but the sender: the frame numbers within one round of the contents that
    // the switch sends there, for a run starting at the instant. Ports that get none are left out.
    using Egress = std::map<int32_t, std::vector<uint32_t>>;
    Egress Resolve(const PortAddress& sender, const FrameContents& contents, int64_t at) const;

    static int32_t Key(const PortAddress& port) {
        return (port.hub * 32 + port.slot) * 16 + port.port;
    }

private:
    struct Sighting {
        int64_t at;
        MacAddress address;
        PortAddress port;
    };
    const Sighting* LastSeen(const MacAddress& address, int64_t at) const;

    SwitchConfig config_;
    std::vector<Sighting> sightings_; // in the order they were made
};

// Frames among the first sent of a run whose number within a round of the given length is
// one of the chosen ones (sorted).
uint64_t ChosenFrames(uint64_t sent, size_t round, const std::vector<uint32_t>& chosen);

} // namespace chassis_sim
