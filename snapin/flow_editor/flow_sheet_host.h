// What the flow sheet needs of the flows page that embeds it.
#pragma once

#include <cstdint>

namespace wickmere {
class CFlowData;
}

namespace wickmere::flow_editor {

class IFlowSheetHost {
public:
    virtual ~IFlowSheetHost() = default;
    // The single selected flow; null without a list window, with no or several flows selected
    // and for an index past the snap-in's flows.
    virtual CFlowData* GetSelectedFlow() = 0;
    // The snap-in object's voice edition.
    virtual bool IsVoiceEdition() const = 0;
    // Stores the selected flow through the sheet; 1 without a list window or a single
    // selection, else the sheet's answer.
    virtual int32_t SaveSelectedFlow() = 0;
    // A change may have moved a flow's subnets or VLAN ids: the VLAN page refills its lists
    // when it is shown, while the mark stands (the flows page clears it as it applies changes).
    virtual void SetVlanRefreshPending() = 0;
    virtual bool IsVlanRefreshPending() const { return false; }
    // A flow's ports or kind changed: the groups page rebuilds its rate grid (a flow's rate
    // cells follow its transmit port's card) once the flows page is left. A sheet shown
    // without a groups page has nothing to tell.
    virtual void SetFlowsChangedPending() {}
    // The icon of a list item (-1 the selected one) follows its flow's kind.
    virtual void UpdateFlowIcon(int32_t item) = 0;
};

} // namespace wickmere::flow_editor
