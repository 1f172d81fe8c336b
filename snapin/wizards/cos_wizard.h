// The class-of-service wizard: transmitting ports, then the VLANs used on them, then a total
// rate and a share per IP precedence class; Finish leaves each class's rate in percent of the
// port in the snap-in's CoS state, which the groups page writes into its grid's flows.
#pragma once

#include "groups/rate_grid.h"
#include "sheet/page_context.h"
#include "ui/core/grid_model.h"
#include "ui/core/wizard.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace wickmere {

inline constexpr tbxui::ControlId IDC_COS_COMMON = 1097;
inline constexpr tbxui::ControlId IDC_COS_ALL = 1099;
inline constexpr tbxui::ControlId IDC_COS_PORT_GRID = 1089;
inline constexpr tbxui::ControlId IDC_COS_VLAN_GRID = 1088;
inline constexpr tbxui::ControlId IDC_COS_TOTAL = 1086;
inline constexpr tbxui::ControlId IDC_COS_RATE_GRID = 1087;
inline constexpr tbxui::ControlId IDC_COS_PORTS_LABEL = 1090;
inline constexpr tbxui::ControlId IDC_COS_VLANS_LABEL = 1091;

// The port and VLAN choices: two check-box cells a row, filled row by row.
class CCosChoiceGrid : public tbxui::GridModel {
public:
    static constexpr int32_t kColumns = 2;
    void SetChoices(const std::vector<std::string>& labels);
    int32_t ChoiceCount() const { return count_; }
    bool IsChosen(int32_t k) const;
    void SetChosen(int32_t k, bool chosen);
    // A click on a box: inside the selection every selected box takes the clicked one's new
    // value ("1" unless it was "1").
    void ClickChoice(int32_t r, int32_t c);

protected:
    void composeColWidth(int32_t c, int32_t& width) const override;

private:
    int32_t count_ = 0;
};

// The classes' rates: "ToS/Diffserv", "% in VLAN" (typed), "% in Port" (the VLAN share of the
// total).
class CGridCoSRate : public tbxui::GridModel {
public:
    static constexpr int32_t kClasses = 8;
    static constexpr int32_t kColClass = 1;
    static constexpr int32_t kColInVlan = 2;
    static constexpr int32_t kColInPort = 3;
    static constexpr const char* kRangeText =
        "The range of rate should be between 0.000001 and 100!";

    explicit CGridCoSRate(PageContext context);
    void SetTotal(double total);
    double Total() const { return total_; }
    double InVlan(int32_t cls) const;
    double InPort(int32_t cls) const;
    void SetSteps(RateStepsRunner steps) { steps_ = std::move(steps); }
    // Menu 740 at a right click in "% in VLAN": the enabled flags of Copy Down, Fill Increment,
    // Fill Decrement, Copy and Paste; the chosen command, 0 for none. Copy and Paste are the
    // view's own. Without one the menu shows on the screen and its Copy and Paste use the
    // screen's clipboard.
    using ContextMenu = std::function<uint32_t(const std::array<bool, 5>& enabled)>;
    void SetContextMenu(ContextMenu menu) { menu_ = std::move(menu); }
    // Whether the view could paste text here.
    std::function<bool()> canPasteText;
    // The selection's commands; each needs the selection within one column.
    void OnCopyDown();
    void OnFillIncrement() { Fill(true); }
    void OnFillDecrement() { Fill(false); }

protected:
    bool validateCell(int32_t r, int32_t c) override;
    bool onRightClick(int32_t r, int32_t c, bool fromEditor) override;
    void onEndEditing(int32_t r, int32_t c) override;
    void composeColWidth(int32_t c, int32_t& width) const override;

private:
    std::vector<std::pair<int32_t, int32_t>> SelectedCells() const;
    void Fill(bool increment);
    void UpdateInPort(int32_t row);

    PageContext context_;
    double total_ = 100;
    RateStepsRunner steps_;
    ContextMenu menu_;
};

class CCosWizardPagePort : public tbxui::Page {
public:
    static constexpr const char* kNoPorts = "Please select ports for rate setting."; // 542
    explicit CCosWizardPagePort(PageContext context);
    CCosChoiceGrid& Grid() { return grid_; }
    std::vector<SlotGrid> slotGrids() override { return {{IDC_COS_PORT_GRID, &grid_}}; }
    // The transmitting ports the choices stand for, ascending.
    const std::vector<int32_t>& Ports() const { return ports_; }
    void onCreate() override;
    bool onWizardNext() override;
    // Builds the candidate VLANs of the chosen ports ("Common": shared by every one of them).
    void BuildCandidates();
    // Tells the sibling pages that the candidates changed.
    std::function<void()> notifySiblings;

private:
    PageContext context_;
    Setup& setup_;
    CCosChoiceGrid grid_;
    std::vector<int32_t> ports_;
};

class CCosWizardPageVLAN : public tbxui::Page {
public:
    static constexpr const char* kNoVlans = "Please select VLANs for rate setting."; // 543
    explicit CCosWizardPageVLAN(PageContext context);
    CCosChoiceGrid& Grid() { return grid_; }
    std::vector<SlotGrid> slotGrids() override { return {{IDC_COS_VLAN_GRID, &grid_}}; }
    void onCreate() override;
    void onSetActive() override;
    bool onWizardNext() override;
    int32_t onQuerySiblings(int64_t wParam, int64_t lParam) override;

private:
    void Refill();
    PageContext context_;
    Setup& setup_;
    CCosChoiceGrid grid_;
    bool refresh_ = true;
};

class CCosWizardPageRate : public tbxui::Page {
public:
    static constexpr const char* kOversubscribed =
        "Oversubscription : The total rate should be less than 100!";
    explicit CCosWizardPageRate(PageContext context);
    CGridCoSRate& Grid() { return grid_; }
    std::vector<SlotGrid> slotGrids() override { return {{IDC_COS_RATE_GRID, &grid_}}; }
    void onCreate() override;
    bool onWizardFinish() override;
    // The total's text as typed: kept within 0.0001 to 100 and three decimals.
    void OnTotalChanged();

private:
    PageContext context_;
    Setup& setup_;
    CGridCoSRate grid_;
    bool cleaning_ = false;
};

class CCosWizard : public tbxui::Wizard {
public:
    static constexpr const char* kTitle = "CoS Wizard"; // string 535
    static constexpr int32_t kWatermark = 21;
    static constexpr int32_t kHeader = 14;
    explicit CCosWizard(PageContext context);
    CCosWizardPagePort& PortPage() { return port_; }
    CCosWizardPageVLAN& VlanPage() { return vlan_; }
    CCosWizardPageRate& RatePage() { return rate_; }

private:
    CCosWizardPagePort port_;
    CCosWizardPageVLAN vlan_;
    CCosWizardPageRate rate_;
};

// The class rates after Finish into the rows of the chosen ports and VLANs; answers the rows
// changed.
int32_t ApplyCosRates(const Setup& setup, CGrpFlows& grid);

} // namespace wickmere
