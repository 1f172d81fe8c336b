// The rebuild of a flow's engine record for a new flow type, keeping what the old and new
// layouts share: the common part, the MAC and IP addresses, the IPv6 header chain, the VLAN ids
// and tag stack and the CRC size; and the switches between type families ("IPv6 flow" and
// "Enable MPLS").
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace wickmere {
class CChannel;
class CFlowData;
class CPortData;
} // namespace wickmere

namespace wickmere::flow_editor {

// The VLAN tagging of the network a flow side uses, as the port's set-up has it.
struct NetworkVlans {
    bool tagging = false;
    std::vector<uint16_t> ids; // the network's VLAN ids, its own first
};

// The page values a change without a rebuild stores into the record.
struct TrafficValues {
    int32_t variableCount = 0;
    bool cyclic = false;
    bool skipSubnet = false;
    bool mpls = false;
    int32_t frameLength = 0;
    int32_t crcSize = 0;
    std::optional<int32_t> sequenceIndex; // with frame lengths from the frame-size table
};

// What the Traffic page knows of the flow's ports and controls for a type change.
struct TypeChangeContext {
    NetworkVlans txIPv4, rxIPv4, txIPv6, rxIPv6;
    // The chosen WAN channels' PVC addresses (network order), when a channel is chosen.
    std::optional<std::array<uint8_t, 4>> txPvcAddress, rxPvcAddress;
    // The address of each side's port (network order) that a flow without one of its own
    // takes; none without a port.
    std::optional<std::array<uint8_t, 4>> txPortAddress, rxPortAddress;
    // The chosen WAN channels and their PVCs (-1 none), written into a WAN flow's header.
    const CChannel* txChannel = nullptr;
    const CChannel* rxChannel = nullptr;
    int32_t txDlci = -1;
    int32_t rxDlci = -1;
    TrafficValues values;
    bool voiceEdition = false;
    bool rtpVoice = false; // the state of "RTP voice flow"
};

// The tagging of a port's network by its index; none for a missing port or network.
NetworkVlans NetworkVlansOf(const CPortData* port, int32_t network, bool ipv6);
// The IPv4 address of the flow's port on a side (1 transmit, 0 receive): its address on the flow's
// network, moved on by the flow's host offset when the flow uses a range of hosts there, the
// chosen circuit's address on an ATM port, or the given PVC address on a WAN port; none without
// a port.
std::optional<std::array<uint8_t, 4>>
PortSideAddress(const CFlowData& flow, int32_t side,
                const std::optional<std::array<uint8_t, 4>>& pvcAddress = std::nullopt);
// The networks of the flow's transmit and receive ports by the flow's network indexes and the
// ports' addresses; the page's channels, values and voice state are the caller's to add.
TypeChangeContext TypeChangeContextFor(const CFlowData& flow);

// Rebuilds the flow for the new type (after its VLAN adjustment); false without a flow.
bool ChangeFlowType(CFlowData* flow, int32_t newType, const TypeChangeContext& context);
// "Enable MPLS" for a flow on a card of that transmit model.
void SetFlowMpls(CFlowData& flow, bool on, int32_t txModel, const TypeChangeContext& context);
// The MPLS next-protocol list's choice (0, 4 or 17) for an MPLS flow: its MPLS type for 4 or
// 17 on the MPLS cards, then the IPv4 header's protocol.
void ChooseMplsNextProtocol(CFlowData& flow, int32_t protocol, int32_t txModel,
                            const TypeChangeContext& context);
// "IPv6 flow" turned on or off for the flow.
void SetFlowIPv6(CFlowData& flow, bool on, const TypeChangeContext& context);

} // namespace wickmere::flow_editor
