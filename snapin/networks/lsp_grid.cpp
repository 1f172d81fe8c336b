#include "networks/lsp_grid.h"

#include "core/setup.h"
#include "core/string_table.h"
#include "ibenchkit/vanta_snapin.h"
#include "networks/hop_grid.h"
#include "networks/network_messages.h"
#include "sheet/page_host.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>

namespace wickmere {

namespace {

using tbxui::menuCommand;

constexpr tbxui::Rgb kButtonFace{212, 208, 200};
constexpr int32_t kFittedRows = 32;
constexpr long kMaxOctet = 255;
constexpr long kMaxEgressHost = 254;
constexpr int32_t kDefaultLspString = 6;
constexpr std::string_view kProtocolChoices = "RSVP-TE\nCR-LDP\nLDP";
constexpr std::string_view kSetupButton = "Setup...";
constexpr std::array<const char*, CMGrid::kColumns + 1> kHeaders = {
    "",          "Label Name", "Protocol",       "Ingress Port",
    "Egress IP", "TSpec",      "Explicit Route", "Session Attribute"};

constexpr std::array<StringEntry, 2> kLspStrings = {{
    {kDefaultLspString, "Default LSP"},
    {kEgressFormatString, "Invalid Egress IP format:\n %s"},
}};

bool EqualNoCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

std::string FormatEgress(const std::array<uint8_t, 4>& ip) {
    char text[16];
    std::snprintf(text, sizeof text, "%03d.%03d.%03d.%03d", ip[0], ip[1], ip[2], ip[3]);
    return text;
}

// The entries of a "\n"-joined choice list.
bool IsChoice(std::string_view choices, std::string_view name) {
    std::istringstream in{std::string(choices)};
    for (std::string entry; std::getline(in, entry, '\n');) {
        if (entry == name) {
            return true;
        }
    }
    return false;
}

tbxui::MenuTemplates BuildMenus() {
    tbxui::MenuTemplates menus;
    menus.add(CMGrid::kMenuLabel, {menuCommand(CMGrid::kCmdAddLsp, "&Add LSP"),
                                   menuCommand(CMGrid::kCmdDeleteLsp, "&Delete LSP")});
    menus.add(CMGrid::kMenuCopyDown, {menuCommand(CMGrid::kCmdCopyDown, "&Copy Down")});
    return menus;
}

} // namespace

bool ParseEgressIp(std::string_view text, std::array<uint8_t, 4>& out, bool quiet) {
    std::array<long, 4> values{};
    size_t from = 0;
    bool formed = true;
    for (size_t k = 0; k < 3 && formed; ++k) {
        const size_t dot = text.find('.', from);
        const std::string part = dot == std::string_view::npos
                                     ? std::string()
                                     : std::string(text.substr(from, dot - from));
        values[k] = std::atol(part.c_str());
        formed = !part.empty() && values[k] >= 0 && values[k] <= kMaxOctet;
        from = dot + 1;
    }
    if (!formed) {
        if (!quiet) {
            ShowNetworkMessage("Wrong IPv4 format:\n  " + std::string(text));
        }
        return false;
    }
    const std::string last(text.substr(from));
    values[3] = std::atol(last.c_str());
    if (last.empty() || values[3] < 0 || values[3] > kMaxEgressHost) {
        if (!quiet) {
            ShowNetworkMessage(LoadFormattedString(kEgressFormatString, std::string(text)));
        }
        return false;
    }
    for (size_t k = 0; k < out.size(); ++k) {
        out[k] = uint8_t(values[k]);
    }
    return true;
}

CMGrid::CMGrid(PageContext context) : context_(context), setup_(context.setup) {
    AddStrings(kLspStrings);
}

LspList& CMGrid::Lsps() const { return setup_.Paths(); }

CLSPStore* CMGrid::LspOfRow(int32_t r) const {
    return r >= 1 && size_t(r) <= Lsps().size() ? Lsps()[size_t(r - 1)].get() : nullptr;
}

void CMGrid::Modified() const {
    if (context_.host.Loomhall() != nullptr) {
        context_.host.Loomhall()->SetDocumentModified(1);
    }
}

const tbxui::MenuTemplates& CMGrid::Menus() {
    static const tbxui::MenuTemplates menus = BuildMenus();
    return menus;
}

void CMGrid::InitialUpdate() {
    if (Lsps().empty()) {
        auto lsp = MakeDefaultLsp();
        lsp->labelName = LoadString(kDefaultLspString);
        lsp->sessionName = lsp->labelName;
        Lsps().push_back(std::move(lsp));
        ++setup_.Parameters().lspCounter;
    }
    setColCount(kColumns);
    setRowCount(int32_t(Lsps().size()));
    BuildPortList();
    for (int32_t c = 1; c <= kColumns; ++c) {
        setValue(0, c, kHeaders[size_t(c)]);
    }
    tbxui::CellStyle protocol;
    protocol.control = tbxui::kCellComboBox;
    protocol.choices = std::string(kProtocolChoices) + "\n";
    setColStyle(kColProtocol, protocol);
    tbxui::CellStyle ip;
    ip.control = tbxui::kCellIpv4;
    setColStyle(kColEgress, ip);
    for (int32_t r = 1; r <= rowCount(); ++r) {
        ShowRow(r);
    }
    created_ = true;
    FitColumns();
}

void CMGrid::ShowRow(int32_t r) {
    const CLSPStore& lsp = *LspOfRow(r);
    tbxui::CellStyle button;
    button.control = tbxui::kCellPushButton;
    button.label = std::string(kSetupButton);
    for (int32_t c : {kColTSpec, kColRoute, kColSession}) {
        setCellStyle(r, c, button);
    }
    tbxui::CellStyle ingress;
    ingress.control = tbxui::kCellComboBox;
    ingress.choices = portChoices_ + "\n";
    setCellStyle(r, kColIngress, ingress);
    tbxui::CellStyle fixed;
    fixed.readOnly = true;
    fixed.enabled = false;
    setCellStyle(r, kColProtocol, fixed);
    setValue(r, kColProtocol, kProtocol);
    if (lsp.IsDefault()) {
        tbxui::CellStyle grey;
        grey.readOnly = true;
        grey.interior = kButtonFace;
        setCellStyle(r, kColIngress, grey);
        setCellStyle(r, kColEgress, grey);
        grey.enabled = false;
        setCellStyle(r, kColName, grey);
        setValue(r, kColName, lsp.labelName);
        setValue(r, kColIngress, lsp.ingressPort);
        setValue(r, kColEgress, kRxPortText);
        return;
    }
    setValue(r, kColName, lsp.labelName);
    setValue(r, kColEgress, FormatEgress(lsp.egressIp));
    setValue(r, kColIngress, lsp.ingressPort.empty() ? defaultPortName_ : lsp.ingressPort);
}

void CMGrid::FitColumns() { fitColWidths({0, 1, std::min(rowCount(), kFittedRows), kColumns}); }

void CMGrid::BuildPortList() {
    defaultPortName_.clear();
    portChoices_.clear();
    for (size_t i = 0; i < setup_.Ports().records.size(); ++i) {
        const std::string name = setup_.GetPortDisplayName(i);
        if (i == 0) {
            defaultPortName_ = name;
        } else {
            portChoices_ += "\n";
        }
        portChoices_ += name;
    }
}

int32_t CMGrid::FindLsp(std::string_view name) const {
    for (size_t i = 0; i < Lsps().size(); ++i) {
        if (EqualNoCase(Lsps()[i]->labelName, name)) {
            return int32_t(i);
        }
    }
    return -1;
}

std::string CMGrid::GetCellText(int32_t r, int32_t c) const {
    if (editorActive() && r == currentRow() && c == currentCol()) {
        return editorText();
    }
    return value(r, c);
}

bool CMGrid::validateCell(int32_t r, int32_t c) {
    CLSPStore* lsp = LspOfRow(r);
    if (lsp == nullptr) {
        return true;
    }
    const std::string text = GetCellText(r, c);
    switch (c) {
    case kColName: {
        if (text.empty()) {
            ShowNetworkMessage("Invalid Label Name entry!");
            return false;
        }
        const int32_t found = FindLsp(text);
        if (found != -1 && found != r - 1) {
            ShowNetworkMessage("Duplicate Label Name:  " + text);
            return false;
        }
        lsp->labelName = text;
        break;
    }
    case kColIngress:
        lsp->ingressPort = text;
        break;
    case kColEgress:
        if (!ParseEgressIp(text, parsedAddress_, false)) {
            return false;
        }
        lsp->egressIp = parsedAddress_;
        break;
    default:
        break;
    }
    FitColumns();
    Modified();
    return true;
}

void CMGrid::onModifyCell(int32_t, int32_t c, std::string& text) {
    if (c == kColProtocol && !EqualNoCase(text, kProtocol)) {
        ShowNetworkMessage("Protocol not supported yet!");
        text = kProtocol;
        return;
    }
    Modified();
}

void CMGrid::onButtonClicked(int32_t r, int32_t c) {
    if (runner_ == nullptr || LspOfRow(r) == nullptr) {
        return;
    }
    int32_t result = 0;
    if (c == kColTSpec) {
        CTSpecdlg dialog(Lsps(), r - 1);
        result = runner_->runModal(dialog);
    } else if (c == kColRoute) {
        MPLSLABEL dialog(Lsps(), r - 1);
        result = runner_->runModal(dialog);
    } else if (c == kColSession) {
        CSessionDlg dialog(Lsps(), r - 1);
        result = runner_->runModal(dialog);
    }
    if (result == tbxui::IDOK) {
        Modified();
    }
}

bool CMGrid::onRightClick(int32_t r, int32_t c, bool) {
    bool inSelection = false;
    for (const tbxui::CellRange& range : selection()) {
        inSelection = inSelection || range.contains(r, c);
    }
    if (!selection().empty() && !inSelection) {
        clearSelection();
    }
    std::optional<int32_t> menuId;
    if (selection().empty()) {
        if (c == kColName) {
            menuId = kMenuLabel;
        }
    } else {
        const bool oneColumn = std::ranges::all_of(
            selection(), [c](const tbxui::CellRange& s) { return s.left == c && s.right == c; });
        if (oneColumn && c == kColName) {
            menuId = kMenuLabel;
        } else if (oneColumn && c >= kColIngress && c <= kColSession) {
            menuId = kMenuCopyDown;
        }
    }
    if (!menuId || popups_ == nullptr) {
        return true;
    }
    if (const tbxui::CommandId chosen = popups_->popup(*Menus().load(*menuId)); chosen != 0) {
        RunCommand(chosen);
    }
    return true;
}

void CMGrid::RunCommand(tbxui::CommandId command) {
    switch (command) {
    case kCmdAddLsp:
        beginTransaction("Add LSP");
        AddLsp();
        break;
    case kCmdDeleteLsp:
        beginTransaction("Remove LSP");
        DeleteLsps();
        break;
    case kCmdCopyDown:
        beginTransaction("Copy Down");
        CopyDown();
        break;
    default:
        return;
    }
    commitTransaction();
}

void CMGrid::AddLsp() {
    const std::string base = "Dynamic LSP" + std::to_string(setup_.Parameters().lspCounter - 1);
    std::string name = base;
    for (int32_t n = 0; FindLsp(name) != -1; ++n) {
        name = base + "_" + std::to_string(n);
    }
    auto lsp = std::make_unique<CLSPStore>();
    lsp->labelName = name;
    lsp->sessionName = name;
    Lsps().push_back(std::move(lsp));
    setRowCount(rowCount() + 1);
    ShowRow(rowCount());
    FitColumns();
    ++setup_.Parameters().lspCounter;
    redraw();
    Modified();
}

void CMGrid::RebindFlowLabels(int32_t deleted) const {
    for (const auto& flow : setup_.Flows().flows) {
        for (MplsLabelEntry& entry : flow->labels) {
            if (entry.label >= 0) {
                continue;
            }
            const int32_t path = -entry.label - 1;
            if (path == deleted) {
                entry.label = -1;
            } else if (path > deleted) {
                entry.label += 1;
            }
        }
    }
}

void CMGrid::DeleteLsps() {
    const std::vector<tbxui::CellRange> ranges = selection();
    if (ranges.empty() || ranges.front().left != kColName) {
        return;
    }
    int32_t deleted = 0;
    for (const tbxui::CellRange& range : ranges) {
        for (int32_t r = std::max(range.top, 1); r <= range.bottom; ++r) {
            const int32_t row = r - deleted;
            if (EqualNoCase(value(row, kColName), kDefaultLspName)) {
                continue;
            }
            const int32_t index = row - 1;
            if (index < 0 || size_t(index) >= Lsps().size()) {
                continue;
            }
            removeRows(row, row);
            Lsps().erase(Lsps().begin() + index);
            RebindFlowLabels(index);
            ++deleted;
            if (setup_.Parameters().lspCounter > 1) {
                --setup_.Parameters().lspCounter;
            }
        }
    }
    clearSelection();
    redraw();
    Modified();
}

void CMGrid::CopyCell(int32_t c, int32_t source, int32_t target) {
    CLSPStore& s = *LspOfRow(source);
    CLSPStore& t = *LspOfRow(target);
    switch (c) {
    case kColIngress:
        if (!value(source, c).empty()) {
            t.ingressPort = s.ingressPort;
            setValue(target, c, value(source, c));
        }
        break;
    case kColEgress:
        t.egressIp = s.egressIp;
        setValue(target, c, FormatEgress(t.egressIp));
        break;
    case kColTSpec:
        t.tokenBucketRate = s.tokenBucketRate;
        t.tokenBucketSize = s.tokenBucketSize;
        t.peakDataRate = s.peakDataRate;
        t.maxPacketSize = s.maxPacketSize;
        t.minPolicedUnit = s.minPolicedUnit;
        t.tspecEnabled = s.tspecEnabled;
        break;
    case kColRoute:
        t.hops.clear();
        for (const auto& hop : s.hops) {
            t.hops.push_back(std::make_unique<CHop>(*hop));
        }
        t.explicitRouteEnabled = s.explicitRouteEnabled;
        break;
    case kColSession:
        t.setupPriority = s.setupPriority;
        t.holdingPriority = s.holdingPriority;
        t.sessionFlags = s.sessionFlags;
        t.sessionAttributeEnabled = s.sessionAttributeEnabled;
        break;
    default:
        break;
    }
}

void CMGrid::CopyDown() {
    Modified();
    for (const tbxui::CellRange& range : selection()) {
        for (int32_t c = std::max(range.left, 1); c <= range.right; ++c) {
            int32_t source = -1;
            for (int32_t r = std::max(range.top, 1); r <= range.bottom; ++r) {
                if (source == -1) {
                    source = r;
                    continue;
                }
                if (LspOfRow(source) == nullptr || LspOfRow(r) == nullptr) {
                    continue;
                }
                if (source == 1 && (c == kColIngress || c == kColEgress)) {
                    source = r; // the default path has no port or address of its own
                    continue;
                }
                CopyCell(c, source, r);
            }
        }
    }
}

bool CMGrid::StoreLsps() {
    if (!created_) {
        return true;
    }
    for (int32_t r = 1; r <= rowCount(); ++r) {
        CLSPStore* lsp = LspOfRow(r);
        if (lsp == nullptr) {
            break;
        }
        const std::string name = GetCellText(r, kColName);
        const int32_t found = FindLsp(name);
        if (name.empty() || (found != -1 && found != r - 1)) {
            return false;
        }
        lsp->labelName = name;
        lsp->ingressPort = GetCellText(r, kColIngress);
        if (!lsp->IsDefault()) {
            if (!ParseEgressIp(GetCellText(r, kColEgress), parsedAddress_, true)) {
                return false;
            }
            lsp->egressIp = parsedAddress_;
        }
    }
    return true;
}

void CMGrid::UpdatePortNames(bool full) {
    if (!created_) {
        return;
    }
    bool changed = false;
    for (const auto& lsp : Lsps()) {
        if (lsp->ingressPort.empty()) {
            continue;
        }
        std::string renamed = lsp->ingressPort;
        setup_.ApplyPortAlias(renamed);
        if (!EqualNoCase(renamed, lsp->ingressPort)) {
            lsp->ingressPort = renamed;
            changed = true;
        }
    }
    if (!changed && !full) {
        return;
    }
    BuildPortList();
    for (int32_t r = 1; r <= rowCount(); ++r) {
        CLSPStore* lsp = LspOfRow(r);
        if (lsp == nullptr) {
            break;
        }
        tbxui::CellStyle ingress;
        ingress.choices = portChoices_ + "\n";
        setCellStyle(r, kColIngress, ingress);
        const std::string current = value(r, kColIngress);
        const std::string replacement =
            IsChoice(portChoices_, current) ? current : defaultPortName_;
        if (!full || r == 1) {
            setValue(r, kColIngress, lsp->ingressPort.empty() ? replacement : lsp->ingressPort);
        } else {
            setValue(r, kColIngress, replacement);
            lsp->ingressPort = replacement;
        }
    }
    redraw();
}

} // namespace wickmere
