#include "wizards/pon_wizard.h"

#include "core/group_data.h"
#include "core/port_data.h"
#include "core/setup.h"
#include "flow_editor/vlan_stack_dlg.h"
#include "sheet/page_host.h"

#include "ui/core/data_exchange.h"
#include "ui/core/dialog.h"
#include "ui/core/prompt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

namespace wickmere {

namespace {

using tbxui::ControlId;
using tbxui::ControlKind;
using tbxui::Notify;

constexpr int32_t kWarningBox = 48;
constexpr double kStepSlack = 1e-8;

// The ids of one side of the flow group page.
struct GroupSideIds {
    ControlId combo, nameLabel, editor, stacking, stack, stackLabel;
};
constexpr GroupSideIds kUpIds{IDC_PON_UP_GROUP,    IDC_PON_UP_NAME_LABEL, IDC_PON_UP_EDITOR,
                              IDC_PON_UP_STACKING, IDC_PON_UP_STACK,      IDC_PON_UP_STACK_LABEL};
constexpr GroupSideIds kDownIds{IDC_PON_DOWN_GROUP,  IDC_PON_DOWN_NAME_LABEL,
                                IDC_PON_DOWN_EDITOR, IDC_PON_DOWN_STACKING,
                                IDC_PON_DOWN_STACK,  IDC_PON_DOWN_STACK_LABEL};
const GroupSideIds& IdsOf(bool upstream) { return upstream ? kUpIds : kDownIds; }

// The rate rows of the throughput page: the edit of each direction and the row's label.
enum RateRow : size_t { kInitial, kMinimum, kMaximum, kStepRate, kResolution, kBackoff };
constexpr std::array<const char*, 5> kRateLabels = {"Initial rate ", "Minimum rate ",
                                                    "Maximum rate ", "Step rate ", "Resolution "};
constexpr std::array<ControlId, 2> kFirstRateEdit = {IDC_PON_UP_INITIAL, IDC_PON_DOWN_INITIAL};
constexpr std::array<ControlId, 2> kLossEdit = {IDC_PON_UP_LOSS, IDC_PON_DOWN_LOSS};
constexpr std::array<ControlId, 2> kBasisCombo = {IDC_PON_UP_BASIS, IDC_PON_DOWN_BASIS};
ControlId RateEdit(size_t side, size_t row) { return ControlId(kFirstRateEdit[side] + row); }
ControlId RateLabel(size_t row) { return ControlId(IDC_PON_LABEL_INITIAL + row); }

constexpr std::array<const char*, 3> kBases = {"Constant", "Independent", "Dependent"};
constexpr int32_t kConstant = 0;
constexpr int32_t kIndependent = 1;
constexpr std::array<const char*, 5> kUnitNames = {"%", "Mbps", "Kbps", "bps", "fps"};
constexpr int32_t kUpThenDown = 2;
constexpr double kMinBackoff = 0.000001;
constexpr double kMaxBackoff = 99.9999;
constexpr double kPercentToFraction = 0.01;
constexpr double kMaxBackground = 100;

// The bounds of a rate in each unit.
struct UnitBounds {
    int32_t decimals;
    double minimum;
    double maximum;
};
constexpr std::array<UnitBounds, 5> kUnitBounds = {{
    {5, 0.00001, 100},
    {3, 1, 10000},
    {3, 1, 10000000},
    {0, 672, 10000000000.0},
    {0, 1, 14880952},
}};
constexpr size_t kPercentUnit = 0;
constexpr size_t kMaxTextWithoutPoint = 20;

std::string Fixed5(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.5f", value);
    return text;
}

// At most `decimals` digits after the point; at most 20 characters without one.
std::string LimitDecimalText(const std::string& text, int32_t decimals) {
    const size_t point = text.find('.');
    if (point == std::string::npos) {
        return text.substr(0, kMaxTextWithoutPoint);
    }
    return text.substr(0, std::min(text.size(), point + 1 + size_t(decimals)));
}

bool SameStart(const std::string& entry, const std::string& start) {
    return entry.size() >= start.size() &&
           std::equal(start.begin(), start.end(), entry.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

} // namespace

int32_t PonStepCount(double initial, double maximum, double step) {
    if (step == 0) {
        return 1;
    }
    const auto n = int32_t(std::round((maximum - initial) / step + 1));
    const bool fits = std::fabs(std::trunc((n - 1) * step)) <=
                      std::fabs(std::trunc(maximum - initial + kStepSlack));
    return fits ? n : n - 1;
}

// ---- Flow group page ----

CPONWizardFlowGroup::CPONWizardFlowGroup(PageContext context, CPONWizardAsymThruput& rates)
    : tbxui::Page("PON Wizard - Flow Group"), context_(context), setup_(context.setup),
      rates_(rates) {
    setHeader("Flow Group Configuration", "Configure the UpStream and DownStream FlowGroups.");
    setWizardButtons(tbxui::kWizardNext);
    tbxui::ControlSet& c = controls();
    for (const bool upstream : {true, false}) {
        const GroupSideIds& s = IdsOf(upstream);
        c.add(s.nameLabel, ControlKind::Static, "Group Name");
        c.add(s.combo, ControlKind::Combo).sorted = true;
        c.add(s.stacking, ControlKind::Check, "VLAN Stacking");
        c.add(s.editor, ControlKind::Button, "Editor");
        c.setEnabled(s.editor, false);
        c.add(s.stackLabel, ControlKind::Static, "Stacked VLAN ID(s) :");
        c.add(s.stack, ControlKind::Edit, "Base");
        c.setReadOnly(s.stack, true);
        c.on(s.combo, Notify::SelEndOk, [this, upstream](const auto&) { OnGroupChosen(upstream); });
        c.on(s.stacking, Notify::Click, [this, upstream](const auto&) { OnStacking(upstream); });
        c.on(s.editor, Notify::Click, [this, upstream](const auto&) { OnEditStack(upstream); });
    }
    using namespace tbxui;
    const auto side = [](const char* title, const GroupSideIds& s) {
        return group(title, column({grid({fieldOfStatic(s.nameLabel, s.combo)}),
                                    row({control(s.stacking), control(s.editor), stretch()}),
                                    grid({fieldOfStatic(s.stackLabel, s.stack)})}));
    };
    c.setLayout(WindowLayout{
        column({side("UpStream", kUpIds), side("DownStream", kDownIds), stretch()}), std::nullopt});
}

void CPONWizardFlowGroup::Warn(const std::string& text) const {
    context_.host.Ask(text, kWarningBox);
}

int32_t CPONWizardFlowGroup::CheckGroupPair(const std::string& up, const std::string& down,
                                            bool show) const {
    if (up.empty() || down.empty()) {
        return 1;
    }
    if (up == down) {
        if (show) {
            Warn(kSameGroup);
        }
        return 0;
    }
    std::unordered_map<int32_t, int32_t> upPorts;
    std::unordered_map<int32_t, int32_t> downPorts;
    const CGroupData* upGroup = setup_.FindGroup(up);
    const CGroupData* downGroup = setup_.FindGroup(down);
    if (upGroup == nullptr || downGroup == nullptr) {
        return 0;
    }
    upGroup->CollectTxPorts(setup_.Flows(), upPorts);
    downGroup->CollectTxPorts(setup_.Flows(), downPorts);
    if (upPorts.empty() || downPorts.empty()) {
        return 0;
    }
    const bool shared = std::ranges::any_of(
        upPorts, [&downPorts](const auto& entry) { return downPorts.contains(entry.first); });
    if (shared) {
        if (show) {
            Warn(kSharedPorts);
        }
        return 0;
    }
    return 1;
}

void CPONWizardFlowGroup::onCreate() {
    const ThroughputSettings& t = setup_.Parameters().perTest.throughput;
    up_.name = t.upstreamGroup;
    down_.name = t.downstreamGroup;
    controls().setText(IDC_PON_UP_GROUP, up_.name);
    controls().setText(IDC_PON_DOWN_GROUP, down_.name);
    FillGroupCombos();
}

void CPONWizardFlowGroup::FillGroupCombos() {
    FillSide(true);
    FillSide(false);
}

void CPONWizardFlowGroup::FillSide(bool upstream) {
    tbxui::ControlSet& c = controls();
    const GroupSideIds& s = IdsOf(upstream);
    const std::string& own = upstream ? up_.name : down_.name;
    const ControlId other = IdsOf(!upstream).combo;
    c.clearItems(s.combo);
    for (const auto& group : setup_.Groups()) {
        c.addItem(s.combo, group->name);
    }
    const int32_t count = c.itemCount(s.combo);
    if (count == 0) {
        return;
    }
    c.setText(s.combo, "");
    if (!own.empty()) {
        for (int32_t item = 0; item < count; ++item) {
            if (SameStart(c.itemText(s.combo, item), own)) {
                c.setSelection(s.combo, item);
                return;
            }
        }
    }
    const std::string otherName = c.text(other);
    if (!otherName.empty()) {
        for (const auto& group : setup_.Groups()) {
            const bool accepted = upstream ? CheckGroupPair(group->name, otherName, false) != 0
                                           : CheckGroupPair(otherName, group->name, false) != 0;
            if (accepted) {
                c.setSelection(s.combo, c.findExact(s.combo, group->name));
                return;
            }
        }
        return;
    }
    const int32_t entry = upstream ? 0 : 1;
    if (entry < count) {
        c.setSelection(s.combo, entry);
    }
}

void CPONWizardFlowGroup::OnGroupChosen(bool upstream) {
    tbxui::ControlSet& c = controls();
    const ControlId combo = IdsOf(upstream).combo;
    std::string& name = upstream ? up_.name : down_.name;
    if (CheckGroupPair(c.text(IDC_PON_UP_GROUP), c.text(IDC_PON_DOWN_GROUP), true) != 0) {
        name = c.text(combo);
    } else {
        c.setSelection(combo, name.empty() ? -1 : c.findExact(combo, name));
        c.setText(combo, name);
    }
}

void CPONWizardFlowGroup::OnStacking(bool upstream) {
    const GroupSideIds& s = IdsOf(upstream);
    PonSide& side = upstream ? up_ : down_;
    side.stacking = controls().check(s.stacking);
    controls().setEnabled(s.editor, side.stacking != 0);
}

void CPONWizardFlowGroup::OnEditStack(bool upstream) {
    if (runner_ == nullptr) {
        return;
    }
    PonSide& side = upstream ? up_ : down_;
    constexpr int32_t kFlowGroupMode = 1;
    flow_editor::VlanStackDlg editor(kFlowGroupMode,
                                     [this](const std::string& text) { Warn(text); });
    editor.basePriority = side.basePriority;
    int32_t count = side.stackCount;
    if (count > 0) {
        editor.ExchangeTags(count, side.stack.data(), 1);
    }
    if (runner_->runModal(editor) != tbxui::IDOK) {
        return;
    }
    editor.ExchangeTags(count, side.stack.data(), 0);
    side.stackCount = count;
    side.basePriority = editor.basePriority;
    side.stackText.clear();
    for (int32_t k = 0; k < count; ++k) {
        side.stackText += std::to_string(side.stack[size_t(k)].id) + "; ";
    }
    side.stackText += "Base";
    controls().setText(IdsOf(upstream).stack, side.stackText);
}

bool CPONWizardFlowGroup::onWizardNext() {
    const std::string up = controls().text(IDC_PON_UP_GROUP);
    const std::string down = controls().text(IDC_PON_DOWN_GROUP);
    if (CheckGroupPair(up, down, true) == 0) {
        return false;
    }
    rates_.SetGroupNames(up, down);
    const auto multicast = [this](const std::string& name) {
        const CGroupData* group = name.empty() ? nullptr : setup_.FindGroup(name);
        return group != nullptr && std::ranges::any_of(group->flowIndexes, [this](uint32_t i) {
                   return i < setup_.Flows().size() && setup_.Flows().at(i)->IsMulticast();
               });
    };
    rates_.SetMulticastInGroups(multicast(up) || multicast(down) ? 1 : 0);
    return true;
}

void CPONWizardFlowGroup::ApplyStack(const std::string& name, const PonSide& side, bool& warned) {
    const CGroupData* group = setup_.FindGroup(name);
    if (group == nullptr) {
        return;
    }
    for (const uint32_t index : group->flowIndexes) {
        if (index >= setup_.Flows().size()) {
            continue;
        }
        CFlowData& flow = *setup_.Flows().at(index);
        const CPortData* tx = flow.GetTxPortData();
        if (flow.IsMulticast() ||
            (tx != nullptr && !Setup::IsExtFeatureCardKind(tx->CardModel()))) {
            continue;
        }
        if (side.stacking != 0) {
            flow.SetVlanStack(side.stack.data(), uint32_t(side.stackCount), side.basePriority,
                              !warned);
            warned = true;
        } else {
            flow.ClearVlanStack();
        }
    }
}

int32_t CPONWizardFlowGroup::ApplyToFlows() {
    const std::string up = controls().text(IDC_PON_UP_GROUP);
    const std::string down = controls().text(IDC_PON_DOWN_GROUP);
    if (CheckGroupPair(up, down, true) == 0) {
        return 0;
    }
    ThroughputSettings& t = setup_.Parameters().perTest.throughput;
    t.upstreamGroup = up;
    t.downstreamGroup = down;
    bool warned = false;
    ApplyStack(up, up_, warned);
    ApplyStack(down, down_, warned);
    return 1;
}

// ---- Throughput page ----

CPONWizardAsymThruput::CPONWizardAsymThruput(PageContext context)
    : tbxui::Page("PON Wizard - Asymmetric Throuput"), context_(context), setup_(context.setup) {
    setHeader("Asymmetirc Throughput Test", "Configure Asymmetric Throughput Test parameters");
    setWizardButtons(tbxui::kWizardBack | tbxui::kWizardFinish);
    tbxui::ControlSet& c = controls();
    c.add(IDC_PON_STANDARD, ControlKind::Radio, "Standard");
    c.add(IDC_PON_ASYMMETRIC, ControlKind::Radio, "Asymmetric");
    c.add(IDC_PON_UP_THEN_DOWN, ControlKind::Radio, "Upstream then Downstream");
    c.addRadioGroup({IDC_PON_STANDARD, IDC_PON_ASYMMETRIC, IDC_PON_UP_THEN_DOWN});
    c.setVisible(IDC_PON_STANDARD, false);
    c.setEnabled(IDC_PON_STANDARD, false);
    c.add(IDC_PON_BINARY, ControlKind::Radio, "Binary");
    c.add(IDC_PON_STEP, ControlKind::Radio, "Step");
    c.add(IDC_PON_COMBO, ControlKind::Radio, "Combo");
    c.addRadioGroup({IDC_PON_BINARY, IDC_PON_STEP, IDC_PON_COMBO});
    c.add(IDC_PON_BEYOND, ControlKind::Check, "Continue beyond min or max");
    for (size_t row = 0; row < kRateLabels.size(); ++row) {
        c.add(RateLabel(row), ControlKind::Static, kRateLabels[row] + std::string("(%):"));
    }
    c.add(RateLabel(kBackoff), ControlKind::Static, "Backoff (%) : ");
    c.add(IDC_PON_LABEL_LOSS, ControlKind::Static, "Acceptable frame\nloss (%) :");
    c.add(IDC_PON_BASIS_LABEL, ControlKind::Static, "Backoff basis :");
    for (size_t side = 0; side < 2; ++side) {
        for (size_t row = 0; row < kRates; ++row) {
            c.add(RateEdit(side, row), ControlKind::Edit, "0");
        }
        c.add(kLossEdit[side], ControlKind::Edit, "0");
        c.add(kBasisCombo[side], ControlKind::ComboList);
        for (const char* basis : kBases) {
            c.addItem(kBasisCombo[side], basis);
        }
        c.on(kBasisCombo[side], Notify::SelChange, [this](const auto&) { UpdateControls(); });
        for (size_t row = 0; row <= kRates; ++row) {
            const ControlId id = row < kRates ? RateEdit(side, row) : kLossEdit[side];
            c.on(id, Notify::Change, [this, id](const auto&) { LimitRateEdit(id, false); });
            c.on(id, Notify::KillFocus, [this, id](const auto&) { LimitRateEdit(id, true); });
        }
    }
    c.add(IDC_PON_UNITS, ControlKind::ComboList);
    for (const char* unit : kUnitNames) {
        c.addItem(IDC_PON_UNITS, unit);
    }
    c.add(IDC_PON_BACKGROUND, ControlKind::Edit, "0");
    c.add(IDC_PON_UP_SHOWN, ControlKind::Static, "None");
    c.add(IDC_PON_DOWN_SHOWN, ControlKind::Static, "None");
    for (const ControlId id : {IDC_PON_ASYMMETRIC, IDC_PON_UP_THEN_DOWN, IDC_PON_BINARY,
                               IDC_PON_STEP, IDC_PON_COMBO, IDC_PON_BEYOND}) {
        c.on(id, Notify::Click, [this](const auto&) {
            UpdateRateLabels();
            UpdateControls();
        });
    }
    c.on(IDC_PON_UNITS, Notify::SelChange, [this](const auto&) { UpdateRateLabels(); });
    c.on(IDC_PON_BACKGROUND, Notify::Change, [this](const auto&) {
        tbxui::ControlSet& cs = controls();
        const std::string before = cs.text(IDC_PON_BACKGROUND);
        const double value = std::atof(before.c_str());
        std::string text = value > kMaxBackground || value < 0
                               ? Fixed5(std::clamp(value, 0.0, kMaxBackground))
                               : before;
        text = LimitDecimalText(text, kUnitBounds[kPercentUnit].decimals);
        if (text != before) {
            cs.setText(IDC_PON_BACKGROUND, text);
        }
    });
    using namespace tbxui;
    // Label, upstream edit, downstream edit: one row a rate, then the loss and the basis.
    std::vector<LayoutNode> cells;
    const auto line = [&cells](int32_t r, ControlId label, ControlId up, ControlId down) {
        cells.push_back(control(label).at(r, 0));
        cells.push_back(control(up).at(r, 1));
        cells.push_back(control(down).at(r, 2));
    };
    for (size_t row = 0; row < kRates; ++row) {
        line(int32_t(row), RateLabel(row), RateEdit(0, row), RateEdit(1, row));
    }
    line(int32_t(kRates), IDC_PON_LABEL_LOSS, kLossEdit[0], kLossEdit[1]);
    line(int32_t(kRates) + 1, IDC_PON_BASIS_LABEL, kBasisCombo[0], kBasisCombo[1]);
    LayoutNode rates = grid(std::move(cells));
    c.setLayout(WindowLayout{
        column(
            {row({group("Test type",
                        column({control(IDC_PON_ASYMMETRIC), control(IDC_PON_UP_THEN_DOWN)})),
                  group("Search mode", column({row({control(IDC_PON_BINARY), control(IDC_PON_STEP),
                                                    control(IDC_PON_COMBO)}),
                                               control(IDC_PON_BEYOND)}))}),
             row({group("UpStream", control(IDC_PON_UP_SHOWN)).stretched(1),
                  group("DownStream", control(IDC_PON_DOWN_SHOWN)).stretched(1)}),
             std::move(rates),
             row({group("Units", control(IDC_PON_UNITS)),
                  group("Background traffic (%)", control(IDC_PON_BACKGROUND)), stretch()}),
             stretch()}),
        std::nullopt});
}

void CPONWizardAsymThruput::SetGroupNames(const std::string& up, const std::string& down) {
    controls().setText(IDC_PON_UP_SHOWN, up);
    controls().setText(IDC_PON_DOWN_SHOWN, down);
}

bool CPONWizardAsymThruput::Exchange(bool toData) {
    tbxui::ControlSet& c = controls();
    tbxui::DataExchange dx(c, tbxui::prompts(), toData);
    dx.radio(IDC_PON_STANDARD, m_testType);
    dx.radio(IDC_PON_BINARY, m_searchMode);
    dx.check(IDC_PON_BEYOND, m_beyond);
    for (size_t side = 0; side < 2; ++side) {
        Direction& d = m_directions[side];
        for (size_t row = 0; row < kRates; ++row) {
            const ControlId edit = RateEdit(side, row);
            if (row == kBackoff && c.isEnabled(edit)) {
                // Only a backoff the user can reach is held to its range.
                dx.real(edit, d.rates[row], kMinBackoff, kMaxBackoff);
            } else {
                dx.real(edit, d.rates[row]);
            }
        }
        dx.real(kLossEdit[side], d.acceptableLoss);
        dx.comboIndex(kBasisCombo[side], d.basis);
    }
    dx.comboIndex(IDC_PON_UNITS, m_units);
    dx.real(IDC_PON_BACKGROUND, m_background);
    return dx.ok();
}

void CPONWizardAsymThruput::onCreate() {
    const ThroughputSettings& t = setup_.Parameters().perTest.throughput;
    m_testType = t.testType == 0 ? 1 : t.testType;
    m_beyond = t.exceedsLimits;
    m_searchMode = t.searchMode == 1 ? 0 : t.searchMode == 2 ? 1 : 2;
    for (size_t side = 0; side < 2; ++side) {
        const ThroughputSettings::Search& s = t.search[side];
        Direction& d = m_directions[side];
        d.rates = {s.startRate, s.minRate,    s.maxRate,
                   s.stepRate,  s.resolution, double(s.backoffScale) / kPercentToFraction};
        d.acceptableLoss = s.acceptableLoss;
        d.basis = s.asymMethod;
    }
    m_background = t.background;
    m_units = t.units;
    filling_ = true;
    Exchange(false);
    filling_ = false;
    UpdateRateLabels();
    UpdateControls();
}

void CPONWizardAsymThruput::onSetActive() {
    UpdateRateLabels();
    UpdateControls();
}

std::string CPONWizardAsymThruput::UnitText() const {
    const int32_t unit =
        const_cast<CPONWizardAsymThruput*>(this)->controls().selection(IDC_PON_UNITS);
    return unit >= 0 && size_t(unit) < kUnitNames.size() ? kUnitNames[size_t(unit)] : "%";
}

bool CPONWizardAsymThruput::LossInPercent() const {
    return multicastInGroups_ == 1 &&
           const_cast<CPONWizardAsymThruput*>(this)->controls().radioIndex(IDC_PON_STANDARD) != 0;
}

void CPONWizardAsymThruput::UpdateRateLabels() {
    tbxui::ControlSet& c = controls();
    const std::string unit = "(" + UnitText() + "):";
    for (size_t row = 0; row < kRateLabels.size(); ++row) {
        c.setText(RateLabel(row), kRateLabels[row] + unit);
    }
    c.setText(IDC_PON_LABEL_LOSS,
              LossInPercent() ? "Acceptable frame loss (%)" : "Acceptable frame loss " + unit);
}

void CPONWizardAsymThruput::UpdateControls() {
    tbxui::ControlSet& c = controls();
    const int32_t mode = c.radioIndex(IDC_PON_BINARY);
    const int32_t testType = c.radioIndex(IDC_PON_STANDARD);
    const bool beyond = c.check(IDC_PON_BEYOND) != 0;
    // Rows enabled by the search mode: binary, step, combo.
    std::array<bool, kRates + 1> on{};
    on[kMinimum] = mode == 0;
    on[kMaximum] = mode == 0 || !beyond;
    on[kStepRate] = mode != 0;
    on[kResolution] = mode != 1;
    on[kBackoff] = mode != 1;
    on[kInitial] = true;
    on[kRates] = true; // acceptable loss
    if (testType == kUpThenDown) {
        for (const ControlId combo : kBasisCombo) {
            c.setSelection(combo, kIndependent);
        }
    }
    std::array<bool, 2> constant{};
    for (size_t side = 0; side < 2; ++side) {
        c.setEnabled(kBasisCombo[side], testType != kUpThenDown);
        constant[side] = testType != 0 && c.selection(kBasisCombo[side]) == kConstant;
        for (size_t row = 0; row <= kRates; ++row) {
            const ControlId id = row < kRates ? RateEdit(side, row) : kLossEdit[side];
            c.setEnabled(id, on[row] && (row == kInitial || !constant[side]));
        }
    }
    const bool bothConstant = constant[0] && constant[1];
    for (size_t row = 0; row <= kRates; ++row) {
        c.setEnabled(row < kRates ? RateLabel(row) : IDC_PON_LABEL_LOSS,
                     on[row] && (row == kInitial || !bothConstant));
    }
    if (bothConstant) {
        c.setCheck(IDC_PON_BEYOND, 0);
    }
    c.setEnabled(IDC_PON_BEYOND, !bothConstant);
}

void CPONWizardAsymThruput::LimitRateEdit(ControlId id, bool leaving) {
    if (filling_) {
        return;
    }
    tbxui::ControlSet& c = controls();
    const bool backoff = id == RateEdit(0, kBackoff) || id == RateEdit(1, kBackoff);
    const bool loss = id == kLossEdit[0] || id == kLossEdit[1];
    const bool resolution = id == RateEdit(0, kResolution) || id == RateEdit(1, kResolution);
    size_t unit = size_t(std::max(c.selection(IDC_PON_UNITS), 0));
    if (backoff || (loss && LossInPercent())) {
        unit = kPercentUnit;
    }
    if (loss && LossInPercent()) {
        c.setText(IDC_PON_LABEL_LOSS, "Acceptable frame loss (%)");
    }
    const UnitBounds& bounds = kUnitBounds.at(std::min(unit, kUnitBounds.size() - 1));
    const double minimum = !leaving || resolution || loss ? 0 : bounds.minimum;
    const std::string before = c.text(id);
    double value = std::atof(before.c_str());
    std::string text = before;
    if (leaving) {
        text = bounds.decimals > 0 ? Fixed5(value) : std::to_string(uint64_t(std::max(value, 0.0)));
    }
    if (value > bounds.maximum || value < minimum) {
        value = std::clamp(value, minimum, bounds.maximum);
        text = Fixed5(value);
    }
    if (bounds.decimals > 0) {
        text = LimitDecimalText(text, bounds.decimals);
    }
    if (text != before) {
        filling_ = true;
        c.setText(id, text);
        filling_ = false;
    }
}

bool CPONWizardAsymThruput::CheckRates(size_t side) {
    tbxui::ControlSet& c = controls();
    const Direction& d = m_directions[side];
    const auto enabled = [&](size_t row) { return c.isEnabled(RateEdit(side, row)); };
    const auto refuse = [&](const char* text) {
        int32_t answer = 0;
        if (context_.host.Loomhall() != nullptr) {
            context_.host.Loomhall()->ShowMessageBox(text, &answer, kWarningBox);
        }
        return false;
    };
    if (m_searchMode == 0) {
        if (enabled(kMinimum) && enabled(kMaximum) && d.rates[kMinimum] > d.rates[kMaximum]) {
            return refuse(kMaxBelow);
        }
        if (enabled(kInitial) && enabled(kMinimum) && d.rates[kInitial] < d.rates[kMinimum]) {
            return refuse(kInitialBelow);
        }
    }
    if (enabled(kInitial) && enabled(kMaximum) && d.rates[kInitial] > d.rates[kMaximum]) {
        return refuse(kMaxBelow);
    }
    return true;
}

bool CPONWizardAsymThruput::onWizardFinish() {
    if (!Exchange(true) || !CheckRates(0) || !CheckRates(1)) {
        return false;
    }
    StoreParameters();
    if (groups_ != nullptr && groups_->ApplyToFlows() == 0) {
        return false;
    }
    if (context_.host.Loomhall() != nullptr) {
        context_.host.Loomhall()->SetDocumentModified(1);
    }
    return true;
}

void CPONWizardAsymThruput::StoreParameters() {
    ThroughputSettings& t = setup_.Parameters().perTest.throughput;
    t.exceedsLimits = uint8_t(m_beyond);
    t.searchMode = m_searchMode + 1;
    for (size_t side = 0; side < 2; ++side) {
        const Direction& d = m_directions[side];
        ThroughputSettings::Search& s = t.search[side];
        s.startRate = d.rates[kInitial];
        s.minRate = d.rates[kMinimum];
        s.maxRate = d.rates[kMaximum];
        s.stepRate = d.rates[kStepRate];
        s.resolution = d.rates[kResolution];
        s.acceptableLoss = d.acceptableLoss;
        s.backoffScale = float(d.rates[kBackoff] * kPercentToFraction);
        s.stepCount = PonStepCount(s.startRate, s.maxRate, s.stepRate);
    }
    t.testType = m_testType;
    if (m_testType != 0) {
        t.background = m_background;
        t.units = m_units;
        t.search[0].asymMethod = m_directions[0].basis;
        t.search[1].asymMethod = m_directions[1].basis;
    }
}

// ---- The wizard ----

CPONWizard::CPONWizard(PageContext context) : rates_(context), groups_(context, rates_) {
    setTitle(kTitle);
    setPictures(kWatermark, kHeader);
    addPage(groups_);
    addPage(rates_);
    rates_.SetFlowGroupPage(groups_);
}

} // namespace wickmere
