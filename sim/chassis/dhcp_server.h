// The DHCP servers of the devices under test as the LAN and processor cards meet them: a card
// asks for the addresses of a range of its DHCP hosts, reads each host's lease and releases it.
// Each device leases from its own pool, in the order the hosts ask; a host that asks again keeps
// its address. Hosts on a port without a server keep selecting.
#pragma once

#include "chassis_config.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace chassis_sim {

class DhcpServerSim {
public:
    using Bytes = std::vector<uint8_t>;

    explicit DhcpServerSim(const ChassisConfig& config);

    // The reply to a DHCP message of a card's port, or none for a code this is not. `error` is
    // set for a request the card refuses (no host range, or one too wide).
    std::optional<Bytes> Answer(const PortAddress& port, uint16_t code, const Bytes& body,
                                bool& error);

    // The address (host order) the port's host holds, 0 without a lease.
    uint32_t LeasedAddress(const PortAddress& port, uint32_t host) const;

    // Hosts one message may name.
    static constexpr uint32_t kMaxHostsPerMessage = 1024;

private:
    struct Host {
        uint32_t address = 0;
        uint16_t state = 0;
        uint16_t action = 0;
    };
    struct Pool {
        const DhcpPoolConfig* config;
        std::vector<bool> leased;
    };

    Pool* PoolOf(const PortAddress& port);
    void Acquire(const PortAddress& port, Host& host);
    void Release(const PortAddress& port, Host& host);
    Bytes HostRecords(const PortAddress& port, uint32_t first, uint32_t count);
    static int32_t Key(const PortAddress& port) {
        return (port.hub * 32 + port.slot) * 16 + port.port;
    }

    mutable std::mutex mutex_;
    std::vector<Pool> pools_;
    std::map<int32_t, std::map<uint32_t, Host>> hosts_; // by port, then host index
};

} // namespace chassis_sim
