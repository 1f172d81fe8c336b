#pragma once

#include <string>
#include <vector>

namespace wickmere::ksc {

// The VLAN value of an untagged host entry.
inline constexpr int kUntaggedVlan = 4096;

// What numbering needs to know of one flow, taken from its records by the driver.
struct KscFlowTraits {
    bool stepped = false;
    bool cyclic = false;
    bool multicast = false;
    std::string multicastAddress;
};

struct KscFlowEndpoint {
    int txPort = 0;
    int rxPort = 0;
    int sourceEpid = 0;
    int destinationEpid = 0;
    int sourceCount = 0;
    int destinationCount = 0;
    int groupEpid = 0;
    std::string groupAddress;
};

// A receiver port of a multicast group with the VLANs it has in that group.
struct KscGroupReceiver {
    int port = 0;
    bool hasVlanList = false;
    std::vector<int> vlans;
};

struct KscMulticastGroup {
    std::string address;
    std::vector<KscGroupReceiver> receivers;
};

struct KscMulticastGroupEntry {
    int epid = 0;
    int receivers = -1;
    std::string address;
    bool used = false;
    int stepCount = 0;
    bool base = false;
};

struct KscHostEntry {
    int vlan = 0;
    int epid = 0;
    int port = 0;
    std::string groupAddress;
};

struct KscPortHosts {
    int groupCount = 0;
    int hostCount = 0;
    std::vector<KscHostEntry> hosts;
    int portHostEpid = 0;
};

// The tables of one export's endpoint numbers, what they were numbered from, and the error text
// when numbering failed.
struct KscEndpointTables {
    std::vector<KscFlowTraits> traits;
    std::vector<KscMulticastGroup> multicast;
    std::vector<KscFlowEndpoint> flows;
    std::vector<KscMulticastGroupEntry> groups;
    std::vector<KscPortHosts> ports;
    std::string error;
};

// Whether a receiver port of a group needs its own untagged host: not when a flow to the group
// leaves from it, nor when it has VLAN hosts of its own and none untagged for the group.
enum class PortHostNeed { NotNeeded = 0, Needed = 1, NoSender = 2 };
PortHostNeed NeedsPortHost(const std::vector<KscFlowTraits>& traits,
                           const std::vector<KscFlowEndpoint>& flows,
                           const KscMulticastGroup& group, const KscGroupReceiver& receiver,
                           const KscPortHosts& port);

// Numbers the endpoints of the flows (already holding their ports and step counts), then with
// multicast flows the receiver hosts and the groups; the port host epids that were handed out,
// in order, are the ports whose host node line follows. False with tables.error set on failure.
bool NumberEndpoints(const std::vector<KscFlowTraits>& traits,
                     const std::vector<KscMulticastGroup>& groups,
                     const std::vector<bool>& activePorts, KscEndpointTables& tables);

} // namespace wickmere::ksc
