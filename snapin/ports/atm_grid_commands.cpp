// The ATM VC grid's context menus and their commands: port blocks, deleting and resetting VCs,
// copy, paste, copy down and the fills.
#include "core/atm_port.h"
#include "core/setup.h"
#include "networks/lsp_grid.h"
#include "ports/atm_grid.h"
#include "ports/atm_grid_text.h"
#include "sheet/page_host.h"
#include "ui/core/prompt.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace wickmere {

namespace {

using namespace atmgrid;

constexpr int32_t kAddressPatterns = 8;
constexpr int32_t kRandomPatterns = 5;
constexpr const char* kAddressPatternTexts[kAddressPatterns] = {
    "0.0.0.x", "0.0.x.0", "0.x.0.0", "x.0.0.0", "0.0.x.x", "0.x.x.0", "x.x.0.0", "x.x.x.x"};
constexpr const char* kRandomPatternTexts[kRandomPatterns] = {"0.0.0.x", "0.0.x.0", "0.x.0.0",
                                                              "x.0.0.0", "x.x.x.x"};
struct AddressStep {
    int32_t position;
    bool carry;
};
constexpr AddressStep kAddressSteps[kAddressPatterns] = {
    {3, false}, {2, false}, {1, false}, {0, false}, {3, true}, {2, true}, {1, true}, {-1, false}};
constexpr int32_t kRandomPositions[kRandomPatterns] = {3, 2, 1, 0, -1};
constexpr int32_t kAllOctets = -1;
constexpr int32_t kLastOctet = 3;
// One pass over every value of an octet; a random fill gives up after as many tries again.
constexpr int32_t kOctetValues = 256;
constexpr int32_t kRandomTries = 16 * kOctetValues;

bool IsParamColumn(int32_t c) {
    switch (c) {
    case ATMGrid::kColVpi:
    case ATMGrid::kColVci:
    case ATMGrid::kColGfc:
    case ATMGrid::kColPti:
    case ATMGrid::kColEncapsulation:
    case ATMGrid::kColRateClass:
    case ATMGrid::kColSpeed:
    case ATMGrid::kColCdvt:
    case ATMGrid::kColNetmask:
    case ATMGrid::kColClipInvArp:
    case ATMGrid::kColInvArpReply:
    case ATMGrid::kColArpInterval:
    case ATMGrid::kColBurstCount:
        return true;
    default:
        return false;
    }
}

std::array<uint8_t, 4> ParseDotted(const std::string& text) {
    std::array<uint8_t, 4> bytes{};
    size_t from = 0;
    for (uint8_t& b : bytes) {
        b = uint8_t(std::atoi(text.c_str() + std::min(from, text.size())));
        const size_t dot = text.find('.', from);
        from = dot == std::string::npos ? text.size() : dot + 1;
    }
    return bytes;
}

} // namespace

const AtmMenuItem* AtmMenu::Find(int32_t id) const {
    for (const AtmMenuItem& item : items) {
        if (item.id == id) {
            return &item;
        }
        for (const AtmMenuItem& sub : item.subItems) {
            if (sub.id == id) {
                return &sub;
            }
        }
    }
    return nullptr;
}

namespace {

tbxui::MenuItem TemplateItem(const AtmMenuItem& item) {
    tbxui::MenuItem out{tbxui::CommandId(item.id), item.text, {}, !item.enabled, false};
    for (const AtmMenuItem& sub : item.subItems) {
        out.submenu.push_back(TemplateItem(sub));
    }
    return out;
}

} // namespace

tbxui::MenuTemplate AtmMenu::Template() const {
    tbxui::MenuTemplate menu;
    for (const AtmMenuItem& item : items) {
        menu.push_back(TemplateItem(item));
    }
    return menu;
}

bool ATMGrid::onRightClick(int32_t r, int32_t c, bool /*fromEditor*/) {
    if (c > kColumnCount) {
        return false;
    }
    const AtmMenu menu = ContextMenu(r, c);
    if (menu.kind == AtmMenu::kNone || popups_ == nullptr) {
        return true;
    }
    if (const tbxui::CommandId chosen = popups_->popup(menu.Template()); chosen != 0) {
        RunCommand(int32_t(chosen));
    }
    return true;
}

AtmMenu ATMGrid::ContextMenu(int32_t row, int32_t column) {
    AtmMenu menu;
    if (column < kColPort || column > kColumnCount) {
        return menu;
    }
    contextRow_ = row;
    const auto& sel = selection();
    if (!sel.empty() && std::none_of(sel.begin(), sel.end(), [&](const tbxui::CellRange& range) {
            return range.contains(row, column);
        })) {
        clearSelection();
    }
    const bool oneColumn = selection().size() == 1 && selection()[0].left == selection()[0].right;
    if (oneColumn && column == kColPort) {
        menu.kind = AtmMenu::kVc;
    } else if (oneColumn && column == kColAddress) {
        menu.kind = AtmMenu::kIp;
    } else if (oneColumn && IsParamColumn(column)) {
        menu.kind = AtmMenu::kVcParam;
    } else if (column == kColPort) {
        menu.kind = row > 0 ? AtmMenu::kVc : AtmMenu::kNone;
    } else if (row == 0 || column == kColVcType || column == kColAalType) {
        menu.kind = AtmMenu::kNone;
    } else if (column == kColLlcBridged) {
        menu.kind =
            style(row, column).enabled.value_or(true) ? AtmMenu::kSingleCell : AtmMenu::kNone;
    } else {
        menu.kind = AtmMenu::kSingleCell;
    }
    const bool canPaste = column == copyColumn_;
    switch (menu.kind) {
    case AtmMenu::kVc: {
        const int32_t state = GetBlockState(row);
        bool anyHidden = false;
        bool anyCollapsible = false;
        for (int32_t r = 1; r <= rowCount(); ++r) {
            anyHidden = anyHidden || isRowHidden(r);
            anyCollapsible = anyCollapsible || (!isRowHidden(r) && PortCellEmpty(r));
        }
        const bool vcRow = row >= 1 && row <= rowCount() && PortCellEmpty(row);
        menu.items = {{kCmdVcWizard, "VC &Wizard ...", true, {}},
                      {0, "", true, {}},
                      {kCmdDeleteVc, "&Delete VC", state != 0 && vcRow, {}},
                      {kCmdResetVcs, "&Reset VCs to Default", state != 0, {}},
                      {0, "", true, {}},
                      {kCmdExpand, "Exp&and", state == 1, {}},
                      {kCmdCollapse, "Co&llapse", state == 2, {}},
                      {0, "", true, {}},
                      {kCmdExpandAll, "&Expand All", anyHidden, {}},
                      {kCmdCollapseAll, "&Collapse All", anyCollapsible, {}}};
        break;
    }
    case AtmMenu::kVcParam:
        menu.items.push_back({kCmdCopyDown, "Copy Down", true, {}});
        if (column == kColVpi || column == kColVci) {
            menu.items.push_back({kCmdFillIncrement, "Fill Increment", true, {}});
            menu.items.push_back({kCmdFillDecrement, "Fill Decrement", true, {}});
        }
        menu.items.push_back({0, "", true, {}});
        menu.items.push_back({kCmdCopy, "Copy", true, {}});
        menu.items.push_back({kCmdPaste, "Paste", canPaste, {}});
        break;
    case AtmMenu::kIp: {
        AtmMenuItem increment{0, "Fill &Increment", true, {}};
        AtmMenuItem decrement{0, "Fill &Decrement", true, {}};
        AtmMenuItem random{0, "Fill Rando&m", true, {}};
        for (int32_t k = 0; k < kAddressPatterns; ++k) {
            increment.subItems.push_back(
                {kCmdAddressIncrement + k, kAddressPatternTexts[k], true, {}});
            decrement.subItems.push_back(
                {kCmdAddressDecrement + k, kAddressPatternTexts[k], true, {}});
        }
        for (int32_t k = 0; k < kRandomPatterns; ++k) {
            random.subItems.push_back({kCmdAddressRandom + k, kRandomPatternTexts[k], true, {}});
        }
        menu.items = {{kCmdAddressCopyDown, "Copy D&own", true, {}},
                      increment,
                      decrement,
                      random,
                      {0, "", true, {}},
                      {kCmdCopyCtrl, "&Copy\tCtrl+C", true, {}},
                      {kCmdPasteCtrl, "&Paste\tCtrl+V", canPaste, {}}};
        break;
    }
    case AtmMenu::kSingleCell:
        menu.items = {{kCmdCopyCell, "&Copy", true, {}}, {kCmdPasteCell, "&Paste", canPaste, {}}};
        break;
    case AtmMenu::kNone:
        break;
    }
    return menu;
}

bool ATMGrid::RunCommand(int32_t id) {
    if (id >= kCmdAddressIncrement && id < kCmdAddressIncrement + kAddressPatterns) {
        const AddressStep& s = kAddressSteps[id - kCmdAddressIncrement];
        FillCells(FillKind::AddressIncrement, s.position, s.carry);
        return true;
    }
    if (id >= kCmdAddressDecrement && id < kCmdAddressDecrement + kAddressPatterns) {
        const AddressStep& s = kAddressSteps[id - kCmdAddressDecrement];
        FillCells(FillKind::AddressDecrement, s.position, s.carry);
        return true;
    }
    if (id >= kCmdAddressRandom && id < kCmdAddressRandom + kRandomPatterns) {
        FillCells(FillKind::AddressRandom, kRandomPositions[id - kCmdAddressRandom], false);
        return true;
    }
    switch (id) {
    case kCmdVcWizard:
        if (wizard_) {
            wizard_(*this);
        }
        return true;
    case kCmdDeleteVc:
        OnDeleteVc();
        return true;
    case kCmdResetVcs:
        OnResetVcs();
        return true;
    case kCmdExpand:
        OnExpand();
        return true;
    case kCmdCollapse:
        OnCollapse();
        return true;
    case kCmdExpandAll:
        OnExpandAll();
        return true;
    case kCmdCollapseAll:
        OnCollapseAll();
        return true;
    case kCmdCopyDown:
        OnCopyDown();
        return true;
    case kCmdFillIncrement:
        FillCells(FillKind::Increment, 0, false);
        return true;
    case kCmdFillDecrement:
        FillCells(FillKind::Decrement, 0, false);
        return true;
    case kCmdCopy:
    case kCmdCopyCtrl:
    case kCmdCopyCell:
        OnCopy();
        return true;
    case kCmdPaste:
    case kCmdPasteCtrl:
    case kCmdPasteCell:
        OnPaste();
        return true;
    case kCmdAddressCopyDown:
        FillCells(FillKind::AddressCopyDown, 0, false);
        return true;
    default:
        return false;
    }
}

int32_t ATMGrid::GetBlockState(int32_t row) const {
    if (isRowHidden(row)) {
        return 1;
    }
    if (PortCellEmpty(row)) {
        return 2;
    }
    if (row >= rowCount()) {
        return 0;
    }
    if (isRowHidden(row + 1)) {
        return 1;
    }
    return PortCellEmpty(row + 1) ? 2 : 0;
}

bool ATMGrid::GetPortBlock(int32_t row, int32_t& first, int32_t& last) const {
    if (row <= 0 || row > rowCount()) {
        return false;
    }
    if (!PortCellEmpty(row)) {
        first = row < rowCount() && PortCellEmpty(row + 1) ? row + 1 : row;
    } else {
        first = 1;
        for (int32_t r = row - 1; r >= 1; --r) {
            if (!PortCellEmpty(r)) {
                first = r + 1;
                break;
            }
        }
    }
    last = PortCellEmpty(row) ? row : row + 1;
    while (last <= rowCount() && PortCellEmpty(last)) {
        ++last;
    }
    --last;
    last = std::max(last, first);
    return true;
}

void ATMGrid::CollapseBlockOf(int32_t row) {
    int32_t first = 0;
    int32_t last = 0;
    if (!GetPortBlock(row, first, last) || first == row) {
        return; // a port's single row stays
    }
    for (int32_t r = first; r <= last; ++r) {
        setRowHidden(r, true);
    }
}

void ATMGrid::ExpandFrom(int32_t row) {
    for (int32_t r = row; r <= rowCount() && (r == row || isRowHidden(r)); ++r) {
        setRowHidden(r, false);
    }
}

void ATMGrid::OnCollapse() {
    CollapseBlockOf(contextRow_);
    StripeRows(contextRow_);
}

void ATMGrid::OnExpand() {
    ExpandFrom(contextRow_);
    StripeRows(contextRow_);
}

void ATMGrid::OnCollapseAll() {
    tbxui::GridUpdateLock lock(*this);
    for (int32_t r = 2; r <= rowCount(); ++r) {
        if (!isRowHidden(r) && PortCellEmpty(r)) {
            CollapseBlockOf(r - 1);
        }
    }
    StripeRows(1);
}

void ATMGrid::OnExpandAll() {
    tbxui::GridUpdateLock lock(*this);
    for (int32_t r = 2; r <= rowCount(); ++r) {
        if (isRowHidden(r) && !PortCellEmpty(r - 1)) {
            ExpandFrom(r - 1);
        }
    }
    StripeRows(1);
}

void ATMGrid::OnDeleteVc() {
    const int32_t row = contextRow_;
    if (row < 2 || row > rowCount() || !PortCellEmpty(row)) {
        return;
    }
    int32_t first = 0;
    int32_t last = 0;
    CATMPort* port = GetRowPort(row);
    if (port == nullptr || GetRowVc(row) == nullptr || !GetPortBlock(row, first, last)) {
        return;
    }
    const int32_t keepRow = first - 1;
    const int32_t vpi = int32_t(Number(value(row, kColVpi)));
    const int32_t vci = int32_t(Number(value(row, kColVci)));
    const int32_t keepVpi = int32_t(Number(value(keepRow, kColVpi)));
    const int32_t keepVci = int32_t(Number(value(keepRow, kColVci)));
    if (port->IsVcUsedByFlows(vpi, vci, 0) &&
        tbxui::prompts().messageBox(
            Format("VC(VPI/VCI = %d/%d) is used by one or more flows.\nDeleting it will force the "
                   "flow to use VC(VPI/VCI = %d/%d).\n\nContinue?",
                   vpi, vci, keepVpi, keepVci),
            {}, tbxui::MB_OKCANCEL) != tbxui::IDOK) {
        return;
    }
    port->DeleteVc(vpi, vci, keepVpi, keepVci);
    removeRows(row, row);
    StripeRows(row - 1);
    Modified();
}

void ATMGrid::OnResetVcs() {
    int32_t first = 0;
    int32_t last = 0;
    CATMPort* port = GetRowPort(contextRow_);
    if (port == nullptr || !GetPortBlock(contextRow_, first, last) || first < 2 ||
        !PortCellEmpty(first)) {
        return;
    }
    const int32_t keepRow = first - 1;
    const int32_t keepVpi = int32_t(Number(value(keepRow, kColVpi)));
    const int32_t keepVci = int32_t(Number(value(keepRow, kColVci)));
    if (port->IsVcUsedByFlows(keepVpi, keepVci, 1) &&
        tbxui::prompts().messageBox(
            Format("The VCs to be deleted are used by one or more flows.\nDeleting them will force "
                   "the flow to use VC(VPI/VCI = %d/%d).\n\nContinue?",
                   keepVpi, keepVci),
            {}, tbxui::MB_OKCANCEL) != tbxui::IDOK) {
        return;
    }
    port->KeepOnlyVc(keepVpi, keepVci);
    removeRows(first, last);
    StripeRows(keepRow);
    Modified();
}

std::vector<tbxui::CellRange> ATMGrid::SelectedRanges() const {
    std::vector<tbxui::CellRange> ranges;
    for (tbxui::CellRange range : effectiveSelection()) {
        range.top = std::max(range.top, 1);
        range = clipToData(range);
        if (range.top <= range.bottom && range.left <= range.right) {
            ranges.push_back(range);
        }
    }
    return ranges;
}

void ATMGrid::OnCopy() {
    copyBuffer_.clear();
    const auto ranges = SelectedRanges();
    for (const tbxui::CellRange& range : ranges) {
        for (int32_t r = range.top; r <= range.bottom; ++r) {
            for (int32_t c = range.left; c <= range.right; ++c) {
                copyBuffer_.push_back(c == kColLlcBridged ? std::to_string(r) : GetCellText(r, c));
            }
        }
    }
    if (!ranges.empty()) {
        copyColumn_ = ranges.front().left;
    }
}

void ATMGrid::OnPaste() {
    if (copyBuffer_.empty()) {
        return;
    }
    bool show = true;
    size_t next = 0;
    for (const tbxui::CellRange& range : SelectedRanges()) {
        bool stop = false;
        for (int32_t r = range.top; r <= range.bottom && !stop; ++r) {
            for (int32_t c = range.left; c <= range.right && !stop; ++c) {
                if (c == kColLlcBridged && !style(r, c).enabled.value_or(true)) {
                    continue;
                }
                const std::string text = copyBuffer_[next++ % copyBuffer_.size()];
                stop = !ApplyTextToVc(r, c, text, show);
            }
        }
    }
    Modified();
}

void ATMGrid::OnCopyDown() {
    Modified();
    const auto ranges = SelectedRanges();
    if (ranges.empty()) {
        return;
    }
    const int32_t firstRow = ranges.front().top;
    const std::string text = GetCellText(firstRow, ranges.front().left);
    bool show = true;
    for (const tbxui::CellRange& range : ranges) {
        bool stop = false;
        for (int32_t r = range.top; r <= range.bottom && !stop; ++r) {
            for (int32_t c = range.left; c <= range.right && !stop; ++c) {
                if (r != firstRow) {
                    stop = !ApplyTextToVc(r, c, text, show);
                }
            }
        }
    }
}

bool ATMGrid::ApplyTextToVc(int32_t row, int32_t column, const std::string& text, bool& show) {
    CATMPort* port = GetRowPort(row);
    AtmVcRecord* vc = GetRowVc(row);
    if (port == nullptr || vc == nullptr) {
        return false;
    }
    AtmVcEntry& e = vc->entry;
    const uint64_t v = Number(text);
    std::string shown = text;
    switch (column) {
    case kColVpi:
    case kColVci:
        return ChangeVcFromFill(row, column, *port, e.vpi, e.vci, int64_t(v), show);
    case kColGfc:
    case kColCdvt:
    case kColArpInterval:
    case kColNetmask:
    case kColBurstCount: {
        const uint64_t limit = column == kColGfc          ? kMaxGfc
                               : column == kColNetmask    ? kMaxPrefix
                               : column == kColBurstCount ? kMaxBurstCount
                                                          : kMaxCdvt;
        if (v > limit || (column == kColBurstCount && v == 0)) {
            return false;
        }
        if (column == kColGfc) {
            e.gfc = uint8_t(v);
        } else if (column == kColNetmask) {
            e.prefixLength = uint16_t(v);
        } else if (column == kColBurstCount) {
            e.burstCount = uint32_t(v);
        } else if (column == kColArpInterval) {
            e.arpInterval = uint16_t(v);
        } else {
            e.cdvt = uint32_t(v);
        }
        shown = std::to_string(v);
        break;
    }
    case kColClipInvArp:
        e.clipInArpEnable = text == "1" ? 1 : 0;
        shown = text == "1" ? "1" : "0";
        break;
    case kColInvArpReply:
        e.inverseArpReply = text == "1" ? 1 : 0;
        shown = text == "1" ? "1" : "0";
        break;
    case kColPti:
        e.pti = PtiFromText(text);
        break;
    case kColEncapsulation:
        e.encapsulation = EncapsulationFromText(text);
        SetBridgedButton(row, e.encapsulation == kEncapsulationLlcBridged);
        break;
    case kColRateClass:
        e.rateClass = RateClassFromText(text);
        break;
    case kColLlcBridged: {
        const AtmVcRecord* source = GetRowVc(int32_t(v));
        if (source != nullptr && v >= 1) {
            e.customHeaderLength = source->entry.customHeaderLength;
            std::copy(std::begin(source->entry.customHeader), std::end(source->entry.customHeader),
                      std::begin(e.customHeader));
        }
        shown = value(row, column);
        break;
    }
    case kColSpeed:
        if (!port->CheckBandwidth(vc, uint32_t(v))) {
            Message(
                Format("%s:\nTotal speed of all VCs exceeds that supported by the port.\nUnable "
                       "to copy speed to VC (%d/%d).",
                       port->displayName.c_str(), int(e.vpi), int(e.vci)));
            return false;
        }
        e.speed = uint32_t(v);
        shown = std::to_string(v);
        break;
    case kColAddress: {
        std::array<uint8_t, 4> address{};
        if (!ParseEgressIp(text, address, true)) {
            return false;
        }
        port->SetVcAddress(*vc, address.data());
        shown = AtmAddressText(address.data());
        break;
    }
    default:
        return false;
    }
    setValue(row, column, shown);
    return true;
}

bool ATMGrid::ChangeVcFromFill(int32_t row, int32_t column, CATMPort& port, int32_t oldVpi,
                               int32_t oldVci, int64_t value, bool& show) {
    const bool vci = column == kColVci;
    if (value < 0 || uint64_t(value) > (vci ? kMaxVci : kMaxVpi)) {
        return false;
    }
    const int32_t newVpi = vci ? oldVpi : int32_t(value);
    const int32_t newVci = vci ? int32_t(value) : oldVci;
    const int32_t vcId = int32_t(Number(this->value(row, kColVcId)));
    const AtmVcRecord* other = port.FindVc(newVpi, newVci);
    if (other == nullptr) {
        if (port.ChangeVcKey(oldVpi, oldVci, newVpi, newVci, vcId)) {
            setValue(row, column, std::to_string(value));
        } else if (show) {
            Message(Format("%s:\nFailed to update VPI/VCI (%d/%d) to (%d/%d).",
                           port.displayName.c_str(), oldVpi, oldVci, newVpi, newVci));
        }
        return true;
    }
    if (other->vcId != vcId && show) {
        const int32_t answer =
            Ask(Format("%s:\nVPI/VCI pair (%d/%d) already exists.\nNo change will be made to VC "
                       "(%d/%d).\n\nShow this message again?",
                       port.displayName.c_str(), newVpi, newVci, oldVpi, oldVci),
                tbxui::MB_YESNOCANCEL | tbxui::MB_ICONEXCLAMATION);
        if (answer == tbxui::IDCANCEL) {
            return false;
        }
        show = answer != tbxui::IDNO;
    }
    return true;
}

void ATMGrid::ApplyAddress(int32_t row, CATMPort& port, AtmVcRecord& vc,
                           const std::array<uint8_t, 4>& address) {
    setValue(row, kColAddress, AtmAddressText(address.data()));
    port.SetVcAddress(vc, address.data());
    port.RepointFlows(vc.entry.vpi, vc.entry.vci, vc.entry.vpi, vc.entry.vci);
}

void ATMGrid::FillCells(FillKind kind, int32_t position, bool carry) {
    Modified();
    const auto ranges = SelectedRanges();
    if (ranges.empty()) {
        return;
    }
    beginTransaction("Fill");
    const int32_t startRow = ranges.front().top;
    const int32_t startCol = ranges.front().left;
    const std::string startText = GetCellText(startRow, startCol);
    const bool keyFill = kind == FillKind::Increment || kind == FillKind::Decrement;
    int64_t number = int64_t(Number(startText));
    std::array<uint8_t, 4> running = ParseDotted(startText);
    bool show = true;
    bool stop = false;
    for (const tbxui::CellRange& range : ranges) {
        for (int32_t r = range.top; r <= range.bottom && !stop; ++r) {
            if (r == startRow && kind != FillKind::AddressRandom) {
                continue;
            }
            CATMPort* port = GetRowPort(r);
            AtmVcRecord* vc = GetRowVc(r);
            if (port == nullptr || vc == nullptr) {
                continue;
            }
            for (int32_t c = range.left; c <= range.right && !stop; ++c) {
                vc = GetRowVc(r);
                if (vc == nullptr) {
                    break;
                }
                if (keyFill && (c == kColVpi || c == kColVci)) {
                    const int64_t max = int64_t(c == kColVpi ? kMaxVpi : kMaxVci);
                    number = kind == FillKind::Increment ? (number >= max ? 0 : number + 1)
                                                         : (number <= 0 ? max : number - 1);
                    stop =
                        !ChangeVcFromFill(r, c, *port, vc->entry.vpi, vc->entry.vci, number, show);
                } else if (!keyFill && c == kColAddress) {
                    std::array<uint8_t, 4> cell = ParseDotted(GetCellText(r, c));
                    if (kind == FillKind::AddressCopyDown) {
                        cell = ParseDotted(startText);
                    } else if (!StepAddress(kind, position, carry, running, cell, *vc)) {
                        continue;
                    }
                    ApplyAddress(r, *port, *vc, cell);
                }
            }
        }
    }
    commitTransaction();
}

bool ATMGrid::IsUsableVcAddress(const std::array<uint8_t, 4>& a, int32_t prefix) {
    if (prefix >= int32_t(kMaxPrefix) - 1) {
        return false; // no host part, or one of a single bit
    }
    const uint32_t hostMask = prefix <= 0 ? ~0u : ~0u >> uint32_t(prefix);
    const uint32_t host =
        (uint32_t(a[0]) << 24 | uint32_t(a[1]) << 16 | uint32_t(a[2]) << 8 | uint32_t(a[3])) &
        hostMask;
    return host != 0 && host != hostMask;
}

uint8_t ATMGrid::RandomByte() {
    if (random_) {
        return random_();
    }
    if (!randomSeeded_) {
        std::srand(unsigned(std::chrono::system_clock::now().time_since_epoch().count()));
        randomSeeded_ = true;
    }
    return uint8_t(std::rand());
}

bool ATMGrid::StepAddress(FillKind kind, int32_t position, bool carry,
                          std::array<uint8_t, 4>& running, std::array<uint8_t, 4>& cell,
                          const AtmVcRecord& vc) {
    const int32_t prefix = vc.entry.prefixLength;
    const auto keptRunning = running;
    const auto keptCell = cell;
    auto stepOnce = [&](size_t p) {
        if (kind == FillKind::AddressIncrement) {
            if (carry && p > 0 && running[p] == 255) {
                cell[p - 1] = ++running[p - 1];
            }
            cell[p] = ++running[p];
        } else {
            const bool wraps = running[p] == 0;
            cell[p] = --running[p];
            if (carry && wraps && p > 0) {
                cell[p - 1] = --running[p - 1];
            }
        }
    };
    if (kind == FillKind::AddressRandom) {
        for (int32_t tries = 0; tries < kRandomTries; ++tries) {
            if (position == kAllOctets) {
                for (uint8_t& b : cell) {
                    b = RandomByte();
                }
            } else {
                cell[size_t(position)] = RandomByte();
            }
            if (IsUsableVcAddress(cell, prefix)) {
                return true;
            }
        }
        cell = keptCell;
        return false;
    }
    if (position != kAllOctets && position != kLastOctet) {
        stepOnce(size_t(position));
        return true;
    }
    for (int32_t pass = 0; pass < kOctetValues; ++pass) {
        if (position == kAllOctets) {
            for (size_t p = 0; p < 4; ++p) {
                cell[p] = kind == FillKind::AddressIncrement ? ++running[p] : --running[p];
            }
        } else {
            stepOnce(size_t(position));
        }
        if (IsUsableVcAddress(cell, prefix)) {
            return true;
        }
    }
    running = keptRunning;
    cell = keptCell;
    return false;
}

} // namespace wickmere
