// The channel grid under a WAN port row: its columns, rows, cell checks and buttons.
#include "core/setup.h"
#include "core/wan_port.h"
#include "ports/atm_grid_text.h"
#include "ports/wan_dialogs.h"
#include "ports/wan_ds0_dialog.h"
#include "ports/wan_grid.h"
#include "ports/wan_pvc_grid.h"
#include "sheet/page_host.h"

#include <algorithm>
#include <cstdlib>

namespace wickmere {

namespace {

using tbxui::CellStyle;

constexpr int32_t kHeaderWidth = 60;
constexpr int32_t kDs0Width = 60;
constexpr uint64_t kByteLimit = 255;
constexpr uint64_t kWordLimit = 65535;
constexpr char kDs0Characters[] = "0123456789,";

enum class Kind : uint8_t { Numeric, Edit, Button, DropList };
struct ChannelColumn {
    int32_t column;
    const char* header;
    Kind kind;
    const char* extra; // the choices, or a button's caption
    int32_t width;     // 0: fitted to the texts
};
constexpr ChannelColumn kChannelColumns[] = {
    {CWANChannelGrid::kColT1, "T1", Kind::Numeric, nullptr, 20},
    {CWANChannelGrid::kColT1Setup, "T1", Kind::Button, "Setup...", 60},
    // Commas separate the DS0s: a plain edit, its characters checked when the edit ends.
    {CWANChannelGrid::kColDs0, "DS0", Kind::Edit, nullptr, 0},
    {CWANChannelGrid::kColDs0Config, "DS0", Kind::Button, "Config...", 60},
    {CWANChannelGrid::kColCrc, "CRC", Kind::DropList, "16\n32\nNone\n", 45},
    {CWANChannelGrid::kColDataLink, "  Data Link  ", Kind::DropList, "FR\nPPP\nCISCO HDLC\n", 80},
    {CWANChannelGrid::kColIfg, "IFG", Kind::Numeric, nullptr, 40},
    {CWANChannelGrid::kColLmi, "LMI", Kind::DropList, "LMI\nAnnex-D\nAnnex-A\nDisabled\n", 60},
    {CWANChannelGrid::kColDirection, "DIR.", Kind::DropList, "UNI DCE\nUNI DTE\n", 50},
    {CWANChannelGrid::kColNn1, "NN1", Kind::Numeric, nullptr, 30},
    {CWANChannelGrid::kColNn3, "NN3", Kind::Numeric, nullptr, 30},
    {CWANChannelGrid::kColNt1, "NT1", Kind::Numeric, nullptr, 30},
    {CWANChannelGrid::kColNt2, "NT2", Kind::Numeric, nullptr, 30},
};

const char* CrcText(int32_t crc) { return crc == 2 ? "16" : crc == 4 ? "32" : "None"; }
int32_t CrcValue(const std::string& t) { return t == "16" ? 2 : t == "32" ? 4 : 0; }
const char* DataLinkText(uint8_t v) {
    return v == kDataLinkFrameRelay ? "FR" : v == kDataLinkPpp ? "PPP" : "CISCO HDLC";
}
uint8_t DataLinkValue(const std::string& t) {
    return t == "FR" ? kDataLinkFrameRelay : t == "PPP" ? kDataLinkPpp : kDataLinkHdlc;
}
const char* LmiText(uint8_t v) {
    return v == 1 ? "LMI" : v == 3 ? "Annex-D" : v == 2 ? "Annex-A" : "Disabled";
}
uint8_t LmiValue(const std::string& t) {
    return t == "LMI" ? 1 : t == "Annex-D" ? 3 : t == "Annex-A" ? 2 : 0;
}

} // namespace

CWANChannelGrid::CWANChannelGrid(CWANGrid& owner) : owner_(owner) {}

CWANPort* CWANChannelGrid::Port() const { return owner_.PortOfRow(parentRow()); }

CChannel* CWANChannelGrid::ChannelOfRow(int32_t r) const {
    const CWANPort* port = Port();
    return port != nullptr && r >= 1 && r - 1 < port->GetChannelCount() ? port->GetChannel(r - 1)
                                                                        : nullptr;
}

CWANChildGrid* CWANChannelGrid::PvcGrid(int32_t r) const {
    return dynamic_cast<CWANChildGrid*>(childGrid(r));
}

std::vector<CWANChildGrid*> CWANChannelGrid::PvcGrids() const {
    std::vector<CWANChildGrid*> grids;
    for (const int32_t r : expandedRows()) {
        if (CWANChildGrid* g = PvcGrid(r)) {
            grids.push_back(g);
        }
    }
    return grids;
}

void CWANChannelGrid::onInitialUpdate() {
    setFillLastColumn(true);
    SetupColumns();
    setChildGridFactory([this](int32_t r) { return MakePvcGrid(r); });
    FillChannelRows();
}

std::unique_ptr<tbxui::GridModel> CWANChannelGrid::MakePvcGrid(int32_t r) {
    CWANPort* port = Port();
    auto grid = std::make_unique<CWANChildGrid>(owner_.Context(), port, ChannelOfRow(r));
    grid->SetPopupMenus(owner_.PopupMenus());
    CWANGrid& owner = owner_;
    grid->SetAddPvcsDialog(
        [&owner](const AddPvcsRequest& request) -> std::optional<AddPvcsRequest> {
            CFRAddDlg dialog(request);
            if (owner.RunModal(dialog) != tbxui::IDOK) {
                return std::nullopt;
            }
            return dialog.Request();
        });
    grid->SetPppSetupDialog([&owner, port](CChannel& channel) {
        CWANPPPSetupDlg dialog(&channel, port);
        return owner.RunModal(dialog) == tbxui::IDOK;
    });
    return grid;
}

void CWANChannelGrid::SetupColumns() {
    setColCount(kColumnCount);
    setColWidth(0, kHeaderWidth);
    CellStyle heading;
    heading.control = tbxui::kCellStatic;
    heading.readOnly = true;
    setRowStyle(0, heading);
    setNumericIntegerOnly(true);
    for (const ChannelColumn& cc : kChannelColumns) {
        setValue(0, cc.column, cc.header);
        setColWidth(cc.column, cc.width != 0 ? cc.width : kDs0Width);
        CellStyle s;
        switch (cc.kind) {
        case Kind::Numeric:
            s.control = tbxui::kCellNumeric;
            break;
        case Kind::Edit:
            s.control = tbxui::kCellEdit;
            break;
        case Kind::Button:
            continue; // styled per row: the heading keeps its text

        case Kind::DropList:
            s.control = tbxui::kCellDropList;
            s.choices = cc.extra;
            break;
        }
        setColStyle(cc.column, s);
    }
}

void CWANChannelGrid::FillChannelRows() {
    CWANPort* port = Port();
    if (port == nullptr) {
        return;
    }
    tbxui::GridUpdateLock lock(*this);
    const int32_t count = port->GetChannelCount();
    setRowCount(count);
    int32_t r = 1;
    for (const auto& line : port->lines) {
        for (const auto& channel : line->channels) {
            if (r > count) {
                break;
            }
            FillRow(r++, *channel);
        }
    }
    // The PVC grids follow their rows' channels: a move reorders the rows.
    for (const int32_t expanded : expandedRows()) {
        const CWANChildGrid* pvcs = PvcGrid(expanded);
        if (pvcs != nullptr &&
            (pvcs->Channel() != ChannelOfRow(expanded) || pvcs->Port() != port)) {
            recreateChildGrid(expanded);
        }
    }
    FitWanColumns(*this, kHeaderWidth, count, kColumnCount);
}

std::string CWANChannelGrid::Ds0Text(const CChannel& channel) {
    std::string text;
    for (const uint32_t ds0 : channel.ds0s) {
        text += (text.empty() ? "" : ",") + std::to_string(ds0 + 1);
    }
    return text;
}

bool CWANChannelGrid::ParseDs0Text(const std::string& text, std::vector<uint32_t>& ds0s) {
    if (text.empty() || text.find_first_not_of(kDs0Characters) != std::string::npos) {
        return false;
    }
    std::vector<uint32_t> parsed;
    size_t from = 0;
    while (from <= text.size()) {
        const size_t comma = std::min(text.find(',', from), text.size());
        const std::string part = text.substr(from, comma - from);
        const uint64_t n = part.empty() ? 0 : atmgrid::Number(part);
        if (n < 1 || n > uint64_t(kT1Ds0Count) ||
            std::find(parsed.begin(), parsed.end(), uint32_t(n - 1)) != parsed.end()) {
            return false;
        }
        parsed.push_back(uint32_t(n - 1));
        from = comma + 1;
    }
    ds0s = std::move(parsed);
    return true;
}

void CWANChannelGrid::FillRow(int32_t r, CChannel& channel) {
    const CWANPort& port = *Port();
    const bool clear = port.clearChannel != 0;
    if (channel.name.empty()) {
        channel.name = "Ch" + std::to_string(r);
    }
    setValue(r, 0, channel.name);
    const bool onLine = channel.line != nullptr && channel.line->lineIndex >= 0;
    setValue(r, kColT1, onLine ? std::to_string(channel.line->lineIndex + 1) : "");
    CellStyle setup;
    setup.control = tbxui::kCellPushButton;
    setup.label = "Setup...";
    setup.enabled = onLine;
    setCellStyle(r, kColT1Setup, setup);
    setValue(r, kColDs0, clear ? "All" : Ds0Text(channel));
    CellStyle ds0;
    ds0.readOnly = clear;
    setCellStyle(r, kColDs0, ds0);
    CellStyle config;
    config.control = tbxui::kCellPushButton;
    config.label = "Config...";
    config.enabled = !clear;
    setCellStyle(r, kColDs0Config, config);
    setValue(r, kColCrc, CrcText(channel.crc));
    setValue(r, kColDataLink, DataLinkText(channel.dataLink));
    setValue(r, kColIfg, std::to_string(channel.interFrameGap));
    setValue(r, kColLmi, LmiText(channel.lmi));
    setValue(r, kColDirection, channel.direction != 0 ? "UNI DCE" : "UNI DTE");
    setValue(r, kColNn1, std::to_string(channel.nN1));
    setValue(r, kColNn3, std::to_string(channel.nN3));
    setValue(r, kColNt1, std::to_string(channel.nT1));
    setValue(r, kColNt2, std::to_string(channel.nT2));
    setExpandEnabled(r, channel.dataLink != kDataLinkHdlc);
}

bool CWANChannelGrid::MoveChannel(CChannel& channel, int32_t lineIndex) {
    CWANPort* port = Port();
    CT1E1Defn* target = port != nullptr ? port->FindLine(lineIndex) : nullptr;
    if (target == nullptr || channel.line == nullptr) {
        return false;
    }
    if (target != channel.line) {
        std::unique_ptr<CChannel> taken = channel.line->RemoveChannel(&channel);
        if (taken == nullptr) {
            return false;
        }
        target->AddChannel(std::move(taken));
    }
    // Rows are filled in line order and found by list position: both orders stay equal.
    port->RebuildChannelList();
    return true;
}

void CWANChannelGrid::DataLinkChanged(int32_t r, uint8_t dataLink) {
    CChannel* channel = ChannelOfRow(r);
    if (channel == nullptr || channel->dataLink == dataLink) {
        return;
    }
    channel->dataLink = dataLink;
    setExpandEnabled(r, dataLink != kDataLinkHdlc);
    if (isRowExpanded(r)) {
        recreateChildGrid(r); // a CISCO HDLC row cannot expand: its grid goes
    }
}

void CWANChannelGrid::onModifyCell(int32_t r, int32_t c, std::string& text) {
    CChannel* channel = ChannelOfRow(r);
    if (channel == nullptr) {
        return;
    }
    switch (c) {
    case kColCrc:
        channel->crc = CrcValue(text);
        break;
    case kColDataLink:
        DataLinkChanged(r, DataLinkValue(text));
        break;
    case kColLmi:
        channel->lmi = LmiValue(text);
        break;
    case kColDirection:
        channel->direction = text == "UNI DTE" ? 0 : 1;
        break;
    default:
        return;
    }
    owner_.Modified();
}

bool CWANChannelGrid::ValidateT1(int32_t r, const std::string& text) {
    CWANPort* port = Port();
    CChannel* channel = ChannelOfRow(r);
    const uint64_t n = atmgrid::Number(text);
    if (port == nullptr || channel == nullptr || n < 1 || n > uint64_t(kMaxLineNumber)) {
        return false;
    }
    const int32_t index = int32_t(n) - 1;
    if (port->FindLine(index) == nullptr) {
        if (owner_.Ask("Create T1 number " + text + "?", tbxui::MB_YESNO) != tbxui::IDYES) {
            return false;
        }
        port->lines.push_back(std::make_unique<CT1E1Defn>(index, kLambda630A, port));
    }
    if (!MoveChannel(*channel, index)) {
        return false;
    }
    // The rows follow the lines: the edited row may now show another channel.
    cancelEdit();
    FillChannelRows();
    return true;
}

bool CWANChannelGrid::validateCell(int32_t r, int32_t c) {
    CChannel* channel = ChannelOfRow(r);
    if (!editorActive() || channel == nullptr) {
        return true;
    }
    const std::string text = editorText();
    switch (c) {
    case kColT1:
        if (!ValidateT1(r, text)) {
            return false;
        }
        break;
    case kColDs0: {
        std::vector<uint32_t> ds0s;
        if (!ParseDs0Text(text, ds0s)) {
            return false;
        }
        channel->ds0s = std::move(ds0s);
        Port()->RebuildDs0Maps();
        break;
    }
    case kColIfg:
    case kColNn1:
    case kColNn3:
    case kColNt1:
    case kColNt2: {
        if (text.empty()) {
            return false;
        }
        // Kept inside the field: larger numbers become its largest value.
        const uint64_t limit = c == kColIfg ? kWordLimit : kByteLimit;
        const uint64_t v = std::min(atmgrid::Number(text), limit);
        switch (c) {
        case kColIfg:
            channel->interFrameGap = uint16_t(v);
            break;
        case kColNn1:
            channel->nN1 = uint8_t(v);
            break;
        case kColNn3:
            channel->nN3 = uint8_t(v);
            break;
        case kColNt1:
            channel->nT1 = uint8_t(v);
            break;
        default:
            channel->nT2 = uint8_t(v);
            break;
        }
        if (std::to_string(v) != text) {
            editorTyped(std::to_string(v));
        }
        break;
    }
    default:
        return true;
    }
    owner_.Modified();
    return true;
}

void CWANChannelGrid::onButtonClicked(int32_t r, int32_t c) {
    if (c == kColT1Setup) {
        OpenT1Setup(r);
    } else if (c == kColDs0Config) {
        OpenDs0Config(r);
    }
}

void CWANChannelGrid::OpenT1Setup(int32_t r) {
    CWANPort* port = Port();
    CChannel* channel = ChannelOfRow(r);
    if (port == nullptr || channel == nullptr || port->clearChannel != 0 ||
        channel->line == nullptr) {
        return;
    }
    CT1SetupDlg dialog(channel->line, port);
    if (owner_.RunModal(dialog) == tbxui::IDOK) {
        owner_.Modified();
    }
}

void CWANChannelGrid::OpenDs0Config(int32_t r) {
    CWANPort* port = Port();
    CChannel* channel = ChannelOfRow(r);
    if (port == nullptr || channel == nullptr || port->clearChannel != 0 ||
        channel->line == nullptr) {
        return;
    }
    CChannelDS0Dlg dialog(channel->line);
    if (owner_.RunModal(dialog) != tbxui::IDOK) {
        return;
    }
    dialog.ApplyToLine();
    FillChannelRows();
    owner_.Modified();
}

} // namespace wickmere
