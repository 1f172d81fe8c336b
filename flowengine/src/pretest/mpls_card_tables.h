// What the MPLS objects of one port share on the card: the index of the port's routing domain
// (the paths are created on it) and, for every path created, the card's path index beside the
// path's id, so that the labels the card reports by path index reach the paths that flows name.
#pragma once

#include <cstdint>
#include <optional>

namespace RillwayApi::mpls_card {

struct PortKey {
    uint32_t hub;
    uint32_t slot;
    uint32_t port;
};

void SetRoutingDomain(const PortKey& port, uint32_t domainIndex);
uint32_t RoutingDomain(const PortKey& port);
void NotePath(const PortKey& port, uint32_t pathIndex, int32_t pathId);
// The id of the path the card knows by that index, or none.
std::optional<int32_t> PathIdOfIndex(const PortKey& port, uint32_t pathIndex);
// Forgets the port's domain and paths (the daemon deleted them).
void ForgetPort(const PortKey& port);

} // namespace RillwayApi::mpls_card
