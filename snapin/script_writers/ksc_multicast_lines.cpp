// The end of "resolve_endpoints" with multicast flows: the receiver hosts of the ports and one
// "mcgp" line per group a flow sends to, naming the hosts that receive it.
#include "object/wickmere_in.h"
#include "script_export/ksc_endpoints.h"
#include "script_export/ksc_export.h"

#include <algorithm>
#include <map>

namespace wickmere::ksc {

namespace {

// Builds the host and group lines for multicast flows from the endpoint tables. WriteVlanHosts
// sends its lines straight to the sink, while AddPortHostNodes gathers its lines in
// multicastHostText for later use. WriteMulticastGroups then names those hosts by epid, joining
// the sender's own host, the receivers' tagged hosts and the port hosts into one wrapped list per
// group. HostAddressText supplies the address columns for both kinds of host line.
constexpr const char* kNoTransport = "3";
constexpr std::size_t kHostListWidth = 50;
constexpr std::size_t kBreakLength = 3; // the backslash, the line feed and the kept space
constexpr const char* kBreak = "\\\n";

bool Receives(const KscMulticastGroup& group, int port) {
    return std::any_of(group.receivers.begin(), group.receivers.end(),
                       [port](const KscGroupReceiver& r) { return r.port == port; });
}

// A multicast flow covers its base group and, stepped, the groups numbered after it.
bool Covers(const KscFlowTraits& trait, const KscFlowEndpoint& flow, int groupEpid) {
    if (!trait.multicast || flow.groupEpid <= 0)
        return false;
    // With base group 10 and three destinations, groups 10, 11 and 12 are covered and 13 is not.
    // The base group is covered whatever the destination count.
    const int offset = groupEpid - flow.groupEpid;
    return offset == 0 || (offset > 0 && offset < flow.destinationCount);
}

} // namespace

// The result tells whether a real IPv4 entry was found. Without one the text still gets the MAC
// address and zero addresses, which AddPortHostNode uses and WriteVlanHosts rejects. A port that
// does not exist leaves the text untouched.
bool CKSCExport::HostAddressText(int port, std::string& text) const {
    const CPortData* data = setup_->GetPort(port);
    if (data == nullptr)
        return false;
    text = FormatMac(data->engine.medium.ethernet.macAddress) + "  ";
    if (data->ipv4Networks.empty()) {
        text += "0.0.0.0  0.0.0.0/0";
        return false;
    }
    // Takes the first IPv4 network; further networks of the port do not appear in host lines.
    const auto& entry = data->ipv4Networks[0];
    text +=
        AddressText({entry.gateway[0], entry.gateway[1], entry.gateway[2], entry.gateway[3]}) +
        "  " +
        AddressText({entry.address[0], entry.address[1], entry.address[2], entry.address[3]}) +
        "/" +
        std::to_string(PrefixLength({entry.mask[0], entry.mask[1], entry.mask[2], entry.mask[3]}));
    return true;
}

void CKSCExport::WriteVlanHosts(const KscEndpointTables& tables, int port) {
    std::string address;
    if (!HostAddressText(port, address))
        return;
    const auto& hosts = tables.ports.at(static_cast<std::size_t>(port)).hosts;
    std::string lines;
    for (auto at = hosts.begin(); at != hosts.end(); ++at) {
        const int vlan = at->vlan;
        // Searches only the hosts before this one, so the first host of a VLAN gets the line and
        // later hosts on that VLAN are passed over.
        if (vlan == kUntaggedVlan || vlan == 0 ||
            std::any_of(hosts.begin(), at,
                        [vlan](const KscHostEntry& e) { return e.vlan == vlan; }))
            continue;
        lines += "   node   " + std::to_string(at->epid) + "  Port" + std::to_string(port) + "  " +
                 address + "   " + kNoTransport + "   " + std::to_string(vlan) + "\n";
    }
    m_sink.Write(lines);
}

// A port without an address entry still defines its host, so that its group lines name it.
void CKSCExport::AddPortHostNode(int epid, int port) {
    std::string address;
    HostAddressText(port, address);
    multicastHostText += "   node   " + std::to_string(epid) + "   Port" + std::to_string(port) +
                         "   " + address + "   " + kNoTransport + "   \n";
}

void CKSCExport::AddPortHostNodes(const KscEndpointTables& tables) {
    std::map<int, int> byEpid;
    for (std::size_t p = 0; p < tables.ports.size(); ++p) {
        // The map sorts the lines by epid, and emplace keeps the first port when two share an
        // epid, so a host is not defined twice.
        if (tables.ports[p].portHostEpid > 0)
            byEpid.emplace(tables.ports[p].portHostEpid, static_cast<int>(p));
    }
    for (const auto& [epid, port] : byEpid)
        AddPortHostNode(epid, port);
}

std::string CKSCExport::WriteGroupHeader() {
    return "#" + Spaces(7) + "epid" + Spaces(10) + "mcgp address" + Spaces(10) + "Host epid's\n";
}

// Names the sender's own host when its port also receives the group. A host count of zero gives
// that host, a negative count gives nothing, and a positive count gives it only if the port has an
// untagged host.
std::string CKSCExport::TxPortHost(const KscEndpointTables& tables, const KscFlowEndpoint& flow,
                                   const KscMulticastGroup& group) const {
    if (!Receives(group, flow.txPort) || flow.txPort < 0 ||
        static_cast<std::size_t>(flow.txPort) >= tables.ports.size())
        return "";
    const KscPortHosts& port = tables.ports[static_cast<std::size_t>(flow.txPort)];
    std::string own = " " + std::to_string(flow.sourceEpid);
    if (port.hostCount == 0)
        return own;
    if (port.hostCount < 0)
        return "";
    const bool untagged = std::any_of(port.hosts.begin(), port.hosts.end(),
                                      [](const auto& e) { return e.vlan == kUntaggedVlan; });
    return untagged ? own : "";
}

// Breaks the list at the first space at or after 50 characters, so an epid is never split. The
// indent lines the rest up with the first host.
std::string CKSCExport::WrapHostList(std::string text, int indent) {
    if (text.size() < kHostListWidth)
        return text;
    // Counted before anything is inserted, since the breaks and indents lengthen the text.
    const std::size_t breaks = text.size() / kHostListWidth;
    const auto width = static_cast<std::size_t>(std::max(indent, 0));
    std::size_t at = kHostListWidth;
    for (std::size_t k = 0; k < breaks; ++k) {
        at = text.find(' ', at);
        if (at == std::string::npos)
            break;
        text.insert(at, kBreak);
        text.insert(at + kBreakLength, width, ' ');
        // Skips the break, the kept space and the indent, then 50 characters of hosts: a break at
        // 52 with an indent of 20 resumes the search at 125.
        at += width + kHostListWidth + kBreakLength;
    }
    return text;
}

void CKSCExport::WriteMulticastGroups(const KscEndpointTables& tables) {
    std::string lines;
    for (std::size_t g = 0; g < tables.groups.size(); ++g) {
        const KscMulticastGroupEntry& entry = tables.groups[g];
        if (!entry.used)
            continue;
        std::string line =
            "   mcgp   " + std::to_string(entry.epid) + "   " + entry.address + "   ";
        // A group without receivers is still defined, with an empty host list.
        if (entry.receivers == 0 || g >= tables.multicast.size()) {
            lines += line + "\n";
            continue;
        }
        const KscMulticastGroup& group = tables.multicast[g];
        std::string hosts;
        for (std::size_t i = 0; i < tables.flows.size() && i < tables.traits.size(); ++i) {
            if (Covers(tables.traits[i], tables.flows[i], entry.epid))
                hosts += TxPortHost(tables, tables.flows[i], group);
        }
        for (const KscGroupReceiver& receiver : group.receivers) {
            const KscPortHosts& port = tables.ports.at(static_cast<std::size_t>(receiver.port));
            for (const KscHostEntry& host : port.hosts) {
                // Untagged hosts are left to the port host below; a tagged host counts when it
                // joined this very group address.
                if (host.groupAddress == group.address && host.vlan != kUntaggedVlan)
                    hosts += " " + std::to_string(host.epid);
            }
            if (port.portHostEpid > 0 && NeedsPortHost(tables.traits, tables.flows, group, receiver,
                                                       port) != PortHostNeed::NotNeeded)
                hosts += " " + std::to_string(port.portHostEpid);
        }
        lines += line + WrapHostList(hosts, static_cast<int>(line.size())) + "\n";
    }
    // The header is written even if no group is in use.
    m_sink.Write(WriteGroupHeader() + lines);
}

} // namespace wickmere::ksc
