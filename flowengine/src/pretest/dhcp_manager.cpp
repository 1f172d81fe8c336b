#include "pretest/dhcp_manager.h"

#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "core/flow_errors.h"
#include "flows/flow.h"
#include "ports/port_base.h"
#include "pretest/dhcp_records.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string>

namespace RillwayApi {

namespace {

constexpr uint32_t kFirstHost = 1;
// Hosts one DHCP call names.
constexpr uint32_t kHostsPerCall = 100;

std::unique_ptr<CDhcpManager>& DhcpManagerSlot() {
    static std::unique_ptr<CDhcpManager> manager;
    return manager;
}

int32_t SetOnPort(int32_t iType, int32_t first, int32_t count, void* record, int32_t size,
                  const RW_CPort& port, const char* callText) {
    return ChassisCall(callText, [&] {
        return HTSetStructure(iType, first, count, 0, record, size,
                              static_cast<int32_t>(port.Hub()), static_cast<int32_t>(port.Slot()),
                              static_cast<int32_t>(port.Port()));
    });
}

} // namespace

CDhcpManager* CDhcpManager::Current() { return DhcpManagerSlot().get(); }

CDhcpManager& CDhcpManager::Create() {
    auto& slot = DhcpManagerSlot();
    if (!slot) {
        slot = std::make_unique<CDhcpManager>();
        AddProtocolLog(slot->Log());
    }
    return *slot;
}

void CDhcpManager::TakeBlock(const FlowDhcpBlock& block) { block_ = block; }

void CDhcpManager::OpenLog(const std::string& directory) {
    const std::string path = JoinEnginePath(directory, kDhcpLogName);
    if (path.size() > kMaxEnginePath) {
        RaiseFlowError("Absolute path of log file is too long", kSeverityError, kErrorOutOfRange,
                       true);
        return;
    }
    log_.Open(path);
}

void CDhcpManager::CloseLog() { log_.Close(); }

// Every flow that takes an address from DHCP is checked, then asks through the port that
// carries that address: its Tx port for the source, its first Rx port for the destination. A port
// whose card has no DHCP hosts is refused and asked nothing.
void CDhcpManager::CollectHosts() {
    hosts_.clear();
    ports_.clear();
    auto addHost = [this](CFlow* flow, bool destination, RW_CPort* port) {
        if (port == nullptr) {
            return;
        }
        if (!port->SupportsDhcp()) {
            RaiseFlowError("Port " + port->Name() + " does not support DHCP.", kSeverityError,
                           kErrorConfiguration, true);
            return;
        }
        auto found = std::ranges::find(ports_, port, &PortHosts::port);
        if (found == ports_.end()) {
            found = ports_.insert(ports_.end(), PortHosts{port, 0});
        }
        ++found->count;
        hosts_.push_back(Host{flow, destination, port, kFirstHost - 1 + found->count});
    };
    for (const auto& owned : FlowList::Instance()) {
        CFlow* flow = owned.get();
        if ((!flow->DhcpSource() && !flow->DhcpDestination()) || !flow->SupportsDhcp()) {
            continue;
        }
        flow->ValidateDhcp();
        if (flow->DhcpSource()) {
            addHost(flow, false, flow->TxPort());
        }
        if (flow->DhcpDestination() && !flow->RxPorts().empty()) {
            addHost(flow, true, flow->RxPorts().front());
        }
    }
}

// The port's card is set up for DHCP, its hosts ask for their addresses, and what each learned
// is read back; the hosts go in runs of at most kHostsPerCall.
void CDhcpManager::Acquire(const PortHosts& entry) {
    RW_CPort& port = *entry.port;
    Layer3DHCPConfig config{};
    config.ulRate = static_cast<uint32_t>(block_.value3);
    SetOnPort(L3_DHCP_CONFIG, 0, 0, &config, sizeof config, port,
              "HTSetStructure(L3_DHCP_CONFIG, 0, 0, 0, &config, sizeof(Layer3DHCPConfig), "
              "port->Hub(), port->Slot(), port->Port())");
    std::vector<Layer3DHCPHostInfo> learned(entry.count);
    for (uint32_t done = 0; done < entry.count; done += kHostsPerCall) {
        const auto first = static_cast<int32_t>(kFirstHost + done);
        const auto count = static_cast<int32_t>(std::min(kHostsPerCall, entry.count - done));
        SetOnPort(L3_DHCP_GET_ADDRESS, first, count, nullptr, 0, port,
                  "HTSetStructure(L3_DHCP_GET_ADDRESS, firstHost, hostCount, 0, NULL, 0, "
                  "port->Hub(), port->Slot(), port->Port())");
        const int32_t read = ChassisCall(
            "HTGetStructure(L3_DHCP_HOST_INFO, firstHost, hostCount, 0, hostInfo, "
            "sizeof(Layer3DHCPHostInfo) * hostCount, port->Hub(), port->Slot(), port->Port())",
            [&] {
                return HTGetStructure(L3_DHCP_HOST_INFO, first, count, 0, learned.data() + done,
                                      static_cast<int32_t>(sizeof(Layer3DHCPHostInfo)) * count,
                                      static_cast<int32_t>(port.Hub()),
                                      static_cast<int32_t>(port.Slot()),
                                      static_cast<int32_t>(port.Port()));
            });
        if (read < 0) {
            return;
        }
    }
    for (Host& host : hosts_) {
        if (host.port != entry.port) {
            continue;
        }
        const Layer3DHCPHostInfo& info = learned[host.index - kFirstHost];
        host.bound = info.uiState == L3_DHCP_STATE_BOUND;
        if (host.bound) {
            std::memcpy(host.address, info.ucIPAddress, 4);
            std::memcpy(host.netmask, info.ucNetmask, 4);
            std::memcpy(host.gateway, info.ucGateway, 4);
            host.leaseSeconds = info.ulLeaseTime;
        }
    }
}

void CDhcpManager::LogHost(const Host& host) {
    log_.WriteText("Flow: ").WriteText(host.flow->Name());
    log_.WriteText(host.destination ? "\tDestination IP Address: " : "\tSource IP Address: ");
    if (host.bound) {
        log_.WriteIPv4(host.address).WriteText("\tNetmask: ").WriteIPv4(host.netmask);
        log_.WriteText("\tGateway: ").WriteIPv4(host.gateway);
    } else {
        log_.WriteText("not acquired");
    }
    log_.WriteText("\tPort: ").WriteText(host.port->Name()).WriteText("\n");
}

// Each host's lease goes to the log and, unless DHCP-only, to its flow: the source side gives the
// flow its source address, gateway and mask, the destination side its destination address.
void CDhcpManager::HandOver(bool dhcpOnly) {
    for (const Host& host : hosts_) {
        LogHost(host);
        if (dhcpOnly || !host.bound) {
            continue;
        }
        DhcpAddressRecord record{};
        if (host.destination) {
            std::memcpy(record.destinationIp, host.address, 4);
        } else {
            std::memcpy(record.sourceIp, host.address, 4);
            std::memcpy(record.gateway, host.gateway, 4);
            std::memcpy(record.netmask, host.netmask, 4);
        }
        host.flow->ApplyDhcpAddresses(&record);
    }
    log_.Flush();
}

int32_t CDhcpManager::CollectResults() {
    results_.clear();
    int64_t lease = kDhcpNoLease;
    for (const Host& host : hosts_) {
        const uint32_t number = host.flow->FlowId();
        auto entry = std::ranges::find(results_, number, &FlowDhcpResultEntry::flowNumber);
        if (entry == results_.end()) {
            FlowDhcpResultEntry fresh{};
            fresh.flowNumber = number;
            fresh.vlanId = host.flow->VlanId();
            entry = results_.insert(results_.end(), fresh);
        }
        if (!host.bound) {
            continue;
        }
        if (host.destination) {
            std::memcpy(entry->destinationIp, host.address, 4);
        } else {
            std::memcpy(entry->sourceIp, host.address, 4);
            std::memcpy(entry->netmask, host.netmask, 4);
            std::memcpy(entry->gateway, host.gateway, 4);
        }
        const auto seconds = static_cast<int64_t>(std::min<uint32_t>(host.leaseSeconds, INT32_MAX));
        lease = lease == kDhcpNoLease ? seconds : std::min(lease, seconds);
    }
    return static_cast<int32_t>(lease);
}

int32_t CDhcpManager::Run(bool dhcpOnly) {
    if (block_.value3 < 0) {
        RaiseFlowError("Illegal DHCP Rate", kSeverityError, kErrorProtocol, true);
        return 0;
    }
    CollectHosts();
    for (const PortHosts& port : ports_) {
        Acquire(port);
    }
    HandOver(dhcpOnly);
    const auto acquired =
        static_cast<int32_t>(std::ranges::count_if(hosts_, [](const Host& h) { return h.bound; }));
    // The result: the addresses acquired and asked for, 1 in the DHCP result code when every
    // flow got its address, and what each flow learned with the shortest lease.
    const int32_t lease = CollectResults();
    FlowStatusRecord& status = StatusRecord();
    const auto asked = static_cast<int32_t>(hosts_.size());
    status.number1 = acquired;
    status.number2 = asked;
    status.number4 = static_cast<int32_t>(results_.size());
    status.number5 = lease;
    status.number7 = acquired == asked ? 1 : 0;
    SetStatusAttachment(results_.empty() ? nullptr : results_.data());
    PostStatusMessage(kStatusDhcp, "DHCP: " + std::to_string(acquired) + " of " +
                                       std::to_string(asked) + " addresses acquired");
    SetStatusAttachment(nullptr);
    return acquired;
}

int32_t CDhcpManager::Release() {
    int32_t released = 0;
    for (const PortHosts& entry : ports_) {
        for (uint32_t done = 0; done < entry.count; done += kHostsPerCall) {
            SetOnPort(L3_DHCP_RELEASE_ADDRESS, static_cast<int32_t>(kFirstHost + done),
                      static_cast<int32_t>(std::min(kHostsPerCall, entry.count - done)), nullptr, 0,
                      *entry.port,
                      "HTSetStructure(L3_DHCP_RELEASE_ADDRESS, firstHost, hostCount, 0, NULL, 0, "
                      "port->Hub(), port->Slot(), port->Port())");
        }
        log_.WriteText("Released the DHCP addresses of port ")
            .WriteText(entry.port->Name())
            .WriteText("\n");
        released += static_cast<int32_t>(entry.count);
    }
    log_.Flush();
    hosts_.clear();
    ports_.clear();
    return released;
}

} // namespace RillwayApi
