// A router of the emulated chassis, as far as a benchmark's learning needs it: it resolves the
// addresses of the stations on its interfaces from the ARP frames they send or answer with, and
// learns the networks behind an interface from RIP responses. An IP frame for an address it has
// not resolved makes it ask every other interface with a broadcast ARP request. Like the rest of
// the traffic, it looks at the first frame of each run, never frame by frame.
#pragma once

#include "chassis_config.h"
#include "frame_contents.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace chassis_sim {

class EmulatedRouter {
public:
    explicit EmulatedRouter(RouterConfig config) : config_(std::move(config)) {}

    bool Joins(const PortAddress& port) const;
    const std::vector<PortAddress>& Ports() const { return config_.ports; }

    // An ARP request of the router on one of its interfaces.
    struct Request {
        PortAddress to;
        std::vector<uint8_t> frame;
    };
    // The router takes the first frame of a run from the port; the requests it sends because of it.
    std::vector<Request> Receive(const PortAddress& from, const FrameContents& contents);

    // The station address of an IP address (host order), once resolved.
    std::optional<MacAddress> Resolve(uint32_t address) const;
    // The networks learned behind the port's interface, in the order first advertised.
    std::vector<uint32_t> Networks(const PortAddress& port) const;
    // ARP replies that came from the port, echoed or sent.
    uint32_t Replies(const PortAddress& port) const;

private:
    void LearnArp(const PortAddress& from, const FrameContents& contents);
    void LearnRoutes(const PortAddress& from, const FrameContents& contents);
    std::vector<Request> Ask(const PortAddress& from, uint32_t address) const;
    int32_t Interface(const PortAddress& port) const;

    RouterConfig config_;
    std::map<uint32_t, MacAddress> arp_;
    std::map<int32_t, std::vector<uint32_t>> networks_;
    std::map<int32_t, uint32_t> replies_;
};

} // namespace chassis_sim
