// The flow types a type change lands on: a VLAN-tagged network's types, the IPv6 types of
// "IPv6 flow" and the MPLS types of "Enable MPLS" and the MPLS next-protocol list.
#pragma once

#include <cstdint>
#include <optional>

namespace wickmere::flow_editor {

// Plain Ethernet types become their VLAN twins on a tagging network with a tagged flow, and the
// VLAN types plain elsewhere; every other type stays.
int32_t AdjustVlanType(int32_t type, bool taggedNetwork);

// "IPv6 flow" turned on: the IPv6 type and the upper-layer protocol it carries (none: the
// flow's own).
struct IPv6Switch {
    int32_t type;
    std::optional<int32_t> upperProtocol;
};
IPv6Switch IPv6TypeFor(int32_t type);

// "Enable MPLS" turned on: 1012 on the Ethernet MPLS cards, 2005 on the POS ones; none elsewhere.
std::optional<int32_t> MplsTypeFor(int32_t txModel);
// The MPLS next-protocol list's choice of 4 or 17 on an MPLS flow; none for another number or
// another card.
std::optional<int32_t> MplsListTypeFor(int32_t txModel, int32_t protocol);

} // namespace wickmere::flow_editor
