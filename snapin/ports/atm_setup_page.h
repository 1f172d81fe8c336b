// The "ATM" page of the set-up sheet: the ATM VC grid under its note, with the VC wizard and the
// bridged header dialog behind the grid's commands.
#pragma once

#include "ports/atm_grid.h"
#include "sheet/change_bus.h"
#include "sheet/vanta_wizard.h"

namespace wickmere {

class ATMSetup final : public SetupPage {
public:
    enum Control : tbxui::ControlId { IDC_ATM_GRID = 201, IDC_ATM_NOTE = 1127 };
    static constexpr int32_t kPortNamesCode = 20000;
    static constexpr int32_t kReadStatesCode = 20001;
    static constexpr const char* kNote = "Right-click on ATM port to start Virtual Circuit Wizard.";

    explicit ATMSetup(PageContext context);

    void onCreate() override;
    void onSetActive() override;
    int32_t SaveSettings() override;
    void ApplyChanges() override;
    std::vector<SlotGrid> slotGrids() override { return {{IDC_ATM_GRID, &grid_}}; }

    ATMGrid& Grid() { return grid_; }
    // The set of ATM ports may have changed (the Cards page's ATM cells).
    void SetReload() { reload_ = 1; }

private:
    PageContext context_;
    ChangeBus& changeBus_;
    ATMGrid grid_;
    int32_t relabel_ = 0;
    int32_t reload_ = 0;
    bool created_ = false;
    Subscriptions followed_; // the codes the page follows, ended first as it goes
};

} // namespace wickmere
