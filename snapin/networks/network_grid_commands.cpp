// The IPv4 networks grid's commands: the Network Wizard, adding, deleting and resetting
// networks, expanding and collapsing ports and switching VLAN for many rows at once.
#include "controls/tab_controls.h"
#include "core/setup.h"
#include "ibenchkit/vanta_snapin.h"
#include "networks/ipv4_networks.h"
#include "networks/network_grid.h"
#include "networks/network_messages.h"
#include "networks/network_wizard.h"
#include "sheet/page_host.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace wickmere {

namespace {

using namespace ipv4net;

// The commands take the selection as rows or port indexes, change the port records, and keep rows_
// in step so that network n of an expanded port sits n rows below its port row. Inserting or
// removing rows shifts those beneath, so a port index looked up again through PortRow outlives a
// row number. Adding runs through AddNetworks, which hands its advanced addresses and VLAN ID
// back, so the wizard can chain one port to the next. Deleting and resetting go through
// ConfirmSubnetRemoval first, which returns flows to network 0.
constexpr Address kSeedBase{10, 0, 0, 0};
// VLAN IDs are 12 bits wide, so 4096 is the first value that cannot be one; AddNetworks takes
// anything from here up as "no VLAN".
constexpr int32_t kNoVlan = 4096;
constexpr int32_t kStartVlan = 2;
// A port holds at most this many networks, so the seed finds a free network within as many
// candidates plus one whenever the mask leaves that many.
constexpr uint64_t kSeedTries = uint64_t(CNetworkGrid::kMaxNetworks) + 1;

int32_t PrefixLength(const Address& mask) { return CNetworkWizard::PrefixOf(mask); }

} // namespace

Address CNetworkGrid::SeedNetwork(const CPortData& port, const Address& mask) {
    const Address own =
        port.ipv4Networks.empty() ? Address{} : ToAddress(port.ipv4Networks[0].network);
    // A mask of p bits has 2^p networks: after that many steps every one was tried.
    const int32_t prefix = PrefixLength(mask);
    // A 2-bit mask gives 4 candidates; a 24-bit mask would give 16777216 and is held to 8001. The
    // shift is 64 bits wide because a full 32-bit mask needs 1 << 32.
    const uint64_t candidates = std::min(uint64_t(1) << prefix, kSeedTries);
    Address network = kSeedBase;
    for (uint64_t i = 0; i < candidates; ++i) {
        network = NextNetwork(network, mask);
        if (!HasNetwork(port, network)) {
            return network;
        }
    }
    return own;
}

// Rows come back in selection order, not sorted, and once each even where ranges overlap: ranges
// 3-5 and 4-7 give 3, 4, 5, 6, 7. Clamping drops heading row 0 and whatever lies below the data.
std::vector<int32_t> CNetworkGrid::SelectedRows() const {
    std::vector<int32_t> rows;
    std::set<int32_t> seen;
    for (const tbxui::CellRange& range : effectiveSelection()) {
        for (int32_t r = std::max(range.top, 1); r <= std::min(range.bottom, DataRows()); ++r) {
            if (seen.insert(r).second) {
                rows.push_back(r);
            }
        }
    }
    return rows;
}

// Works on the record and the grid together and leaves the port expanded. Callers that add to
// several ports pass the same strings and vlanId again, so each call continues where the last one
// stopped.
int32_t CNetworkGrid::AddNetworks(int32_t row, int32_t count, std::string& network,
                                  std::string& gateway, std::string& wizardIp,
                                  const std::string& mask, int32_t& vlanId, bool stepVlan,
                                  int32_t vlansPerNetwork) {
    RowData* data = row > 0 && size_t(row) < rows_.size() ? rows_[size_t(row)].get() : nullptr;
    if (data == nullptr || data->kind == kNetworkRow || count <= 0) {
        return 0;
    }
    CPortData& port = *Port(data->port);
    int32_t cut = 0;
    const auto existing = int32_t(port.ipv4Networks.size());
    // With 7990 networks and 20 requested, count drops to 10 and cut becomes 1. A full port gets a
    // count of 0 and still reports the cut.
    if (existing + count > kMaxNetworks) {
        count = std::max(kMaxNetworks - existing, 0);
        cut = 1;
    }
    // Must come before LastRowOfPort below: the existing networks need their rows first, or the
    // new rows would land too close to the port row for their network index.
    if (data->kind == kCollapsed) {
        Expand(row);
    }
    data->kind = kExpanded;
    const Address bits = Parse(mask);
    Address net = InNetwork(Address{}, Parse(network), bits);
    Address gate = Parse(gateway);
    Address wizard = Parse(wizardIp);
    std::set<uint32_t> held; // the port's network addresses
    for (size_t n = 0; n < port.ipv4Networks.size(); ++n) {
        held.insert(Value(ToAddress(port.ipv4Networks[n].network)));
    }
    // Each step past a network the port holds meets one of its own networks, or one just added
    // after the mask's networks wrapped: more steps than both together, or than the mask has
    // networks, mean every network of the mask is taken.
    const int32_t prefix = PrefixLength(bits);
    // A port with 3 networks that gets 2 more under a 24-bit mask may skip at most 5 taken
    // networks. The budget covers the whole call and is not renewed for each network added.
    const uint64_t stepLimit =
        std::min(uint64_t(1) << prefix, uint64_t(existing) + uint64_t(count));
    uint64_t duplicateSteps = 0;
    int32_t insertAt = LastRowOfPort(row) + 1;
    for (int32_t i = 0; i < count; ++i) {
        while (held.contains(Value(net)) && duplicateSteps < stepLimit) {
            net = NextNetwork(net, bits);
            ++duplicateSteps;
        }
        if (held.contains(Value(net))) {
            break; // every step met a network the port has
        }
        held.insert(Value(net));
        gate = InNetwork(gate, net, bits);
        wizard = InNetwork(wizard, net, bits);
        FlowIPv4NetworkEntry entry{};
        std::memcpy(entry.network, net.data(), 4);
        std::memcpy(entry.gateway, gate.data(), 4);
        std::memcpy(entry.mask, bits.data(), 4);
        std::memcpy(entry.address, wizard.data(), 4);
        // Without VLAN the entry still carries the single ID 1, while vlanListPresent stays 0.
        std::vector<uint16_t> ids{1};
        if (vlanId < kNoVlan) {
            ids.clear();
            auto id = uint16_t(std::max(vlanId, 1));
            // Each network takes consecutive IDs: from 2 with three per network it gets 2, 3, 4.
            // With stepVlan the next network starts at 5; without it vlanId stays 2 and the next
            // network gets the same three.
            for (int32_t k = 0; k < vlansPerNetwork; ++k) {
                ids.push_back(id);
                id = NextVlan(id);
                if (stepVlan) {
                    vlanId = id;
                }
            }
            // Keeps the list ascending and free of repeats, even if NextVlan returns to IDs
            // already taken.
            std::ranges::sort(ids);
            ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
            entry.vlanListPresent = 1;
        }
        port.ipv4Networks.Append(entry, ids);
        // Brings the flags to one per network, filling gaps with 0, so that back() is the flag of
        // the network just appended.
        port.networkFlags.resize(port.ipv4Networks.size(), 0);
        port.networkFlags.back() = 1;
        // Runs after Append because the new network's index is the record's size less one.
        InsertNetworkRow(insertAt++, data->port, int32_t(port.ipv4Networks.size()) - 1);
        // Moves past the network just added, so the next round does not spend a duplicate step on
        // it and the text handed back is not one this port just took.
        net = NextNetwork(net, bits);
    }
    network = Text(net);
    gateway = Text(InNetwork(gate, net, bits));
    wizardIp = Text(InNetwork(wizard, net, bits));
    flags_.networksChanged = 1;
    return cut;
}

// AddNetworks advances its text and VLAN arguments, so it works on local copies here. The port
// stays expanded afterwards, and a port without a row is ignored.
void CNetworkGrid::AddNetworkForPort(int32_t port, const std::string& network,
                                     const std::string& gateway, const std::string& mask,
                                     const std::string& wizardIp, int32_t vlanId) {
    const int32_t row = PortRow(port);
    if (row < 0) {
        return;
    }
    std::string net = network;
    std::string gate = gateway;
    std::string wizard = wizardIp;
    int32_t vlan = vlanId == 0 ? kNoVlan : vlanId;
    AddNetworks(row, 1, net, gate, wizard, mask, vlan, false, 1);
}

// Matches on port and network index together; when no row matches, nothing happens.
void CNetworkGrid::SetGatewayCell(const std::string& address, int32_t port, int32_t network) {
    for (int32_t r = 1; r <= DataRows(); ++r) {
        const RowData* data = GetRowData(r);
        if (data->port == port && data->network == network) {
            setValue(r, kColGateway, address);
            return;
        }
    }
}

void CNetworkGrid::NetworkWizardCommand() {
    if (DataRows() == 0 || runner_ == nullptr) {
        return;
    }
    // Edits still in the cells must reach the records first, because the wizard's starting values
    // are read from there.
    StoreAll();
    std::vector<int32_t> selected = SelectedRows();
    const int32_t first = selected.empty() ? 1 : selected.front();
    const RowData& seedRow = *GetRowData(first);
    const CPortData& seedPort = *Port(seedRow.port);
    const FlowIPv4NetworkEntry& entry = seedPort.ipv4Networks[size_t(seedRow.network)];
    const Address bits = ToAddress(entry.mask);
    const Address seed = SeedNetwork(seedPort, bits);
    CNetworkWizard wizard(context_.host.Loomhall());
    wizard.networksPerPort = 1;
    wizard.network = Text(seed);
    wizard.gateway = Text(InNetwork(ToAddress(entry.gateway), seed, bits));
    wizard.wizardIp = Text(InNetwork(ToAddress(entry.address), seed, bits));
    wizard.mask = Text(bits);
    wizard.baseId =
        seedPort.GetPortClass() == kFlowPortEthernet ? kStartVlan : CNetworkWizard::kVlanForbidden;
    if (runner_->runModal(wizard) != tbxui::IDOK || wizard.networksPerPort < 1) {
        return;
    }
    std::vector<int32_t> portRows;
    // Only port rows count: a selection of nothing but network rows yields no ports and adds
    // nothing, while an empty selection means row 1.
    for (int32_t r : selected.empty() ? std::vector<int32_t>{1} : selected) {
        if (GetRowData(r)->network == 0) {
            portRows.push_back(rows_[size_t(r)]->kind == kNetworkRow ? -1 : r);
        }
    }
    std::erase(portRows, -1);
    // Rows move as networks are added: the ports are followed by their index.
    std::vector<int32_t> ports;
    ports.reserve(portRows.size());
    for (int32_t r : portRows) {
        ports.push_back(GetRowData(r)->port);
    }
    commandRunning_ = true;
    const bool vlan = wizard.vlanEnabled != 0 && wizard.baseId < kNoVlan;
    int32_t vlanId = vlan ? wizard.baseId : kNoVlan;
    const bool step = wizard.incrementWithin != 0 || wizard.incrementAcross != 0;
    const auto count = int32_t(wizard.networksPerPort);
    bool anyCut = false;
    auto add = [&](int32_t port, int32_t networks) {
        // AddNetworks stands left of the || on purpose: with anyCut first, short-circuiting would
        // skip every port after the first cut.
        anyCut =
            AddNetworks(PortRow(port), networks, wizard.network, wizard.gateway, wizard.wizardIp,
                        wizard.mask, vlanId, step, vlan ? wizard.vlanCount : 1) != 0 ||
            anyCut;
    };
    // Both orders draw on one running network address. For ports A and B with two networks each,
    // grouping 1 deals them A, B, A, B; otherwise A takes the first two and B the next two.
    if (wizard.grouping == 1) {
        for (int32_t round = 0; round < count; ++round) {
            for (int32_t port : ports) {
                add(port, 1);
            }
        }
    } else {
        for (int32_t port : ports) {
            // Counting within a port restarts at the base ID for each port; otherwise the IDs run
            // on from the previous port.
            if (vlan && wizard.incrementWithin != 0) {
                vlanId = wizard.baseId;
            }
            add(port, count);
        }
    }
    for (int32_t port : ports) {
        CollapseRow(PortRow(port));
    }
    commandRunning_ = false;
    Modified();
    if (anyCut) {
        ShowNetworkMessage(kLimitWarning, kNetMessageExclamation);
    }
}

// Looks at both ends of each flow. A choice above 0 on this port is set back to 0, the default
// network; with asking off or no dialog runner this happens without a question. The 1 is returned
// only by the call in which asking was switched off.
int32_t CNetworkGrid::ConfirmSubnetRemoval(int32_t port, bool& ask) {
    const bool asked = ask;
    for (const auto& flow : setup_.Flows().flows) {
        for (const bool receive : {true, false}) {
            int32_t& choice = receive ? flow->rxAddressIndex : flow->txAddressIndex;
            const int32_t side = receive ? flow->rxPort : flow->txPort;
            if (side != port || choice <= 0) {
                continue;
            }
            if (ask && runner_ != nullptr) {
                char text[customMsgBox::kMessageMax + 64];
                std::snprintf(text, sizeof text, kSubnetInUse, flow->name.c_str());
                if (!ConfirmRemovalInUse(*runner_, text, ask)) {
                    return -1;
                }
            }
            choice = 0;
        }
    }
    return asked && !ask ? 1 : 0;
}

void CNetworkGrid::DeleteNetworksCommand() {
    const std::vector<int32_t> selected = SelectedRows();
    std::vector<int32_t> ports;
    for (int32_t r : selected) {
        const int32_t port = GetRowData(r)->port;
        if (std::ranges::find(ports, port) == ports.end()) {
            ports.push_back(port);
        }
    }
    bool ask = true;
    for (int32_t port : ports) {
        const int32_t portRow = PortRow(port);
        // Only an expanded port has network rows that could be selected.
        if (rows_[size_t(portRow)]->kind != kExpanded) {
            continue;
        }
        // A refusal ends the whole command, but ports already handled stay changed, so Modified
        // still runs.
        if (ConfirmSubnetRemoval(port, ask) < 0) {
            break;
        }
        flags_.networksChanged = 1;
        std::vector<int32_t> doomed; // network indexes, selected rows of this port
        for (int32_t r : selected) {
            const RowData* data = GetRowData(r);
            if (data->port == port && data->kind == kNetworkRow) {
                doomed.push_back(data->network);
            }
        }
        // Highest index first, so an erase leaves the smaller indexes and their rows in place:
        // with 2 and 4 doomed, removing 2 first would turn 4 into 3.
        std::ranges::sort(doomed, std::greater<>());
        CPortData& record = *Port(port);
        for (int32_t network : doomed) {
            const int32_t r = portRow + network; // network rows follow their port row in order
            RemoveGridRows(r, r);
            record.ipv4Networks.Erase(size_t(network));
            if (size_t(network) < record.networkFlags.size()) {
                record.networkFlags.erase(record.networkFlags.begin() + network);
            }
        }
        // Closes the gaps in the numbering: after network 2 of four is gone, the row that held 3
        // becomes 2 again, matching the record.
        const int32_t last = LastRowOfPort(portRow);
        for (int32_t r = portRow + 1; r <= last; ++r) {
            rows_[size_t(r)]->network = r - portRow;
        }
        // Network 0 lives on the port row and is not deleted here, so one network remains at
        // least; with just that one there is nothing left to expand.
        if (record.ipv4Networks.size() < 2) {
            rows_[size_t(portRow)]->kind = kSinglePort;
        }
    }
    Modified();
}

void CNetworkGrid::ResetNetworksCommand() {
    std::vector<int32_t> ports;
    for (int32_t r : SelectedRows()) {
        const RowData* data = GetRowData(r);
        if (data->kind != kNetworkRow && std::ranges::find(ports, data->port) == ports.end()) {
            ports.push_back(data->port);
        }
    }
    bool ask = true;
    for (int32_t port : ports) {
        CPortData& record = *Port(port);
        // Checked before the question, so a port with a single network neither asks nor touches
        // its flows.
        if (record.ipv4Networks.size() < 2) {
            continue;
        }
        if (ConfirmSubnetRemoval(port, ask) < 0) {
            break;
        }
        flags_.networksChanged = 1;
        const int32_t portRow = PortRow(port);
        const int32_t last = LastRowOfPort(portRow);
        // A collapsed port has no network rows to remove, yet its record is still cut down below.
        if (last > portRow) {
            RemoveGridRows(portRow + 1, last);
        }
        while (record.ipv4Networks.size() > 1) {
            record.ipv4Networks.Erase(record.ipv4Networks.size() - 1);
        }
        record.networkFlags.resize(1);
        rows_[size_t(portRow)]->kind = kSinglePort;
    }
    Modified();
}

// Ports are gathered before the first Expand, since its inserted rows would shift the selected row
// numbers. A port can appear twice, because its network rows name it too.
void CNetworkGrid::ExpandCommand() {
    std::vector<int32_t> ports;
    for (int32_t r : SelectedRows()) {
        ports.push_back(GetRowData(r)->port);
    }
    for (int32_t port : ports) {
        Expand(PortRow(port));
    }
    Modified();
}

void CNetworkGrid::CollapseCommand() {
    std::vector<int32_t> ports;
    for (int32_t r : SelectedRows()) {
        ports.push_back(GetRowData(r)->port);
    }
    for (int32_t port : ports) {
        CollapseRow(PortRow(port));
    }
    Modified();
}

void CNetworkGrid::ExpandAllCommand() {
    for (int32_t r = 1; r <= DataRows(); ++r) {
        Expand(r); // network rows are skipped; rows inserted are passed over
    }
}

void CNetworkGrid::CollapseAllCommand() {
    // DataRows is read anew each round, so the loop ends correctly as rows disappear. Going
    // downward meets a port row before its network rows.
    for (int32_t r = 1; r <= DataRows(); ++r) {
        CollapseRow(r);
    }
}

void CNetworkGrid::VlanEnableCommand(bool enable) {
    beginTransaction("Enable");
    for (const tbxui::CellRange& range : effectiveSelection()) {
        // Only ranges that include the VLAN column count; a selection elsewhere in the same rows
        // changes nothing.
        if (range.left > kColVlan || range.right < kColVlan) {
            continue;
        }
        for (int32_t r = std::max(range.top, 1); r <= std::min(range.bottom, DataRows()); ++r) {
            if (isRowHidden(r) || style(r, kColVlan).isReadOnly()) {
                continue;
            }
            const RowData& data = *GetRowData(r);
            // Switches only the flag in the record, not the ID list. The two cell updates below
            // then show the new state and open or close the VLAN ID cell.
            Port(data.port)->ipv4Networks[size_t(data.network)].vlanListPresent = enable ? 1 : 0;
            setValue(r, kColVlan, enable ? "1" : "0");
            tbxui::CellStyle view;
            view.enabled = enable;
            setCellStyle(r, kColVlanId, view);
        }
    }
    commitTransaction();
    flags_.vlanChanged = 1;
    Modified();
}

} // namespace wickmere
