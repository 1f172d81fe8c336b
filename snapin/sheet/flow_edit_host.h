// What the flow sheet's pages ask of the snap-in object beyond the page context: its count of
// the flows that take an address by DHCP and whether DHCP results are in effect (the IP page
// shows a side resolved or not), and a flow side's VLAN id brought in line with its subnet. The
// object implements it (object/flow_edit_host.cpp); the flow sheet and its Traffic and IP pages
// are handed it by their maker.
#pragma once

namespace wickmere {

class CFlowData;

class FlowEditHost {
public:
    FlowEditHost() = default;
    FlowEditHost(const FlowEditHost&) = delete;
    FlowEditHost& operator=(const FlowEditHost&) = delete;

    // Whether an active flow of an active group, or of none, takes an address by DHCP, counted
    // again.
    virtual void RecountDhcpUse() = 0;
    // Whether an active flow takes an address by DHCP, as the Traffic page counted it.
    virtual void SetDhcpInUse(bool inUse) = 0;
    // Whether DHCP results are in effect.
    virtual bool DhcpResultsInEffect() const = 0;
    // The VLAN id of the flow's transmit or receive side made one its subnet offers (untagged
    // where the subnet has VLANs off), without a box.
    virtual void FixFlowVlanQuietly(CFlowData& flow, bool transmit) = 0;

protected:
    ~FlowEditHost() = default;
};

} // namespace wickmere
