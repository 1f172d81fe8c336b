// What the header pages read of the Traffic page and ask it to do, beyond the page contract.
// The sheet's Traffic page answers it; a page reaches it through its sheet each time.
#pragma once

#include "flow_editor/flow_sheet.h"

#include <cstdint>
#include <string>

namespace wickmere {
class CFlowData;
}

namespace wickmere::flow_editor {

class ITrafficView {
public:
    virtual ~ITrafficView() = default;

    // The flow type the Traffic page's controls select.
    virtual int32_t FlowTypeFromControls() = 0;
    virtual bool IsCyclicChecked() const = 0;
    // "Skip subnet and broadcast" exists and is enabled.
    virtual bool IsSkipSubnetEnabled() const = 0;
    virtual bool IsMplsChecked() const = 0;
    // "Multicast" is chosen, and the group chosen in its list (empty for none).
    virtual bool IsMulticastChosen() const = 0;
    virtual std::string ChosenMulticastGroup() const = 0;
    // A transmit (source) or receive (destination) port is selected.
    virtual bool HasSourcePort() const = 0;
    virtual bool HasDestinationPort() const = 0;
    // The Tx port is an ATM port whose transmit circuit carries bridged frames.
    virtual bool TxCircuitBridged(const CFlowData* flow) const = 0;
    virtual bool IsVariableChecked(VariableBox box) const = 0;
    virtual void ClearVariable(VariableBox box) = 0;
    // Switches "Unicast" / "Multicast" (1) to the flow's delivery; answers the previous one.
    virtual int32_t SetDelivery(int32_t multicast) = 0;
    // Rebuilds the flow's record for a new type; false without a flow.
    virtual bool ChangeFlowType(CFlowData* flow, int32_t newType) = 0;
    // The VLAN tag field lists follow the flow's tags.
    virtual void RefreshVlanTagLists() = 0;
    // The Traffic page's own controls follow what the other pages changed.
    virtual void UpdateControls() = 0;
};

// The sheet's Traffic page as the header pages see it; null when it does not answer.
inline ITrafficView* TrafficOf(const FlowPage& page) {
    CFlowSheet* sheet = page.GetSheet();
    return sheet != nullptr ? dynamic_cast<ITrafficView*>(&sheet->Traffic()) : nullptr;
}

} // namespace wickmere::flow_editor
