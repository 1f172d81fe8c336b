// The "WAN" page of the set-up sheet: the WAN ports with their channels and PVCs in one grid.
#pragma once

#include "ports/wan_grid.h"
#include "sheet/change_bus.h"
#include "sheet/vanta_wizard.h"

namespace wickmere {

class CWAN_Setup final : public SetupPage {
public:
    enum Control : tbxui::ControlId { IDC_WAN_GRID = 201 };
    static constexpr int32_t kPortNamesCode = 20000;

    explicit CWAN_Setup(PageContext context);

    void onCreate() override;
    bool onKillActive() override;
    void onSetActive() override { ApplyChanges(); }
    int32_t SaveSettings() override;
    void ApplyChanges() override;
    std::vector<SlotGrid> slotGrids() override { return {{IDC_WAN_GRID, &grid_}}; }

    CWANGrid& Grid() { return grid_; }

private:
    PageContext context_;
    ChangeBus& changeBus_;
    CWANGrid grid_;
    int32_t portNamesStale_ = 0;
    Subscriptions followed_; // the codes the page follows, ended first as it goes
};

} // namespace wickmere
