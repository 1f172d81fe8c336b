#include "script_export/ksc_endpoints.h"

#include "script_export/ksc_export.h"

#include <algorithm>
#include <cstdio>

namespace wickmere::ksc {

namespace {

constexpr const char* kCorruptSetupMessage =
    "Error. Unable to create file. Please make sure that the configuration being exported "
    "matches the chassis you are connected to. Configuration file may be corrupted.";
constexpr const char* kMissingGroupMessage =
    "Error. User is trying to send flow data to multicast groups which don't exist in the "
    "configuration. Unable to create file.";
constexpr const char* kTooManyGroupsHead =
    "Error.User is trying to create more Multicast groups, by varying the destination IP for "
    "the flow whose base multicast destination address is ";
constexpr const char* kTooManyGroupsTail =
    " ,then are already declared in the configuration. Unable to create file.";

int TakeIds(int& next, int count) {
    const int first = next;
    next += std::max(count, 1);
    return first;
}

void NumberFlows(const std::vector<KscFlowTraits>& traits, std::vector<KscFlowEndpoint>& flows,
                 int& next) {
    for (std::size_t i = 0; i < flows.size(); ++i) {
        auto& flow = flows[i];
        const auto& trait = traits[i];
        if (!trait.stepped && trait.cyclic)
            continue;
        flow.sourceEpid = TakeIds(next, trait.stepped ? flow.sourceCount : 1);
        if (!trait.multicast)
            flow.destinationEpid = TakeIds(next, trait.stepped ? flow.destinationCount : 1);
    }
}

void InitPortHosts(const std::vector<KscMulticastGroup>& groups,
                   const std::vector<bool>& activePorts, std::vector<KscPortHosts>& ports) {
    ports.assign(activePorts.size(), {});
    for (std::size_t p = 0; p < ports.size(); ++p) {
        if (!activePorts[p])
            ports[p] = {-1, -1, {}, -1};
    }
    for (const auto& group : groups) {
        for (const auto& receiver : group.receivers) {
            auto& port = ports.at(static_cast<std::size_t>(receiver.port));
            ++port.groupCount;
            port.hostCount += static_cast<int>(receiver.vlans.size());
        }
    }
    for (std::size_t p = 0; p < ports.size(); ++p) {
        if (ports[p].hostCount > 0)
            ports[p].hosts.assign(static_cast<std::size_t>(ports[p].hostCount),
                                  {0, 0, static_cast<int>(p), {}});
    }
}

void AssignVlanHostIds(const std::vector<KscMulticastGroup>& groups,
                       std::vector<KscPortHosts>& ports, int& next) {
    std::vector<std::size_t> filled(ports.size(), 0);
    for (const auto& group : groups) {
        for (const auto& receiver : group.receivers) {
            if (!receiver.hasVlanList)
                continue;
            const auto p = static_cast<std::size_t>(receiver.port);
            auto& hosts = ports[p].hosts;
            for (int vlan : receiver.vlans) {
                auto& entry = hosts.at(filled[p]);
                const auto earlier =
                    std::find_if(hosts.begin(), hosts.begin() + static_cast<long>(filled[p]),
                                 [vlan](const KscHostEntry& e) { return e.vlan == vlan; });
                entry.vlan = vlan;
                entry.groupAddress = group.address;
                if (vlan == kUntaggedVlan)
                    entry.epid = 0;
                else if (earlier != hosts.begin() + static_cast<long>(filled[p]))
                    entry.epid = earlier->epid;
                else
                    entry.epid = next++;
                ++filled[p];
            }
        }
    }
}

bool ParseAddress(const std::string& text, Ipv4Bytes& bytes) {
    unsigned parts[4];
    char tail = 0;
    if (std::sscanf(text.c_str(), "%u.%u.%u.%u%c", &parts[0], &parts[1], &parts[2], &parts[3],
                    &tail) != 4)
        return false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (parts[i] > 255)
            return false;
        bytes[i] = static_cast<std::uint8_t>(parts[i]);
    }
    return true;
}

bool CheckFlowGroups(KscFlowEndpoint& flow, std::vector<KscMulticastGroupEntry>& groups,
                     int firstGroupEpid, std::string& error) {
    const auto base = std::find_if(groups.begin(), groups.end(), [&](const auto& entry) {
        return entry.address == flow.groupAddress;
    });
    if (base == groups.end()) {
        error = kMissingGroupMessage;
        return false;
    }
    flow.groupEpid = base->epid;
    base->base = true;
    base->used = true;
    if (flow.destinationCount <= 1)
        return true;
    const std::string tooMany = kTooManyGroupsHead + base->address + kTooManyGroupsTail;
    const auto baseIndex = static_cast<int>(base - groups.begin());
    if (flow.groupEpid - firstGroupEpid + flow.destinationCount > static_cast<int>(groups.size())) {
        error = tooMany;
        return false;
    }
    Ipv4Bytes address{};
    const bool parsed = ParseAddress(base->address, address);
    base->stepCount = flow.destinationCount;
    for (int k = 1; k < flow.destinationCount; ++k) {
        const auto index = static_cast<std::size_t>(baseIndex + k);
        if (index >= groups.size()) {
            error = tooMany;
            return false;
        }
        CKSCExport::AddToAddress(&address, 1);
        if (!parsed || CKSCExport::AddressText(address) != groups[index].address) {
            error = kMissingGroupMessage;
            return false;
        }
        groups[index].used = true;
    }
    return true;
}

} // namespace

PortHostNeed NeedsPortHost(const std::vector<KscFlowTraits>& traits,
                           const std::vector<KscFlowEndpoint>& flows,
                           const KscMulticastGroup& group, const KscGroupReceiver& receiver,
                           const KscPortHosts& port) {
    bool sent = false;
    for (std::size_t i = 0; i < flows.size(); ++i) {
        if (!traits[i].multicast || traits[i].multicastAddress != group.address)
            continue;
        if (flows[i].txPort == receiver.port)
            return PortHostNeed::NotNeeded;
        sent = true;
    }
    if (!sent)
        return PortHostNeed::NoSender;
    if (port.hosts.empty() || receiver.vlans.empty())
        return PortHostNeed::Needed;
    const bool untagged =
        std::any_of(port.hosts.begin(), port.hosts.end(), [&](const KscHostEntry& e) {
            return e.vlan == kUntaggedVlan && e.groupAddress == group.address;
        });
    return untagged ? PortHostNeed::Needed : PortHostNeed::NotNeeded;
}

bool NumberEndpoints(const std::vector<KscFlowTraits>& traits,
                     const std::vector<KscMulticastGroup>& groups,
                     const std::vector<bool>& activePorts, KscEndpointTables& tables) {
    int next = 1;
    NumberFlows(traits, tables.flows, next);
    const bool multicast =
        std::any_of(traits.begin(), traits.end(), [](const auto& t) { return t.multicast; });
    if (!multicast)
        return true;

    const auto portCount = static_cast<int>(activePorts.size());
    for (const auto& group : groups) {
        for (const auto& receiver : group.receivers) {
            if (receiver.port < 0 || receiver.port >= portCount) {
                tables.error = kCorruptSetupMessage;
                return false;
            }
        }
    }
    InitPortHosts(groups, activePorts, tables.ports);
    AssignVlanHostIds(groups, tables.ports, next);
    for (const auto& group : groups) {
        for (const auto& receiver : group.receivers) {
            auto& port = tables.ports[static_cast<std::size_t>(receiver.port)];
            if (port.portHostEpid == 0 &&
                NeedsPortHost(traits, tables.flows, group, receiver, port) == PortHostNeed::Needed)
                port.portHostEpid = next++;
        }
    }

    const int firstGroupEpid = next;
    tables.groups.assign(groups.size(), {});
    for (std::size_t g = 0; g < groups.size(); ++g) {
        tables.groups[g].address = groups[g].address;
        tables.groups[g].epid = next++;
        if (groups[g].receivers.empty())
            tables.groups[g].receivers = 0;
    }

    for (std::size_t i = 0; i < tables.flows.size(); ++i) {
        if (!traits[i].multicast)
            continue;
        tables.flows[i].groupAddress = traits[i].multicastAddress;
        if (!CheckFlowGroups(tables.flows[i], tables.groups, firstGroupEpid, tables.error))
            return false;
    }
    return true;
}

} // namespace wickmere::ksc
