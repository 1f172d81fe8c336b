#include "test_setup/rate_per_flow.h"

#include "core/flow_data.h"
#include "core/setup.h"
#include "core/snapin_views.h"
#include "groups/rate_rules.h"
#include "groups/rate_steps_dialog.h"
#include "ui/core/desktop.h"
#include "ui/core/window_layout.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <set>

namespace wickmere {

namespace {

using tbxui::ControlKind;

struct UnitInfo {
    const char* name;
    int32_t decimals;
    double largest;
};
constexpr std::array<UnitInfo, kUnitCount> kUnits = {{
    {"%", 5, 100.0},
    {"Mbps", 6, 10000.0},
    {"Kbps", 3, 10000000.0},
    {"bps", 0, 10000000000.0},
    {"fps", 0, 250000000.0},
}};
constexpr double kLargestOutsideUnits = 10000000000.0;
constexpr std::array<double, 4> kPortSpeeds = {10000000.0, 100000000.0, 1000000000.0,
                                               10000000000.0};
constexpr const char* kUnitChoices = "%\nMbps\nKbps\nbps\nfps\n";
constexpr double kMilli = 0.001;
constexpr double kKilo = 1000.0;
constexpr double kMega = 1000000.0;
constexpr double kPercent = 100.0;
constexpr double kHundredth = 0.01;
constexpr int32_t kBitsPerByte = 8;
constexpr int32_t kPreambleAndGapBits = 160;
constexpr int32_t kExclamationBox = 48;

RpfConversion conversion;

std::string numbered(const char* format, int32_t n) {
    char text[160];
    std::snprintf(text, sizeof text, format, int(n));
    return text;
}

// A cell's number as typed, "." the decimal point whatever the locale.
std::optional<double> cellNumber(const std::string& text) {
    double v = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || ptr == text.data()) {
        return std::nullopt;
    }
    return v;
}

} // namespace

RpfConversion& RpfConversionSettings() { return conversion; }
void ResetRpfConversionSettings() { conversion = RpfConversion{}; }

double RpfPortSpeed(int32_t speed) {
    return kPortSpeeds[size_t(std::clamp(speed, 0, int32_t(kPortSpeeds.size()) - 1))];
}

double RpfFrameBits(int32_t frameSize) {
    return double(frameSize) * kBitsPerByte + kPreambleAndGapBits;
}

int32_t ParseRpfUnit(std::string_view text) {
    if (text.empty()) {
        return -1;
    }
    switch (text.front()) {
    case '%':
    case '0':
        return kUnitPercent;
    case '1':
    case 'M':
        return kUnitMbps;
    case '2':
    case 'K':
        return kUnitKbps;
    case '3':
    case 'b':
        return kUnitBps;
    case '4':
    case 'f':
        return kUnitFps;
    default:
        return -1;
    }
}

const char* RpfUnitName(int32_t unit) {
    return unit >= 0 && unit < kUnitCount ? kUnits[size_t(unit)].name : "";
}

int32_t RpfUnitDecimals(int32_t unit) {
    return unit >= 0 && unit < kUnitCount ? kUnits[size_t(unit)].decimals : kUnits[0].decimals;
}

double RpfLargestRate(int32_t unit) {
    return unit >= 0 && unit < kUnitCount ? kUnits[size_t(unit)].largest : kLargestOutsideUnits;
}

double ConvertRpfRate(double v, int32_t from, int32_t to, double b, double s) {
    switch (from) {
    case kUnitPercent:
        switch (to) {
        case kUnitMbps:
            return v * kMilli * kMilli * b * kHundredth;
        case kUnitKbps:
            return v * kMilli * b * kHundredth;
        case kUnitBps:
            return v * b * kHundredth;
        case kUnitFps:
            return v * b / s * kHundredth;
        default:
            return v;
        }
    case kUnitMbps:
        switch (to) {
        case kUnitPercent:
            return v * kKilo * kKilo * kPercent / b;
        case kUnitKbps:
            return v * kMilli * kMega;
        case kUnitBps:
            return v * kMega;
        case kUnitFps:
            return v * kMega / s;
        default:
            return v;
        }
    case kUnitKbps:
        switch (to) {
        case kUnitPercent:
            return v * kKilo * kPercent / b;
        case kUnitMbps:
            return v * kMilli * kMilli * kKilo;
        case kUnitBps:
            return v * kKilo;
        case kUnitFps:
            return v * kKilo / s;
        default:
            return v;
        }
    case kUnitBps:
        switch (to) {
        case kUnitPercent:
            return v * kPercent / b;
        case kUnitMbps:
            return v * kMilli * kMilli;
        case kUnitKbps:
            return v * kMilli;
        case kUnitFps:
            return v / s;
        default:
            return v;
        }
    case kUnitFps:
        switch (to) {
        case kUnitPercent:
            return v * s * kPercent / b;
        case kUnitMbps:
            return v * kMilli * kMilli * s;
        case kUnitKbps:
            return v * kMilli * s;
        case kUnitBps:
            return v * s;
        default:
            return v;
        }
    default:
        return v;
    }
}

// --- the conversion dialogs ---

CRPFConversionDlg::CRPFConversionDlg(bool speed, bool frameSize, tbxui::DialogUnits size)
    : speed_(speed), frameSize_(frameSize) {
    setTitle(kCaption);
    tbxui::ControlSet& c = controls();
    using namespace tbxui;
    std::vector<LayoutNode> parts;
    if (speed_) {
        c.add(IDC_RPF_SPEED_10M, ControlKind::Radio, "10 Mbps");
        c.add(IDC_RPF_SPEED_100M, ControlKind::Radio, "100 Mbps");
        c.add(IDC_RPF_SPEED_1G, ControlKind::Radio, "1 Gbps");
        c.add(IDC_RPF_SPEED_10G, ControlKind::Radio, "10 Gbps");
        c.addRadioGroup(
            {IDC_RPF_SPEED_10M, IDC_RPF_SPEED_100M, IDC_RPF_SPEED_1G, IDC_RPF_SPEED_10G});
        parts.push_back(
            group("&Port Speed",
                  grid({control(IDC_RPF_SPEED_10M).at(0, 0), control(IDC_RPF_SPEED_100M).at(0, 1),
                        control(IDC_RPF_SPEED_1G).at(1, 0), control(IDC_RPF_SPEED_10G).at(1, 1)})));
    }
    if (frameSize_) {
        c.add(IDC_RPF_FRAME_SIZE, ControlKind::Edit);
        c.add(IDC_RPF_FRAME_SPIN, ControlKind::Spin);
        c.setRange(IDC_RPF_FRAME_SPIN, kSpinMinimum, kMaxFrameSize);
        c.setBuddy(IDC_RPF_FRAME_SPIN, IDC_RPF_FRAME_SIZE, true);
        c.setAlignment(IDC_RPF_FRAME_SIZE, TextAlign::Right);
        if (speed_) {
            // Under the port speeds the label stands above its edit.
            c.add(IDC_RPF_FRAME_LABEL, ControlKind::Static, "&Frame size with CRC:");
            parts.push_back(
                column({control(IDC_RPF_FRAME_LABEL),
                        row({control(IDC_RPF_FRAME_SIZE), control(IDC_RPF_FRAME_SPIN)})}));
        } else {
            parts.push_back(
                grid({field("&Frame size with CRC:", IDC_RPF_FRAME_SIZE, IDC_RPF_FRAME_SPIN)}));
        }
    }
    c.add(IDC_RPF_OK, ControlKind::Button, "OK");
    c.add(IDC_RPF_CANCEL, ControlKind::Button, "Cancel").visible = false;
    c.setDefaultButton(IDC_RPF_OK);
    setButtons({IDC_RPF_OK, IDC_RPF_CANCEL});
    parts.push_back(buttonRow({IDC_RPF_OK, IDC_RPF_CANCEL}));
    c.setLayout(WindowLayout{column(std::move(parts)), size});
}

void CRPFConversionDlg::onInit() {
    const RpfConversion& now = RpfConversionSettings();
    m_speed = now.speed;
    m_frameSize = now.frameSize;
    exchange(false);
}

bool CRPFConversionDlg::onOK() {
    if (!exchange(true)) {
        return false;
    }
    RpfConversion& now = RpfConversionSettings();
    if (speed_) {
        now.speed = m_speed;
    }
    if (frameSize_) {
        now.frameSize = m_frameSize;
    }
    return true;
}

void CRPFConversionDlg::doExchange(tbxui::DataExchange& dx) {
    if (speed_) {
        dx.radio(IDC_RPF_SPEED_10M, m_speed);
    }
    if (frameSize_) {
        dx.int32(IDC_RPF_FRAME_SIZE, m_frameSize, kMinFrameSize, kMaxFrameSize);
    }
}

// --- the grid ---

CGridRPFMultiIters::CGridRPFMultiIters(PageContext context, RpfServices services)
    : context_(context), setup_(context.setup), services_(std::move(services)) {
    // Menus and clipboard the caller does not hand over are the screen's.
    if (services_.menus == nullptr) {
        services_.menus = viewPopupMenus();
    }
    if (services_.clipboard == nullptr) {
        services_.clipboard = viewClipboard();
    }
}

void CGridRPFMultiIters::Initialize() {
    tbxui::CellStyle standard;
    standard.control = tbxui::kCellNumericEdit;
    setStandardStyle(standard);
    iterations_ = 0;
    sequences_ = 0;
    m_changed.clear();
    m_units.clear();
    SetTableSize(kDefaultIterations, kDefaultSequences, 0);
    setValue(0, 0, kCorner);
    setValue(kUnitRow, 0, kUnitHeading);
    setColWidth(0, kHeaderWidth);
}

void CGridRPFMultiIters::composeStyle(int32_t r, int32_t c, tbxui::CellStyle& style) const {
    if (r == 0 || c == 0) {
        style.control = tbxui::kCellStatic;
        style.readOnly = true;
        return;
    }
    if (r == kUnitRow) {
        style.control = tbxui::kCellDropList;
        style.choices = kUnitChoices;
        return;
    }
    const int32_t unit = size_t(c - 1) < m_units.size() ? m_units[size_t(c - 1)] : kUnitPercent;
    style.control = tbxui::kCellNumericEdit;
    style.format = tbxui::NumberFormat{true, RpfUnitDecimals(unit)};
}

void CGridRPFMultiIters::WriteHeadings(int32_t fromRow, int32_t fromColumn) {
    for (int32_t r = std::max(fromRow, kFirstRateRow); r <= iterations_ + 1; ++r) {
        setValue(r, 0, numbered("Iteration %d", r - 1));
    }
    for (int32_t c = std::max(fromColumn, 1); c <= sequences_; ++c) {
        setValue(0, c, numbered("Seq %d", c));
        setValue(kUnitRow, c, RpfUnitName(kUnitPercent));
        setColWidth(c, std::max(colWidth(c), kMinColumnWidth));
    }
}

void CGridRPFMultiIters::SetTableSize(int32_t iterations, int32_t sequences, int32_t modified) {
    tbxui::WaitCursor wait;
    const bool drawing = setDrawing(false);
    const int32_t oldRows = iterations_ + 1;
    const int32_t oldColumns = sequences_;
    iterations_ = iterations;
    sequences_ = sequences;
    setRowCount(iterations + 1);
    setColCount(sequences);
    WriteHeadings(oldRows + 1, oldColumns + 1);
    m_changed.resize(size_t(sequences), 0);
    m_units.resize(size_t(sequences), kUnitPercent);
    m_empty.resize(size_t(sequences), 0);
    SetModified(modified);
    setDrawing(drawing);
    redraw();
}

bool CGridRPFMultiIters::LoadFromSetup() {
    const std::vector<std::vector<double>>& table = setup_.Tables().rateRows.sequences;
    if (table.empty()) {
        return false;
    }
    size_t longest = 0;
    for (const std::vector<double>& s : table) {
        longest = std::max(longest, s.size());
    }
    const int32_t iterations = longest > 1 ? int32_t(longest - 1) : kDefaultIterations;
    const int32_t sequences = int32_t(table.size());
    if (iterations != iterations_ || sequences != sequences_) {
        SetTableSize(iterations, sequences, GetModified());
    }
    for (int32_t c = 1; c <= sequences; ++c) {
        const std::vector<double>& s = table[size_t(c - 1)];
        if (s.empty()) {
            continue;
        }
        const int32_t unit = int32_t(s.front());
        m_units[size_t(c - 1)] = unit;
        setValue(kUnitRow, c, RpfUnitName(unit));
        m_changed[size_t(c - 1)] = 0;
        for (size_t k = 1; k < s.size(); ++k) {
            setValue(int32_t(k) + 1, c, FormatRate(s[k]));
        }
    }
    fitColWidths(tbxui::CellRange{0, 1, rowCount(), sequences_});
    SetModified(0);
    return true;
}

bool CGridRPFMultiIters::FlowUsesSequence(int32_t index) const {
    const float code = float(SequenceCode(index + 1));
    for (size_t i = 0; i < setup_.Flows().size(); ++i) {
        const FlowFlowRecord* record = setup_.Flows().at(i)->GetFlowRecord();
        if (record != nullptr && record->load == code) {
            return true;
        }
    }
    return false;
}

void CGridRPFMultiIters::Tell(const std::string& text) const {
    if (services_.host != nullptr) {
        int32_t answer = 0;
        services_.host->ShowMessageBox(text.c_str(), &answer, kExclamationBox);
    }
}

bool CGridRPFMultiIters::Validate() {
    if (editorActive()) {
        endEdit();
    }
    m_empty.assign(size_t(sequences_), 0);
    for (int32_t c = 1; c <= sequences_; ++c) {
        if (m_changed[size_t(c - 1)] == 0) {
            continue;
        }
        bool anyEmpty = false;
        bool anyFilled = false;
        for (int32_t r = kFirstRateRow; r <= iterations_ + 1; ++r) {
            (value(r, c).empty() ? anyEmpty : anyFilled) = true;
        }
        if (anyEmpty && anyFilled) {
            Tell(kHalfFilled);
            return false;
        }
        if (!anyFilled) {
            m_empty[size_t(c - 1)] = 1;
            if (FlowUsesSequence(c - 1)) {
                Tell(numbered(kUsedByFlows, c));
                return false;
            }
        }
    }
    // The sequences beyond the grid would go with the save: none a flow still uses.
    const int32_t stored = int32_t(setup_.Tables().rateRows.sequences.size());
    for (int32_t index = sequences_; index < stored; ++index) {
        if (FlowUsesSequence(index)) {
            Tell(numbered(kUsedByFlows, index + 1));
            return false;
        }
    }
    return true;
}

bool CGridRPFMultiIters::SaveToSetup() {
    if (!Validate()) {
        return false;
    }
    std::vector<std::vector<double>>& table = setup_.Tables().rateRows.sequences;
    table.resize(size_t(sequences_), std::vector<double>{double(kUnitPercent)});
    for (int32_t c = 1; c <= sequences_; ++c) {
        if (m_changed[size_t(c - 1)] == 0) {
            continue;
        }
        std::vector<double>& s = table[size_t(c - 1)];
        const int32_t unit = std::max(ParseRpfUnit(value(kUnitRow, c)), int32_t(kUnitPercent));
        m_units[size_t(c - 1)] = unit;
        if (m_empty[size_t(c - 1)] != 0) {
            s.assign(1, double(unit));
        } else {
            s.assign(size_t(iterations_) + 1, 0.0);
            s[0] = double(unit);
            for (int32_t k = 1; k <= iterations_; ++k) {
                s[size_t(k)] = cellNumber(value(k + 1, c)).value_or(0.0);
            }
        }
        m_changed[size_t(c - 1)] = 0;
        context_.changes.sequencesChanged = 1;
        context_.changes.flowRatesChanged = 1;
    }
    return true;
}

void CGridRPFMultiIters::AskConversion(int32_t oldUnit, int32_t newUnit) {
    const bool percent = oldUnit == kUnitPercent || newUnit == kUnitPercent;
    const bool frames = oldUnit == kUnitFps || newUnit == kUnitFps;
    if ((!percent && !frames) || services_.dialogs == nullptr) {
        return;
    }
    if (percent && frames) {
        CRPFDlgFrameSizeBandWidth dialog;
        services_.dialogs->runModal(dialog);
    } else if (percent) {
        CRPFDlgBandwidth dialog;
        services_.dialogs->runModal(dialog);
    } else {
        CRPFDlgFrameSize dialog;
        services_.dialogs->runModal(dialog);
    }
}

void CGridRPFMultiIters::ConvertSequence(int32_t oldUnit, int32_t newUnit, int32_t column) {
    bool anyRate = false;
    for (int32_t r = kFirstRateRow; r <= iterations_ + 1 && !anyRate; ++r) {
        anyRate = !value(r, column).empty();
    }
    if (!anyRate) {
        return;
    }
    AskConversion(oldUnit, newUnit);
    const RpfConversion& now = RpfConversionSettings();
    const double speed = RpfPortSpeed(now.speed);
    const double bits = RpfFrameBits(now.frameSize);
    for (int32_t r = kFirstRateRow; r <= iterations_ + 1; ++r) {
        const std::optional<double> v = cellNumber(value(r, column));
        if (v) {
            setValue(r, column, FormatRate(ConvertRpfRate(*v, oldUnit, newUnit, speed, bits)));
        }
    }
}

bool CGridRPFMultiIters::storeValue(int32_t r, int32_t c, std::string& text, int32_t) {
    if (r < kUnitRow || c < 1 || c > sequences_ || text == value(r, c)) {
        return true;
    }
    const size_t column = size_t(c - 1);
    if (r == kUnitRow) {
        const int32_t unit = ParseRpfUnit(text);
        if (unit < 0) {
            return false;
        }
        if (unit == m_units[column]) {
            return true;
        }
        ConvertSequence(m_units[column], unit, c);
        m_units[column] = unit;
        text = RpfUnitName(unit);
    } else if (const std::optional<double> v = cellNumber(text)) {
        const double largest = RpfLargestRate(m_units[column]);
        if (*v > largest) {
            char capped[64];
            std::snprintf(capped, sizeof capped, "%.0f", largest);
            text = capped;
        }
    }
    SetModified(1);
    m_changed[column] = 1;
    return true;
}

std::vector<int32_t> CGridRPFMultiIters::SelectedColumns() const {
    std::set<int32_t> columns;
    for (const tbxui::CellRange& range : effectiveSelection()) {
        for (int32_t c = std::max(range.left, 1); c <= std::min(range.right, sequences_); ++c) {
            columns.insert(c);
        }
    }
    return {columns.begin(), columns.end()};
}

void CGridRPFMultiIters::MarkSelectedChanged() {
    for (const int32_t c : SelectedColumns()) {
        m_changed[size_t(c - 1)] = 1;
    }
}

std::vector<std::pair<int32_t, int32_t>> CGridRPFMultiIters::SelectedRateCells() const {
    std::vector<std::pair<int32_t, int32_t>> cells;
    for (const tbxui::CellRange& range : effectiveSelection()) {
        const tbxui::CellRange data = clipToData(range);
        for (int32_t r = std::max(data.top, kFirstRateRow); r <= data.bottom; ++r) {
            for (int32_t c = std::max(data.left, 1); c <= std::min(data.right, sequences_); ++c) {
                cells.emplace_back(r, c);
            }
        }
    }
    return cells;
}

void CGridRPFMultiIters::CopyDown() {
    const auto cells = SelectedRateCells();
    if (cells.empty()) {
        return;
    }
    const auto [firstRow, firstColumn] = cells.front();
    const std::optional<double> v = cellNumber(value(firstRow, firstColumn));
    const std::string text = v ? FormatRate(*v) : std::string();
    for (size_t i = 1; i < cells.size(); ++i) {
        if (cells[i].second == firstColumn) {
            setValue(cells[i].first, cells[i].second, text);
        }
    }
    MarkSelectedChanged();
    SetModified(1);
}

void CGridRPFMultiIters::Fill(bool increment) {
    if (SelectedColumns().size() != 1) {
        return;
    }
    const auto cells = SelectedRateCells();
    if (cells.empty()) {
        return;
    }
    const int32_t column = cells.front().second;
    const int32_t unit = m_units[size_t(column - 1)];
    const double start = cellNumber(value(cells.front().first, column)).value_or(0.0);
    RateStepsRunner steps = services_.steps;
    if (!steps && services_.dialogs != nullptr) {
        steps = RateStepsThrough(*services_.dialogs);
    }
    if (!steps) {
        return;
    }
    const std::optional<RateSteps> chosen = steps(unit, increment, start);
    if (!chosen) {
        return;
    }
    const double step = increment ? std::abs(chosen->step) : -std::abs(chosen->step);
    const double largest = RpfLargestRate(unit);
    double v = chosen->start;
    for (const auto& [r, c] : cells) {
        setValue(r, c, FormatRate(v));
        v = std::clamp(v + step, 0.0, largest);
    }
    MarkSelectedChanged();
    SetModified(1);
}

void CGridRPFMultiIters::Copy() {
    MarkSelectedChanged();
    if (services_.clipboard == nullptr) {
        return;
    }
    const std::vector<tbxui::CellRange> ranges = effectiveSelection();
    if (!ranges.empty()) {
        services_.clipboard->setText(copyText(clipToData(ranges.front())));
    }
}

void CGridRPFMultiIters::Paste() {
    MarkSelectedChanged();
    if (services_.clipboard == nullptr || !canPaste(services_.clipboard->hasText())) {
        return;
    }
    pasteAtCurrent(services_.clipboard->text());
}

void CGridRPFMultiIters::Cut() {
    MarkSelectedChanged();
    const std::vector<tbxui::CellRange> ranges = effectiveSelection();
    if (!ranges.empty()) {
        const std::string text = cutCells(clipToData(ranges.front()));
        if (services_.clipboard != nullptr) {
            services_.clipboard->setText(text);
        }
    }
}

void CGridRPFMultiIters::Clear() {
    MarkSelectedChanged();
    for (const tbxui::CellRange& range : effectiveSelection()) {
        clearCells(clipToData(range));
    }
}

bool CGridRPFMultiIters::onRightClick(int32_t, int32_t, bool) {
    if (SelectedColumns().size() != 1 || services_.menus == nullptr) {
        return false;
    }
    int32_t top = INT32_MAX;
    int32_t bottom = 0;
    for (const tbxui::CellRange& range : effectiveSelection()) {
        top = std::min(top, range.top);
        bottom = std::max(bottom, range.bottom);
    }
    const bool rows = bottom > top;
    const bool paste = services_.clipboard != nullptr && canPaste(services_.clipboard->hasText());
    tbxui::MenuTemplate menu = {tbxui::menuCommand(kCmdCopyDown, "Copy Down"),
                                tbxui::menuCommand(kCmdFillIncrement, "Fill Increment"),
                                tbxui::menuCommand(kCmdFillDecrement, "Fill Decrement"),
                                tbxui::menuSeparator(),
                                tbxui::menuCommand(kCmdCopy, "Copy\tCtrl+C"),
                                tbxui::menuCommand(kCmdPaste, "Paste\tCtrl+V")};
    for (const tbxui::CommandId id : {kCmdCopyDown, kCmdFillIncrement, kCmdFillDecrement}) {
        tbxui::greyMenuItem(menu, id, !rows);
    }
    tbxui::greyMenuItem(menu, kCmdPaste, !paste);
    switch (services_.menus->popup(menu)) {
    case kCmdCopyDown:
        CopyDown();
        break;
    case kCmdFillIncrement:
        Fill(true);
        break;
    case kCmdFillDecrement:
        Fill(false);
        break;
    case kCmdCopy:
        Copy();
        break;
    case kCmdPaste:
        Paste();
        break;
    default:
        break;
    }
    return true;
}

// --- the dialog ---

CRatePerFlowMultiIters::CRatePerFlowMultiIters(PageContext context, RpfServices services)
    : m_grid(context, std::move(services)) {
    setTitle(kCaption);
    tbxui::ControlSet& c = controls();
    c.add(IDC_RPF_NOTE, ControlKind::Static, "Assign Seq (x) per flow on Groups tab.");
    c.add(IDC_RPF_ROWS, ControlKind::Edit);
    c.add(IDC_RPF_COLUMNS, ControlKind::Edit);
    c.add(IDC_RPF_RESIZE, ControlKind::Button, "&Resize");
    c.add(IDC_RPF_DLG_OK, ControlKind::Button, "&OK");
    c.add(IDC_RPF_DLG_CANCEL, ControlKind::Button, "&Cancel");
    c.setDefaultButton(IDC_RPF_DLG_OK);
    setButtons({IDC_RPF_DLG_OK, IDC_RPF_DLG_CANCEL});
    c.on(IDC_RPF_RESIZE, tbxui::Notify::Click, [this](const tbxui::ControlEvent&) { OnResize(); });
    using namespace tbxui;
    c.setLayout(WindowLayout{
        row({column({control(IDC_RPF_NOTE), slot(IDC_RPF_GRID).stretched(1)}).stretched(1),
             column({group("Table size", tbxui::grid({field("# of rows:", IDC_RPF_ROWS),
                                                      field("# of columns:", IDC_RPF_COLUMNS),
                                                      control(IDC_RPF_RESIZE)})),
                     stretch(), control(IDC_RPF_DLG_OK), control(IDC_RPF_DLG_CANCEL)})}),
        DialogUnits{351, 254}});
}

void CRatePerFlowMultiIters::onInit() {
    m_grid.Initialize();
    m_grid.LoadFromSetup();
    m_rows = m_grid.Iterations();
    m_columns = m_grid.Sequences();
    exchange(false);
}

void CRatePerFlowMultiIters::doExchange(tbxui::DataExchange& dx) {
    dx.int32(IDC_RPF_ROWS, m_rows, 1, kMaxRows);
    dx.int32(IDC_RPF_COLUMNS, m_columns, 1, kMaxColumns);
}

void CRatePerFlowMultiIters::OnResize() {
    if (!exchange(true)) {
        return;
    }
    m_grid.SetTableSize(m_rows, m_columns, 1);
}

bool RunRatePerFlowDialog(PageContext context, RpfServices services) {
    if (services.dialogs == nullptr) {
        return false;
    }
    tbxui::IDialogRunner& runner = *services.dialogs;
    CRatePerFlowMultiIters dialog(context, std::move(services));
    return runner.runModal(dialog) == tbxui::IDOK;
}

} // namespace wickmere
