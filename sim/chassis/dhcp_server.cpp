#include "dhcp_server.h"

namespace chassis_sim {
namespace {

enum : uint16_t {
    kGetAddress = 0x0735,
    kReleaseAddress = 0x0737,
    kHostInfo = 0x073B,
};

// Host states and the last action of a host, as the card reports them.
enum : uint16_t {
    kStateUndefined = 0,
    kStateInit = 1,
    kStateSelecting = 2,
    kStateBound = 8,
};
enum : uint16_t {
    kActionDiscover = 0,
    kActionRelease = 3,
    kActionDone = 5,
};

// One host's record on the card, 36 bytes, big-endian: host index (0), address (4), mask (8),
// gateway (12), server (16), MAC (20, six bytes and two reserved), state (28), last action (30),
// lease time in seconds (32).
constexpr size_t kHostRecordSize = 36;
enum : size_t {
    kIndexAt = 0,
    kAddressAt = 4,
    kMaskAt = 8,
    kGatewayAt = 12,
    kServerAt = 16,
    kStateAt = 28,
    kActionAt = 30,
    kLeaseAt = 32,
};

uint32_t GetWord(const DhcpServerSim::Bytes& bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) {
        value = value << 8 | bytes[at + i];
    }
    return value;
}

void Put(DhcpServerSim::Bytes& bytes, size_t at, uint32_t value, size_t width) {
    for (size_t i = 0; i < width; ++i) {
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * (width - 1 - i)));
    }
}

} // namespace

DhcpServerSim::DhcpServerSim(const ChassisConfig& config) {
    for (const DhcpPoolConfig& pool : config.dhcp_pools) {
        pools_.push_back(Pool{&pool, std::vector<bool>(pool.count, false)});
    }
}

DhcpServerSim::Pool* DhcpServerSim::PoolOf(const PortAddress& port) {
    for (Pool& pool : pools_) {
        if (pool.config->a == port || pool.config->b == port) {
            return &pool;
        }
    }
    return nullptr;
}

void DhcpServerSim::Acquire(const PortAddress& port, Host& host) {
    if (host.state == kStateBound) {
        return;
    }
    host.state = kStateSelecting;
    host.action = kActionDiscover;
    Pool* pool = PoolOf(port);
    if (pool == nullptr) {
        return;
    }
    for (uint32_t i = 0; i < pool->config->count; ++i) {
        if (!pool->leased[i]) {
            pool->leased[i] = true;
            host.address = pool->config->first + i;
            host.state = kStateBound;
            host.action = kActionDone;
            return;
        }
    }
}

void DhcpServerSim::Release(const PortAddress& port, Host& host) {
    Pool* pool = PoolOf(port);
    if (host.state == kStateBound && pool != nullptr) {
        pool->leased[host.address - pool->config->first] = false;
    }
    host = Host{0, kStateInit, kActionRelease};
}

DhcpServerSim::Bytes DhcpServerSim::HostRecords(const PortAddress& port, uint32_t first,
                                                uint32_t count) {
    const Pool* pool = PoolOf(port);
    const auto& hosts = hosts_[Key(port)];
    Bytes reply(kHostRecordSize * count);
    for (uint32_t i = 0; i < count; ++i) {
        const size_t at = kHostRecordSize * i;
        Put(reply, at + kIndexAt, first + i, 4);
        const auto found = hosts.find(first + i);
        const Host host = found != hosts.end() ? found->second : Host{0, kStateUndefined, 0};
        Put(reply, at + kStateAt, host.state, 2);
        Put(reply, at + kActionAt, host.action, 2);
        if (host.state != kStateBound || pool == nullptr) {
            continue;
        }
        Put(reply, at + kAddressAt, host.address, 4);
        Put(reply, at + kMaskAt, pool->config->mask, 4);
        Put(reply, at + kGatewayAt, pool->config->gateway, 4);
        Put(reply, at + kServerAt, pool->config->gateway, 4);
        Put(reply, at + kLeaseAt, pool->config->lease_s, 4);
    }
    return reply;
}

std::optional<DhcpServerSim::Bytes> DhcpServerSim::Answer(const PortAddress& port, uint16_t code,
                                                          const Bytes& body, bool& error) {
    if (code != kGetAddress && code != kReleaseAddress && code != kHostInfo) {
        return std::nullopt;
    }
    // Every message names its hosts: the first host's index and their count.
    if (body.size() < 8) {
        error = true;
        return Bytes{};
    }
    const uint32_t first = GetWord(body, 0);
    const uint32_t count = GetWord(body, 4);
    if (count == 0 || count > kMaxHostsPerMessage || first > UINT32_MAX - count) {
        error = true;
        return Bytes{};
    }
    std::lock_guard lock(mutex_);
    if (code == kHostInfo) {
        return HostRecords(port, first, count);
    }
    auto& hosts = hosts_[Key(port)];
    for (uint32_t i = 0; i < count; ++i) {
        Host& host = hosts[first + i];
        code == kGetAddress ? Acquire(port, host) : Release(port, host);
    }
    return Bytes{};
}

uint32_t DhcpServerSim::LeasedAddress(const PortAddress& port, uint32_t host) const {
    std::lock_guard lock(mutex_);
    const auto ports = hosts_.find(Key(port));
    if (ports == hosts_.end()) {
        return 0;
    }
    const auto found = ports->second.find(host);
    return found != ports->second.end() && found->second.state == kStateBound
               ? found->second.address
               : 0;
}

} // namespace chassis_sim
