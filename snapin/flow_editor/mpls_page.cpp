#include "flow_editor/mpls_page.h"

#include "core/card_models.h"
#include "core/flow_data.h"
#include "core/lsp_store.h"
#include "core/port_data.h"
#include "core/setup.h"
#include "sheet/page_host.h"

#include "ui/core/control_set.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace wickmere::flow_editor {

namespace {

using tbxui::kWhite;
constexpr tbxui::Rgb kButtonFace{212, 208, 200};
constexpr int32_t kFittedRows = 32;
constexpr std::array<const char*, CMPLS::kMaxLabels> kCountTexts = {"1", "2", "3", "4"};

bool EqualNoCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// The digits before the first other character.
std::string LeadingDigits(const std::string& text) {
    const auto end = std::ranges::find_if(
        text, [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)) == 0; });
    return {text.begin(), end};
}

// A cell's number limited to [0, max]; empty or unreadable text reads as 0.
uint32_t Limited(const std::string& text, uint32_t max) {
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return uint32_t(std::clamp<long long>(value, 0, max));
}

tbxui::CellStyle EditStyle() {
    tbxui::CellStyle s;
    s.control = tbxui::kCellEdit;
    s.readOnly = false;
    return s;
}

} // namespace

// ----- The grid -----

void CMPLSGrid::InitializeColumns() {
    setColCount(kColumns);
    setRowCount(0);
    setValue(0, kColDynamic, "Dynamic Label");
    setValue(0, kColLabel, "Label");
    setValue(0, kColExp, "EXP");
    setValue(0, kColBottom, "S");
    setValue(0, kColTtl, "TTL");
    setColStyle(kColExp, EditStyle());
    setColStyle(kColTtl, EditStyle());
    tbxui::CellStyle bottom;
    bottom.readOnly = true;
    setColStyle(kColBottom, bottom);
}

void CMPLSGrid::SetDynamicEditable(int32_t r, bool editable) {
    tbxui::CellStyle s;
    s.control = tbxui::kCellCheckBoxNoModify;
    s.label = "Enabled";
    s.readOnly = !editable;
    s.enabled = editable;
    setCellStyle(r, kColDynamic, s);
}

void CMPLSGrid::ShowStaticRow(int32_t r, const std::string& label) {
    setValue(r, kColDynamic, "0");
    tbxui::CellStyle s = EditStyle();
    s.choices = std::string();
    setCellStyle(r, kColLabel, s);
    setValue(r, kColLabel, label);
}

void CMPLSGrid::ShowBoundRow(int32_t r, const std::string& pathName) {
    setValue(r, kColDynamic, "1");
    tbxui::CellStyle s;
    s.control = tbxui::kCellDropListAlt;
    s.choices = m_choices;
    s.readOnly = false;
    setCellStyle(r, kColLabel, s);
    setValue(r, kColLabel, pathName);
}

void CMPLSGrid::ShowNumbers(int32_t r, uint8_t exp, uint8_t ttl) {
    setValue(r, kColExp, std::to_string(exp));
    setValue(r, kColTtl, std::to_string(ttl));
}

void CMPLSGrid::MarkBottom() {
    for (int32_t r = 1; r <= rowCount(); ++r) {
        tbxui::CellStyle s;
        s.readOnly = true;
        setCellStyle(r, kColBottom, s);
        setValue(r, kColBottom, r == 1 ? "1" : "0");
    }
}

void CMPLSGrid::SetLabelCount(int32_t from, int32_t to) {
    if (to > from) {
        setValue(1, kColBottom, "0");
        insertRows(1, to - from);
        for (int32_t r = 1; r <= to - from; ++r) {
            SetDynamicEditable(r, false);
            ShowStaticRow(r, kNewLabel);
            setValue(r, kColExp, "0");
            setValue(r, kColTtl, kNewTtl);
        }
    } else {
        for (int32_t k = 0; k < from - to; ++k) {
            removeRows(1, 1);
        }
    }
    MarkBottom();
    if (m_dynamicAllowed) {
        SetDynamicEditable(rowCount(), true);
    }
    redraw();
}

void CMPLSGrid::SetCellsEnabled(bool enabled) {
    for (int32_t r = 1; r <= rowCount(); ++r) {
        for (int32_t c = 1; c <= kColumns; ++c) {
            tbxui::CellStyle s;
            if (!enabled && (c == kColDynamic || c == kColBottom)) {
                s.readOnly = false;
            }
            s.enabled = enabled;
            s.interior = enabled ? kWhite : kButtonFace;
            setCellStyle(r, c, s);
        }
    }
    redraw();
}

void CMPLSGrid::FitColumns() { fitColWidths({0, 0, std::min(rowCount(), kFittedRows), kColumns}); }

int32_t CMPLSGrid::FindPathIndexExact(const std::string& name) const {
    const auto& paths = page_.setup_.Paths();
    for (size_t p = 0; p < paths.size(); ++p) {
        if (paths[p]->labelName == name) {
            return int32_t(p + 1);
        }
    }
    return -1;
}

void CMPLSGrid::onModifyCell(int32_t r, int32_t c, std::string& text) {
    if (page_.GetEditedFlow() == nullptr) {
        return;
    }
    if (c == kColExp || c == kColTtl) {
        const std::string digits = LeadingDigits(text);
        if (digits != text) {
            text = digits;
            return;
        }
        const uint32_t max = c == kColExp ? kMaxExp : kMaxTtl;
        if (!text.empty() && Limited(text, kMaxLabel + 1) > max) {
            page_.ShowNotice(c == kColExp ? kExpMessage : kTtlMessage);
        }
    } else if (c == kColLabel && !(r == rowCount() && m_bound)) {
        const long long value = std::strtoll(text.c_str(), nullptr, 10);
        if (value < 0 || value > kMaxLabel) {
            char message[64];
            std::snprintf(message, sizeof message, CMPLS::kLabelRange, 0, int(kMaxLabel));
            page_.ShowNotice(message);
        } else {
            FitColumns();
        }
    }
    page_.MarkModified(false);
}

bool CMPLSGrid::validateCell(int32_t r, int32_t c) {
    const std::string& text = editorText();
    std::string fixed = text;
    if (c == kColExp) {
        fixed = std::to_string(Limited(text, kMaxExp));
    } else if (c == kColTtl) {
        fixed = std::to_string(Limited(text, kMaxTtl));
    } else if (c == kColLabel && !(r == rowCount() && m_bound)) {
        fixed = std::to_string(Limited(text, kMaxLabel));
    }
    if (fixed != text) {
        editorTyped(fixed);
    }
    redraw();
    FitColumns();
    return true;
}

void CMPLSGrid::onButtonClicked(int32_t r, int32_t c) {
    if (c != kColDynamic || r != rowCount() || page_.GetEditedFlow() == nullptr) {
        return;
    }
    if (value(r, c) == "1") {
        OnDynamicChecked(r);
    } else {
        OnDynamicCleared(r);
    }
    page_.MarkModified(false);
}

void CMPLSGrid::OnDynamicChecked(int32_t r) {
    CFlowData& flow = *page_.GetEditedFlow();
    if (page_.setup_.Paths().empty()) {
        page_.ShowNotice(kNoDynamicLabel);
        setValue(r, kColDynamic, "0");
        return;
    }
    m_bound = true;
    flow.savedStaticLabel = value(r, kColLabel);
    const bool saved = FindPathIndexExact(flow.savedPathName) > 0;
    ShowBoundRow(r, saved ? flow.savedPathName : m_defaultChoice);
    setCurrentCell(r, kColExp);
}

void CMPLSGrid::OnDynamicCleared(int32_t r) {
    CFlowData& flow = *page_.GetEditedFlow();
    flow.savedPathName = value(r, kColLabel);
    m_bound = false;
    ShowStaticRow(r, flow.savedStaticLabel.empty() ? kNewLabel : flow.savedStaticLabel);
}

// ----- The page -----

CMPLS::CMPLS(PageContext context) : ProtocolPage(kCaption, context), grid_(*this) {
    tbxui::ControlSet& c = controls();
    c.add(IDC_MPLS_COUNT, tbxui::ControlKind::ComboList);
    for (const char* text : kCountTexts) {
        c.addItem(IDC_MPLS_COUNT, text);
    }
    c.on(IDC_MPLS_COUNT, tbxui::Notify::SelChange,
         [this](const tbxui::ControlEvent&) { OnLabelCountChange(); });
    Layout();
}

void CMPLS::Layout() {
    using namespace tbxui;
    controls().setLayout(
        WindowLayout{column({row({field("Number of labels :", IDC_MPLS_COUNT), stretch()}),
                             slot(IDC_MPLS_GRID).stretched(1)}),
                     kPageSize});
}

void CMPLS::onCreate() {
    grid_.InitializeColumns();
    CFlowData* flow = GetEditedFlow();
    m_labelCount = flow != nullptr && flow->labelCount != 0 ? flow->labelCount : 1;
    if (flow != nullptr) {
        LoadFromFlow(*flow);
    }
    controls().setSelection(IDC_MPLS_COUNT, m_labelCount - 1);
}

void CMPLS::onSetActive() {
    if (CFlowData* flow = GetEditedFlow(); flow != nullptr && !flow->IsCustomFrame()) {
        LoadFromFlow(*flow);
    }
}

bool CMPLS::onKillActive() {
    if (CFlowData* flow = GetEditedFlow()) {
        SaveToFlow(*flow);
    }
    return true;
}

void CMPLS::ReloadFromFlow(CFlowData* flow) {
    if (flow != nullptr) {
        LoadFromFlow(*flow);
    }
}

bool CMPLS::CanUseDynamicLabels(const CFlowData& flow) const {
    CPortData* tx = flow.GetTxPortData();
    return tx != nullptr && cards::IsMplsGridCardModel(tx->CardModel()) &&
           tx->GetEnginePort()->rsvpTeEnable != 0;
}

int32_t CMPLS::FindPathIndex(const std::string& name) const {
    const auto& paths = setup_.Paths();
    for (size_t p = 0; p < paths.size(); ++p) {
        if (EqualNoCase(paths[p]->labelName, name)) {
            return int32_t(p + 1);
        }
    }
    return -1;
}

std::string CMPLS::TxDisplayName(const CFlowData& flow) const {
    std::string name = setup_.GetPortDisplayName(size_t(std::max(flow.txPort, 0)));
    setup_.ApplyPortAlias(name);
    return name;
}

bool CMPLS::Offered(const CLSPStore& path, const std::string& txName) const {
    return EqualNoCase(path.ingressPort, txName) || path.IsDefault();
}

void CMPLS::EnsurePath() {
    if (setup_.Paths().empty()) {
        setup_.Paths().push_back(MakeDefaultLsp());
        ++setup_.Parameters().lspCounter;
    }
}

void CMPLS::OfferPaths(const CFlowData& flow) {
    const std::string txName = TxDisplayName(flow);
    grid_.m_choices.clear();
    grid_.m_defaultChoice.clear();
    for (const auto& path : setup_.Paths()) {
        if (!Offered(*path, txName)) {
            continue;
        }
        if (grid_.m_defaultChoice.empty()) {
            grid_.m_defaultChoice = path->labelName;
        }
        grid_.m_choices += path->labelName + "\n";
    }
    grid_.m_dynamicAllowed = CanUseDynamicLabels(flow);
}

void CMPLS::LoadFromFlow(CFlowData& flow) {
    if (!realised() || !enabled()) {
        return;
    }
    if (flow.IsCustomFrame()) {
        EnablePageControls(*this, false);
        return;
    }
    EnablePageControls(*this, true);
    const int32_t count =
        std::clamp<int32_t>(flow.labelCount != 0 ? flow.labelCount : m_labelCount, 1, kMaxLabels);
    EnsurePath();
    OfferPaths(flow);
    controls().setSelection(IDC_MPLS_COUNT, count - 1);
    grid_.setRowCount(count);
    grid_.m_bound = false;
    const auto& paths = setup_.Paths();
    const std::string txName = TxDisplayName(flow);
    for (int32_t r = 1; r <= count; ++r) {
        MplsLabelEntry& entry = flow.labels.at(size_t(r - 1));
        if (entry.label < 0 && !grid_.m_dynamicAllowed) {
            entry.label = kStaticFallback;
        }
        if (entry.label < 0) {
            const auto position = size_t(-(int64_t(entry.label) + 1));
            const bool shown = position < paths.size() && Offered(*paths[position], txName);
            grid_.SetDynamicEditable(r, true);
            grid_.ShowBoundRow(r, shown ? paths[position]->labelName : grid_.m_defaultChoice);
            grid_.m_bound = grid_.m_bound || r == count;
        } else {
            grid_.SetDynamicEditable(r, false);
            grid_.ShowStaticRow(r, std::to_string(entry.label));
        }
        grid_.ShowNumbers(r, entry.experimental, entry.timeToLive);
    }
    grid_.MarkBottom();
    if (!grid_.m_bound && grid_.m_dynamicAllowed) {
        grid_.SetDynamicEditable(count, true);
    }
    grid_.FitColumns();
    grid_.redraw();
    m_labelCount = count;
    EnableControls();
}

int32_t CMPLS::SaveToFlow(CFlowData& flow) {
    if (!realised() || flow.IsCustomFrame()) {
        return 1;
    }
    grid_.endEdit(); // the current cell's text passes its check on the way in
    grid_.FitColumns();
    flow.labelCount = uint8_t(m_labelCount);
    for (int32_t r = 1; r <= m_labelCount; ++r) {
        MplsLabelEntry& entry = flow.labels.at(size_t(r - 1));
        if (r == m_labelCount && grid_.m_bound) {
            const int32_t path = FindPathIndex(grid_.value(r, CMPLSGrid::kColLabel));
            if (path > 0) {
                entry.label = -path;
            }
        } else {
            entry.label = int32_t(ReadUnsigned(grid_.value(r, CMPLSGrid::kColLabel)));
        }
        entry.experimental = uint8_t(ReadUnsigned(grid_.value(r, CMPLSGrid::kColExp)));
        entry.bottomOfStack = uint8_t(ReadUnsigned(grid_.value(r, CMPLSGrid::kColBottom)));
        entry.timeToLive = uint8_t(ReadUnsigned(grid_.value(r, CMPLSGrid::kColTtl)));
    }
    for (size_t k = size_t(m_labelCount); k < size_t(kMaxLabels); ++k) {
        flow.labels.at(k) = MplsLabelEntry{0, 0, 0, 0};
    }
    return 1;
}

void CMPLS::EnableControls() {
    const bool enabled = MplsChecked() && MplsCheckEnabled();
    EnablePageControls(*this, enabled);
    grid_.SetCellsEnabled(enabled);
}

void CMPLS::OnLabelCountChange() {
    const int32_t chosen = controls().selection(IDC_MPLS_COUNT) + 1;
    if (chosen < 1 || chosen == m_labelCount) {
        return;
    }
    const int32_t from = m_labelCount;
    m_labelCount = chosen;
    grid_.refreshEditor();
    grid_.SetLabelCount(from, chosen);
    MarkModified(false);
}

} // namespace wickmere::flow_editor
