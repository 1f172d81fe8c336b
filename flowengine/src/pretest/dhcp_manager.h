// DHCP address acquisition for the flows: the flows that take their source address (on their Tx
// port) or destination address (on their first Rx port) from DHCP become hosts of those ports'
// cards, numbered from 1 per port in flow order; the cards acquire the hosts' leases and each
// flow takes what its hosts learned. The log "DHCPLog.txt" lists every lease.
#pragma once

#include "core/text_log.h"
#include "flowengine/dhcp_result_records.h"
#include "flowengine/flow_records.h"

#include <cstdint>
#include <string>
#include <vector>

namespace RillwayApi {

class CFlow;
class RW_CPort;

inline constexpr char kDhcpLogName[] = "DHCPLog.txt";

class CDhcpManager {
public:
    // The current manager, or null before the first set-up with DHCP enabled.
    static CDhcpManager* Current();
    static CDhcpManager& Create();

    // Takes the set-up record's 20-byte DHCP block.
    void TakeBlock(const FlowDhcpBlock& block);
    const FlowDhcpBlock& Block() const { return block_; }
    // Opens the DHCP log "DHCPLog.txt" in the directory; a path over 260 characters raises
    // "Absolute path of log file is too long" (-501, severity 1) and leaves the log closed.
    void OpenLog(const std::string& directory);
    void CloseLog();
    CTextLog& Log() { return log_; }
    // Acquires the addresses of the flows that use DHCP (each flow checked first) and logs them;
    // unless DHCP-only, each flow takes the addresses it was given. A negative request rate raises
    // "Illegal DHCP Rate" (-506) and asks nothing. Returns the number of addresses acquired.
    int32_t Run(bool dhcpOnly);
    // Releases every lease the last run acquired; returns the number of hosts released.
    int32_t Release();
    // What the last run learned, one entry per flow that asked, in flow order; kept until the
    // next run.
    const std::vector<FlowDhcpResultEntry>& Results() const { return results_; }

private:
    // One address a flow asks for: the port's host that asks and what it learned.
    struct Host {
        CFlow* flow;
        bool destination;
        RW_CPort* port;
        uint32_t index;
        bool bound = false;
        uint8_t address[4] = {};
        uint8_t netmask[4] = {};
        uint8_t gateway[4] = {};
        uint32_t leaseSeconds = 0;
    };
    // The hosts of one port, numbered from 1.
    struct PortHosts {
        RW_CPort* port;
        uint32_t count;
    };

    void CollectHosts();
    void Acquire(const PortHosts& port);
    void HandOver(bool dhcpOnly);
    // The results of every host, merged per flow; the shortest lease of a bound host, or
    // kDhcpNoLease.
    int32_t CollectResults();
    void LogHost(const Host& host);

    FlowDhcpBlock block_{};
    CTextLog log_;
    std::vector<Host> hosts_;
    std::vector<PortHosts> ports_;
    std::vector<FlowDhcpResultEntry> results_;
};

} // namespace RillwayApi
