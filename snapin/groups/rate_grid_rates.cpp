// The rate grid's rates: values in units, conversion, port totals, the capacity check, saving
// into the flow records and the class-of-service rates of new flows.
#include "core/flow_data.h"
#include "core/port_data.h"
#include "core/setup.h"
#include "groups/rate_grid.h"

#include <cmath>

namespace wickmere {
namespace {

constexpr const char* kValidatingText = "Validating flow rate ...";
constexpr const char* kSavingText = "Saving flow rate ...";
constexpr const char* kRateOk = "Rate subscription is OK. Port bandwidth is not exceeded.";
constexpr const char* kOversubscribed =
    "Oversubscription occurred.\n Please sort flows by Tx port, then check assigned rate for each "
    "flow on the port.\n";
constexpr const char* kMixedNa =
    "\nA port cannot have a flow rate of N/A mixed with assigned or even distributed rates.";
constexpr int32_t kSumDecimals = 7;
constexpr double kFullPort = 100.0;
constexpr double kPercentFactor = 0.01;
constexpr int32_t kHubShift = 5; // (hub × 32 + slot) × 16 + port
constexpr int32_t kSlotShift = 4;
constexpr int32_t kPortKeyShift = 12;

int32_t FrameLengthOf(const CFlowData* flow) {
    return flow != nullptr && flow->GetFlowRecord() != nullptr ? flow->GetFlowRecord()->frameLength
                                                               : 0;
}

} // namespace

double CGrpFlows::GetRateValue(int32_t row, int32_t unit) const {
    const int32_t col = ColumnOfUnit(unit);
    if (col < 0) {
        return kRateNa;
    }
    const std::string text = value(row, col);
    const int32_t code = RateCodeFromText(text);
    return code != kRateNumber ? double(code) : RateNumber(text);
}

void CGrpFlows::SetRateValue(int32_t row, int32_t unit, double v) {
    const int32_t col = ColumnOfUnit(unit);
    if (col < 0) {
        return;
    }
    if (v == kRateImix) {
        setValue(row, col, kImixText);
        tbxui::CellStyle s;
        s.readOnly = true;
        s.enabled = false;
        s.interior = kDisabledColour;
        setCellStyle(row, col, s);
    } else if (v == kRateEven) {
        setValue(row, col, kEvenText);
    } else if (v == kRateNa) {
        setValue(row, col, kNaText);
    } else if (v <= SequenceCode(1) && v == std::floor(v)) {
        setValue(row, col, SequenceName(-int32_t(v) - kSequenceCodeBase));
    } else {
        setValue(row, col, FormatRate(v));
    }
}

void CGrpFlows::ConvertRowRate(int32_t row, int32_t fromUnit, bool updateTotal) {
    ConvertRowWith(row, fromUnit, FlowOfRow(row));
    if (updateTotal && !IsTotalsRow(row)) {
        UpdatePortTotal(value(row, kColTxPort));
    }
}

void CGrpFlows::ConvertRowWith(int32_t row, int32_t fromUnit, const CFlowData* flow) {
    const double v = GetRateValue(row, fromUnit);
    if (v == kRateInvalid) {
        return;
    }
    if (v < 0) {
        for (int32_t unit = 0; unit < kUnitCount; ++unit) {
            SetRateValue(row, unit, v);
        }
        return;
    }
    if (flow == nullptr) {
        return;
    }
    const double line = GetPortLineRate(setup_.GetPort(flow->txPort));
    const std::optional<UnitValues> all = ConvertRate(v, fromUnit, FrameLengthOf(flow), line);
    if (!all) {
        return;
    }
    for (int32_t unit = 0; unit < kUnitCount; ++unit) {
        SetRateValue(row, unit, (*all)[size_t(unit)]);
    }
}

void CGrpFlows::UpdatePortTotal(const std::string& port) {
    int32_t target = -1;
    int32_t lastFlow = -1;
    double sum = 0;
    bool allNa = true;
    for (int32_t r = 1; r <= UsedRows(); ++r) {
        if (value(r, kColTxPort) != port) {
            continue;
        }
        if (IsTotalsRow(r)) {
            target = r;
            continue;
        }
        lastFlow = r;
        if (!RateEnabled(r) || value(r, kColPercent).empty()) {
            continue;
        }
        const double v = GetRateValue(r, kUnitPercent);
        if (v >= 0) {
            sum += v;
        }
        if (v != kRateNa) {
            allNa = false;
        }
    }
    if (target < 0) {
        return;
    }
    SetRateValue(target, kUnitPercent, allNa ? kRateNa : sum);
    ConvertRowWith(target, kUnitPercent, lastFlow > 0 ? FlowOfRow(lastFlow) : nullptr);
    StyleTotalsRow(target);
}

void CGrpFlows::UpdateAllTotals() {
    struct Port {
        int32_t target = -1;
        int32_t lastEnabled = -1;
        double sum = 0;
        bool allNa = true;
    };
    std::map<std::string, Port> ports;
    for (int32_t r = 1; r <= UsedRows(); ++r) {
        const std::string tx = value(r, kColTxPort);
        if (tx.empty()) {
            break;
        }
        Port& p = ports[tx];
        if (IsTotalsRow(r)) {
            p.target = r;
            continue;
        }
        const std::string text = value(r, kColPercent);
        if (text.empty() || !RateEnabled(r)) {
            continue;
        }
        p.lastEnabled = r;
        const int32_t code = RateCodeFromText(text);
        const double v = code != kRateNumber ? double(code) : RateNumber(text);
        if (v >= 0) {
            p.sum += v;
        }
        if (v != kRateNa) {
            p.allNa = false;
        }
    }
    for (const auto& [tx, p] : ports) {
        if (p.target < 0 || p.lastEnabled < 0) {
            continue;
        }
        SetRateValue(p.target, kUnitPercent, p.allNa ? kRateNa : p.sum);
        ConvertRowWith(p.target, kUnitPercent, FlowOfRow(p.lastEnabled));
        StyleTotalsRow(p.target);
    }
}

void CGrpFlows::ReleasePortNa(int32_t row) {
    const std::string tx = value(row, kColTxPort);
    if (tx.empty()) {
        return;
    }
    const auto it = tallies_.find(std::atoi(tx.c_str()));
    if (it == tallies_.end() || (it->second.flags & kTallyNa) == 0) {
        return;
    }
    it->second.flags &= uint8_t(~kTallyNa);
    for (int32_t r = 1; r <= UsedRows(); ++r) {
        if (value(r, kColTxPort) == tx && IsFlowRow(r) && RateEnabled(r) &&
            EqualsNa(value(r, kColPercent))) {
            setValue(r, kColPercent, kEvenText);
            ConvertRowRate(r, kUnitPercent, false);
        }
    }
}

bool CGrpFlows::EqualsNa(const std::string& text) {
    return text.size() == 3 && std::toupper(static_cast<unsigned char>(text[0])) == 'N' &&
           text[1] == '/' && std::toupper(static_cast<unsigned char>(text[2])) == 'A';
}

bool CGrpFlows::ValidateRates(bool quiet) {
    if (rowCount() == 0 || !modified_) {
        if (!modified_ && !quiet) {
            Message(kRateOk, tbxui::MB_ICONINFORMATION);
        }
        lastValidation_ = true;
        return true;
    }
    const int32_t rows = UsedRows();
    ShowProgress(kValidatingText, rows);
    for (auto& [port, tally] : tallies_) {
        tally.flags = 0;
        tally.sum = 0;
    }
    for (int32_t r = 1; r <= rows; ++r) {
        const int32_t index = FlowIndexOfRow(r);
        if (index < 0 || !setup_.IsFlowInActiveGroup(index)) {
            continue;
        }
        const std::string text = value(r, kColPercent);
        if (text.empty()) {
            continue;
        }
        PortTally& tally = tallies_[setup_.Flows().at(size_t(index))->txPort];
        if (text == kImixText) {
            tally.flags |= kTallyShared;
        } else if (RateEnabled(r)) {
            if (text.front() == 'E' || text.front() == 'S') {
                tally.flags |= kTallyShared;
            } else if (text.front() == 'N') {
                tally.flags |= kTallyNa;
            } else {
                tally.sum += RateNumber(text);
            }
        }
    }
    bool over = false;
    bool mixed = false;
    for (const auto& [port, tally] : tallies_) {
        const bool isOver = TruncateDecimals(tally.sum, kSumDecimals) > kFullPort;
        const bool isMixed =
            (tally.flags & kTallyNa) != 0 && ((tally.flags & kTallyShared) != 0 || tally.sum > 0);
        // Only the first failure found counts; "Group" order tests the mixture first.
        if (order_ == kByGroup) {
            mixed = mixed || isMixed;
            over = over || (!isMixed && isOver);
        } else {
            over = over || isOver;
            mixed = mixed || (!isOver && isMixed);
        }
    }
    UpdateAllTotals();
    HideProgress(rows);
    if (over || mixed) {
        Message(std::string(over ? kOversubscribed : "") + (mixed ? kMixedNa : ""),
                tbxui::MB_ICONSTOP);
        lastValidation_ = false;
        return false;
    }
    validating_ = true;
    SaveRates();
    validating_ = false;
    std::map<int32_t, double> sums;
    for (const auto& [port, tally] : tallies_) {
        sums[port] = tally.sum;
    }
    if (!CheckSequenceRates(setup_, context_.host, sums)) {
        modified_ = true;
        lastValidation_ = false;
        return false;
    }
    if (!quiet) {
        Message(kRateOk, tbxui::MB_ICONINFORMATION);
    }
    lastValidation_ = true;
    return true;
}

bool CGrpFlows::SaveRates() {
    if (context_.changes.loadCountChanged != 0) {
        context_.changes.loadCountChanged = 0;
        modified_ = true;
    }
    if (context_.changes.sequencesChanged != 0) {
        RefreshSequenceChoices();
    }
    if (!modified_ && lastValidation_) {
        return true;
    }
    if (!validating_ && !ValidateRates(true)) {
        return false;
    }
    const int32_t rows = UsedRows();
    ShowProgress(kSavingText, rows);
    // Every order finds a row's flow by its identifier: moved flows keep theirs.
    for (int32_t r = 1; r <= rows; ++r) {
        CFlowData* flow = FlowOfRow(r);
        const std::string text = value(r, kColPercent);
        if (flow == nullptr || text.empty() || flow->GetFlowRecord() == nullptr) {
            continue;
        }
        const int32_t code = RateCodeFromText(text);
        if (code == kRateInvalid) {
            continue;
        }
        flow->GetFlowRecord()->load = float(code == kRateNumber ? RateNumber(text) : code);
    }
    HideProgress(rows);
    modified_ = false;
    return true;
}

bool CGrpFlows::HasCosRateTable() const {
    const CosWizardState& w = setup_.Parameters().cosWizard;
    return w.rateSettingEnabled != 0 && (w.rateMode == 0 || w.rateMode == 1);
}

int32_t CGrpFlows::CosPortKey(const CFlowData& flow) const {
    VANTAPORT* vanta = nullptr;
    setup_.GetPort(flow.txPort, &vanta);
    const int32_t place =
        vanta != nullptr
            ? (((vanta->nHub << kHubShift) + vanta->nSlot) << kSlotShift) + vanta->nPort
            : 0;
    return flow.txVlanId | (place << kPortKeyShift);
}

int32_t CGrpFlows::CosSubnetKey(const CFlowData& flow) const {
    const CPortData* port = setup_.GetPort(flow.txPort);
    const int32_t index = flow.txAddressIndex;
    if (port == nullptr || index < 0 || size_t(index) >= port->ipv4Networks.size()) {
        return 0;
    }
    const uint8_t* a = port->ipv4Networks[size_t(index)].address;
    return int32_t((uint32_t(a[0]) << 24) | (uint32_t(a[1]) << 16) | (uint32_t(a[2]) << 8) |
                   uint32_t(a[3]));
}

int32_t CGrpFlows::CosClassIndex(const CFlowData& flow) {
    if (flow.IsCustomFrame()) {
        return 0;
    }
    const Ipv4View ip = flow.GetIPv4Header();
    return ip ? *ip.typeOfService : 0;
}

void CGrpFlows::CountCosRates(const std::vector<int32_t>& flowIndexes) {
    cosCounts_.clear();
    for (int32_t index : flowIndexes) {
        const CFlowData& flow = *setup_.Flows().at(size_t(index));
        if (flow.IsIPv6()) {
            continue;
        }
        ++cosCounts_[CosPortKey(flow)][CosSubnetKey(flow)][size_t(CosClassIndex(flow))];
    }
}

void CGrpFlows::SplitCosRates() {
    cosCopy_ = setup_.Parameters().cosWizard.rateMode == 0 ? setup_.Tables().tosRates
                                                           : setup_.Tables().diffServRates;
    for (const auto& [portKey, subnets] : cosCounts_) {
        const auto copy = cosCopy_.entries.find(portKey);
        if (copy == cosCopy_.entries.end()) {
            continue;
        }
        for (const auto& [subnetKey, counts] : subnets) {
            const auto record = copy->second.find(subnetKey);
            if (record == copy->second.end()) {
                continue;
            }
            for (size_t c = 0; c < counts.size(); ++c) {
                if (counts[c] != 0) {
                    record->second.tosRates[c] /= float(counts[c]);
                }
            }
        }
    }
}

double CGrpFlows::GetCosRate(const CFlowData& flow) const {
    const CosRateRecord* record = cosCopy_.Find(CosPortKey(flow), CosSubnetKey(flow));
    if (record == nullptr) {
        return kRateNa;
    }
    return double(record->tosRates[size_t(CosClassIndex(flow))]) * double(record->vlanRate) *
           kPercentFactor;
}

} // namespace wickmere
