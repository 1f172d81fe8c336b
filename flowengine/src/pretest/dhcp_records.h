// The records of a card's DHCP hosts, in the host order the chassis library hands them over.
#pragma once

#include <cstddef>
#include <cstdint>

namespace RillwayApi {

// The DHCP set-up of a card's port (L3_DHCP_CONFIG): the request rate (0: the card's own) and
// whether the hosts ask for broadcast replies.
struct Layer3DHCPConfig {
    uint32_t ulRate;
    uint8_t ucBroadcastEnable;
    uint8_t ucReserved1[3];
    uint32_t ulReserved[5];
};
static_assert(sizeof(Layer3DHCPConfig) == 28 &&
              offsetof(Layer3DHCPConfig, ucBroadcastEnable) == 4 &&
              offsetof(Layer3DHCPConfig, ulReserved) == 8);

// One DHCP host of a port (L3_DHCP_HOST_INFO, 36 bytes): its index, the lease it holds (address,
// mask, gateway and the server that granted it, each four bytes in network order, 0.0.0.0 while
// it holds none), its MAC address, its state (L3_DHCP_STATE_*), its last action
// (L3_DHCP_ACTION_*) and the lease time in seconds.
struct Layer3DHCPHostInfo {
    uint32_t ulIndex;
    uint8_t ucIPAddress[4];
    uint8_t ucNetmask[4];
    uint8_t ucGateway[4];
    uint8_t ucServerAddress[4];
    uint8_t ucMacAddress[6];
    uint8_t ucReserved[2];
    uint16_t uiState;
    uint16_t uiAction;
    uint32_t ulLeaseTime;
};
static_assert(sizeof(Layer3DHCPHostInfo) == 36 && offsetof(Layer3DHCPHostInfo, ucIPAddress) == 4 &&
              offsetof(Layer3DHCPHostInfo, ucNetmask) == 8 &&
              offsetof(Layer3DHCPHostInfo, ucGateway) == 12 &&
              offsetof(Layer3DHCPHostInfo, ucServerAddress) == 16 &&
              offsetof(Layer3DHCPHostInfo, ucMacAddress) == 20 &&
              offsetof(Layer3DHCPHostInfo, uiState) == 28 &&
              offsetof(Layer3DHCPHostInfo, uiAction) == 30 &&
              offsetof(Layer3DHCPHostInfo, ulLeaseTime) == 32);

} // namespace RillwayApi
