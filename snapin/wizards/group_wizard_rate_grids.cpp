#include "wizards/group_wizard_rate_grids.h"

#include "core/port_data.h"
#include "core/setup.h"
#include "core/string_table.h"
#include "networks/subnet_data.h"
#include "sheet/page_host.h"
#include "wizards/wiz_pattern.h"

#include "ui/core/desktop.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace wickmere {
namespace {

using tbxui::CellStyle;

constexpr double kPercent = 100;
constexpr double kPercentFactor = 0.01;
constexpr int32_t kVkDelete = 46;
constexpr int32_t kStepsUnit = -1; // "Rate %", 0 to 100
constexpr int32_t kNumberDecimals = 5;
constexpr int32_t kMenuEntries = 5;

constexpr std::array<StringEntry, 3> kRateStrings{{
    {695, "The total rate for all CoS levels (Dx-V or Tx-V columns ) is over the VLAN rate you "
          "set in the %s-%s-%s."},
    {696, "The total rate in port (%s) is oversubscribed."},
    {697, "\nDo you want to continue?"},
}};

constexpr std::array<const char*, 16> kTosTitles{"T0-V", "T0-P", "T1-V", "T1-P", "T2-V", "T2-P",
                                                 "T3-V", "T3-P", "T4-V", "T4-P", "T5-V", "T5-P",
                                                 "T6-V", "T6-P", "T7-V", "T7-P"};
constexpr std::array<const char*, 16> kDiffservTitles{
    "D0-V", "D0-P", "D1-V", "D1-P", "D2-V", "D2-P", "D3-V", "D3-P",
    "D4-V", "D4-P", "D5-V", "D5-P", "D6-V", "D6-P", "D7-V", "D7-P"};

std::string Format(const char* format, double value) {
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), format, value);
    return text.data();
}

// The transmitters as the pattern gives them, repeats kept.
std::vector<const CSubnetData*> PatternTransmitters(const CWizPattern* page) {
    std::vector<const CSubnetData*> list;
    if (page == nullptr) {
        return list;
    }
    const std::vector<const CSubnetData*>& meshed = page->MeshPanel().Checked();
    if (page->Pattern() == kPatternMesh && !meshed.empty()) {
        list = meshed;
    } else if (page->Pattern() == kPatternWaterfall) {
        const WaterfallSelection& w = page->Waterfall();
        const auto n = int64_t(w.endPoints.size());
        const int64_t step = int64_t(w.transmitters) + w.receivers - w.interleave;
        for (int64_t s = 0; s < n && s + w.transmitters < n; s += step) {
            for (int64_t k = s; k < s + w.transmitters; ++k) {
                list.push_back(w.endPoints[size_t(k)]);
            }
            if (step < 1) {
                break;
            }
        }
    } else {
        for (const WizPair& pair : page->Pairs()) {
            list.push_back(pair.tx);
        }
    }
    return list;
}

} // namespace

std::vector<const CSubnetData*> CollectRateTransmitters(const GroupWizardHost& wizards) {
    std::vector<const CSubnetData*> list = PatternTransmitters(wizards.ActiveGroupWizard());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    return list;
}

bool HasRateCapableTransmitter(Setup& setup, const GroupWizardHost& wizards) {
    return std::ranges::any_of(PatternTransmitters(wizards.ActiveGroupWizard()),
                               [&](const CSubnetData* e) {
                                   return e != nullptr && setup.IsPortExtFeatureCard(e->portIndex);
                               });
}

CWizRateGrid::CWizRateGrid(PageContext context) : context_(context), setup_(context.setup) {
    AddStrings(kRateStrings);
}

void CWizRateGrid::Initialize(const std::vector<const CSubnetData*>& transmitters) {
    setRowCount(0);
    setColCount(HiddenCol());
    for (int32_t c = kColPort; c < HiddenCol(); ++c) {
        setValue(0, c, Title(c));
    }
    setValue(0, HiddenCol(), "HSP");
    setColHidden(HiddenCol(), true);
    CellStyle number;
    number.control = tbxui::kCellNumeric;
    number.format = tbxui::NumberFormat{true, kNumberDecimals};
    for (int32_t c = kColVlanRate; c < HiddenCol(); ++c) {
        setColStyle(c, number);
    }
    SetupHeader();
    FillRows(transmitters);
}

void CWizRateGrid::FillRows(const std::vector<const CSubnetData*>& transmitters) {
    tbxui::WaitCursor wait;
    setRowCount(int32_t(transmitters.size()));
    subnets_.assign(1, 0);
    int32_t r = 0;
    for (const CSubnetData* e : transmitters) {
        VANTAPORT* vanta = nullptr;
        CPortData* port = e != nullptr ? setup_.GetPort(e->portIndex, &vanta) : nullptr;
        if (port == nullptr || vanta == nullptr || !setup_.IsPortExtFeatureCard(e->portIndex)) {
            continue;
        }
        ++r;
        std::string name = setup_.GetPortDisplayName(size_t(e->portIndex));
        setup_.ApplyPortAlias(name);
        setValue(r, kColPort, name);
        int32_t subnet = 0;
        if (e->kind == kSubnetIPv4 && e->networkIndex >= 0 &&
            size_t(e->networkIndex) < port->ipv4Networks.size()) {
            const uint8_t* a = port->ipv4Networks[size_t(e->networkIndex)].address;
            std::array<char, 20> text{};
            std::snprintf(text.data(), text.size(), "%03d.%03d.%03d.%03d", a[0], a[1], a[2], a[3]);
            setValue(r, kColSubnet, text.data());
            subnet =
                int32_t(uint32_t(a[0]) << 24 | uint32_t(a[1]) << 16 | uint32_t(a[2]) << 8 | a[3]);
        } else {
            setValue(r, kColSubnet, "N/A");
        }
        subnets_.push_back(subnet);
        setValue(r, kColVlan, std::to_string(e->vlanId));
        const int32_t portKey = CosPortKey(vanta->nHub, vanta->nSlot, vanta->nPort);
        setValue(r, HiddenCol(), std::to_string(portKey));
        const CosRateRecord record =
            GetRateTable().Lookup(CosTransmitterKey(portKey, e->vlanId), subnet);
        setValue(r, kColVlanRate, Format("%.7g", record.vlanRate));
        for (int32_t k = 0; k < LevelCount(); ++k) {
            const double v = StoredShare(record, k);
            setValue(r, VColumnOf(k), Format("%.7g", v));
            setValue(r, VColumnOf(k) + 1, Format("%.13g", record.vlanRate * v * kPercentFactor));
        }
    }
    setRowCount(r);
    FitColumns();
    redraw();
}

void CWizRateGrid::FitColumns() { fitColWidths({0, 0, rowCount(), HiddenCol() - 1}, false); }

int32_t CWizRateGrid::SubnetAddress(int32_t row) const {
    return row >= 1 && size_t(row) < subnets_.size() ? subnets_[size_t(row)] : 0;
}

void CWizRateGrid::composeStyle(int32_t r, int32_t c, CellStyle& s) const {
    if (r == 0) {
        s.interior = kHeaderInterior;
        s.textColour = kHeaderText;
        return;
    }
    s.interior = r % 2 == 1 ? kOddRow : kEvenRow;
    if (c <= kColVlan || IsPColumn(c)) {
        s.interior = kReadOnly;
        s.readOnly = true;
        s.control = tbxui::kCellStatic;
    }
    if (IsLevelColumn(c) && !LevelSelected(LevelOf(c))) {
        s.interior = kReadOnly;
        s.textColour = kReadOnly;
        s.enabled = false;
    }
}

double CWizRateGrid::Number(int32_t r, int32_t c) const {
    return std::strtod(value(r, c).c_str(), nullptr);
}

void CWizRateGrid::UpdateLevelRate(int32_t r, int32_t c) {
    setValue(r, c + 1, Format("%.13g", Number(r, kColVlanRate) * Number(r, c) * kPercentFactor));
}

void CWizRateGrid::UpdateRowRates(int32_t r) {
    for (int32_t k = 0; k < LevelCount(); ++k) {
        UpdateLevelRate(r, VColumnOf(k));
    }
}

void CWizRateGrid::UpdateRates(int32_t r, int32_t c) {
    if (c == kColVlanRate) {
        UpdateRowRates(r);
    } else if (IsVColumn(c) && IsLevelColumn(c)) {
        UpdateLevelRate(r, c);
    }
}

bool CWizRateGrid::RateTextOk(const std::string& text, double& v) const {
    char* end = nullptr;
    v = std::strtod(text.c_str(), &end);
    return !text.empty() && end != nullptr && *end == '\0' && std::isfinite(v) && v >= 0 &&
           v <= kPercent;
}

bool CWizRateGrid::validateCell(int32_t r, int32_t c) {
    if (r == 0 || losingFocus()) {
        return true;
    }
    if (c != kColVlanRate && !(IsVColumn(c) && IsLevelColumn(c))) {
        return true;
    }
    double v = 0;
    if (!RateTextOk(editorText(), v)) {
        context_.host.Ask(kRangeMessage, int32_t(tbxui::MB_OK));
        return false;
    }
    return CheckSubscription(r, c, v);
}

void CWizRateGrid::onEndEditing(int32_t r, int32_t c) {
    if (r >= 1) {
        UpdateRates(r, c);
    }
}

bool CWizRateGrid::CheckSubscription(int32_t r, int32_t c, double x) {
    if (r == 0 || (IsLevelColumn(c) && !LevelSelected(LevelOf(c)))) {
        return true;
    }
    double rowTotal = 0;
    const bool vColumn = IsVColumn(c) && IsLevelColumn(c);
    if (vColumn) {
        for (int32_t k = 0; k < LevelCount(); ++k) {
            if (LevelSelected(k)) {
                rowTotal += VColumnOf(k) == c ? x : Number(r, VColumnOf(k));
            }
        }
    }
    const std::string key = value(r, HiddenCol());
    int32_t first = 1;
    int32_t last = DataRows();
    if (AdjacentPortRows()) {
        first = r;
        while (first > 1 && value(first - 1, HiddenCol()) == key) {
            --first;
        }
        last = r;
        while (last < DataRows() && value(last + 1, HiddenCol()) == key) {
            ++last;
        }
    }
    double portTotal = 0;
    for (int32_t row = first; row <= last; ++row) {
        if (value(row, HiddenCol()) != key) {
            continue;
        }
        for (int32_t k = 0; k < LevelCount(); ++k) {
            if (LevelSelected(k)) {
                portTotal += Number(row, VColumnOf(k) + 1);
            }
        }
    }
    const bool rowOver = vColumn && rowTotal > kPercent;
    const bool portOver = portTotal > kPercent;
    if (!rowOver && !portOver) {
        return true;
    }
    std::string question;
    if (rowOver) {
        question =
            LoadFormattedString(695, value(r, kColPort), value(r, kColSubnet), value(r, kColVlan));
    }
    if (portOver) {
        question += "\n" + LoadFormattedString(696, value(r, kColPort));
    }
    question += LoadString(697);
    return context_.host.Ask(question, int32_t(tbxui::MB_YESNO | tbxui::MB_ICONQUESTION)) ==
           tbxui::IDYES;
}

bool CWizRateGrid::EndCurrentCell() {
    if (!editorActive()) {
        return true;
    }
    return endEdit();
}

bool CWizRateGrid::OneColumnSelected() const {
    const std::vector<tbxui::CellRange> ranges = effectiveSelection();
    return !ranges.empty() && std::ranges::all_of(ranges, [&](const tbxui::CellRange& x) {
        return x.left == x.right && x.left == ranges.front().left;
    });
}

bool CWizRateGrid::onRightClick(int32_t /*r*/, int32_t c, bool /*fromEditor*/) {
    if (!OneColumnSelected()) {
        return false;
    }
    const int32_t column = effectiveSelection().front().left;
    if (column != c) {
        return false;
    }
    const bool allowed =
        c == kColVlanRate || (IsVColumn(c) && IsLevelColumn(c) && LevelSelected(LevelOf(c)));
    if (!allowed) {
        return false;
    }
    int32_t rows = 0;
    for (const tbxui::CellRange& x : effectiveSelection()) {
        rows += std::max(0, std::min(x.bottom, DataRows()) - std::max(x.top, 1) + 1);
    }
    const bool several = rows >= 2;
    const bool paste =
        (canPasteText ? canPasteText() : CGrpFlows::ScreenHasText()) && canPaste(true);
    static_assert(kMenuEntries == 5);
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
        OnFill(true);
        break;
    case CGrpFlows::kCmdFillDecrement:
        OnFill(false);
        break;
    default:
        return false; // Copy and Paste: the view's own
    }
    return true;
}

bool CWizRateGrid::onCanPaste() {
    return OneColumnSelected() && !IsPColumn(effectiveSelection().front().left);
}

bool CWizRateGrid::onKeyDown(int32_t vk, bool /*shift*/) { return vk == kVkDelete; }

void CWizRateGrid::OnCopyDown() {
    if (!OneColumnSelected()) {
        return;
    }
    std::optional<double> copied;
    for (const tbxui::CellRange& x : effectiveSelection()) {
        const int32_t c = x.left;
        for (int32_t r = std::max(x.top, 1); r <= std::min(x.bottom, DataRows()); ++r) {
            if (!copied) {
                copied = Number(r, c);
                continue;
            }
            beginTransaction("Copy Down");
            setValue(r, c, Format("%.13g", *copied));
            commitTransaction();
            beginTransaction("Rates");
            UpdateRates(r, c);
            commitTransaction();
            if (!CheckSubscription(r, c, *copied)) {
                undo();
                undo();
                setCurrentCell(r, c);
                break;
            }
        }
    }
    redraw();
}

void CWizRateGrid::OnFill(bool increment) {
    if (!OneColumnSelected() || !steps_) {
        return;
    }
    const std::vector<tbxui::CellRange> ranges = effectiveSelection();
    const tbxui::CellRange& head = ranges.front();
    const double start = Number(std::max(head.top, 1), head.left);
    const std::optional<RateSteps> steps = steps_(kStepsUnit, increment, start);
    if (!steps) {
        return;
    }
    const double step = increment ? std::fabs(steps->step) : -std::fabs(steps->step);
    double current = steps->start;
    for (const tbxui::CellRange& x : ranges) {
        const int32_t c = x.left;
        for (int32_t r = std::max(x.top, 1); r <= std::min(x.bottom, DataRows()); ++r) {
            setValue(r, c, Format("%.13g", current));
            UpdateRates(r, c);
            if (!CheckSubscription(r, c, current)) {
                setCurrentCell(r, c);
                break;
            }
            current = std::clamp(current + step, 0.0, kPercent);
        }
    }
    redraw();
}

const std::array<const char*, 16>& CGridGrpWizRate::GetColumnTitles() const { return kTosTitles; }

CosRateTable& CGridGrpWizRate::GetRateTable() { return GetSetup().Tables().tosRates; }

std::string CGridGrpWizRate::Title(int32_t column) const {
    static constexpr std::array<const char*, 4> kFixed{"Port", "Subnet", "VLAN", "VLAN Rate"};
    if (column < kColFirstLevel) {
        return kFixed[size_t(column)];
    }
    return GetColumnTitles()[size_t(column - kColFirstLevel)];
}

double CGridGrpWizRate::StoredShare(const CosRateRecord& record, int32_t k) const {
    return record.tosRates[size_t(k * kPrecedenceStride)];
}

void CGridGrpWizRate::SetupHeader() {
    for (int32_t k = 0; k < kLevels; ++k) {
        CellStyle box;
        box.control = tbxui::kCellCheckBox;
        box.label = Title(VColumnOf(k));
        setCellStyle(0, VColumnOf(k), box);
        setValue(0, VColumnOf(k), levels[size_t(k)] ? "1" : "0");
    }
}

bool CGridGrpWizRate::SetSingleSelection(bool on) {
    const bool was = single_;
    single_ = on;
    return was;
}

void CGridGrpWizRate::onButtonClicked(int32_t r, int32_t c) {
    if (r != 0 || !IsVColumn(c) || !IsLevelColumn(c)) {
        return;
    }
    const int32_t level = LevelOf(c);
    const bool on = value(0, c) == "1";
    if (on == levels[size_t(level)]) {
        return;
    }
    if (single_ && !on) {
        setValue(0, c, "1");
        return;
    }
    SetLevelSelected(level, on);
}

void CGridGrpWizRate::SetLevelSelected(int32_t level, bool on) {
    if (level < 0 || level >= kLevels || levels[size_t(level)] == on) {
        return;
    }
    tbxui::WaitCursor wait;
    if (single_ && on) {
        for (int32_t k = 0; k < kLevels; ++k) {
            if (k != level && levels[size_t(k)]) {
                levels[size_t(k)] = false;
                setValue(0, VColumnOf(k), "0");
            }
        }
    }
    levels[size_t(level)] = on;
    setValue(0, VColumnOf(level), on ? "1" : "0");
    redraw();
}

bool CGridGrpWizRate::StoreRates() {
    CosRateTable& table = GetRateTable();
    const auto selected = int32_t(std::ranges::count(levels, true));
    for (int32_t r = 1; r <= DataRows(); ++r) {
        const int32_t key = CosTransmitterKey(std::atoi(value(r, kHidden).c_str()),
                                              std::atoi(value(r, kColVlan).c_str()));
        const int32_t subnet = SubnetAddress(r);
        CosRateRecord fresh;
        fresh.vlanRate = float(Number(r, kColVlanRate));
        for (int32_t k = 0; k < kLevels; ++k) {
            fresh.tosRates[size_t(k * kPrecedenceStride)] = float(Number(r, VColumnOf(k)));
        }
        fresh.levelCount = kLevels;
        const bool known = table.Find(key, subnet) != nullptr;
        CosRateRecord& stored = table.Insert(key, subnet);
        if (!known) {
            stored = fresh;
            continue;
        }
        stored.vlanRate = fresh.vlanRate;
        for (int32_t k = 0; k < kLevels; ++k) {
            if (levels[size_t(k)]) {
                const auto at = size_t(k * kPrecedenceStride);
                stored.tosRates[at] = fresh.tosRates[at];
            }
        }
        stored.levelCount = selected;
    }
    return true;
}

const std::array<const char*, 16>& CGridGrpWizRateDiffserv::GetColumnTitles() const {
    return kDiffservTitles;
}

CosRateTable& CGridGrpWizRateDiffserv::GetRateTable() { return GetSetup().Tables().diffServRates; }

CosRateTable& CGridGrpWizRateDiffserv64::GetRateTable() {
    return GetSetup().Tables().diffServRates;
}

std::string CGridGrpWizRateDiffserv64::Title(int32_t column) const {
    static constexpr std::array<const char*, 4> kFixed{"Port", "Subnet", "VLAN", "VLAN Rate"};
    if (column < kColFirstLevel) {
        return kFixed[size_t(column)];
    }
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), IsVColumn(column) ? "D-%2.2x-V" : "D-%2.2x-P",
                  points_[size_t(LevelOf(column))]);
    return text.data();
}

double CGridGrpWizRateDiffserv64::StoredShare(const CosRateRecord& record, int32_t k) const {
    const uint32_t point = points_[size_t(k)];
    return k < record.levelCount && point < uint32_t(kCosLevels) ? record.tosRates[point] : 0;
}

bool CGridGrpWizRateDiffserv64::StoreRates() {
    std::vector<std::string> ports;
    for (int32_t r = 1; r <= DataRows(); ++r) {
        const std::string key = value(r, HiddenCol());
        if (std::ranges::find(ports, key) != ports.end()) {
            continue;
        }
        ports.push_back(key);
        if (!points_.empty() && !CheckSubscription(r, kColFirstLevel, Number(r, kColFirstLevel))) {
            return false;
        }
    }
    CosRateTable& table = GetRateTable();
    for (int32_t r = 1; r <= DataRows(); ++r) {
        const int32_t key = CosTransmitterKey(std::atoi(value(r, HiddenCol()).c_str()),
                                              std::atoi(value(r, kColVlan).c_str()));
        CosRateRecord record;
        record.vlanRate = float(Number(r, kColVlanRate));
        for (size_t k = 0; k < points_.size(); ++k) {
            if (points_[k] < uint32_t(kCosLevels)) {
                record.tosRates[points_[k]] = float(Number(r, VColumnOf(int32_t(k))));
            }
        }
        record.levelCount = int32_t(points_.size());
        table.Insert(key, SubnetAddress(r)) = record;
    }
    return true;
}

CWizRateDialog::CWizRateDialog(const GroupWizardHost& wizards) : wizards_(wizards) {
    setTitle(kTitle);
    tbxui::ControlSet& c = controls();
    c.add(tbxui::IDOK, tbxui::ControlKind::Button, "OK");
    c.add(tbxui::IDCANCEL, tbxui::ControlKind::Button, "Cancel");
    c.setDefaultButton(tbxui::IDOK);
    c.setCancelButton(tbxui::IDCANCEL);
    using namespace tbxui;
    c.setLayout(WindowLayout{
        column({slot(IDC_WIZ_RATE_GRID).stretched(1), buttonRow({IDOK, IDCANCEL})}), kSize});
}

void CWizRateDialog::onInit() {
    tbxui::WaitCursor wait;
    Grid().Initialize(CollectRateTransmitters(wizards_));
}

bool CWizRateDialog::onOK() {
    if (!Grid().EndCurrentCell()) {
        return false;
    }
    return Grid().StoreRates();
}

void CGrpWizRateDiffservDlg::SetSelectedLevels(const std::array<int32_t, 8>& levels) {
    for (size_t k = 0; k < levels.size(); ++k) {
        grid_.levels[k] = levels[k] != 0;
    }
}

void CGrpWizRateDiffservDlg::GetSelectedLevels(std::array<int32_t, 8>& levels) const {
    for (size_t k = 0; k < levels.size(); ++k) {
        levels[k] = grid_.levels[k] ? 1 : 0;
    }
}

void CGrpWizRateDiffservDlg64::onInit() {
    CWizRateDialog::onInit();
    setTitle(kTitle64);
}

} // namespace wickmere
