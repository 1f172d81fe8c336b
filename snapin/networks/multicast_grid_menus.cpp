// The multicast grid's context menu and its commands: deleting groups and VLAN rows, showing and
// hiding VLAN rows, and the check boxes that drop a port's VLAN rows.
#include "core/setup.h"
#include "networks/multicast_grid.h"
#include "networks/network_messages.h"
#include "ui/core/desktop.h"
#include "ui/core/ui_types.h"

#include <algorithm>
#include <set>

namespace wickmere {

namespace {

using tbxui::menuCommand;
using tbxui::MenuItem;
using tbxui::menuSeparator;

constexpr std::string_view kMenuTitle = "Multicast";
constexpr std::string_view kDeleteGroupQuestion =
    "Are you sure you want to delete this multicast group?";
constexpr std::string_view kGroupUsedText = " is used in flows. Please delete those flows first!";
constexpr std::string_view kDeletePortVlansQuestion =
    "Are you sure you want to permanently delete all VLANs for this port : %1?";
constexpr std::string_view kPortPlaceholder = "%1";
constexpr int32_t kMessageOkCancel = 1;
constexpr int32_t kMessageQuestion = 32;
constexpr int32_t kAnswerCancel = 2;

MenuItem grayedCommand(tbxui::CommandId id, std::string text) {
    MenuItem item = menuCommand(id, std::move(text));
    item.greyed = true;
    return item;
}

tbxui::MenuTemplates BuildMenus() {
    using G = CMulticastGrid;
    tbxui::MenuTemplates menus;
    menus.add(
        G::kMenuMulticast,
        {tbxui::menuPopup(std::string(kMenuTitle),
                          {menuCommand(G::kCmdWizard, "&IP Multicast Wizard ..."), menuSeparator(),
                           grayedCommand(G::kCmdDeleteGroup, "Delete Mu&lticast IP"),
                           menuSeparator(), grayedCommand(G::kCmdAddVlan, "&Add VLAN"),
                           grayedCommand(G::kCmdDeleteVlan, "&Delete VLAN"), menuSeparator(),
                           grayedCommand(G::kCmdExpand, "&Expand"),
                           grayedCommand(G::kCmdCollapse, "&Collapse"), menuSeparator(),
                           grayedCommand(G::kCmdExpandAll, "E&xpand All"),
                           grayedCommand(G::kCmdCollapseAll, "C&ollapse All"), menuSeparator(),
                           menuCommand(G::kCmdProperties, "Global Multicast &Properties")})});
    return menus;
}

} // namespace

const tbxui::MenuTemplates& CMulticastGrid::Menus() {
    static const tbxui::MenuTemplates menus = BuildMenus();
    return menus;
}

std::vector<int32_t> CMulticastGrid::SelectedRows(bool groupRows) const {
    std::set<int32_t> rows;
    for (const tbxui::CellRange& range : effectiveSelection()) {
        for (int32_t r = std::max(range.top, 1); r <= std::min(range.bottom, rowCount()); ++r) {
            if (value(r, 0).empty() != groupRows) {
                rows.insert(r);
            }
        }
    }
    return {rows.begin(), rows.end()};
}

void CMulticastGrid::EnableMenuItems(tbxui::MenuTemplate& menu, int32_t r) const {
    if (r < 1 || r > rowCount()) {
        return;
    }
    const bool group = GetRowGroupAddress(r) != 0;
    const bool hasNext = r < rowCount();
    bool anyHidden = false;
    bool anyVisibleVlan = false;
    for (int32_t k = 1; k <= rowCount(); ++k) {
        anyHidden = anyHidden || isRowHidden(k);
        anyVisibleVlan = anyVisibleVlan || (!isRowHidden(k) && GetRowGroupAddress(k) == 0);
    }
    const auto enable = [&menu](tbxui::CommandId id, bool on) {
        if (on) {
            tbxui::greyMenuItem(menu, id, false);
        }
    };
    enable(kCmdDeleteGroup, group);
    enable(kCmdAddVlan, group);
    enable(kCmdDeleteVlan, !group);
    enable(kCmdExpand, group && hasNext && isRowHidden(r + 1));
    enable(kCmdCollapse, group && hasNext && !isRowHidden(r + 1) && GetRowGroupAddress(r + 1) == 0);
    enable(kCmdExpandAll, anyHidden);
    enable(kCmdCollapseAll, anyVisibleVlan);
}

bool CMulticastGrid::onRightClick(int32_t r, int32_t c, bool) {
    bool inSelection = false;
    bool wholeRows = false;
    for (const tbxui::CellRange& range : selection()) {
        if (range.contains(r, c)) {
            inSelection = true;
            wholeRows = range.left == 0;
        }
    }
    if (!inSelection) {
        clearSelection();
        if (c != 0) {
            return true;
        }
        setCurrentCell(r, c);
    } else if (!wholeRows) {
        return true;
    }
    if (popups_ == nullptr) {
        return true;
    }
    if (const tbxui::CommandId chosen = popups_->popup(PopupMenuFor(r)); chosen != 0) {
        RunCommand(chosen);
    }
    return true;
}

tbxui::MenuTemplate CMulticastGrid::PopupMenuFor(int32_t r) const {
    std::optional<tbxui::MenuTemplate> menu = Menus().load(kMenuMulticast);
    if (!menu || menu->empty()) {
        return {};
    }
    tbxui::MenuTemplate items = menu->front().submenu;
    EnableMenuItems(items, r);
    return items;
}

void CMulticastGrid::RunCommand(tbxui::CommandId command) {
    switch (command) {
    case kCmdDeleteGroup:
        DeleteGroups();
        break;
    case kCmdDeleteVlan:
        DeleteVlanRows();
        break;
    case kCmdExpand:
    case kCmdCollapse:
        ShowVlanRows(command == kCmdExpand, false);
        break;
    case kCmdExpandAll:
    case kCmdCollapseAll:
        ShowVlanRows(command == kCmdExpandAll, true);
        break;
    default:
        if (extraCommands_) {
            extraCommands_(command);
        }
        break;
    }
}

void CMulticastGrid::DeleteGroups() {
    const std::vector<int32_t> rows = SelectedRows(true);
    if (rows.empty()) {
        return;
    }
    const tbxui::WaitCursor wait;
    if (ShowNetworkMessage(std::string(kDeleteGroupQuestion),
                           kNetMessageYesNo | kMessageQuestion) != kNetAnswerYes) {
        return;
    }
    for (size_t k = rows.size(); k-- > 0;) {
        const int32_t row = rows[k];
        const std::string address = value(row, 0);
        if (setup_.IsMulticastGroupUsed(address)) {
            if (ShowNetworkMessage(address + std::string(kGroupUsedText),
                                   kNetMessageExclamation | kMessageOkCancel) == kAnswerCancel) {
                break;
            }
            continue;
        }
        DeleteGroupRows(row);
    }
    StripeRows(std::min(rows.front(), rowCount()), -1);
    Modified();
    NotifyEmptyChanged();
}

void CMulticastGrid::DeleteVlanRows() {
    const std::vector<int32_t> rows = SelectedRows(false);
    if (rows.empty()) {
        return;
    }
    for (size_t k = rows.size(); k-- > 0;) {
        const int32_t row = rows[k];
        removeRows(row, row);
    }
    PruneUntaggedRows();
    StripeRows(std::min(rows.front(), rowCount()), -1);
    Modified();
}

void CMulticastGrid::ShowVlanRows(bool expand, bool all) {
    std::vector<int32_t> rows;
    if (all) {
        for (int32_t r = 1; r <= rowCount(); ++r) {
            rows.push_back(r);
        }
    } else {
        rows = SelectedRows(true);
    }
    BeginUpdate();
    int32_t smallest = -1;
    for (size_t i = rows.size(); i-- > 0;) {
        const int32_t g = rows[i];
        if (isRowHidden(g) || GetRowGroupAddress(g) == 0) {
            continue;
        }
        smallest = g;
        for (int32_t k = g + 1; k <= rowCount() && GetRowGroupAddress(k) == 0; ++k) {
            if (isRowHidden(k) != expand) {
                break; // already hidden when collapsing, or shown when expanding
            }
            setRowHidden(k, !expand);
        }
    }
    if (smallest != -1) {
        StripeRows(smallest, -1);
    }
    EndUpdate();
}

std::string CMulticastGrid::PortHeader(int32_t c) const {
    std::string header = value(0, c);
    const size_t first = header.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    return header.substr(first, header.find_last_not_of(' ') - first + 1);
}

void CMulticastGrid::onButtonClicked(int32_t r, int32_t c) {
    if (c == 0 || r < 1 || GetRowGroupAddress(r) == 0) {
        return;
    }
    Modified();
    int32_t first = 0;
    int32_t last = 0;
    if (value(r, c) == "1" || !GetVlanRowRange(r, first, last)) {
        return;
    }
    std::vector<int32_t> joined;
    for (int32_t k = first; k <= last; ++k) {
        if (!value(k, c).empty()) {
            joined.push_back(k);
        }
    }
    if (joined.empty()) {
        return;
    }
    std::string question(kDeletePortVlansQuestion);
    question.replace(question.find(kPortPlaceholder), kPortPlaceholder.size(), PortHeader(c));
    if (ShowNetworkMessage(question, kNetMessageYesNo) != kNetAnswerYes) {
        return;
    }
    for (size_t k = joined.size(); k-- > 0;) {
        const int32_t row = joined[k];
        removeRows(row, row);
    }
    StripeRows(r, -1);
}

bool CMulticastGrid::onKeyDown(int32_t vk, bool) {
    // Delete empties cells only one at a time here: a range keeps its values.
    return vk == tbxui::VK_DELETE && !selection().empty();
}

} // namespace wickmere
