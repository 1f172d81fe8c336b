// The rate grid's rows: filling, adding, sorting, the columns shown, and typing and accepting
// rate cells.
#include "groups/rate_grid.h"

#include "core/flow_data.h"
#include "core/flow_ids.h"
#include "core/port_data.h"
#include "core/setup.h"
#include "ibenchkit/vanta_snapin.h"
#include "sheet/page_host.h"
#include "ui/core/dispatch.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <set>

namespace wickmere {
namespace {

using tbxui::CellStyle;

constexpr int32_t kIconWidth = 24;
constexpr int32_t kMinimumNameWidth = 72;
constexpr int32_t kMinimumColumnWidth = 24;
constexpr int32_t kNameWidthMargin = 240;
// The rate column leaves this much of the width: a screen may draw the 24-pixel icon column
// a little wider than asked.
constexpr int32_t kRateWidthMargin = 3;
constexpr size_t kSequencePrefix = 4; // "Seq " and fewer characters stay as typed
constexpr int32_t kFractionDigits = 5;
constexpr uint8_t kPrecedenceShift = 5;
constexpr uint8_t kDscpShift = 2;

// A totals row's sort keys, so that it follows every flow of its port.
constexpr const char* kTotalsVlanKey = "4096";
constexpr const char* kTotalsQosKey = "257";
constexpr const char* kTotalsPriorityKey = "9";

struct RateColumn {
    int32_t col;
    int32_t decimals;
};
// Indexed by rate unit.
constexpr std::array<RateColumn, kUnitCount> kRateColumns{{
    {CGrpFlows::kColPercent, 5},
    {CGrpFlows::kColMbps, 6},
    {CGrpFlows::kColKbps, 3},
    {CGrpFlows::kColBps, 0},
    {CGrpFlows::kColFps, 0},
}};
constexpr int32_t kTotalsDecimals = 2;

struct SortRule {
    std::array<int32_t, 3> keys;
    size_t keyCount;
    bool totalsShown;
    bool vlan, qos, priority; // columns 3 to 5 shown
};
constexpr std::array<SortRule, CGrpFlows::kSortOrders> kSortRules{{
    {{CGrpFlows::kColFlowId}, 1, false, false, false, false},
    {{CGrpFlows::kColTxPort, CGrpFlows::kColFlowId}, 2, true, false, false, false},
    {{CGrpFlows::kColRxPort, CGrpFlows::kColTxPort}, 2, false, false, false, false},
    {{CGrpFlows::kColTxPort, CGrpFlows::kColVlan, CGrpFlows::kColQos}, 3, true, true, true, false},
    {{CGrpFlows::kColTxPort, CGrpFlows::kColVlan, CGrpFlows::kColVPriority},
     3,
     true,
     true,
     false,
     true},
    {{CGrpFlows::kColTxPort, CGrpFlows::kColQos}, 2, true, false, true, false},
    {{CGrpFlows::kColTxPort, CGrpFlows::kColVPriority}, 2, true, false, false, true},
}};

constexpr const char* kSortingText = "Sorting flow(s) ...";
constexpr const char* kBelowZero = "Flow rate should not be less than zero.";
constexpr const char* kAboveHundred = "Flow rate should not be greater than 100.";
constexpr const char* kUnknownSequence =
    "This sequence (%s) is not defined in the custom rate per flow table";

bool StartsWithAny(std::string_view text, char upper) {
    return !text.empty() && std::toupper(static_cast<unsigned char>(text.front())) == upper;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

int64_t ParseId(const std::string& text) {
    int64_t id = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    return ec == std::errc{} ? id : INT64_MAX;
}

int32_t FlowIcon(const CFlowData& flow) {
    if (flow.IsCustomFrame()) {
        return CGrpFlows::kCustomFrameIcon;
    }
    return flow.IsIPv6() ? CGrpFlows::kIpv6Icon : CGrpFlows::kIpv4Icon;
}

int32_t FlowQos(const CFlowData& flow) {
    if (flow.IsCustomFrame()) {
        return 0;
    }
    if (flow.IsIPv6()) {
        const IPv6HeaderBlock* head = flow.IPv6FullHead();
        if (head != nullptr) {
            return head->trafficClass;
        }
        const IPv6ShortHead* shortHead = flow.IPv6ShortHeadRecord();
        return shortHead != nullptr ? shortHead->typeOfService : 0;
    }
    const Ipv4View ip = flow.GetIPv4Header();
    if (!ip) {
        return 0;
    }
    return *ip.typeOfService >> (flow.tosStyle != 0 ? kDscpShift : kPrecedenceShift);
}

int32_t FlowVlanPriority(const CFlowData& flow) {
    if (flow.IsIPv6()) {
        return flow.GetFlowType() == kFlowIPv6
                   ? flow.GetFlowRecord()->protocol.ethernetIPv6.vlanPriority
                   : 0;
    }
    const VlanView vlan = flow.GetVlanRecord();
    return vlan ? int32_t(*vlan.priority) : 0;
}

} // namespace

CGrpFlows::CGrpFlows(PageContext context, tbxui::IClipboard& clipboard)
    : context_(context), setup_(context.setup), clipboard_(clipboard),
      format_(clipboard.registerFormat(kClipboardFormat)) {}

int32_t CGrpFlows::ColumnOfUnit(int32_t unit) {
    return unit >= 0 && unit < kUnitCount ? kRateColumns[size_t(unit)].col : -1;
}

void CGrpFlows::InitGrid() {
    setColHidden(0, true);
    FillGrid({});
    modified_ = false;
    SetRateUnit(kUnitPercent);
}

void CGrpFlows::StyleColumns() {
    static constexpr std::array<const char*, kColumns + 1> kHeaders{"",
                                                                    "",
                                                                    "Flow Name",
                                                                    "VLAN",
                                                                    "QoS",
                                                                    "V Priority",
                                                                    "Mbps / Custom",
                                                                    "Kbps / Custom",
                                                                    "bps / Custom",
                                                                    "fps / Custom",
                                                                    "% / Custom",
                                                                    "TX-Port",
                                                                    "RX-Port",
                                                                    "FlowID"};
    for (int32_t c = 1; c <= kColumns; ++c) {
        setValue(0, c, kHeaders[size_t(c)]);
    }
    CellStyle icon;
    icon.control = tbxui::kCellPicture; // the cell holds the icon's picture number
    icon.enabled = false;
    setColStyle(kColIcon, icon);
    CellStyle headers;
    headers.control = tbxui::kCellStatic;
    setRowStyle(0, headers);
    CellStyle name;
    name.control = tbxui::kCellCheckBox;
    name.align = tbxui::Align::Left;
    setColStyle(kColName, name);
    CellStyle fixedInfo;
    fixedInfo.control = tbxui::kCellStatic;
    fixedInfo.readOnly = true;
    fixedInfo.enabled = false;
    fixedInfo.interior = kDisabledColour;
    fixedInfo.align = tbxui::Align::Center;
    for (int32_t c : {kColVlan, kColQos, kColVPriority}) {
        setColStyle(c, fixedInfo);
    }
    std::string choices =
        std::string(kEditSequencesText) + "\n" + kEvenText + "\n" + kNaText + "\n";
    for (const std::string& n : sequenceNames_) {
        choices += n + "\n";
    }
    for (const RateColumn& rc : kRateColumns) {
        CellStyle rate;
        rate.control = tbxui::kCellComboBox;
        rate.choices = choices;
        rate.format = tbxui::NumberFormat{true, rc.decimals};
        rate.align = tbxui::Align::Left;
        rate.enabled = true; // a row that cannot take a rate has cells of its own
        rate.readOnly = false;
        rate.interior = kEnabledColour;
        setColStyle(rc.col, rate);
    }
    CellStyle hidden;
    hidden.control = tbxui::kCellEdit;
    for (int32_t c : {kColTxPort, kColRxPort, kColFlowId}) {
        setColStyle(c, hidden);
        setColHidden(c, true);
    }
}

void CGrpFlows::StyleSpareRows(int32_t from) {
    CellStyle spare;
    spare.readOnly = true;
    spare.enabled = false;
    CellStyle noBox; // a spare row has no member box
    noBox.control = tbxui::kCellEdit;
    for (int32_t r = from; r <= rowCount(); ++r) {
        setRowStyle(r, spare);
        setCellStyle(r, kColName, noBox);
    }
}

void CGrpFlows::FillGrid(const std::vector<int32_t>& membership) {
    const bool drawing = setDrawing(false);
    {
        tbxui::GridUpdateLock lock(*this);
        const auto flows = int32_t(setup_.Flows().size());
        std::set<int32_t> txPorts;
        for (const auto& flow : setup_.Flows().flows) {
            txPorts.insert(flow->txPort);
        }
        setRowCount(0);
        setColCount(kColumns);
        // Room for the flows and their ports' totals rows at once.
        setRowCount(std::max(flows + int32_t(txPorts.size()), kMinimumRows));
        defined_ = CollectDefinedSequences(setup_.Tables().rateRows);
        ListDefinedSequences(setup_.Tables().rateRows, sequenceNames_);
        StyleColumns();
        tallies_.clear();
        totalsRows_ = 0;
        anyRateEnabled_ = false;
        anyRateAssigned_ = false;
        flowRows_ = flows;
        for (int32_t i = 0; i < flows; ++i) {
            const bool checked = size_t(i) < membership.size() && membership[size_t(i)] == 1;
            FillFlowRow(i + 1, size_t(i), checked, false);
        }
        AddPortTotalRows();
        StyleSpareRows(UsedRows() + 1);
        setColWidth(kColIcon, kIconWidth);
        setColWidth(kColName, std::max(clientSize().width - kNameWidthMargin, kMinimumNameWidth));
        SetSortOrder(order_, false, false);
        if (anyRateEnabled_ && anyRateAssigned_) {
            modified_ = true;
        }
    }
    setDrawing(drawing);
}

void CGrpFlows::FillFlowRow(int32_t row, size_t flowIndex, bool checked, bool adding) {
    CFlowData& flow = *setup_.Flows().at(flowIndex);
    FlowFlowRecord& record = *flow.GetFlowRecord();
    const bool imix = flow.imixFlag != 0;
    const auto txText = std::to_string(flow.txPort);
    const bool known = tallies_.contains(flow.txPort);
    PortTally& tally = tallies_[flow.txPort];
    if (adding) {
        if (imix) {
            record.load = float(kRateImix);
        } else if (known && (tally.flags & kTallyNa) == 0 &&
                   setup_.IsPortExtFeatureCard(flow.txPort)) {
            record.load = float(kRateEven);
        }
        if (!imix && !flow.IsIPv6() && HasCosRateTable()) {
            if (const double cos = GetCosRate(flow); cos != kRateNa) {
                record.load = float(cos);
            }
        }
    }
    setValue(row, kColIcon, std::to_string(FlowIcon(flow)));
    setValue(row, kColName, checked ? "1" : "0");
    std::string text = RateTextFromRecord(record.load, imix, defined_);
    if (imix) {
        text = kImixText;
    }
    setValue(row, kColPercent, text);
    setValue(row, kColRxPort, std::to_string(flow.rxPort));
    setValue(row, kColTxPort, txText);
    setValue(row, kColFlowId, std::to_string(flow.flowId));
    if (text == kNaText) {
        tally.flags |= kTallyNa;
    } else if (!imix && RateCodeFromText(text) == kRateNumber) {
        tally.sum += RateNumber(text);
    }
    ++tally.count;
    setValue(row, kColVlan, std::to_string(flow.txVlanId));
    setValue(row, kColQos, std::to_string(FlowQos(flow)));
    setValue(row, kColVPriority, std::to_string(FlowVlanPriority(flow)));
    ApplyRateState(row, flow, tally);
    ConvertRowWith(row, kUnitPercent, &flow);
}

void CGrpFlows::RateCellStyle(int32_t row, bool enabled) {
    CellStyle s;
    s.enabled = enabled;
    s.readOnly = !enabled;
    s.interior = enabled ? kEnabledColour : kDisabledColour;
    for (const RateColumn& rc : kRateColumns) {
        setCellStyle(row, rc.col, s);
    }
}

void CGrpFlows::ApplyRateState(int32_t row, const CFlowData& flow, PortTally& tally) {
    const bool enabled =
        setup_.IsPortExtFeatureCard(flow.txPort) && !RatesNotApplicable(setup_) && flow.active != 0;
    // A row that takes a rate keeps its columns' style: the rows filled here are new.
    if (!enabled || flow.imixFlag != 0) {
        RateCellStyle(row, false);
    }
    if (!enabled) {
        setValue(row, kColPercent, kNaText);
        tally.flags |= kTallyNa;
    }
    CellStyle name;
    name.label = flow.name;
    name.enabled = flow.active != 0;
    name.interior = flow.active != 0 ? kEnabledColour : kDisabledColour;
    setCellStyle(row, kColName, name);
    if (enabled && flow.imixFlag == 0) {
        const int32_t code = RateCodeFromText(value(row, kColPercent));
        anyRateEnabled_ = true;
        anyRateAssigned_ = anyRateAssigned_ || code == kRateNumber || code <= SequenceCode(1);
    }
}

void CGrpFlows::AddPortTotalRows() {
    const int32_t needed = flowRows_ + int32_t(tallies_.size());
    if (rowCount() < needed) {
        insertRows(UsedRows() + 1, needed - rowCount());
    }
    // The identifiers the counter gives these rows, handed out so that they ascend with the
    // ports: the rows then stand in identifier order already.
    const auto fresh = int32_t(std::count_if(tallies_.begin(), tallies_.end(),
                                             [](const auto& t) { return t.second.totalsId == 0; }));
    setup_.Parameters().totalsIdCounter -= fresh;
    int32_t nextId = setup_.Parameters().totalsIdCounter;
    for (auto& [port, tally] : tallies_) {
        if (tally.totalsId != 0) {
            continue;
        }
        tally.totalsId = uint32_t(nextId++);
        const int32_t row = UsedRows() + 1;
        if (row > rowCount()) {
            insertRows(row, 1);
        }
        ++totalsRows_;
        CellStyle open;
        open.readOnly = false;
        open.enabled = true;
        setRowStyle(row, open);
        setValue(row, kColTxPort, std::to_string(port));
        setValue(row, kColFlowId, std::to_string(tally.totalsId));
        setValue(row, kColVlan, kTotalsVlanKey);
        setValue(row, kColQos, kTotalsQosKey);
        setValue(row, kColVPriority, kTotalsPriorityKey);
        StyleTotalsRow(row);
    }
    UpdateAllTotals();
}

void CGrpFlows::StyleTotalsRow(int32_t row) {
    CellStyle label;
    label.control = tbxui::kCellStatic;
    label.label = kTotalsLabel;
    setCellStyle(row, kColName, label);
    CellStyle s;
    s.readOnly = true;
    s.enabled = false;
    s.interior = kTotalsColour;
    for (int32_t c = 1; c <= kColumns; ++c) {
        setCellStyle(row, c, s);
    }
    CellStyle blank;
    blank.label = "";
    for (int32_t c : {kColVlan, kColQos, kColVPriority}) {
        setCellStyle(row, c, blank);
    }
    CellStyle rate;
    rate.format = tbxui::NumberFormat{true, kTotalsDecimals};
    for (const RateColumn& rc : kRateColumns) {
        setCellStyle(row, rc.col, rate);
    }
}

void CGrpFlows::AddFlowRow(int32_t flowIndex) { AddFlowRows({flowIndex}); }

void CGrpFlows::AddFlowRows(const std::vector<int32_t>& flowIndexes) {
    if (flowIndexes.empty()) {
        return;
    }
    const bool drawing = setDrawing(false);
    {
        tbxui::GridUpdateLock lock(*this);
        if (HasCosRateTable()) {
            CountCosRates(flowIndexes);
            SplitCosRates();
        }
        const int32_t first = UsedRows() + 1;
        insertRows(first, int32_t(flowIndexes.size()));
        int32_t previousImixPort = -1; // none yet: the batch's first IMIX flow differs too
        for (size_t k = 0; k < flowIndexes.size(); ++k) {
            const int32_t row = first + int32_t(k);
            CellStyle open;
            open.readOnly = false;
            open.enabled = true;
            setRowStyle(row, open);
            FillFlowRow(row, size_t(flowIndexes[k]), false, true);
            ++flowRows_;
            const CFlowData& flow = *setup_.Flows().at(size_t(flowIndexes[k]));
            if (flow.imixFlag != 0) {
                if (flow.txPort != previousImixPort) {
                    ReleasePortNa(row);
                    modified_ = true;
                }
                previousImixPort = flow.txPort;
            }
        }
        AddPortTotalRows();
        SetSortOrder(order_, false, false);
    }
    setDrawing(drawing);
}

int32_t CGrpFlows::RowOfFlow(int32_t flowIndex) const {
    if (flowIndex < 0 || size_t(flowIndex) >= setup_.Flows().size()) {
        return -1;
    }
    if (order_ == kByGroup && flowIndex < flowRows_ &&
        value(flowIndex + 1, kColFlowId) ==
            std::to_string(setup_.Flows().at(size_t(flowIndex))->flowId)) {
        return flowIndex + 1;
    }
    const std::string id = std::to_string(setup_.Flows().at(size_t(flowIndex))->flowId);
    for (int32_t r = 1; r <= UsedRows(); ++r) {
        if (value(r, kColFlowId) == id && !IsTotalsRow(r)) {
            return r;
        }
    }
    return -1;
}

// A totals row carries a totals identifier, above every flow identifier, beside its static
// label; the identifier is the cheaper test.
bool CGrpFlows::IsTotalsRow(int32_t row) const {
    if (row < 1 || row > rowCount()) {
        return false;
    }
    const std::string id = value(row, kColFlowId);
    return !id.empty() && ParseId(id) > FlowIdCounter();
}

bool CGrpFlows::IsFlowRow(int32_t row) const {
    const std::string id = value(row, kColFlowId);
    return !id.empty() && ParseId(id) <= FlowIdCounter();
}

int32_t CGrpFlows::FlowIndexOfRow(int32_t row) const {
    if (row < 1 || row > rowCount() || !IsFlowRow(row)) {
        return -1;
    }
    return setup_.Flows().IndexOfId(int32_t(ParseId(value(row, kColFlowId))));
}

CFlowData* CGrpFlows::FlowOfRow(int32_t row) const {
    const int32_t index = FlowIndexOfRow(row);
    return index >= 0 ? setup_.Flows().at(size_t(index)) : nullptr;
}

bool CGrpFlows::RateEnabled(int32_t row) const { return !style(row, kColPercent).isReadOnly(); }

void CGrpFlows::RenameFlow(int32_t flowIndex, const std::string& name) {
    const int32_t row = RowOfFlow(flowIndex);
    if (row > 0) {
        CellStyle s;
        s.label = name;
        setCellStyle(row, kColName, s);
    }
}

void CGrpFlows::UpdateFlowIcon(int32_t flowIndex) {
    const int32_t row = RowOfFlow(flowIndex);
    if (row > 0) {
        setValue(row, kColIcon, std::to_string(FlowIcon(*setup_.Flows().at(size_t(flowIndex)))));
    }
}

void CGrpFlows::SetFlowActive(int32_t flowIndex, bool active) {
    const int32_t row = RowOfFlow(flowIndex);
    if (row <= 0) {
        return;
    }
    CellStyle name;
    name.enabled = active;
    name.interior = active ? kEnabledColour : kDisabledColour;
    setCellStyle(row, kColName, name);
    const CFlowData& flow = *setup_.Flows().at(size_t(flowIndex));
    RateCellStyle(row, active && flow.imixFlag == 0 && setup_.IsPortExtFeatureCard(flow.txPort));
    modified_ = true;
    lastValidation_ = false;
}

bool CGrpFlows::IsFlowChecked(int32_t flowIndex) const {
    const int32_t row = RowOfFlow(flowIndex);
    return row > 0 && value(row, kColName) == "1";
}

void CGrpFlows::SetFlowChecked(int32_t flowIndex, bool checked) {
    const int32_t row = RowOfFlow(flowIndex);
    if (row > 0) {
        setValue(row, kColName, checked ? "1" : "0");
    }
}

void CGrpFlows::SelectFlowRow(int32_t flowIndex) {
    const int32_t row = RowOfFlow(flowIndex);
    if (row > 0) {
        setCurrentCell(row, kColName);
    }
}

bool CGrpFlows::HasFlowName(std::string_view text) const {
    for (int32_t r = 1; r <= UsedRows(); ++r) {
        if (!IsTotalsRow(r) &&
            style(r, kColName).label.value_or("").find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

void CGrpFlows::SetSortOrder(int32_t order, bool showProgress, bool keepHidden) {
    if (order < 0 || order >= kSortOrders) {
        return;
    }
    order_ = order;
    const SortRule& rule = kSortRules[size_t(order)];
    const int32_t rows = UsedRows();
    setColHidden(kColVlan, !rule.vlan);
    setColHidden(kColQos, !rule.qos);
    setColHidden(kColVPriority, !rule.priority);
    if (rows == 0) {
        return;
    }
    const bool progress = rows > kProgressRows && (order > kByRxPort || showProgress);
    if (progress) {
        ShowProgress(kSortingText, rows);
    }
    const std::vector<int32_t> keys(rule.keys.begin(), rule.keys.begin() + rule.keyCount);
    if (!InKeyOrder(rows, keys)) {
        sortRows(1, rows, keys);
    }
    for (int32_t r = 1; r <= rows; ++r) {
        const bool totals = IsTotalsRow(r);
        bool hidden = isRowHidden(r);
        if (order <= kByRxPort) {
            if (!keepHidden && (order != kByGroup || !totals)) {
                hidden = false;
            }
            hidden = hidden || (totals && !rule.totalsShown);
        } else {
            hidden = false;
        }
        if (hidden != isRowHidden(r)) {
            setRowHidden(r, hidden);
        }
    }
    if (progress) {
        HideProgress(rows);
    }
}

bool CGrpFlows::InKeyOrder(int32_t rows, const std::vector<int32_t>& keys) const {
    std::vector<double> previous;
    for (int32_t r = 1; r <= rows; ++r) {
        std::vector<double> current;
        current.reserve(keys.size());
        for (int32_t k : keys) {
            const std::string text = value(r, k);
            current.push_back(text.empty() ? -1 : std::strtod(text.c_str(), nullptr));
        }
        if (r > 1 && current < previous) {
            return false;
        }
        previous = std::move(current);
    }
    return true;
}

void CGrpFlows::SetRateUnit(int32_t unit) {
    if (ColumnOfUnit(unit) < 0) {
        return;
    }
    unit_ = unit;
    for (const RateColumn& rc : kRateColumns) {
        setColHidden(rc.col, rc.col != ColumnOfUnit(unit));
    }
}

void CGrpFlows::composeColWidth(int32_t c, int32_t& width) const {
    const auto orderIs = [this](std::initializer_list<int32_t> orders) {
        return std::find(orders.begin(), orders.end(), order_) != orders.end();
    };
    switch (c) {
    case 0:
        width = 0;
        return;
    case kColIcon:
        width = kIconWidth;
        return;
    case kColName:
        width = std::max({width, clientSize().width - kNameWidthMargin, kMinimumNameWidth});
        return;
    case kColVlan:
        width = orderIs({kByVlanQos, kByVlanPriority}) ? std::max(width, kMinimumColumnWidth) : 0;
        return;
    case kColQos:
        width = orderIs({kByVlanQos, kByQos}) ? std::max(width, kMinimumColumnWidth) : 0;
        return;
    case kColVPriority:
        width = orderIs({kByVlanPriority, kByPriority}) ? std::max(width, kMinimumColumnWidth) : 0;
        return;
    case kColTxPort:
    case kColRxPort:
    case kColFlowId:
        width = 0;
        return;
    default:
        break;
    }
    if (c != ColumnOfUnit(unit_)) {
        width = 0;
        return;
    }
    int32_t before = 0;
    for (int32_t k = kColIcon; k < c; ++k) {
        int32_t w = colWidth(k);
        if (k >= kColMbps) {
            w = 0; // the other rate columns are not shown
        } else {
            composeColWidth(k, w);
        }
        before += w;
    }
    width = std::max({clientSize().width - before - kRateWidthMargin, kMinimumColumnWidth, width});
}

bool CGrpFlows::SequencesOn() const {
    return setup_.Parameters().test.customLoadsPerFlow != 0 && !sequenceNames_.empty();
}

std::string CGrpFlows::CleanTyped(std::string text) const {
    if (StartsWithAny(text, 'E')) {
        return kEvenText;
    }
    if (EqualNoCase(text, kNaText) || StartsWithAny(text, 'N')) {
        return kNaText;
    }
    if (SequencesOn() && StartsWithAny(text, 'S')) {
        if (text.size() <= kSequencePrefix) {
            return text;
        }
        for (const std::string& n : sequenceNames_) {
            if (EqualNoCase(n, text)) {
                return n;
            }
        }
        return sequenceNames_.front();
    }
    size_t end = 0;
    int32_t fraction = -1;
    for (; end < text.size(); ++end) {
        const char ch = text[end];
        if (ch == '.') {
            if (fraction >= 0) {
                break; // a second point ends the fraction
            }
            fraction = 0;
        } else if (ch >= '0' && ch <= '9') {
            if (fraction >= 0 && fraction++ == kFractionDigits) {
                break;
            }
        } else {
            break;
        }
    }
    return text.substr(0, end);
}

void CGrpFlows::onModifyCell(int32_t r, int32_t c, std::string& text) {
    if (c < kColMbps || c > kColPercent || text.empty() || text == value(r, c)) {
        return;
    }
    if (text == kEditSequencesText) {
        text = value(r, c);
        // The editor runs once the choice has returned, as when the list has closed: the cell's
        // box is then no longer in the middle of its change while the dialog runs and the
        // grid's choices are rebuilt under it.
        Post([this] { RunSequenceEditor(); });
        return;
    }
    text = CleanTyped(std::move(text));
}

void CGrpFlows::RunSequenceEditor() {
    if (hooks_.runSequenceEditor && hooks_.runSequenceEditor()) {
        context_.changes.sequencesChanged = 1;
        RefreshSequenceChoices();
        Post([this] { OnSequencesChanged(); });
    }
}

bool CGrpFlows::storeValue(int32_t /*r*/, int32_t c, std::string& text, int32_t /*type*/) {
    if (c < kColMbps || c > kColPercent) {
        return true;
    }
    if (text == kEditSequencesText) {
        return false; // the list's first entry opens the sequence editor; it is never a value
    }
    if (context_.host.Loomhall() != nullptr) {
        context_.host.Loomhall()->SetDocumentModified(1);
    }
    if (text.empty()) {
        text = kEvenText;
        return true;
    }
    modified_ = true;
    untouched_ = false;
    if (SequencesOn() && StartsWithAny(text, 'S')) {
        const auto known = std::find_if(sequenceNames_.begin(), sequenceNames_.end(),
                                        [&](const std::string& n) { return EqualNoCase(n, text); });
        if (known == sequenceNames_.end()) {
            char message[256];
            std::snprintf(message, sizeof message, kUnknownSequence, text.c_str());
            Message(message, tbxui::MB_ICONEXCLAMATION);
            text = sequenceNames_.front();
        } else {
            text = *known;
        }
        return true;
    }
    if (StartsWithAny(text, 'N') || StartsWithAny(text, 'E') || c != kColPercent) {
        return true;
    }
    const double v = RateNumber(text);
    if (v < 0 || v > 100) {
        Message(v < 0 ? kBelowZero : kAboveHundred, tbxui::MB_ICONEXCLAMATION);
        text = "0";
        return true;
    }
    text = FormatRate(v);
    return true;
}

void CGrpFlows::onEndEditing(int32_t r, int32_t c) {
    if (c < kColMbps || c > kColPercent || IsTotalsRow(r)) {
        return;
    }
    const std::string text = value(r, c);
    if (text != kNaText) {
        ReleasePortNa(r);
    }
    const auto unit = int32_t(std::find_if(kRateColumns.begin(), kRateColumns.end(),
                                           [c](const RateColumn& rc) { return rc.col == c; }) -
                              kRateColumns.begin());
    ConvertRowRate(r, unit, true);
}

void CGrpFlows::onButtonClicked(int32_t r, int32_t c) {
    if (c != kColName) {
        return;
    }
    const int32_t index = FlowIndexOfRow(r);
    if (index < 0) {
        return;
    }
    const bool checked = value(r, c) == "1";
    Post([this, index, checked] {
        if (hooks_.postToPage) {
            hooks_.postToPage(kWmFlowChecked, index, checked ? 1 : 0);
        }
    });
    if (context_.host.Loomhall() != nullptr) {
        context_.host.Loomhall()->SetDocumentModified(1);
    }
    if (hooks_.membership) {
        hooks_.membership(index, checked);
    }
}

bool CGrpFlows::onKeyDown(int32_t vk, bool /*shift*/) {
    constexpr int32_t kVkDelete = 46;
    return vk == kVkDelete;
}

void CGrpFlows::RefreshSequenceChoices() {
    if (setup_.Parameters().test.customLoadsPerFlow == 0 ||
        context_.changes.sequencesChanged == 0) {
        return;
    }
    context_.changes.sequencesChanged = 0;
    defined_ = CollectDefinedSequences(setup_.Tables().rateRows);
    ListDefinedSequences(setup_.Tables().rateRows, sequenceNames_);
    std::string choices =
        std::string(kEditSequencesText) + "\n" + kEvenText + "\n" + kNaText + "\n";
    for (const std::string& n : sequenceNames_) {
        choices += n + "\n";
    }
    CellStyle s;
    s.choices = choices;
    for (const RateColumn& rc : kRateColumns) {
        setColStyle(rc.col, s);
    }
    modified_ = true;
}

int32_t CGrpFlows::OnSequencesChanged() {
    context_.changes.flowsChanged = 0;
    defined_ = CollectDefinedSequences(setup_.Tables().rateRows);
    ListDefinedSequences(setup_.Tables().rateRows, sequenceNames_);
    bool changed = false;
    for (int32_t r = 1; r <= UsedRows(); ++r) {
        const std::string text = value(r, kColPercent);
        const int32_t code = RateCodeFromText(text);
        if (code <= SequenceCode(1) && !defined_.contains(-code - kSequenceCodeBase)) {
            setValue(r, kColPercent, kEvenText);
            ConvertRowRate(r, kUnitPercent, true);
            changed = true;
        }
    }
    if (changed) {
        redraw();
        modified_ = true;
    }
    return 1;
}

void CGrpFlows::Post(std::function<void()> work) {
    tbxui::uiDispatcher().post([alive = std::weak_ptr<bool>(alive_), work = std::move(work)] {
        if (!alive.expired()) {
            work();
        }
    });
}

void CGrpFlows::ShowProgress(const char* text, int32_t rows) const {
    if (rows > kProgressRows && context_.host.Loomhall() != nullptr) {
        context_.host.Loomhall()->ShowProgress(text);
    }
}

void CGrpFlows::HideProgress(int32_t rows) const {
    if (rows > kProgressRows && context_.host.Loomhall() != nullptr) {
        context_.host.Loomhall()->HideProgress();
    }
}

void CGrpFlows::Message(const std::string& text, uint32_t type) const {
    context_.host.Ask(text, int32_t(type));
}

} // namespace wickmere
