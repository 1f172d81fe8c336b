// The network through the emulated device under test that the snap-in examples and their tests
// give a port: 10.0.0.n on 10/8 through the device's gateway 10.0.0.254.
#pragma once

#include "core/port_data.h"

#include "flowengine/flow_records.h"

#include <cstdint>
#include <cstring>

namespace tbx_examples {

// The port's one IPv4 network 10.0.0.`lastOctet` on 10/8 through the gateway 10.0.0.254, its
// VLANs kept, and the engine's port address the same.
inline void PutDeviceNetwork(wickmere::CPortData& port, uint8_t lastOctet) {
    FlowIPv4NetworkEntry e{};
    const uint8_t address[4] = {10, 0, 0, lastOctet};
    const uint8_t mask[4] = {255, 0, 0, 0};
    const uint8_t gateway[4] = {10, 0, 0, 254};
    std::memcpy(e.address, address, 4);
    std::memcpy(e.mask, mask, 4);
    std::memcpy(e.gateway, gateway, 4);
    e.network[0] = 10;
    const auto vlans = port.ipv4Networks.VlanIds(0);
    port.ipv4Networks.Clear();
    port.ipv4Networks.Append(e, vlans);
    std::memcpy(port.engine.ipAddress, address, 4);
}

} // namespace tbx_examples
