// The IPv6 networks grid's context menus and their commands: copy down, the address fills, the
// VLAN commands, expanding and collapsing ports, deleting and resetting networks, and paste.
#include "controls/tab_controls.h"
#include "core/flow_data.h"
#include "core/port_data.h"
#include "core/setup.h"
#include "networks/ipv6_grid.h"
#include "networks/network_messages.h"
#include "ui/core/desktop.h"

#include <algorithm>
#include <cstdio>

namespace wickmere {

namespace {

using tbxui::CellRange;
using tbxui::menuCommand;
using tbxui::menuPopup;
using tbxui::menuSeparator;
using tbxui::MenuTemplate;

constexpr tbxui::CommandId kCmdWizard = IPv6Grid::kCmdNetworkWizard;
constexpr tbxui::CommandId kCmdDelete = 32966;
constexpr tbxui::CommandId kCmdReset = 32967;
constexpr tbxui::CommandId kCmdExpand = 32968;
constexpr tbxui::CommandId kCmdCollapse = 32969;
constexpr tbxui::CommandId kCmdExpandAll = 33162;
constexpr tbxui::CommandId kCmdCollapseAll = 33163;
constexpr tbxui::CommandId kCmdCopyDown = 33219;
constexpr tbxui::CommandId kCmdFillUp = 33220;
constexpr tbxui::CommandId kCmdFillDown = 33221;
constexpr tbxui::CommandId kCmdFillRandom = 33222;
constexpr tbxui::CommandId kCmdCopy = 33223;
constexpr tbxui::CommandId kCmdPaste = 33224;
constexpr tbxui::CommandId kCmdUndo = 33225;
constexpr tbxui::CommandId kCmdRedo = 33226;
constexpr tbxui::CommandId kCmdPrefixCopyDown = 33272;
constexpr tbxui::CommandId kCmdKitCopy = 57634;
constexpr tbxui::CommandId kCmdKitPaste = 57637;
constexpr tbxui::CommandId kCmdKitUndo = 57643;
constexpr tbxui::CommandId kCmdKitRedo = 57644;
constexpr tbxui::CommandId kCmdVlanEnable = 33305;
constexpr tbxui::CommandId kCmdVlanDisable = 33306;
constexpr tbxui::CommandId kCmdVlanCopyDown = 33301;
constexpr tbxui::CommandId kCmdVlanFillUp = 33302;
constexpr tbxui::CommandId kCmdVlanFillDown = 33303;
constexpr tbxui::CommandId kCmdVlanRemove = 33304;
constexpr tbxui::CommandId kCmdVlanSubnetIds = 33317;
constexpr uint16_t kLastVlanId = 4095;
constexpr int32_t kByteMax = 255;
constexpr const char* kFill = "Fill";
constexpr const char* kCopyDown = "Copy Down";

uint16_t VlanUp(uint16_t id) { return id >= kLastVlanId ? uint16_t{1} : uint16_t(id + 1); }
uint16_t VlanDown(uint16_t id) { return id <= 1 ? kLastVlanId : uint16_t(id - 1); }

MenuTemplate Popup(const char* title, std::vector<tbxui::MenuItem> items) {
    return {menuPopup(title, std::move(items))};
}

tbxui::MenuTemplates BuildMenus() {
    tbxui::MenuTemplates menus;
    menus.add(
        IPv6Grid::kMenuPort,
        Popup("Port", {menuCommand(kCmdWizard, "Network &Wizard ..."), menuSeparator(),
                       menuCommand(kCmdDelete, "&Delete Networks"),
                       menuCommand(kCmdReset, "&Reset Networks To Default"), menuSeparator(),
                       menuCommand(kCmdExpand, "Exp&and"), menuCommand(kCmdCollapse, "Co&llapse"),
                       menuCommand(kCmdExpandAll, "&Expand All"),
                       menuCommand(kCmdCollapseAll, "&Collapse All")}));
    menus.add(
        IPv6Grid::kMenuAddress,
        Popup("IPv6 Address",
              {menuCommand(kCmdCopyDown, "Copy D&own"), menuCommand(kCmdFillUp, "Fill &Increment"),
               menuCommand(kCmdFillDown, "Fill &Decrement"),
               menuCommand(kCmdFillRandom, "Fill Rando&m"), menuSeparator(),
               menuCommand(kCmdWizard, "Network &Wizard..."),
               menuCommand(kCmdDelete, "Delete &Networks"),
               menuCommand(kCmdReset, "&Reset Networks To Default"), menuSeparator(),
               menuCommand(kCmdExpand, "Exp&and"), menuCommand(kCmdCollapse, "Co&llapse"),
               menuSeparator(), menuCommand(kCmdCopy, "&Copy\tCtrl+C"),
               menuCommand(kCmdPaste, "&Paste\tCtrl+V"), menuSeparator(),
               menuCommand(kCmdUndo, "&Undo\tCtrl+Z"), menuCommand(kCmdRedo, "R&edo")}));
    menus.add(
        IPv6Grid::kMenuNetmask,
        Popup("Netmask",
              {menuCommand(kCmdPrefixCopyDown, "Copy D&own"), menuSeparator(),
               menuCommand(kCmdWizard, "Network &Wizard..."),
               menuCommand(kCmdDelete, "D&elete Networks"),
               menuCommand(kCmdReset, "&Reset Networks to Default"), menuSeparator(),
               menuCommand(kCmdExpand, "Exp&and"), menuCommand(kCmdCollapse, "Co&llapse"),
               menuSeparator(), menuCommand(kCmdKitCopy, "&Copy\tCtrl+C"),
               menuCommand(kCmdKitPaste, "&Paste\tCtrl+V"), menuSeparator(),
               menuCommand(kCmdKitUndo, "&Undo\tCtrl+Z"), menuCommand(kCmdKitRedo, "R&edo")}));
    menus.add(IPv6Grid::kMenuVlan,
              Popup("IPv6 VLAN", {menuCommand(kCmdVlanEnable, "&Enable"),
                                  menuCommand(kCmdVlanDisable, "&Disable"), menuSeparator(),
                                  menuCommand(kCmdVlanCopyDown, "VLAN ID - &Copy Down"),
                                  menuCommand(kCmdVlanFillUp, "VLAN ID - Fill &Increment"),
                                  menuCommand(kCmdVlanFillDown, "VLAN ID - Fill &Decrement"),
                                  menuCommand(kCmdVlanRemove, "VLAN ID - &Remove"),
                                  menuCommand(kCmdVlanSubnetIds, "VLAN ID - Copy &Subnet IDs")}));
    return menus;
}

} // namespace

const tbxui::MenuTemplates& IPv6Grid::Menus() {
    static const tbxui::MenuTemplates menus = BuildMenus();
    return menus;
}

int32_t IPv6Grid::MenuOfColumn(int32_t column) {
    switch (column) {
    case kColPort:
        return kMenuPort;
    case kColInterface:
    case kColWizard:
    case kColRouter:
        return kMenuAddress;
    case kColPrefix:
        return kMenuNetmask;
    case kColVlan:
        return kMenuVlan;
    default:
        return 0;
    }
}

bool IPv6Grid::onRightClick(int32_t r, int32_t c, bool) {
    if (c > kColumnCount) {
        return false;
    }
    bool inSelection = false;
    for (const CellRange& range : selection()) {
        inSelection = inSelection || range.contains(r, c);
    }
    if (!selection().empty() && !inSelection) {
        clearSelection();
    }
    int32_t menuId = 0;
    if (selection().empty()) {
        menuId = c == kColPort ? kMenuPort : 0;
    } else if (selection().size() == 1 && selection().front().left == c &&
               selection().front().right == c) {
        menuId = MenuOfColumn(c);
    }
    std::optional<MenuTemplate> menu = menuId != 0 ? Menus().load(menuId) : std::nullopt;
    if (!menu) {
        return true;
    }
    if (selection().empty()) {
        setCurrentCell(r, c);
    }
    for (tbxui::CommandId undo : {kCmdUndo, kCmdKitUndo}) {
        if (undoName().empty()) {
            tbxui::greyMenuItem(*menu, undo);
        }
    }
    for (tbxui::CommandId redo : {kCmdRedo, kCmdKitRedo}) {
        if (redoName().empty()) {
            tbxui::greyMenuItem(*menu, redo);
        }
    }
    lastMenu_ = menuId;
    if (popups_ != nullptr && !menu->empty()) {
        // The resource's first pop-up is the menu shown: its entries, not a menu of its title.
        if (const tbxui::CommandId chosen = popups_->popup(menu->front().submenu); chosen != 0) {
            RunCommand(chosen);
        }
    }
    return true;
}

bool IPv6Grid::RunCommand(tbxui::CommandId id) {
    switch (id) {
    case kCmdCopyDown:
    case kCmdPrefixCopyDown:
        CopyDown();
        break;
    case kCmdFillUp:
    case kCmdFillDown:
        OnFill(id == kCmdFillDown, false);
        break;
    case kCmdFillRandom:
        OnFill(false, true);
        break;
    case kCmdWizard:
        OnNetworkWizard();
        break;
    case kCmdDelete:
        OnDeleteNetworks();
        break;
    case kCmdReset:
        OnResetNetworks();
        break;
    case kCmdExpand:
        OnExpand();
        break;
    case kCmdCollapse:
        OnCollapse();
        break;
    case kCmdExpandAll:
        OnExpandAll();
        break;
    case kCmdCollapseAll:
        OnCollapseAll();
        break;
    case kCmdUndo:
    case kCmdKitUndo:
        undo();
        rowsChanged_ = 1;
        break;
    case kCmdRedo:
    case kCmdKitRedo:
        redo();
        rowsChanged_ = 1;
        break;
    case kCmdVlanEnable:
    case kCmdVlanDisable:
        SetVlanEnabled(id == kCmdVlanEnable);
        break;
    case kCmdVlanCopyDown:
        OnVlanCopyDown();
        break;
    case kCmdVlanFillUp:
    case kCmdVlanFillDown:
        FillVlanIds(id == kCmdVlanFillDown);
        break;
    case kCmdVlanRemove:
        OnVlanRemove();
        break;
    case kCmdVlanSubnetIds:
        OnVlanCopySubnetIds();
        break;
    default:
        return false; // copy and paste go through the view's clipboard
    }
    return true;
}

std::vector<CellRange> IPv6Grid::GetSelectionRanges() const {
    std::vector<CellRange> ranges = effectiveSelection();
    for (CellRange& range : ranges) {
        if (range.top == 0) {
            range.top = 1;
            range.bottom = std::max(range.bottom, rowCount());
        }
        range.bottom = std::min(range.bottom, dataRows_);
    }
    return ranges;
}

void IPv6Grid::StartCommand(const char* transaction) {
    Modified();
    if (transaction != nullptr) {
        beginTransaction(transaction);
    }
}

void IPv6Grid::EndCommand(const char* transaction) {
    if (transaction != nullptr) {
        commitTransaction();
    }
    redraw();
}

void IPv6Grid::CopyDown() {
    const std::vector<CellRange> ranges = GetSelectionRanges();
    if (ranges.empty()) {
        return;
    }
    StartCommand(kFill);
    const std::string base = value(ranges.front().top, ranges.front().left);
    for (const CellRange& range : ranges) {
        for (int32_t r = range.top; r <= range.bottom; ++r) {
            for (int32_t c = std::max(range.left, int32_t(kColInterface));
                 c <= std::min(range.right, int32_t(kColRouter)); ++c) {
                if (c == kColVlanId || (c == kColVlan && style(r, c).isReadOnly())) {
                    continue;
                }
                std::string text = base;
                if (c == kColPrefix) {
                    text = std::to_string(std::clamp(std::atoi(base.c_str()), 0, kMaxPrefix));
                }
                setValue(r, c, text);
                if (c >= kColInterface && c <= kColWizard) {
                    RefreshWizardCell(r);
                }
                if (c == kColWizard) {
                    flags_.addressesChanged = 1;
                }
            }
        }
    }
    rowsChanged_ = 1;
    EndCommand(kFill);
}

int32_t IPv6Grid::NextRandom() { return random_.Next(); }

std::string IPv6Grid::StepAddressText(const std::string& base, const std::string& cell,
                                      const Ipv6FillWindow& window, int32_t ordinal,
                                      bool decrement) {
    const IPv6Bytes from = ReadAddress(base);
    IPv6Bytes bytes = ReadAddress(cell);
    const int32_t last = int32_t(kIPv6AddressSize) - 1 - window.offset;
    const int32_t first = last - window.length + 1;
    uint64_t amount = uint64_t(window.step) * uint64_t(ordinal);
    for (int32_t k = std::max(first, 0); k <= std::min(last, 15); ++k) {
        bytes[size_t(k)] = from[size_t(k)];
    }
    if (randomFill_ != 0) {
        int32_t draw = 1;
        for (int32_t k = last; k >= first; --k) {
            const int32_t r = NextRandom() % (kByteMax + 1);
            if (k == last) {
                draw = r == 0 ? 1 : r;
            }
        }
        amount = uint64_t(draw) * uint64_t(ordinal);
    }
    // The window as one big-endian number: the carry or borrow runs leftwards inside it.
    uint64_t carry = amount;
    for (int32_t k = last; k >= first && carry != 0; --k) {
        if (k < 0 || k > 15) {
            carry >>= 8;
            continue;
        }
        auto& byte = bytes[size_t(k)];
        const uint64_t part = carry & 0xFF;
        carry >>= 8;
        if (!decrement) {
            const uint32_t sum = uint32_t(byte) + uint32_t(part);
            byte = uint8_t(sum);
            carry += sum >> 8;
        } else {
            const int32_t diff = int32_t(byte) - int32_t(part);
            byte = uint8_t(diff);
            carry += diff < 0 ? 1 : 0;
        }
    }
    return WriteAddress(bytes);
}

void IPv6Grid::FillAddresses(const Ipv6FillWindow& window, bool decrement) {
    const std::vector<CellRange> ranges = GetSelectionRanges();
    if (ranges.empty()) {
        return;
    }
    const tbxui::WaitCursor wait;
    StartCommand(kFill);
    const int32_t baseRow = ranges.front().top;
    const int32_t baseCol = ranges.front().left;
    const std::string base = value(baseRow, baseCol);
    int32_t ordinal = 1;
    for (const CellRange& range : ranges) {
        for (int32_t r = range.top; r <= range.bottom; ++r) {
            for (int32_t c = range.left; c <= range.right; ++c) {
                if (c != kColInterface && c != kColWizard && c != kColRouter) {
                    continue;
                }
                if (r == baseRow && c == baseCol && randomFill_ == 0) {
                    continue;
                }
                setValue(r, c, StepAddressText(base, value(r, c), window, ordinal, decrement));
                ++ordinal;
                if (c != kColRouter) {
                    RefreshWizardCell(r);
                }
                if (c == kColWizard) {
                    flags_.addressesChanged = 1;
                }
            }
        }
    }
    rowsChanged_ = 1;
    EndCommand(kFill);
}

bool IPv6Grid::CellCounts(int32_t row, int32_t column, int32_t baseRow, int32_t& port,
                          int32_t& network) const {
    return row >= baseRow && !style(row, column).isReadOnly() && GetRowNetwork(row, port, network);
}

std::vector<std::pair<int32_t, int32_t>>
IPv6Grid::CountingNetworks(bool portRowsOnly, std::vector<int32_t>* rows) const {
    std::vector<std::pair<int32_t, int32_t>> out;
    const std::vector<CellRange> ranges = GetSelectionRanges();
    if (ranges.empty()) {
        return out;
    }
    const int32_t baseRow = ranges.front().top;
    for (const CellRange& range : ranges) {
        if (range.left > kColVlan || range.right < kColVlan) {
            continue;
        }
        for (int32_t r = range.top; r <= range.bottom; ++r) {
            int32_t p = 0;
            int32_t n = 0;
            if (CellCounts(r, kColVlan, baseRow, p, n) && (!portRowsOnly || n == 0)) {
                out.emplace_back(p, n);
                if (rows != nullptr) {
                    rows->push_back(r);
                }
            }
        }
    }
    return out;
}

void IPv6Grid::SetVlanCell(int32_t row, bool enabled) {
    setValue(row, kColVlan, enabled ? "1" : "0");
    tbxui::CellStyle view;
    view.enabled = enabled;
    setCellStyle(row, kColVlanId, view);
}

void IPv6Grid::SetVlanEnabled(bool enabled) {
    StartCommand(kFill);
    std::vector<int32_t> rows;
    const auto networks = CountingNetworks(false, &rows);
    for (size_t k = 0; k < networks.size(); ++k) {
        Port(networks[k].first)->ipv6Networks.SetVlanEnabled(size_t(networks[k].second), enabled);
        SetVlanCell(rows[k], enabled);
    }
    rowsChanged_ = 1;
    flags_.vlanChanged = 1;
    EndCommand(kFill);
}

void IPv6Grid::OnVlanCopyDown() {
    const auto networks = CountingNetworks(false, nullptr);
    if (networks.empty()) {
        return;
    }
    StartCommand(kCopyDown);
    const Ipv6NetworkList& source = Port(networks.front().first)->ipv6Networks;
    const auto sourceIndex = size_t(networks.front().second);
    if (source[sourceIndex].vlanListPresent == 0) {
        ShowNetworkMessage(kNoVlanFirst, kNetMessageOk);
        EndCommand(kCopyDown);
        return;
    }
    const std::vector<uint16_t> ids = source.VlanIds(sourceIndex);
    for (size_t k = 1; k < networks.size(); ++k) {
        Ipv6NetworkList& list = Port(networks[k].first)->ipv6Networks;
        if (list[size_t(networks[k].second)].vlanListPresent != 0) {
            list.SetVlanIds(size_t(networks[k].second), ids);
        }
    }
    flags_.vlanChanged = 1;
    EndCommand(kCopyDown);
}

void IPv6Grid::FillVlanIds(bool decrement) {
    const auto networks = CountingNetworks(false, nullptr);
    if (networks.empty()) {
        return;
    }
    StartCommand(kFill);
    const Ipv6NetworkList& first = Port(networks.front().first)->ipv6Networks;
    const auto firstIndex = size_t(networks.front().second);
    if (first[firstIndex].vlanListPresent == 0) {
        ShowNetworkMessage(kNoVlanFirst, kNetMessageOk);
        EndCommand(kFill);
        return;
    }
    uint16_t v = first.VlanIds(firstIndex).empty() ? uint16_t{1} : first.VlanIds(firstIndex)[0];
    for (const auto& [p, n] : networks) {
        Ipv6NetworkList& list = Port(p)->ipv6Networks;
        if (list[size_t(n)].vlanListPresent == 0) {
            continue;
        }
        std::vector<uint16_t> ids = list.VlanIds(size_t(n));
        for (uint16_t& id : ids) {
            id = v;
            v = decrement ? VlanDown(v) : VlanUp(v);
        }
        list.SetVlanIds(size_t(n), std::move(ids));
    }
    flags_.vlanChanged = 1;
    EndCommand(kFill);
}

void IPv6Grid::OnVlanRemove() {
    StartCommand(kCopyDown);
    std::vector<int32_t> rows;
    const auto networks = CountingNetworks(false, &rows);
    for (size_t k = 0; k < networks.size(); ++k) {
        Ipv6NetworkList& list = Port(networks[k].first)->ipv6Networks;
        const auto n = size_t(networks[k].second);
        if (list[n].vlanListPresent == 0) {
            continue;
        }
        list.SetVlanIds(n, {kDefaultVlanId});
        list.SetVlanEnabled(n, false);
        SetVlanCell(rows[k], false);
    }
    flags_.vlanChanged = 1;
    EndCommand(kCopyDown);
}

void IPv6Grid::OnVlanCopySubnetIds() {
    const auto ports = CountingNetworks(true, nullptr);
    if (ports.empty()) {
        return;
    }
    StartCommand(kFill);
    const Ipv6NetworkList& source = Port(ports.front().first)->ipv6Networks;
    if (source[0].vlanListPresent == 0) {
        ShowNetworkMessage(kNoVlanSubnet, kNetMessageOk);
        EndCommand(kFill);
        return;
    }
    for (size_t k = 1; k < ports.size(); ++k) {
        Ipv6NetworkList& list = Port(ports[k].first)->ipv6Networks;
        const size_t shared = std::min(source.size(), list.size());
        for (size_t n = 0; n < shared; ++n) {
            if (source[n].vlanListPresent != 0 && list[n].vlanListPresent != 0) {
                list.SetVlanIds(n, source.VlanIds(n));
            }
        }
    }
    flags_.vlanChanged = 1;
    EndCommand(kFill);
}

int32_t IPv6Grid::ConfirmNetworkRemoval(int32_t port, int32_t network, bool ask) {
    const bool asked = ask;
    for (const auto& flow : setup_.Flows().flows) {
        if (!flow->IsIPv6()) {
            continue;
        }
        for (const bool receive : {true, false}) {
            int32_t& index = receive ? flow->rxAddressIndex : flow->txAddressIndex;
            const int32_t side = receive ? flow->rxPort : flow->txPort;
            const bool hit = network < 0 ? index > 0 : index == network;
            if (side != port || !hit) {
                continue;
            }
            if (ask && runner_ != nullptr) {
                char text[customMsgBox::kMessageMax + 64];
                std::snprintf(text, sizeof text, kPrefixInUse, index, flow->name.c_str());
                if (!ConfirmRemovalInUse(*runner_, text, ask)) {
                    return -1;
                }
            }
            index = 0;
        }
    }
    return asked && !ask ? 1 : 0;
}

void IPv6Grid::OnDeleteNetworks() {
    const tbxui::WaitCursor wait;
    bool ask = true;
    for (const CellRange& range : GetSelectionRanges()) {
        int32_t bottom = range.bottom;
        for (int32_t r = range.top; r <= bottom; ++r) {
            int32_t p = 0;
            int32_t n = 0;
            if (!GetRowNetwork(r, p, n) || GetPortRowState(r - n) != kExpanded) {
                continue;
            }
            const int32_t answer = ConfirmNetworkRemoval(p, -1, ask);
            if (answer < 0) {
                return;
            }
            ask = answer == 1 ? false : ask;
            flags_.addressesChanged = 1;
            const int32_t portRow = r - n;
            // The rows of this port from here to the range's end, network 0 kept.
            std::vector<bool> doomed(Port(p)->ipv6Networks.size(), false);
            int32_t row = r;
            while (row <= bottom) {
                int32_t rp = 0;
                int32_t rn = 0;
                if (!GetRowNetwork(row, rp, rn) || rp != p) {
                    break;
                }
                if (rn != 0) {
                    doomed[size_t(rn)] = true;
                    removeRows(row, row);
                    --dataRows_;
                    --bottom;
                } else {
                    ++row;
                }
            }
            Ipv6NetworkList& list = Port(p)->ipv6Networks;
            for (size_t k = doomed.size(); k-- > 1;) {
                if (doomed[k]) {
                    list.Erase(k);
                }
            }
            for (int32_t k = 1; portRow + k <= dataRows_ && value(portRow + k, kColPort).empty() &&
                                !value(portRow + k, kColPortIndex).empty();
                 ++k) {
                char link[32];
                std::snprintf(link, sizeof link, "%d,%d", p, k);
                setValue(portRow + k, kColPortIndex, link);
            }
            r = row - 1;
        }
    }
    DropNetworkRows(1, 0); // keeps the filler rows
    Modified();
    redraw();
}

void IPv6Grid::OnResetNetworks() {
    const tbxui::WaitCursor wait;
    bool ask = true;
    for (const CellRange& range : GetSelectionRanges()) {
        for (int32_t r = range.top; r <= std::min(range.bottom, dataRows_); ++r) {
            int32_t p = 0;
            int32_t n = 0;
            if (!GetRowNetwork(r, p, n) || n != 0 || Port(p)->ipv6Networks.size() < 2) {
                continue;
            }
            const int32_t answer = ConfirmNetworkRemoval(p, -1, ask);
            if (answer < 0) {
                return;
            }
            ask = answer == 1 ? false : ask;
            flags_.addressesChanged = 1;
            if (GetPortRowState(r) == kExpanded) {
                const auto extra = int32_t(Port(p)->ipv6Networks.size()) - 1;
                DropNetworkRows(r + 1, r + extra);
            }
            Ipv6NetworkList& list = Port(p)->ipv6Networks;
            while (list.size() > 1) {
                list.Erase(list.size() - 1);
            }
        }
    }
    Modified();
    redraw();
}

void IPv6Grid::OnExpand() {
    for (const CellRange& range : GetSelectionRanges()) {
        int32_t bottom = range.bottom;
        for (int32_t r = range.top; r <= bottom; ++r) {
            if (GetPortRowState(r) == kCollapsed) {
                const int32_t added = ExpandPort(r);
                bottom += std::max(added, 0);
                r += std::max(added, 0);
            }
        }
    }
}

void IPv6Grid::OnExpandAll() {
    for (int32_t r = 1; r <= dataRows_; ++r) {
        if (GetPortRowState(r) == kCollapsed) {
            r += std::max(ExpandPort(r), 0);
        }
    }
}

void IPv6Grid::OnCollapse() {
    if (editorActive()) {
        transferEditorText();
    }
    for (const CellRange& range : GetSelectionRanges()) {
        for (int32_t r = range.top; r <= std::min(range.bottom, dataRows_); ++r) {
            if (GetPortRowState(r) == kExpanded) {
                CollapsePort(r);
            }
        }
    }
}

void IPv6Grid::OnCollapseAll() {
    for (int32_t r = 1; r <= dataRows_; ++r) {
        if (GetPortRowState(r) == kExpanded) {
            CollapsePort(r);
        }
    }
}

void IPv6Grid::OnPaste(std::string_view text) {
    if (!canPaste(true)) {
        return;
    }
    Modified();
    pasteAtCurrent(text);
    rowsChanged_ = 1;
}

} // namespace wickmere
