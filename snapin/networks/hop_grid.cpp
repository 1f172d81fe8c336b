#include "networks/hop_grid.h"

#include "controls/dialog_buttons.h"
#include "core/string_table.h"
#include "ibenchkit/vanta_snapin.h"
#include "networks/network_messages.h"
#include "sheet/page_host.h"
#include "ui/core/data_exchange.h"
#include "ui/core/prompt.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>

namespace wickmere {

namespace {

using tbxui::ControlKind;

constexpr tbxui::DialogUnits kHopDialogSize{260, 200};
constexpr int32_t kFittedRows = 32;
constexpr long kMaxOctet = 255;
constexpr int32_t kOctets = 4;

constexpr std::array<StringEntry, 1> kHopStrings = {{
    {kPrefixRangeString, "Network prefix must be between 1 and 32"},
}};

bool EqualNoCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

void MarkModified() {
    if (const PageHost* host = CurrentPageHost(); host != nullptr && host->Loomhall()) {
        host->Loomhall()->SetDocumentModified(1);
    }
}

// The four parts of a dotted text split at its first three dots, or nothing without three.
std::optional<std::array<std::string, kOctets>> SplitDotted(std::string_view text) {
    std::array<std::string, kOctets> parts;
    size_t from = 0;
    for (int32_t k = 0; k < kOctets - 1; ++k) {
        const size_t dot = text.find('.', from);
        if (dot == std::string_view::npos) {
            return std::nullopt;
        }
        parts[size_t(k)] = std::string(text.substr(from, dot - from));
        from = dot + 1;
    }
    parts[kOctets - 1] = std::string(text.substr(from));
    return parts;
}

bool PartFits(const std::string& part, long max) {
    return !part.empty() && std::atol(part.c_str()) <= max;
}

bool PrefixInRange(const std::string& text) {
    const int32_t prefix = std::atoi(text.c_str());
    return prefix >= 1 && prefix <= CHop::kHostPrefix;
}

} // namespace

CHopGrid::CHopGrid() { AddStrings(kHopStrings); }

void CHopGrid::Initialise(int32_t hops) {
    setColCount(kColumns);
    SetHopCount(hops);
    setValue(0, 0, "Hop");
    setValue(0, kColIp, "IP");
    setValue(0, kColPrefix, "Network Prefix");
    setValue(0, kColStrict, "Strict");
    setFillLastColumn(true); // room for the check box's text
}

void CHopGrid::SetHopCount(int32_t hops) {
    const int32_t before = rowCount();
    setRowCount(hops);
    tbxui::CellStyle ip;
    ip.control = tbxui::kCellIpv4;
    tbxui::CellStyle strict;
    strict.control = tbxui::kCellCheckBox;
    strict.label = "Enabled";
    for (int32_t r = before + 1; r <= hops; ++r) {
        setCellStyle(r, kColIp, ip);
        setCellStyle(r, kColStrict, strict);
        setValue(r, 0, std::to_string(r));
        setValue(r, kColPrefix, std::to_string(CHop::kHostPrefix));
        setValue(r, kColStrict, "1");
    }
    redraw();
}

void CHopGrid::ShowHop(int32_t row, const CHop& hop) {
    setValue(row, kColIp, hop.hopIp);
    setValue(row, kColPrefix, std::to_string(hop.networkPrefix));
    setValue(row, kColStrict, hop.strict == 1 ? "1" : "0");
}

void CHopGrid::FitColumns() { fitColWidths({0, 0, std::min(rowCount(), kFittedRows), kColumns}); }

bool CHopGrid::CheckHopIp(std::string_view text, bool quiet) {
    const auto parts = SplitDotted(text);
    const bool formed = parts && PartFits((*parts)[0], kMaxOctet) &&
                        PartFits((*parts)[1], kMaxOctet) && PartFits((*parts)[2], kMaxOctet) &&
                        PartFits((*parts)[3], kMaxOctet);
    const std::string shown(text);
    if (!formed) {
        if (!quiet) {
            ShowNetworkMessage("Wrong IP format:\n  " + shown);
        }
        return false;
    }
    const bool broadcast = std::ranges::all_of(
        *parts, [](const std::string& p) { return std::atol(p.c_str()) == kMaxOctet; });
    if (broadcast) {
        if (!quiet) {
            ShowNetworkMessage("Invalid hop IP:\n" + shown);
        }
        return false;
    }
    return true;
}

void CHopGrid::onModifyCell(int32_t, int32_t c, std::string& text) {
    if (c != kColPrefix) {
        return;
    }
    const auto notDigit = std::ranges::find_if(
        text, [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)) == 0; });
    text.erase(notDigit, text.end());
}

bool CHopGrid::validateCell(int32_t, int32_t c) {
    if (c == kColIp && !CheckHopIp(editorText(), false)) {
        return false;
    }
    if (c == kColPrefix && !PrefixInRange(editorText())) {
        ShowNetworkMessage(LoadString(kPrefixRangeString));
        editorTyped(kPrefixReset);
        return false;
    }
    MarkModified();
    return true;
}

MPLSLABEL::MPLSLABEL(LspList& lsps, int32_t lspIndex) : lsps_(lsps), lspIndex_(lspIndex) {
    setTitle("Setup Hop");
    tbxui::ControlSet& c = controls();
    c.add(IDC_HOP_COUNT, ControlKind::Edit);
    c.setEditFilter(IDC_HOP_COUNT, std::make_shared<tbxui::CharacterFilter>(
                                       tbxui::CharacterRule{tbxui::kDecimalDigits}));
    c.add(IDC_ROUTE_ENABLED, ControlKind::Check, "Enable this HOP setup");
    AddOkCancelButtons(*this);
    c.on(IDC_HOP_COUNT, tbxui::Notify::Change,
         [this](const tbxui::ControlEvent&) { OnHopCountChanged(); });
    using namespace tbxui;
    c.setLayout(
        WindowLayout{column({control(IDC_ROUTE_ENABLED), field("Number of hops :", IDC_HOP_COUNT),
                             slot(IDC_HOP_GRID).stretched(1), buttonRow({IDOK, IDCANCEL})}),
                     kHopDialogSize});
}

CLSPStore* MPLSLABEL::Lsp() const {
    return lspIndex_ >= 0 && size_t(lspIndex_) < lsps_.size() ? lsps_[size_t(lspIndex_)].get()
                                                              : nullptr;
}

void MPLSLABEL::doExchange(tbxui::DataExchange& dx) {
    dx.int32(IDC_HOP_COUNT, hopCount);
    dx.check(IDC_ROUTE_ENABLED, explicitRouteEnabled);
}

void MPLSLABEL::onInit() {
    grid_.Initialise(hopCount);
    if (const CLSPStore* lsp = Lsp()) {
        hopCount = int32_t(lsp->hops.size());
        grid_.SetHopCount(hopCount);
        for (int32_t r = 1; r <= hopCount; ++r) {
            grid_.ShowHop(r, *lsp->hops[size_t(r - 1)]);
        }
        explicitRouteEnabled = lsp->explicitRouteEnabled;
    }
    exchange(false);
    grid_.FitColumns();
}

void MPLSLABEL::OnHopCountChanged() {
    tbxui::ControlSet& c = controls();
    int32_t count = std::atoi(c.text(IDC_HOP_COUNT).c_str());
    if (count > kMaxHops) {
        tbxui::prompts().messageBox("Maximum of 32 hops", "Error", tbxui::MB_OK);
        count = kMaxHops;
        c.setText(IDC_HOP_COUNT, std::to_string(kMaxHops));
    }
    hopCount = count;
    grid_.SetHopCount(count);
}

std::optional<std::string> MPLSLABEL::FindDuplicateHop() const {
    for (int32_t r = 1; r <= grid_.rowCount(); ++r) {
        const std::string ip = grid_.value(r, CHopGrid::kColIp);
        for (int32_t later = r + 1; later <= grid_.rowCount(); ++later) {
            if (EqualNoCase(ip, grid_.value(later, CHopGrid::kColIp))) {
                return ip;
            }
        }
    }
    return std::nullopt;
}

bool MPLSLABEL::onOK() {
    if (!exchange(true) || !grid_.endEdit()) {
        return false;
    }
    if (const auto duplicate = FindDuplicateHop()) {
        ShowNetworkMessage("Duplicate IP: " + *duplicate);
        return false;
    }
    CLSPStore* lsp = Lsp();
    if (lsp == nullptr) {
        return true;
    }
    const int32_t rows = std::min(hopCount, grid_.rowCount());
    for (int32_t r = 1; r <= rows; ++r) {
        if (!CHopGrid::CheckHopIp(grid_.value(r, CHopGrid::kColIp), true)) {
            return false;
        }
        if (!PrefixInRange(grid_.value(r, CHopGrid::kColPrefix))) {
            ShowNetworkMessage(LoadString(kPrefixRangeString));
            return false;
        }
    }
    lsp->hops.clear();
    for (int32_t r = 1; r <= rows; ++r) {
        auto hop = std::make_unique<CHop>();
        hop->hopIp = grid_.value(r, CHopGrid::kColIp);
        hop->networkPrefix = std::atoi(grid_.value(r, CHopGrid::kColPrefix).c_str());
        hop->strict = EqualNoCase(grid_.value(r, CHopGrid::kColStrict), "1") ? 1 : 0;
        lsp->hops.push_back(std::move(hop));
    }
    lsp->explicitRouteEnabled = explicitRouteEnabled;
    return true;
}

} // namespace wickmere
