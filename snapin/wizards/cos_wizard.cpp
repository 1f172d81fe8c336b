/*
 * Collects transmitting ports, VLANs and class shares over three wizard pages, then writes the
 * resulting rates into the rows of the flow grid. The pages hand their results on through the
 * cosWizard parameters: the port page stores the chosen ports and derives candidate VLANs from the
 * flows, the VLAN page narrows these to the selected ones, and the rate page stores class rates
 * already scaled to percent of the port. When the candidates change, a callback marks the VLAN
 * page stale, and it rebuilds its choices when it next becomes active. ApplyCosRates needs all
 * three results, so it belongs after Finish.
 */
#include "wizards/cos_wizard.h"

#include "core/flow_data.h"
#include "core/setup.h"
#include "sheet/page_host.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

namespace wickmere {
namespace {

using tbxui::CellStyle;
using tbxui::ControlKind;

// Stands for flows without a VLAN tag. It lies one above the largest 12-bit id, 4095, so it can
// share a set with real ids and sorts after them.
constexpr int32_t kUntaggedVlan = 4096;
constexpr double kPercent = 100;
constexpr double kPercentFactor = 0.01;
constexpr double kLeastShare = 0.000001;
constexpr double kLeastTotal = 0.0001;
constexpr size_t kTotalDecimals = 3;
// Precedence is the top three bits of the eight-bit IPv6 traffic class: 184 (10111000) shifted by
// five gives 5 (101).
constexpr int32_t kIpv6PrecedenceShift = 5;
constexpr int32_t kCandidatesChanged = 1;

// The message is dropped when the host has no Loomhall object. The answer is ignored, so a
// caller's refusal stands either way.
void Tell(const PageContext& context, const char* text) {
    int32_t answer = 0;
    if (context.host.Loomhall() != nullptr) {
        context.host.Loomhall()->ShowMessageBox(text, &answer, int32_t(tbxui::MB_ICONEXCLAMATION));
    }
}

std::string Number(double v) { return FormatRate(v); }

} // namespace

// Choice k lands in row k / 2 + 1 and column k % 2 + 1, so k = 3 is row 2, column 2. Every box
// starts unticked, so a caller that wants a tick sets it after this call.
void CCosChoiceGrid::SetChoices(const std::vector<std::string>& labels) {
    count_ = int32_t(labels.size());
    setRowCount(0);
    setColCount(kColumns);
    // Adding one before the division rounds up: five choices take three rows, and none take zero.
    setRowCount((count_ + 1) / kColumns);
    setColHidden(0, true);
    setRowHidden(0, true);
    CellStyle box;
    box.control = tbxui::kCellCheckBox;
    for (int32_t k = 0; k < count_; ++k) {
        box.label = labels[size_t(k)];
        setCellStyle(k / kColumns + 1, k % kColumns + 1, box);
        setValue(k / kColumns + 1, k % kColumns + 1, "0");
    }
    // An odd count leaves the last cell with no choice behind it, so it becomes read-only text
    // instead of a box.
    if (count_ % kColumns != 0) {
        CellStyle blank;
        blank.control = tbxui::kCellStatic;
        blank.readOnly = true;
        setCellStyle(rowCount(), kColumns, blank);
    }
}

bool CCosChoiceGrid::IsChosen(int32_t k) const {
    return k >= 0 && k < count_ && value(k / kColumns + 1, k % kColumns + 1) == "1";
}

void CCosChoiceGrid::SetChosen(int32_t k, bool chosen) {
    if (k >= 0 && k < count_) {
        setValue(k / kColumns + 1, k % kColumns + 1, chosen ? "1" : "0");
    }
}

void CCosChoiceGrid::ClickChoice(int32_t r, int32_t c) {
    // Undoes the placement of SetChoices. The title cell at row 0, column 2 gives -1, and the
    // blank cell after an odd count gives count_ itself, so both are turned away below.
    const int32_t k = (r - 1) * kColumns + (c - 1);
    if (k < 0 || k >= count_) {
        return;
    }
    // The new value is worked out once from the clicked box. A mixed selection therefore ends up
    // uniform instead of having each box flip.
    const std::string now = value(r, c) == "1" ? "0" : "1";
    const std::vector<tbxui::CellRange> ranges = selection();
    const bool inside = std::any_of(ranges.begin(), ranges.end(),
                                    [&](const tbxui::CellRange& x) { return x.contains(r, c); });
    setValue(r, c, now);
    if (!inside) {
        return;
    }
    for (const tbxui::CellRange& x : ranges) {
        for (int32_t rr = std::max(x.top, 1); rr <= std::min(x.bottom, rowCount()); ++rr) {
            for (int32_t cc = std::max(x.left, 1); cc <= std::min(x.right, kColumns); ++cc) {
                // A selected range can cover the blank last cell: with three choices, row 2,
                // column 2 gives index 3 and is passed over.
                if ((rr - 1) * kColumns + (cc - 1) < count_) {
                    setValue(rr, cc, now);
                }
            }
        }
    }
}

void CCosChoiceGrid::composeColWidth(int32_t c, int32_t& width) const {
    if (c >= 1 && c <= kColumns) {
        // The last column gives up one pixel, so a client width of 201 yields 100 and 99. The
        // lower bound keeps a tiny window from producing a negative width.
        width = std::max(clientSize().width / kColumns - (c == kColumns ? 1 : 0), 0);
    }
}

// Class n occupies row n + 1, below the titles in row 0. The port column is static because its
// figures are computed from the VLAN share and the total.
CGridCoSRate::CGridCoSRate(PageContext context) : context_(context) {
    setColCount(3);
    setRowCount(kClasses);
    setColHidden(0, true);
    setValue(0, kColClass, "ToS/Diffserv");
    setValue(0, kColInVlan, "% in VLAN");
    setValue(0, kColInPort, "% in Port");
    CellStyle fixed;
    fixed.readOnly = true;
    fixed.control = tbxui::kCellStatic;
    setColStyle(kColClass, fixed);
    setColStyle(kColInPort, fixed);
    CellStyle share;
    share.control = tbxui::kCellNumeric;
    setColStyle(kColInVlan, share);
    for (int32_t r = 1; r <= kClasses; ++r) {
        setValue(r, kColClass, std::to_string(r - 1));
        setValue(r, kColInVlan, "0");
        setValue(r, kColInPort, "0");
    }
}

void CGridCoSRate::composeColWidth(int32_t c, int32_t& width) const {
    if (c >= kColClass && c <= kColInPort) {
        width = std::max(clientSize().width / 3, 0);
    }
}

double CGridCoSRate::InVlan(int32_t cls) const {
    return std::strtod(value(cls + 1, kColInVlan).c_str(), nullptr);
}

double CGridCoSRate::InPort(int32_t cls) const {
    return std::strtod(value(cls + 1, kColInPort).c_str(), nullptr);
}

// A share of 25 with a total of 40 gives 25 * 40 * 0.01 = 10 percent of the port. OnCopyDown and
// Fill call this after writing a share, because Finish stores the port column and would otherwise
// pick up the old figure.
void CGridCoSRate::UpdateInPort(int32_t row) {
    const double share = std::strtod(value(row, kColInVlan).c_str(), nullptr);
    setValue(row, kColInPort, Number(share * total_ * kPercentFactor));
}

void CGridCoSRate::SetTotal(double total) {
    if (total == total_) {
        return;
    }
    total_ = total;
    for (int32_t r = 1; r <= kClasses; ++r) {
        UpdateInPort(r);
    }
}

// Judges the text still in the editor. Text that starts with no number reads as 0 and is refused
// like a typed 0, although a row nobody has edited may go on holding its initial 0.
bool CGridCoSRate::validateCell(int32_t r, int32_t c) {
    if (c != kColInVlan || r < 1) {
        return true;
    }
    const double v = std::strtod(editorText().c_str(), nullptr);
    if (v < kLeastShare || v > kPercent) {
        Tell(context_, kRangeText);
        return false;
    }
    return true;
}

void CGridCoSRate::onEndEditing(int32_t r, int32_t c) {
    if (c == kColInVlan && r >= 1) {
        UpdateInPort(r);
    }
}

std::vector<std::pair<int32_t, int32_t>> CGridCoSRate::SelectedCells() const {
    std::vector<std::pair<int32_t, int32_t>> cells;
    const std::vector<tbxui::CellRange> ranges = effectiveSelection();
    if (ranges.empty()) {
        return cells;
    }
    // The first range fixes the column, and a range that leaves it empties the whole result. Cells
    // come out range by range and downwards, so the front one is the source for copying and
    // filling.
    const int32_t col = ranges.front().left;
    for (const tbxui::CellRange& x : ranges) {
        if (x.left != col || x.right != col) {
            return {};
        }
        for (int32_t r = std::max(x.top, 1); r <= std::min(x.bottom, rowCount()); ++r) {
            cells.emplace_back(r, col);
        }
    }
    return cells;
}

bool CGridCoSRate::onRightClick(int32_t /*r*/, int32_t c, bool /*fromEditor*/) {
    const auto cells = SelectedCells();
    if (c != kColInVlan || cells.empty() || cells.front().second != kColInVlan) {
        return false;
    }
    // Copying down and filling need a second cell to write to, so a single selected cell leaves
    // those three commands disabled.
    const bool several = cells.size() >= 2;
    const bool paste =
        (canPasteText ? canPasteText() : CGrpFlows::ScreenHasText()) && canPaste(true);
    const std::array<bool, 5> enabled{several, several, several, true, paste};
    // The menu shows on the screen unless the caller shows it; Copy and Paste then run here.
    const uint32_t chosen = menu_ ? menu_(enabled) : CGrpFlows::ScreenMenu(enabled);
    if (!menu_ && CGrpFlows::RunTextClipboardCommand(*this, chosen)) {
        return true;
    }
    switch (chosen) {
    case CGrpFlows::kCmdCopyDown:
        OnCopyDown();
        break;
    case CGrpFlows::kCmdFillIncrement:
        OnFillIncrement();
        break;
    case CGrpFlows::kCmdFillDecrement:
        OnFillDecrement();
        break;
    default:
        return false; // Copy and Paste: the view's own
    }
    return true;
}

void CGridCoSRate::OnCopyDown() {
    const auto cells = SelectedCells();
    if (cells.size() < 2 || cells.front().second != kColInVlan) {
        return;
    }
    // The source is copied as text, not as a parsed number, so the copies match it digit for
    // digit.
    const std::string first = value(cells.front().first, kColInVlan);
    for (size_t i = 1; i < cells.size(); ++i) {
        setValue(cells[i].first, kColInVlan, first);
        UpdateInPort(cells[i].first);
    }
}

void CGridCoSRate::Fill(bool increment) {
    const auto cells = SelectedCells();
    if (cells.size() < 2 || cells.front().second != kColInVlan || !steps_) {
        return;
    }
    const double start = std::strtod(value(cells.front().first, kColInVlan).c_str(), nullptr);
    // The runner may answer with a different start value, which then replaces the first cell too.
    // No answer leaves the grid untouched.
    const std::optional<RateSteps> steps = steps_(kUnitPercent, increment, start);
    if (!steps) {
        return;
    }
    // The command decides the direction, not the sign of the answer: a step of -5 still rises
    // under Fill Increment.
    const double step = increment ? std::fabs(steps->step) : -std::fabs(steps->step);
    double current = steps->start;
    for (const auto& [r, c] : cells) {
        const double v = std::clamp(current, 0.0, kPercent);
        setValue(r, c, Number(v));
        UpdateInPort(r);
        // Stepping goes on from the clamped value. Start 90 with step 5 over four rows gives 90,
        // 95, 100, 100.
        current = v + step;
    }
}

CCosWizardPagePort::CCosWizardPagePort(PageContext context)
    : tbxui::Page("CoS Wizard - Port"), context_(context), setup_(context.setup) {
    setHeader("Port Selection", "Select ports used in the flows");
    setWizardButtons(tbxui::kWizardNext);
    tbxui::ControlSet& c = controls();
    c.add(IDC_COS_COMMON, ControlKind::Radio, "&Common");
    c.add(IDC_COS_ALL, ControlKind::Radio, "&All");
    c.add(IDC_COS_PORTS_LABEL, ControlKind::Static, "Ports :");
    c.addRadioGroup({IDC_COS_COMMON, IDC_COS_ALL});
    c.setCheck(IDC_COS_COMMON, 1);
    using namespace tbxui;
    c.setLayout(WindowLayout{
        column(
            {group("VLAN Display Filtering", row({control(IDC_COS_COMMON), control(IDC_COS_ALL)})),
             control(IDC_COS_PORTS_LABEL), slot(IDC_COS_PORT_GRID).stretched(1)}),
        std::nullopt});
}

void CCosWizardPagePort::onCreate() {
    // The set removes duplicates and sorts. Position k in ports_ is also choice k in the grid,
    // which onWizardNext relies on, so both must be filled in the same order.
    std::set<int32_t> used;
    const auto portCount = int32_t(setup_.Ports().entries.size());
    for (const auto& flow : setup_.Flows().flows) {
        if (flow->txPort >= 0 && flow->txPort < portCount) {
            used.insert(flow->txPort);
        }
    }
    ports_.assign(used.begin(), used.end());
    std::vector<std::string> labels;
    for (int32_t p : ports_) {
        labels.push_back(setup_.GetPortDisplayName(size_t(p)));
    }
    grid_.SetChoices(labels);
}

bool CCosWizardPagePort::onWizardNext() {
    CosWizardState& w = setup_.Parameters().cosWizard;
    // Cleared before the check, so a refused Next leaves no ports stored from an earlier pass.
    w.ports.clear();
    for (size_t k = 0; k < ports_.size(); ++k) {
        if (grid_.IsChosen(int32_t(k))) {
            w.ports.push_back(ports_[k]);
        }
    }
    if (w.ports.empty()) {
        Tell(context_, kNoPorts);
        return false;
    }
    // The candidates are rebuilt before the siblings hear of it, so a page that reacts to the
    // notice finds the new list.
    BuildCandidates();
    if (notifySiblings) {
        notifySiblings();
    }
    return true;
}

void CCosWizardPagePort::BuildCandidates() {
    CosWizardState& w = setup_.Parameters().cosWizard;
    std::map<int32_t, std::set<int32_t>> vlansOf;
    for (int32_t p : w.ports) {
        // Creates an empty entry for each chosen port. Flows of other ports then find no entry
        // below, and a chosen port without flows would leave no VLAN common to all.
        vlansOf[p];
    }
    for (const auto& flow : setup_.Flows().flows) {
        const auto it = vlansOf.find(flow->txPort);
        if (it != vlansOf.end()) {
            it->second.insert(flow->txVlanId >= 0 ? flow->txVlanId : kUntaggedVlan);
        }
    }
    w.candidateVlans.clear();
    const bool common = controls().check(IDC_COS_ALL) == 0;
    std::set<int32_t> all;
    for (const auto& [port, vlans] : vlansOf) {
        all.insert(vlans.begin(), vlans.end());
    }
    // With VLANs 10 and 20 on one port and 20 and untagged on another, "Common" keeps 20, while
    // "All" keeps 10, 20 and untagged, in that order.
    for (int32_t v : all) {
        const bool everywhere = std::all_of(vlansOf.begin(), vlansOf.end(),
                                            [v](const auto& e) { return e.second.contains(v); });
        if (!common || everywhere) {
            w.candidateVlans.push_back(v);
        }
    }
}

CCosWizardPageVLAN::CCosWizardPageVLAN(PageContext context)
    : tbxui::Page("CoS Wizard - VLAN"), context_(context), setup_(context.setup) {
    setHeader("VLAN Selection", "Select VLAN from selected ports");
    setWizardButtons(tbxui::kWizardBack | tbxui::kWizardNext);
    controls().add(IDC_COS_VLANS_LABEL, ControlKind::Static, "Tagged and untagged VLANs :");
    using namespace tbxui;
    controls().setLayout(
        WindowLayout{column({control(IDC_COS_VLANS_LABEL), slot(IDC_COS_VLAN_GRID).stretched(1)}),
                     std::nullopt});
}

void CCosWizardPageVLAN::onCreate() { Refill(); }

// Refilling clears the ticks, so it is done only when the candidates are stale. Coming back from
// the rate page keeps the user's choices.
void CCosWizardPageVLAN::onSetActive() {
    if (refresh_) {
        Refill();
    }
}

void CCosWizardPageVLAN::Refill() {
    const std::vector<int32_t>& candidates = setup_.Parameters().cosWizard.candidateVlans;
    std::vector<std::string> labels;
    labels.reserve(candidates.size());
    for (int32_t v : candidates) {
        labels.push_back(v == kUntaggedVlan ? "untagged VLAN" : "VLAN " + std::to_string(v));
    }
    grid_.SetChoices(labels);
    // A sole candidate is ticked in advance, so Next works without a click.
    if (candidates.size() == 1) {
        grid_.SetChosen(0, true);
    }
    refresh_ = false;
}

int32_t CCosWizardPageVLAN::onQuerySiblings(int64_t wParam, int64_t /*lParam*/) {
    if (wParam == kCandidatesChanged) {
        refresh_ = true;
    }
    return 0;
}

bool CCosWizardPageVLAN::onWizardNext() {
    CosWizardState& w = setup_.Parameters().cosWizard;
    w.selectedVlans.clear();
    // Choice k stands for candidate k because Refill adds the labels in that order. This holds
    // only if the page was refilled after the last change of candidates.
    for (size_t k = 0; k < w.candidateVlans.size(); ++k) {
        if (grid_.IsChosen(int32_t(k))) {
            w.selectedVlans.push_back(w.candidateVlans[k]);
        }
    }
    if (w.selectedVlans.empty()) {
        Tell(context_, kNoVlans);
        return false;
    }
    return true;
}

CCosWizardPageRate::CCosWizardPageRate(PageContext context)
    : tbxui::Page("CoS Wizard - Rate"), context_(context), setup_(context.setup), grid_(context) {
    setHeader("ToS/Diffserv Rate Setting", "Set rate for selected VLANs");
    setWizardButtons(tbxui::kWizardBack | tbxui::kWizardFinish);
    tbxui::ControlSet& c = controls();
    c.add(IDC_COS_TOTAL, ControlKind::Edit, "100");
    c.on(IDC_COS_TOTAL, tbxui::Notify::Change,
         [this](const tbxui::ControlEvent&) { OnTotalChanged(); });
    using namespace tbxui;
    c.setLayout(
        WindowLayout{column({field("Total rate for tagged and untagged VLAN (%) :", IDC_COS_TOTAL),
                             slot(IDC_COS_RATE_GRID).stretched(1)}),
                     std::nullopt});
}

void CCosWizardPageRate::onCreate() { grid_.SetTotal(100); }

void CCosWizardPageRate::OnTotalChanged() {
    if (cleaning_) {
        return;
    }
    tbxui::ControlSet& c = controls();
    std::string text = c.text(IDC_COS_TOTAL);
    double v = std::strtod(text.c_str(), nullptr);
    // Empty or zero text is left as typed, so that "0." can be entered on the way to "0.5". The
    // grid meanwhile gets a total of 0.
    if (!text.empty() && v != 0) {
        std::string cleaned = text;
        if (v > kPercent) {
            cleaned = "100";
        } else if (v < kLeastTotal) {
            cleaned = "0.0001";
        } else if (const size_t point = text.find('.');
                   point != std::string::npos && text.size() > point + 1 + kTotalDecimals) {
            // Cuts off and does not round: "12.34567" has its point at index 2, so six characters
            // stay, "12.345".
            cleaned = text.substr(0, point + 1 + kTotalDecimals);
        }
        if (cleaned != text) {
            // Writing the text can raise the change event again, and the flag makes that nested
            // call return at once.
            cleaning_ = true;
            c.setText(IDC_COS_TOTAL, cleaned);
            cleaning_ = false;
            v = std::strtod(cleaned.c_str(), nullptr);
        }
    }
    grid_.SetTotal(v);
}

bool CCosWizardPageRate::onWizardFinish() {
    const double total = std::strtod(controls().text(IDC_COS_TOTAL).c_str(), nullptr);
    // An unusable total is refused without a message; the focus moves to the field instead.
    if (total < kLeastTotal || total > kPercent) {
        controls().setFocus(IDC_COS_TOTAL);
        return false;
    }
    double shares = 0;
    for (int32_t k = 0; k < CGridCoSRate::kClasses; ++k) {
        shares += grid_.InVlan(k);
    }
    // Shares are measured against the VLAN total, so the limit is 100 whatever that total is. A
    // sum of exactly 100 passes.
    if (shares > kPercent) {
        Tell(context_, kOversubscribed);
        return false;
    }
    for (int32_t k = 0; k < CGridCoSRate::kClasses; ++k) {
        // The port figure is stored, not the typed share: 30 percent of a total of 50 is kept as
        // 15. ApplyCosRates therefore needs no total.
        setup_.Parameters().cosWizard.classRates[size_t(k)] = grid_.InPort(k);
    }
    return true;
}

CCosWizard::CCosWizard(PageContext context) : port_(context), vlan_(context), rate_(context) {
    setTitle(kTitle);
    setPictures(kWatermark, kHeader);
    addPage(port_);
    addPage(vlan_);
    addPage(rate_);
    // The callback holds this wizard's address, so the wizard must stay where it was built for as
    // long as the port page may call it.
    port_.notifySiblings = [this] { querySiblings(kCandidatesChanged, 0); };
}

int32_t ApplyCosRates(const Setup& setup, CGrpFlows& grid) {
    const CosWizardState& w = setup.Parameters().cosWizard;
    const std::set<int32_t> ports(w.ports.begin(), w.ports.end());
    const std::set<int32_t> vlans(w.selectedVlans.begin(), w.selectedVlans.end());
    // Drawing is off while the rows change, and the earlier state is put back at the end, so a
    // caller that had already switched it off keeps it off.
    const bool drawing = grid.setDrawing(false);
    int32_t changed = 0;
    for (int32_t r = 1; r <= grid.UsedRows(); ++r) {
        const CFlowData* flow = grid.FlowOfRow(r);
        if (flow == nullptr || !grid.RateEnabled(r) ||
            grid.value(r, CGrpFlows::kColPercent).empty() || !ports.contains(flow->txPort) ||
            !vlans.contains(std::atoi(grid.value(r, CGrpFlows::kColVlan).c_str()))) {
            continue;
        }
        // For IPv4 rows the cell is used as the class directly, and a number outside 0 to 7 is
        // skipped below. IPv6 rows hold the whole traffic class and are shifted first.
        int32_t cls = std::atoi(grid.value(r, CGrpFlows::kColQos).c_str());
        if (flow->IsIPv6()) {
            cls >>= kIpv6PrecedenceShift;
        }
        // The range check comes before the array access. A negative stored rate means the class's
        // rows keep what they have.
        if (cls < 0 || cls >= CGridCoSRate::kClasses || w.classRates[size_t(cls)] < 0) {
            continue;
        }
        // Every matching row receives the full class rate; it is not divided among rows of the
        // same class.
        grid.SetRateValue(r, kUnitPercent, w.classRates[size_t(cls)]);
        grid.ConvertRowRate(r, kUnitPercent, true);
        ++changed;
    }
    grid.setDrawing(drawing);
    grid.SetModified(true);
    return changed;
}

} // namespace wickmere
