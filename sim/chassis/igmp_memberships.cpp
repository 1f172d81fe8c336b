/*
 * Decodes a port's IGMP messages into a set of (group, VLAN) memberships, a configuration and a
 * log of requests. AnswerMessage is the entry point and passes joins and leaves to Note and
 * LeaveAll, which update the set and the log together under the mutex. The read methods return
 * copies taken under the same lock.
 */
#include "igmp_memberships.h"

#include "cards/big_endian.h"
#include "traffic.h"

namespace chassis_sim {
namespace {

// The port's IGMP messages: reset, configuration, join and leave (a body of 4 bytes: the group;
// of 12: the group, the tag protocol identifier and the tag), the tagged join and leave, leave of
// all groups, and the IGMPv2 join and leave of 40-byte records (the group, the VLAN flag at 5 and
// the tag at 6).
enum : uint16_t {
    kReset = 0x0715,
    kConfig = 0x0716,
    kJoin = 0x0717,
    kLeave = 0x0718,
    kJoinVlan = 0x073F,
    kLeaveVlan = 0x0740,
    kLeaveAll = 0x074A,
    kV2Join = 0xC621,
    kV2Leave = 0xC622,
};
constexpr size_t kTaggedBody = 8, kTagAt = 6;
constexpr size_t kV2Record = 40, kV2VlanFlagAt = 5, kV2TagAt = 6;
constexpr uint16_t kVlanIdMask = 0x0FFF;
constexpr uint32_t kFirstGroup = 0xE0000000, kLastGroup = 0xEFFFFFFF;

std::tuple<int32_t, int32_t, int32_t> KeyOf(const PortAddress& port) {
    return {port.hub, port.slot, port.port};
}

// Keeps the 12-bit VLAN ID and drops the priority bits above it: tag 0x6064 gives 0x064, VLAN 100.
uint16_t VlanOfTag(uint32_t tag) { return static_cast<uint16_t>(tag & kVlanIdMask); }

} // namespace

bool IsMulticastGroup(uint32_t address) { return address >= kFirstGroup && address <= kLastGroup; }

void IgmpMembershipsSim::Note(const PortAddress& port, bool join, uint32_t group, uint16_t vlan) {
    // Requests are stamped 0 when no traffic simulation is attached.
    const int64_t now = traffic_ != nullptr ? traffic_->Clock().NowNs() : 0;
    std::lock_guard lock(mutex_);
    PortState& state = ports_[KeyOf(port)];
    if (join) {
        // A set, so joining twice leaves one membership and a single leave ends it.
        state.memberships.insert({group, vlan});
    } else {
        // Group and VLAN must both match the join, otherwise the membership stays.
        state.memberships.erase({group, vlan});
    }
    // Logged even when the set did not change, such as a repeated join or a leave of a group not
    // joined.
    state.requests.push_back({now, join, group, vlan});
}

void IgmpMembershipsSim::LeaveAll(const PortAddress& port) {
    const int64_t now = traffic_ != nullptr ? traffic_->Clock().NowNs() : 0;
    std::lock_guard lock(mutex_);
    PortState& state = ports_[KeyOf(port)];
    state.memberships.clear();
    // Group 0 marks a leave of all groups in the log; memberships on tagged VLANs were cleared as
    // well.
    state.requests.push_back({now, false, 0, kUntagged});
}

std::optional<IgmpMembershipsSim::Bytes>
IgmpMembershipsSim::AnswerMessage(const PortAddress& port, uint16_t code, const Bytes& body) {
    switch (code) {
    case kReset: {
        std::lock_guard lock(mutex_);
        PortState& state = ports_[KeyOf(port)];
        // The request log survives a reset; only memberships and configuration go.
        state.memberships.clear();
        state.config.reset();
        return Bytes{};
    }
    case kConfig:
        if (body.size() >= 4) {
            std::lock_guard lock(mutex_);
            ports_[KeyOf(port)].config =
                Config{body[0], body[1], static_cast<uint16_t>(GetBE16(body, 2))};
        }
        return std::nullopt;
    case kJoin:
    case kLeave:
    case kJoinVlan:
    case kLeaveVlan:
        if (body.size() >= 4) {
            // The body's length, not the message code, decides whether a tag is read. The two tag
            // bytes at 6 need 8 bytes; anything shorter counts as untagged.
            const uint16_t vlan =
                body.size() >= kTaggedBody ? VlanOfTag(GetBE16(body, kTagAt)) : kUntagged;
            Note(port, code == kJoin || code == kJoinVlan, GetBE32(body, 0), vlan);
        }
        // The plain join and leave are recorded but give no answer from here, while the tagged
        // ones give an empty one, even if the body was too short to record.
        return code == kJoin || code == kLeave ? std::nullopt : std::optional<Bytes>(Bytes{});
    case kLeaveAll:
        LeaveAll(port);
        return Bytes{};
    case kV2Join:
    case kV2Leave:
        // Only whole records count: a body of 100 bytes holds two, and the last 20 bytes are
        // ignored.
        for (size_t at = 0; at + kV2Record <= body.size(); at += kV2Record) {
            const uint16_t vlan =
                body[at + kV2VlanFlagAt] != 0 ? VlanOfTag(GetBE16(body, at + kV2TagAt)) : kUntagged;
            Note(port, code == kV2Join, GetBE32(body, at), vlan);
        }
        return Bytes{};
    default:
        return std::nullopt;
    }
}

std::set<std::pair<uint32_t, uint16_t>>
IgmpMembershipsSim::Memberships(const PortAddress& port) const {
    std::lock_guard lock(mutex_);
    const auto found = ports_.find(KeyOf(port));
    return found != ports_.end() ? found->second.memberships
                                 : std::set<std::pair<uint32_t, uint16_t>>{};
}

std::optional<IgmpMembershipsSim::Config>
IgmpMembershipsSim::Configuration(const PortAddress& port) const {
    std::lock_guard lock(mutex_);
    const auto found = ports_.find(KeyOf(port));
    // Empty both for a port never heard of and for one without a configuration since its last
    // reset.
    return found != ports_.end() ? found->second.config : std::nullopt;
}

std::vector<IgmpMembershipsSim::Request>
IgmpMembershipsSim::Requests(const PortAddress& port) const {
    std::lock_guard lock(mutex_);
    const auto found = ports_.find(KeyOf(port));
    return found != ports_.end() ? found->second.requests : std::vector<Request>{};
}

bool IgmpMembershipsSim::Receives(const PortAddress& port, uint32_t group, uint16_t vlan) const {
    std::lock_guard lock(mutex_);
    const auto found = ports_.find(KeyOf(port));
    // An exact match: a membership on VLAN 100 does not receive the same group untagged.
    return found != ports_.end() && found->second.memberships.count({group, vlan}) != 0;
}

} // namespace chassis_sim
