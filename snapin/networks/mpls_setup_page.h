// The "MPLS LSP" page of the set-up sheet: the path grid under its help text, written back into
// the paths when the page is left or the sheet commits, its ingress ports renamed after the
// ports changed.
#pragma once

#include "networks/lsp_grid.h"
#include "sheet/change_bus.h"
#include "sheet/vanta_wizard.h"

namespace wickmere {

class CMPLSSetup final : public SetupPage {
public:
    enum Control : tbxui::ControlId { IDC_LSP_GRID = 201, IDC_LSP_HELP = 589 };
    static constexpr int32_t kDialogId = 332;
    static constexpr int32_t kPortsChangedCode = 20000;
    static constexpr const char* kHelp =
        "To add LSP :  Right-click on the Label Name column header or a label cell.\nTo delete "
        "LSP :  Right-click on a label cell or selection of multiple labels and choose delete.";

    explicit CMPLSSetup(PageContext context);

    void onCreate() override;
    void onSetActive() override;
    bool onKillActive() override;
    int32_t SaveSettings() override;
    void PublishChanges() override {}
    void ApplyChanges() override;
    std::vector<SlotGrid> slotGrids() override { return {{IDC_LSP_GRID, &grid_}}; }

    CMGrid& Grid() { return grid_; }
    int32_t portsChanged = 0;

private:
    PageContext context_;
    ChangeBus& changeBus_;
    CMGrid grid_;
    Subscriptions followed_; // the codes the page follows, ended first as it goes
};

} // namespace wickmere
