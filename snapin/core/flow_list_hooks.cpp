#include "core/flow_list_hooks.h"

#include "core/flow_data.h"
#include "core/setup.h"
#include "ibenchkit/vanta_snapin.h"
#include "sheet/flow_edit_host.h"
#include "sheet/page_host.h"

namespace wickmere {

FlowListHooks SnapInFlowHooks(Setup& setup, const FlowEditHost& dhcp, const PageHost& host) {
    FlowListHooks hooks;
    hooks.flowCount = [&setup] { return int32_t(setup.Flows().size()); };
    hooks.dhcpBindState = [&setup](int32_t index) {
        return index >= 0 && size_t(index) < setup.Flows().size()
                   ? setup.Flows().at(size_t(index))->GetDhcpBindState()
                   : 0;
    };
    hooks.setFlowActive = [&setup](int32_t index, bool active) {
        if (index >= 0 && size_t(index) < setup.Flows().size()) {
            setup.Flows().at(size_t(index))->active = active ? 1 : 0;
        }
    };
    hooks.dhcpDisplay = [&dhcp] { return dhcp.DhcpResultsInEffect(); };
    hooks.documentModified = [&host] {
        if (host.Loomhall() != nullptr) {
            host.Loomhall()->SetDocumentModified(1);
        }
    };
    return hooks;
}

} // namespace wickmere
