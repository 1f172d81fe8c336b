#include "core/flow_list_hooks.h"

#include "core/wickmere_in.h"

namespace wickmere {

FlowListHooks SnapInFlowHooks(CWickmereIn& snapIn) {
    FlowListHooks hooks;
    hooks.flowCount = [&snapIn] { return int32_t(snapIn.GetSetup().Flows().size()); };
    hooks.dhcpBindState = [&snapIn](int32_t index) {
        return index >= 0 && size_t(index) < snapIn.GetSetup().Flows().size()
                   ? snapIn.GetSetup().Flows().at(size_t(index))->GetDhcpBindState()
                   : 0;
    };
    hooks.setFlowActive = [&snapIn](int32_t index, bool active) {
        if (index >= 0 && size_t(index) < snapIn.GetSetup().Flows().size()) {
            snapIn.GetSetup().Flows().at(size_t(index))->active = active ? 1 : 0;
        }
    };
    hooks.dhcpDisplay = [&snapIn] { return snapIn.m_dhcpState != 0; };
    hooks.documentModified = [&snapIn] {
        if (snapIn.Loomhall() != nullptr) {
            snapIn.Loomhall()->SetDocumentModified(1);
        }
    };
    return hooks;
}

} // namespace wickmere
