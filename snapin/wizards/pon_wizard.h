// The PON wizard: an upstream and a downstream flow group with an optional VLAN tag stack for
// each, then the asymmetric throughput test's type, search mode and the rates of both
// directions. Finish writes the snap-in's throughput parameters and the two groups' VLAN stacks.
#pragma once

#include "core/flow_data.h"
#include "sheet/page_context.h"

#include "ui/core/wizard.h"

#include <array>
#include <cstdint>
#include <string>

namespace tbxui {
class IDialogRunner;
}

namespace wickmere {

// Page 774.
inline constexpr tbxui::ControlId IDC_PON_UP_GROUP = 1441;
inline constexpr tbxui::ControlId IDC_PON_DOWN_GROUP = 1445;
inline constexpr tbxui::ControlId IDC_PON_UP_NAME_LABEL = 1446;
inline constexpr tbxui::ControlId IDC_PON_DOWN_NAME_LABEL = 1447;
inline constexpr tbxui::ControlId IDC_PON_UP_EDITOR = 390;
inline constexpr tbxui::ControlId IDC_PON_DOWN_EDITOR = 391;
inline constexpr tbxui::ControlId IDC_PON_UP_STACKING = 1462;
inline constexpr tbxui::ControlId IDC_PON_DOWN_STACKING = 1463;
inline constexpr tbxui::ControlId IDC_PON_UP_STACK = 1480;
inline constexpr tbxui::ControlId IDC_PON_DOWN_STACK = 1278;
inline constexpr tbxui::ControlId IDC_PON_UP_STACK_LABEL = 1481;
inline constexpr tbxui::ControlId IDC_PON_DOWN_STACK_LABEL = 1279;
// Page 773.
inline constexpr tbxui::ControlId IDC_PON_STANDARD = 490;
inline constexpr tbxui::ControlId IDC_PON_ASYMMETRIC = 435;
inline constexpr tbxui::ControlId IDC_PON_UP_THEN_DOWN = 436;
inline constexpr tbxui::ControlId IDC_PON_BINARY = 459;
inline constexpr tbxui::ControlId IDC_PON_STEP = 433;
inline constexpr tbxui::ControlId IDC_PON_COMBO = 449;
inline constexpr tbxui::ControlId IDC_PON_BEYOND = 493;
inline constexpr tbxui::ControlId IDC_PON_UP_INITIAL = 1464; // to 1469: initial .. backoff
inline constexpr tbxui::ControlId IDC_PON_UP_LOSS = 1470;
inline constexpr tbxui::ControlId IDC_PON_UP_BASIS = 1471;
inline constexpr tbxui::ControlId IDC_PON_DOWN_INITIAL = 1472; // to 1477
inline constexpr tbxui::ControlId IDC_PON_DOWN_LOSS = 1478;
inline constexpr tbxui::ControlId IDC_PON_DOWN_BASIS = 1479;
inline constexpr tbxui::ControlId IDC_PON_LABEL_INITIAL = 466; // to 472
inline constexpr tbxui::ControlId IDC_PON_LABEL_LOSS = 472;
inline constexpr tbxui::ControlId IDC_PON_UNITS = 415;
inline constexpr tbxui::ControlId IDC_PON_BACKGROUND = 456;
inline constexpr tbxui::ControlId IDC_PON_UP_SHOWN = 1460;
inline constexpr tbxui::ControlId IDC_PON_DOWN_SHOWN = 1461;
inline constexpr tbxui::ControlId IDC_PON_BASIS_LABEL = 1482;

// The load steps of a direction's step search from its initial rate to its maximum.
int32_t PonStepCount(double initial, double maximum, double step);

// One side of the flow group page: its group and its VLAN stack.
struct PonSide {
    std::string name;
    int32_t stacking = 0;
    int32_t stackCount = 0;
    std::array<VlanTag, 8> stack{};
    uint8_t basePriority = 0;
    std::string stackText = "Base";
};

class CPONWizardAsymThruput;

class CPONWizardFlowGroup : public tbxui::Page {
public:
    static constexpr const char* kSameGroup = "Group names must be different";
    static constexpr const char* kSharedPorts =
        "Upstream and downstream groups may not share the same Tx port(s)";

    CPONWizardFlowGroup(PageContext context, CPONWizardAsymThruput& rates);
    void SetDialogRunner(tbxui::IDialogRunner* runner) { runner_ = runner; }

    void onCreate() override;
    bool onWizardNext() override;

    // 1 accepts the pair (an empty name passes); messages only when `show`.
    int32_t CheckGroupPair(const std::string& up, const std::string& down, bool show) const;
    void FillGroupCombos();
    void OnEditStack(bool upstream);
    // The chosen groups into the parameters and the sides' stacks into their flows; 0 refuses.
    int32_t ApplyToFlows();
    const PonSide& Side(bool upstream) const { return upstream ? up_ : down_; }

private:
    void FillSide(bool upstream);
    void OnGroupChosen(bool upstream);
    void OnStacking(bool upstream);
    void ApplyStack(const std::string& name, const PonSide& side, bool& warned);
    void Warn(const std::string& text) const;

    PageContext context_;
    Setup& setup_;
    CPONWizardAsymThruput& rates_;
    tbxui::IDialogRunner* runner_ = nullptr;
    PonSide up_;
    PonSide down_;
};

class CPONWizardAsymThruput : public tbxui::Page {
public:
    static constexpr const char* kMaxBelow = // string 167
        "Error: The maximum rate must be greater than the minimum and initial rate.";
    static constexpr const char* kInitialBelow = // string 168
        "Error: The initial rate must be greater than the minimum rate.";
    static constexpr int32_t kRates = 6; // initial, minimum, maximum, step, resolution, backoff

    explicit CPONWizardAsymThruput(PageContext context);

    void onCreate() override;
    void onSetActive() override;
    // Leaving the page takes its values as Finish does (a disabled backoff as it stands, an
    // enabled one held to its range); a value refused keeps the page.
    bool onKillActive() override { return Exchange(true); }
    bool onWizardFinish() override;

    void SetGroupNames(const std::string& up, const std::string& down);
    void SetMulticastInGroups(int32_t multicast) { multicastInGroups_ = multicast; }
    void UpdateRateLabels();
    void UpdateControls();
    // A rate edit left: the value within its unit's bounds and decimals.
    void LimitRateEdit(tbxui::ControlId id, bool leaving);
    void StoreParameters();
    // Finish asks the flow group page for its part last.
    void SetFlowGroupPage(CPONWizardFlowGroup& page) { groups_ = &page; }

    struct Direction {
        std::array<double, kRates> rates{}; // backoff in percent
        double acceptableLoss = 0;
        int32_t basis = 0;
    };
    std::array<Direction, 2> m_directions{};
    int32_t m_testType = 1;
    int32_t m_searchMode = 0; // radio index: 0 binary, 1 step, 2 combo
    int32_t m_beyond = 0;
    int32_t m_units = 0;
    double m_background = 0;

private:
    bool Exchange(bool toData);
    bool CheckRates(size_t side);
    std::string UnitText() const;
    bool LossInPercent() const;

    PageContext context_;
    Setup& setup_;
    CPONWizardFlowGroup* groups_ = nullptr;
    int32_t multicastInGroups_ = 0;
    bool filling_ = false;
};

class CPONWizard : public tbxui::Wizard {
public:
    static constexpr const char* kTitle = "PON Wizard"; // string 33359
    static constexpr int32_t kWatermark = 21;
    static constexpr int32_t kHeader = 14;
    explicit CPONWizard(PageContext context);
    CPONWizardFlowGroup& GroupPage() { return groups_; }
    CPONWizardAsymThruput& RatePage() { return rates_; }

private:
    CPONWizardAsymThruput rates_;
    CPONWizardFlowGroup groups_;
};

} // namespace wickmere
