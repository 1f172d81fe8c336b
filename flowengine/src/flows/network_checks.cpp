#include "flows/network_checks.h"

namespace RillwayApi::networkcheck {

const FlowIPv4NetworkEntry* FindPortNetwork(const std::vector<FlowIPv4NetworkEntry*>& networks,
                                            const uint8_t* address) {
    for (const FlowIPv4NetworkEntry* network : networks) {
        if (AddressInNetwork(address, network->mask, network->network)) {
            return network;
        }
    }
    return nullptr;
}

uint32_t PrefixLength(uint32_t mask) {
    if (mask == 0) {
        return 0;
    }
    uint32_t lowest = 0;
    while (((mask >> lowest) & 1U) == 0) {
        ++lowest;
    }
    return kAddressBits - lowest;
}

void CopyOver(std::vector<uint8_t>& field, const uint8_t* source, size_t size) {
    std::copy_n(source, std::min(field.size(), size), field.begin());
}

void ClearGatewayInSubnet(RxFlowRecord& record) {
    if (!FlowOptions().ArpDstIp) {
        return;
    }
    const size_t bytes = std::min({record.ownIp.size(), record.peerIp.size(), record.mask.size()});
    for (size_t i = 0; i < bytes; ++i) {
        if ((record.mask[i] & record.ownIp[i]) != (record.mask[i] & record.peerIp[i])) {
            return;
        }
    }
    std::fill(record.gateway.begin(), record.gateway.end(), 0);
}

bool CheckDutType(int32_t dutType) {
    if (dutType == kFlowDutLayer2Switch || dutType == kFlowDutLayer3Device) {
        return true;
    }
    std::ostringstream text;
    text << flowtext::kDutType << static_cast<uint32_t>(dutType)
         << flowtext::kNotCurrentlySupported;
    RaiseCheck(text);
    return false;
}

void RaiseCheck(const std::ostringstream& text, int32_t severity) {
    RaiseStreamError(text, severity, kErrorConfiguration);
}

} // namespace RillwayApi::networkcheck

namespace RillwayApi {

// The header records of the IPv4 flow families.
#define FLOW_NETWORK_CHECKS(Header)                                                                \
    template void CFlow::CheckNetworks<Header>(const Header&);                                     \
    template void CFlow::CheckGatewayRange<Header>(const Header&);
FLOW_NETWORK_CHECKS(StreamIP)
FLOW_NETWORK_CHECKS(StreamUDP)
FLOW_NETWORK_CHECKS(StreamTCP)
FLOW_NETWORK_CHECKS(StreamICMP)
FLOW_NETWORK_CHECKS(StreamRTP)
FLOW_NETWORK_CHECKS(StreamICMPVLAN)
FLOW_NETWORK_CHECKS(StreamIPVLAN)
FLOW_NETWORK_CHECKS(StreamUDPVLAN)
FLOW_NETWORK_CHECKS(StreamTCPVLAN)
FLOW_NETWORK_CHECKS(StreamRTPVLAN)
#undef FLOW_NETWORK_CHECKS

} // namespace RillwayApi
