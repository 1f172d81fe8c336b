// The IGMP side of a layer-3 device under test: each port's group memberships per VLAN as its
// card reported them (joins and leaves, single, tagged or as an IGMPv2 array), the card's IGMP
// configuration, and each request's time on the emulator's clock. The device forwards a frame to
// a multicast group only to the ports that joined the group (on the frame's VLAN when it carries
// a tag).
#pragma once

#include "chassis_config.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

namespace chassis_sim {

class TrafficSim;

class IgmpMembershipsSim {
public:
    using Bytes = std::vector<uint8_t>;
    // The VLAN of a membership without a tag.
    static constexpr uint16_t kUntagged = 4096;

    struct Config {
        uint8_t version = 0;
        uint8_t options = 0;
        uint16_t max_groups = 0;
    };
    struct Request {
        int64_t at_ns = 0;
        bool join = false;
        uint32_t group = 0; // first octet in the high byte; 0 for a leave of all groups
        uint16_t vlan = kUntagged;
    };

    void AttachTraffic(TrafficSim& traffic) { traffic_ = &traffic; }

    // Takes the port's IGMP messages. Answers nothing for the configuration, join and leave
    // messages that other parts of the card keep as well (they see them after this).
    std::optional<Bytes> AnswerMessage(const PortAddress& port, uint16_t code, const Bytes& body);

    // (group, VLAN) pairs the port is a member of.
    std::set<std::pair<uint32_t, uint16_t>> Memberships(const PortAddress& port) const;
    std::optional<Config> Configuration(const PortAddress& port) const;
    std::vector<Request> Requests(const PortAddress& port) const;
    // A frame to the group on the VLAN (kUntagged: no tag) reaches the port.
    bool Receives(const PortAddress& port, uint32_t group, uint16_t vlan) const;

private:
    using Key = std::tuple<int32_t, int32_t, int32_t>;
    struct PortState {
        std::set<std::pair<uint32_t, uint16_t>> memberships;
        std::optional<Config> config;
        std::vector<Request> requests;
    };
    void Note(const PortAddress& port, bool join, uint32_t group, uint16_t vlan);
    void LeaveAll(const PortAddress& port);

    TrafficSim* traffic_ = nullptr;
    mutable std::mutex mutex_;
    std::map<Key, PortState> ports_;
};

// A multicast group address (224.0.0.0 to 239.255.255.255).
bool IsMulticastGroup(uint32_t address);

} // namespace chassis_sim
