// The "IPv4 Networks" page of the set-up sheet: the IPv4 networks grid under its note, the
// grid committed when the page is left or the sheet commits, and the page's change flags
// published to the other pages.
#pragma once

#include "networks/network_grid.h"
#include "sheet/change_bus.h"
#include "sheet/vanta_wizard.h"

namespace wickmere {

class CNetworkSetup final : public SetupPage {
public:
    enum Control : tbxui::ControlId { IDC_NETWORK_GRID = 201, IDC_NETWORK_NOTE = 1131 };
    static constexpr int32_t kDialogId = 283;
    static constexpr int32_t kPortNamesCode = 20000;
    static constexpr int32_t kReadStatesCode = 20001;
    static constexpr int32_t kNetworksCode = 20002;
    static constexpr int32_t kCardModelCode = 20004;
    static constexpr int32_t kVlansCode = 20008;
    static constexpr const char* kNote =
        "Right-click on port or highlighted column for Network Wizard.";

    explicit CNetworkSetup(PageContext context);
    CNetworkSetup(const CNetworkSetup&) = delete;
    CNetworkSetup& operator=(const CNetworkSetup&) = delete;

    void onCreate() override;
    void onSetActive() override;
    bool onKillActive() override;
    int32_t SaveSettings() override;
    void PublishChanges() override;
    void ApplyChanges() override;
    std::vector<SlotGrid> slotGrids() override { return {{IDC_NETWORK_GRID, &grid_}}; }

    CNetworkGrid& Grid() { return grid_; }
    NetworkPageFlags& Flags() { return flags_; }

private:
    PageContext context_;
    Setup& setup_;
    ChangeBus& changeBus_;
    NetworkPageFlags flags_;
    CNetworkGrid grid_;
    bool created_ = false;
    Subscription learnedNetworksShown_; // from the window's creation
    Subscriptions followed_;            // the codes the page follows, ended first as it goes
};

} // namespace wickmere
