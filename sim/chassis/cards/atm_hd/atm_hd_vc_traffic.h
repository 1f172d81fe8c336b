// The traffic of the high-density ATM ports' VCs: from a run to its stop each VC sends the streams
// bound to it (array field 47) one frame after the other at its peak cell rate, a frame of n bytes
// taking ceil((n + 8) / 48) cells, up to its multi-burst count of bursts when it sends bursts. The
// counts are worked out in closed form from the elapsed time on the emulator's clock.
#pragma once

#include "chassis_config.h"
#include "stream_table.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace chassis_sim {

class TrafficSim;

class AtmHdVcTrafficSim {
public:
    using Bytes = std::vector<uint8_t>;

    struct Totals {
        uint64_t frames = 0;
        uint64_t cells = 0;
    };

    // The runs are timed on the clock of the emulator's traffic.
    void AttachTraffic(TrafficSim& traffic) { traffic_ = &traffic; }

    // True for the messages the traffic follows, and for the counter reads it adds to.
    static bool Follows(uint16_t code);
    static bool AddsTo(uint16_t code);

    // The port's run (0x0811), stop (0x0810) and counter clear (0x0210); the VC bodies and the
    // streams are those the port holds at the time.
    void Follow(const PortAddress& port, uint16_t code, const std::map<uint16_t, Bytes>& vcs,
                const std::vector<StreamEntry>& streams);
    // What the port's VCs sent since the counters were cleared.
    Totals Sent(const PortAddress& port, const std::map<uint16_t, Bytes>& vcs,
                const std::vector<StreamEntry>& streams) const;

    // A counter answer of the port with the VCs' traffic added, what it sent and what the port
    // wired to it sent: the frames to the transmitted and received signature frames of the
    // extended counters (0x0613), the cells to the transmitted and received counts of the layer-2
    // counters (0x0610, the cell being the line's unit); other answers are left alone.
    static void AddToCounters(uint16_t code, const Totals& sent, const Totals& received,
                              Bytes& answer);

    // What a VC (its 80-byte body) sends of the streams in `elapsed_ns`.
    static Totals SentByVc(uint16_t vc, const Bytes& body, const std::vector<StreamEntry>& streams,
                           int64_t elapsed_ns);

private:
    struct PortRuns {
        bool running = false;
        int64_t started_ns = 0;
        Totals done; // of the runs that stopped
    };
    using Key = std::tuple<int32_t, int32_t, int32_t>;
    static Key KeyOf(const PortAddress& port) { return {port.hub, port.slot, port.port}; }
    int64_t NowNs() const;
    static Totals SentByVcs(const std::map<uint16_t, Bytes>& vcs,
                            const std::vector<StreamEntry>& streams, int64_t elapsed_ns);

    TrafficSim* traffic_ = nullptr;
    mutable std::mutex mutex_;
    std::map<Key, PortRuns> ports_;
};

} // namespace chassis_sim
