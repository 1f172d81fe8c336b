// The traffic of the high-density ATM ports' VCs: each VC sends the streams bound to it (array
// field 47) at the frame rates of their extensions (a stream without one sends nothing), slowed
// together to the VC's peak cell rate when they ask for more cells than it carries, a frame of n
// bytes taking ceil((n + 8) / 48) cells. A VC in one of the card's burst modes stops after its
// burst, or after its multi-burst count of bursts. The emulator's traffic carries the port's
// frames at the sum of its VCs' rates: the port's runs take that pacing as they start
// (PaceAtmHdPort), so that the streams' counters, the port's counters, what the wired port
// receives and the triggers and histograms there all follow from the VCs.
#pragma once

#include "stream_table.h"
#include "traffic.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace chassis_sim {

class AtmHdVcTraffic {
public:
    using Bytes = std::vector<uint8_t>;

    // What VCs send: frames a second, and the frames of a run when every sending VC sends
    // bursts (none: they send until the run stops).
    struct Transmit {
        double frames_per_second = 0.0;
        std::optional<uint64_t> frames;
    };

    // What a VC (its 80-byte body) sends of the streams.
    static Transmit TransmitOfVc(const Bytes& body, const std::vector<const StreamEntry*>& bound);
    // What the port's VCs send together of the port's streams.
    static Transmit TransmitOf(const std::map<uint16_t, Bytes>& vcs,
                               const std::vector<StreamEntry>& streams);
};

// Gives the port's runs from now on the pacing of what its VCs send of its streams, on the line
// of the port's speed code (the card's: 4 OC-12, any other OC-3); a port whose VCs send nothing
// sends nothing.
void PaceAtmHdPort(TrafficSim& traffic, const PortAddress& port,
                   const std::map<uint16_t, AtmHdVcTraffic::Bytes>& vcs,
                   const std::vector<StreamEntry>& streams, uint16_t speed);

} // namespace chassis_sim
