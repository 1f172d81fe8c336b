// The "Multicast" page of the set-up sheet: the multicast group grid under its hint text,
// rebuilt when the IGMP-enabled ports were rebuilt and stored into the groups when the page is
// left or the sheet commits.
#pragma once

#include "networks/multicast_grid.h"
#include "networks/multicast_grid_dialogs.h"
#include "sheet/change_bus.h"
#include "sheet/vanta_wizard.h"

namespace wickmere {

class CTabSetupMultiCast final : public SetupPage {
public:
    enum Control : tbxui::ControlId { IDC_MULTICAST_GRID = 201, IDC_MULTICAST_HINT = 1130 };
    static constexpr int32_t kDialogId = 364;
    static constexpr int32_t kPortsChangedCode = 20000;
    static constexpr const char* kInitialHint =
        "To configure multicast receivers, right-click on \"MC Group-Port/VLAN\" .";
    static constexpr const char* kNoPortsHint =
        "Please go to \"Cards\" tab to enable IP Multicast function.";
    static constexpr const char* kPortsHint =
        "To configure multicast receivers, right-click on MC Group-Port/VLAN.";

    explicit CTabSetupMultiCast(PageContext context);

    void onCreate() override;
    void onSetActive() override;
    bool onKillActive() override;
    int32_t SaveSettings() override;
    void PublishChanges() override {}
    void ApplyChanges() override {}
    std::vector<SlotGrid> slotGrids() override { return {{IDC_MULTICAST_GRID, &grid_}}; }

    // The refresh after the snap-in rebuilt its port list, and on every activation.
    void LoadPortInfo();
    void SetHintText();
    // The grid's messages to the page; its emptiness changing re-sets the hint.
    void OnGridMessage(int32_t message, int32_t arg);
    CMulticastGrid& Grid() { return grid_; }
    CMulticastGridDialogs& GridDialogs() { return dialogs_; }
    bool relabelPending = false;

private:
    PageContext context_;
    Setup& setup_;
    ChangeBus& changeBus_;
    CMulticastGrid grid_;
    CMulticastGridDialogs dialogs_;
    Subscriptions followed_; // the codes the page follows, ended first as it goes
};

} // namespace wickmere
