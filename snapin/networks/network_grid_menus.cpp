// The IPv4 networks grid's context menus: one template per column kind, the choice of menu for
// a right click, and the commands their items run.
#include "networks/network_grid.h"

#include "core/port_data.h"
#include "ui/core/command_table.h"

#include <algorithm>
#include <array>

namespace wickmere {

namespace {

using tbxui::menuCommand;
using tbxui::MenuItem;
using tbxui::menuPopup;
using tbxui::menuSeparator;
using tbxui::MenuTemplate;

// Commands every address column's menu shares.
constexpr tbxui::CommandId kCmdWizard = 32972;
constexpr tbxui::CommandId kCmdDelete = 32966;
constexpr tbxui::CommandId kCmdReset = 32967;
constexpr tbxui::CommandId kCmdExpand = 32968;
constexpr tbxui::CommandId kCmdCollapse = 32969;
constexpr tbxui::CommandId kCmdExpandAll = 33162;
constexpr tbxui::CommandId kCmdCollapseAll = 33163;
constexpr tbxui::CommandId kCmdCopy = 57634;
constexpr tbxui::CommandId kCmdPaste = 57637;
constexpr tbxui::CommandId kCmdUndo = 57643;
constexpr tbxui::CommandId kCmdRedo = 57644;
// The VLAN column's menu.
constexpr tbxui::CommandId kCmdVlanEnable = 32861;
constexpr tbxui::CommandId kCmdVlanDisable = 32863;
constexpr tbxui::CommandId kCmdVlanCopyDown = 32859;
constexpr tbxui::CommandId kCmdVlanFillUp = 33297;
constexpr tbxui::CommandId kCmdVlanFillDown = 33298;
constexpr tbxui::CommandId kCmdVlanRemove = 33312;
constexpr tbxui::CommandId kCmdVlanSubnetIds = 33316;
// The BGP port menu's switches, per column.
constexpr tbxui::CommandId kCmdSwitchOn = 33310;
constexpr tbxui::CommandId kCmdSwitchOff = 33311;

constexpr std::array<const char*, 8> kStepPatterns = {"0.0.0.x", "0.0.x.0", "0.x.0.0", "x.0.0.0",
                                                      "0.0.x.x", "0.x.x.0", "x.x.0.0", "x.x.x.x"};
constexpr std::array<CNetworkGrid::FillPattern, 8> kStepOctets = {
    {{3, -1}, {2, -1}, {1, -1}, {0, -1}, {3, 2}, {2, 1}, {1, 0}, {-1, -1}}};
constexpr std::array<const char*, 5> kRandomPatterns = {"0.0.0.x", "0.0.x.0", "0.x.0.0", "x.0.0.0",
                                                        "x.x.x.x"};
constexpr std::array<CNetworkGrid::FillPattern, 5> kRandomOctets = {
    {{3, -1}, {2, -1}, {1, -1}, {0, -1}, {-1, -1}}};

// A column's fill commands, in the order of the patterns.
struct ColumnFills {
    int32_t column;
    int32_t menu;
    const char* title;
    tbxui::CommandId copyDown;
    std::array<tbxui::CommandId, 8> increment;
    std::array<tbxui::CommandId, 8> decrement;
    std::array<tbxui::CommandId, 5> random;
};
constexpr ColumnFills kFills[] = {
    {CNetworkGrid::kColPortIp,
     223,
     "IP",
     32822,
     {32804, 32805, 32806, 32807, 32808, 32809, 32810, 32811},
     {33066, 33067, 33068, 33069, 33070, 33071, 33072, 33073},
     {32812, 32813, 32814, 32815, 32816}},
    {CNetworkGrid::kColNetwork,
     288,
     "Network",
     32987,
     {32974, 32975, 32976, 32977, 32978, 32979, 32980, 32981},
     {33046, 33047, 33048, 33049, 33050, 33051, 33052, 33053},
     {32982, 32983, 32984, 32985, 32986}},
    {CNetworkGrid::kColGateway,
     287,
     "Gateway",
     32973,
     {32988, 32989, 32990, 32991, 32992, 32993, 32994, 32995},
     {33074, 33075, 33076, 33077, 33078, 33079, 33080, 33081},
     {32996, 32997, 32998, 32999, 33000}},
    {CNetworkGrid::kColWizardIp,
     290,
     "Wizard IP",
     33164,
     {33247, 33248, 33249, 33250, 33251, 33252, 33253, 33254},
     {33038, 33039, 33040, 33041, 33042, 33044, 33043, 33045},
     {33255, 33257, 33256, 33258, 33259}},
    {CNetworkGrid::kColMplsNeighbor,
     361,
     "MPLS Neighbor",
     33178,
     {33179, 33180, 33181, 33182, 33183, 33184, 33185, 33186},
     {33187, 33188, 33189, 33190, 33191, 33192, 33193, 33194},
     {33195, 33196, 33197, 33198, 33199}},
};
constexpr tbxui::CommandId kCmdMaskCopyDown = 33272;

MenuTemplate CommonTail() {
    return {menuSeparator(),
            menuCommand(kCmdWizard, "Network &Wizard..."),
            menuCommand(kCmdDelete, "D&elete Networks"),
            menuCommand(kCmdReset, "&Reset Networks to Default"),
            menuCommand(kCmdExpand, "Exp&and"),
            menuCommand(kCmdCollapse, "Co&llapse"),
            menuSeparator(),
            menuCommand(kCmdCopy, "&Copy\tCtrl+C"),
            menuCommand(kCmdPaste, "&Paste\tCtrl+V"),
            menuSeparator(),
            menuCommand(kCmdUndo, "&Undo\tCtrl+Z"),
            menuCommand(kCmdRedo, "R&edo")};
}

// The menu of a column's own commands followed by the commands every column's menu ends with.
MenuTemplate WithCommonTail(MenuTemplate menu) {
    for (MenuItem& item : CommonTail()) {
        menu.push_back(std::move(item));
    }
    return menu;
}

MenuTemplate FillMenu(const ColumnFills& fills) {
    MenuTemplate increment;
    MenuTemplate decrement;
    for (size_t i = 0; i < kStepPatterns.size(); ++i) {
        increment.push_back(menuCommand(fills.increment[i], kStepPatterns[i]));
        decrement.push_back(menuCommand(fills.decrement[i], kStepPatterns[i]));
    }
    MenuTemplate random;
    for (size_t i = 0; i < kRandomPatterns.size(); ++i) {
        random.push_back(menuCommand(fills.random[i], kRandomPatterns[i]));
    }
    return WithCommonTail(
        {menuCommand(fills.copyDown, "Copy D&own"), menuPopup("Fill &Increment", increment),
         menuPopup("Fill &Decrement", decrement), menuPopup("Fill Rando&m", random)});
}

tbxui::MenuTemplates BuildMenus() {
    tbxui::MenuTemplates menus;
    menus.add(CNetworkGrid::kMenuPort,
              {menuCommand(kCmdWizard, "Network &Wizard ..."),
               menuCommand(kCmdDelete, "&Delete Networks"),
               menuCommand(kCmdReset, "&Reset Networks To Default"), menuSeparator(),
               menuCommand(kCmdExpand, "Exp&and"), menuCommand(kCmdCollapse, "Co&llapse"),
               menuCommand(kCmdExpandAll, "&Expand All"),
               menuCommand(kCmdCollapseAll, "&Collapse All")});
    for (const ColumnFills& fills : kFills) {
        menus.add(fills.menu, FillMenu(fills));
    }
    menus.add(CNetworkGrid::kMenuNetmask,
              WithCommonTail({menuCommand(kCmdMaskCopyDown, "Copy D&own")}));
    MenuTemplate vlan{menuCommand(kCmdVlanEnable, "&Enable"),
                      menuCommand(kCmdVlanDisable, "&Disable"),
                      menuSeparator(),
                      menuCommand(kCmdVlanCopyDown, "VLAN ID - &Copy Down"),
                      menuCommand(kCmdVlanFillUp, "VLAN ID - Fill &Increment"),
                      menuCommand(kCmdVlanFillDown, "VLAN ID - &Fill Decrement"),
                      menuCommand(kCmdVlanRemove, "VLAN ID - Re&move"),
                      menuCommand(kCmdVlanSubnetIds, "VLAN ID - Copy &Subnet IDs")};
    MenuTemplate tail = CommonTail();
    vlan.insert(vlan.end(), tail.begin(), tail.begin() + 6); // wizard to collapse
    menus.add(CNetworkGrid::kMenuVlan, vlan);
    menus.add(CNetworkGrid::kMenuBgpPort,
              {menuCommand(kCmdSwitchOn, "&Enable"), menuCommand(kCmdSwitchOff, "&Disable")});
    menus.add(CNetworkGrid::kMenuCommon,
              {menuCommand(kCmdCopy, "&Copy\tCtrl+C"), menuCommand(kCmdPaste, "&Paste\tCtrl+V")});
    return menus;
}

} // namespace

const tbxui::MenuTemplates& CNetworkGrid::Menus() {
    static const tbxui::MenuTemplates menus = BuildMenus();
    return menus;
}

int32_t CNetworkGrid::MenuOfColumn(int32_t column) {
    for (const ColumnFills& fills : kFills) {
        if (fills.column == column) {
            return fills.menu;
        }
    }
    switch (column) {
    case kColPort:
        return kMenuPort;
    case kColMask:
        return kMenuNetmask;
    case kColVlan:
        return kMenuVlan;
    case kColRsvpTe:
    case kColPhp:
        return kMenuBgpPort;
    default:
        return kMenuCommon;
    }
}

bool CNetworkGrid::onRightClick(int32_t r, int32_t c, bool) {
    if (DataRows() == 0 || r < 1 || r > DataRows() || c < 1 || c > kColumnCount ||
        c == kColVlanId) {
        return true;
    }
    bool inSelection = false;
    for (const tbxui::CellRange& range : selection()) {
        inSelection = inSelection || range.contains(r, c);
    }
    if (!inSelection) {
        clearSelection();
    }
    int32_t menuId = kMenuCommon;
    const std::vector<tbxui::CellRange>& ranges = selection();
    const bool single = ranges.empty();
    if (single) {
        menuId = c == kColPort ? kMenuPort : kMenuCommon;
    } else {
        bool oneColumn = true;
        for (const tbxui::CellRange& range : ranges) {
            oneColumn = oneColumn && range.left == c && range.right == c;
        }
        menuId = oneColumn ? MenuOfColumn(c) : kMenuCommon;
    }
    if (single && c == kColVlan) {
        return true;
    }
    std::optional<MenuTemplate> menu = Menus().load(menuId);
    if (!menu || popups_ == nullptr) {
        return true;
    }
    if (single && Port(GetRowData(r)->port)->ipv4Networks.size() == 1) {
        tbxui::greyMenuItem(*menu, kCmdExpand);
        tbxui::greyMenuItem(*menu, kCmdCollapse);
    }
    lastMenu_ = menuId;
    if (single) {
        setCurrentCell(r, c);
    }
    if (const tbxui::CommandId chosen = popups_->popup(*menu); chosen != 0) {
        RunCommand(chosen, c);
    }
    return true;
}

bool CNetworkGrid::onKeyDown(int32_t vk, bool shift) {
    // Delete clears nothing in a selection: the networks go through Delete Networks.
    return vk == tbxui::VK_DELETE && !shift && !selection().empty();
}

bool CNetworkGrid::onCanPaste() {
    const std::vector<tbxui::CellRange> ranges = effectiveSelection();
    const int32_t column = ranges.front().left;
    const bool addressColumn =
        (column >= kColPortIp && column <= kColWizardIp) || column == kColMplsNeighbor;
    return addressColumn && std::ranges::all_of(ranges, [column](const tbxui::CellRange& r) {
               return r.left == column && r.right == column;
           });
}

bool CNetworkGrid::RunCommand(tbxui::CommandId id, int32_t column) {
    switch (id) {
    case kCmdWizard:
        NetworkWizardCommand();
        return true;
    case kCmdDelete:
        DeleteNetworksCommand();
        return true;
    case kCmdReset:
        ResetNetworksCommand();
        return true;
    case kCmdExpand:
        ExpandCommand();
        return true;
    case kCmdCollapse:
        CollapseCommand();
        return true;
    case kCmdExpandAll:
        ExpandAllCommand();
        return true;
    case kCmdCollapseAll:
        CollapseAllCommand();
        return true;
    case kCmdVlanEnable:
    case kCmdVlanDisable:
        VlanEnableCommand(id == kCmdVlanEnable);
        return true;
    case kCmdVlanCopyDown:
        VlanIdCommand(VlanIdAction::CopyDown);
        return true;
    case kCmdVlanFillUp:
        VlanIdCommand(VlanIdAction::FillIncrement);
        return true;
    case kCmdVlanFillDown:
        VlanIdCommand(VlanIdAction::FillDecrement);
        return true;
    case kCmdVlanRemove:
        VlanIdCommand(VlanIdAction::Remove);
        return true;
    case kCmdVlanSubnetIds:
        VlanIdCommand(VlanIdAction::CopySubnetIds);
        return true;
    case kCmdSwitchOn:
    case kCmdSwitchOff:
        MplsSwitchCommand(column, id == kCmdSwitchOn);
        return true;
    case kCmdMaskCopyDown:
        CopyDown(kColMask);
        return true;
    case kCmdUndo:
        return undo();
    case kCmdRedo:
        return redo();
    default:
        break;
    }
    for (const ColumnFills& fills : kFills) {
        if (id == fills.copyDown) {
            CopyDown(fills.column);
            return true;
        }
        for (size_t i = 0; i < kStepPatterns.size(); ++i) {
            if (id == fills.increment[i] || id == fills.decrement[i]) {
                FillStep(fills.column, kStepOctets[i], id == fills.increment[i]);
                return true;
            }
        }
        for (size_t i = 0; i < kRandomPatterns.size(); ++i) {
            if (id == fills.random[i]) {
                FillRandom(fills.column, kRandomOctets[i]);
                return true;
            }
        }
    }
    return false;
}

} // namespace wickmere
