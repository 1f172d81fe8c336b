// The "IPv6" page of the set-up sheet: the address format radios over the IPv6 networks grid,
// the grid stored when the page is left or the sheet commits, and the address and VLAN changes
// published to the other pages.
#pragma once

#include "networks/ipv6_grid.h"
#include "sheet/change_bus.h"
#include "sheet/vanta_wizard.h"

namespace wickmere {

class Ipv6Setup final : public SetupPage {
public:
    enum Control : tbxui::ControlId {
        IDC_IPV6_GRID = 201,
        IDC_FORMAT_LABEL = 628,
        IDC_FULL_HEX = 449,
        IDC_NO_LEADING_ZERO = 629,
        IDC_COMPACT = 630,
        IDC_MIXED = 631,
        IDC_NOTE = 1274,
    };
    static constexpr int32_t kDialogId = 536;
    static constexpr int32_t kPortNamesCode = 20000;
    static constexpr int32_t kReadStatesCode = 20001;
    static constexpr int32_t kCardModelCode = 20004;
    static constexpr int32_t kAddressesCode = 20006;
    static constexpr int32_t kVlansCode = 20009;
    static constexpr const char* kNote =
        "Right-click on port or highlighted column for Network Wizard.";

    explicit Ipv6Setup(PageContext context);

    void onCreate() override;
    void onSetActive() override;
    bool onKillActive() override;
    int32_t SaveSettings() override;
    void PublishChanges() override;
    void ApplyChanges() override;
    void OnAddressFormat();

    IPv6Grid& Grid() { return grid_; }
    std::vector<SlotGrid> slotGrids() override { return {{IDC_IPV6_GRID, &grid_}}; }
    Ipv6PageFlags& Flags() { return flags_; }
    int32_t AddressFormat() const { return addressFormat_; }

private:
    PageContext context_;
    ChangeBus& changeBus_;
    Ipv6PageFlags flags_;
    IPv6Grid grid_;
    int32_t addressFormat_ = int32_t(IPv6DisplayFormat::NoLeadingZero);
    bool created_ = false;
    Subscriptions followed_; // the codes the page follows, ended first as it goes
};

} // namespace wickmere
