// CCard: the "Cards" page of the set-up sheet: the Cards grid and the four check boxes that
// choose its column families. Leaving the page stores the grid into the port records and tells
// the other pages what changed.
#pragma once

#include "cards/port_grid.h"
#include "sheet/change_bus.h"
#include "sheet/vanta_wizard.h"

#include <memory>
#include <vector>

namespace wickmere {

inline constexpr tbxui::ControlId IDC_CARDS_GRID = 201;
inline constexpr tbxui::ControlId IDC_CARDS_SHOW = 1078;
inline constexpr tbxui::ControlId IDC_CARDS_ETHERNET = 1079;
inline constexpr tbxui::ControlId IDC_CARDS_POS = 1080;
inline constexpr tbxui::ControlId IDC_CARDS_ATM = 1081;
inline constexpr tbxui::ControlId IDC_CARDS_BGP = 1082;

class CCard final : public SetupPage {
public:
    static constexpr int32_t kDialog = 148;
    static constexpr int32_t kPortNamesChanged = 20000;
    static constexpr int32_t kReadStatesChanged = 20001;
    static constexpr int32_t kTestLoadsChanged = 20003;
    static constexpr int32_t kIpv6Changed = 20004;

    explicit CCard(PageContext context);
    ~CCard() override;

    std::vector<SlotGrid> slotGrids() override { return {{IDC_CARDS_GRID, grid_.get()}}; }
    CPortGrid& Grid() { return *grid_; }
    CardPageFlags& Flags() { return flags_; }
    // The grid's window was made: it loads itself and follows the sheet's edit switch.
    void onCreate() override;
    bool onKillActive() override;
    int32_t SaveSettings() override;
    void PublishChanges() override;
    void ApplyChanges() override;
    void OnShowColumns();

private:
    void WireDialogs();

    PageContext context_;
    ChangeBus& changeBus_;
    int32_t m_atmColumns = 1;
    int32_t m_ethernetColumns = 1;
    int32_t m_posColumns = 1;
    int32_t m_bgpColumns = 1;
    CardPageFlags flags_;
    std::unique_ptr<CPortGrid> grid_;
    std::unique_ptr<SlotAccess> slots_;
    Subscriptions followed_; // the codes the page follows, ended first as it goes
};

} // namespace wickmere
