// The flows page as a flow sheet's tests stand in for it: the selected flow, the edition, and
// what the sheet asked of it (saves, VLAN refreshes, icon updates, flows changed). A flow is saved
// through the sheet when one is set.
#pragma once

#include "core/flow_data.h"
#include "flow_editor/flow_sheet.h"
#include "flow_editor/flow_sheet_host.h"

#include <cstdint>

namespace wickmere_test {

class SheetHost : public wickmere::flow_editor::IFlowSheetHost {
public:
    wickmere::CFlowData* GetSelectedFlow() override { return selected; }
    bool IsVoiceEdition() const override { return voice; }
    int32_t SaveSelectedFlow() override {
        ++saves;
        return selected != nullptr && sheet != nullptr ? sheet->SaveFlow(*selected) : 1;
    }
    void SetVlanRefreshPending() override { vlanRefresh = true; }
    void SetFlowsChangedPending() override { ++flowsChanged; }
    void UpdateFlowIcon(int32_t /*item*/) override { ++icons; }
    wickmere::CFlowData* selected = nullptr;
    wickmere::flow_editor::CFlowSheet* sheet = nullptr;
    bool voice = false;
    bool vlanRefresh = false;
    int32_t saves = 0;
    int32_t icons = 0;
    int32_t flowsChanged = 0;
};

} // namespace wickmere_test
