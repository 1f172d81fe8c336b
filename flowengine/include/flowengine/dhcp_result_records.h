// What the DHCP exchange posts with status code 16: one entry per flow that asked for an address,
// the entry count in the record's fourth number and the shortest lease in seconds in its fifth
// (-1 when no host holds one).
#pragma once

#include <cstddef>
#include <cstdint>

namespace RillwayApi {

inline constexpr int32_t kDhcpNoLease = -1;

struct FlowDhcpResultEntry {
    uint32_t flowNumber;      // 0: the engine's number of the flow, from 0 after FlowClear
    uint8_t sourceIp[4];      // 4: learned source address, network order; 0.0.0.0 none
    uint8_t destinationIp[4]; // 8: learned destination address, the same
    uint8_t netmask[4];       // 12: of the learned source
    uint8_t gateway[4];       // 16: of the learned source
    uint16_t vlanId;          // 20: the flow's VLAN
    uint8_t reserved[2];      // 22
    uint32_t spare;           // 24
};
static_assert(sizeof(FlowDhcpResultEntry) == 28 && offsetof(FlowDhcpResultEntry, sourceIp) == 4 &&
              offsetof(FlowDhcpResultEntry, destinationIp) == 8 &&
              offsetof(FlowDhcpResultEntry, netmask) == 12 &&
              offsetof(FlowDhcpResultEntry, gateway) == 16 &&
              offsetof(FlowDhcpResultEntry, vlanId) == 20 &&
              offsetof(FlowDhcpResultEntry, spare) == 24);

} // namespace RillwayApi
