// The Cards grid's context menus: which menu a click opens, and the commands that set one
// column of many ports at once.
#include "cards/port_grid.h"

#include "cards/port_grid_menus.h"
#include "core/multicast_group.h"
#include "core/port_data.h"
#include "core/setup.h"
#include "core/snapin_views.h"
#include "sheet/page_host.h"

#include <algorithm>
#include <cstdio>

namespace wickmere {

using namespace cards;

namespace {

constexpr int32_t kVkDelete = 0x2E;

// Row of the table that OnCommand searches before its other tests. The column applies when whole
// rows or columns are selected; see CommandRanges for the other case.
struct TextCommand {
    int32_t command;
    int32_t column;
    std::string_view text;
};
// Commands that write their text only; the record follows at commit.
constexpr std::array<TextCommand, 12> kTextCommands = {{
    {CPortGrid::kCmdDuplexHalf, kColDuplex, "Half"},
    {CPortGrid::kCmdDuplexFull, kColDuplex, "Full"},
    {CPortGrid::kCmdCrc16, kColPosCrc, "16 Bits"},
    {CPortGrid::kCmdCrc32, kColPosCrc, "32 Bits"},
    {CPortGrid::kCmdScrambleOn, kColScramble, "1"},
    {CPortGrid::kCmdScrambleOff, kColScramble, "0"},
    {CPortGrid::kCmdFramingSonet, kColFraming, "SONET"},
    {CPortGrid::kCmdFramingSdh, kColFraming, "SDH"},
    {CPortGrid::kCmdClockInternal, kColClock, "Internal Clock"},
    {CPortGrid::kCmdClockLoop, kColClock, "Loop Timed"},
    {CPortGrid::kCmdPathHdlc, kColPathSignal, "0xCF HDLC"},
    {CPortGrid::kCmdPathPpp, kColPathSignal, "0x16 PPP"},
}};

// Joins a speed command to its text and to the models that accept it. A card that runs at several
// speeds is named in several rows, as model 42 is for 10M, 100M and 1000M.
struct SpeedCommand {
    int32_t command;
    std::string_view text;
    std::array<int32_t, 16> models;
};
constexpr std::array<SpeedCommand, 7> kSpeedCommands = {{
    {CPortGrid::kCmdSpeed10M, "10M", {23, 24, 40, 42, 49, 63, 68, 69, 70, 71, 72, 73, 74, 120}},
    {CPortGrid::kCmdSpeed100M, "100M", {23, 40, 42, 49, 63, 68, 69, 70, 71, 72, 73, 74, 120}},
    {CPortGrid::kCmdSpeed1000M, "1000M", {42, 47, 49, 50, 69, 70, 71, 72, 74}},
    {CPortGrid::kCmdSpeedUsb, "USB", {24}},
    {CPortGrid::kCmdSpeedOc3, "OC3c/STM-1", {36, 57, 58}},
    {CPortGrid::kCmdSpeedOc12, "OC12c/STM-4", {36, 57, 58, 60}},
    {CPortGrid::kCmdSpeed10000M, "10000M", {66, 67, 75, 76}},
}};

// Zero is refused for the same reason as in a plain padded list: {24} is followed by fifteen zeros
// that are not models.
bool Named(const std::array<int32_t, 16>& models, int32_t model) {
    return model != 0 && std::ranges::find(models, model) != models.end();
}

constexpr int32_t kDs3Model = 34;
constexpr std::array<int32_t, 2> kAtmOcModels = {60, 62}; // "OC3c" and "OC12c" without STM
constexpr int32_t kAtmOc12Model = 62;

// The text a Speed command writes into the cell of a card of this model; none when the card
// does not run at that speed.
std::optional<std::string> SpeedTextFor(int32_t command, int32_t model) {
    // DS3 has no row in kSpeedCommands, so it is answered here for its single model.
    if (command == CPortGrid::kCmdSpeedDs3) {
        return model == kDs3Model ? std::optional<std::string>("DS3") : std::nullopt;
    }
    // These two models use the short text, and the table row of this command does not name them,
    // so without this test they would be passed over.
    if (command == CPortGrid::kCmdSpeedOc3 &&
        std::ranges::find(kAtmOcModels, model) != kAtmOcModels.end()) {
        return "OC3c";
    }
    if (command == CPortGrid::kCmdSpeedOc12 && model == kAtmOc12Model) {
        return "OC12c";
    }
    const auto* speed = std::ranges::find(kSpeedCommands, command, &SpeedCommand::command);
    // A command without a row, such as E1 or T1, ends here with the same answer as a card that
    // does not support the speed.
    if (speed == kSpeedCommands.end() || !Named(speed->models, model)) {
        return std::nullopt;
    }
    return std::string(speed->text);
}

// The order is that of the command ids: OnCommand uses the distance from kCmdBackgroundFirst as
// the index, so moving an entry changes what a menu item writes, and the id range must not outgrow
// this array.
constexpr std::array<std::string_view, 13> kBackgroundItems = {
    "All Zeros", "All Ones", "AAAA",     "Random",   "5555",      "F0F0",     "0F0F",
    "FF00",      "00FF",     "FFFF0000", "0000FFFF", "8-Fs,8-0s", "8-0s,8-Fs"};

} // namespace

// Starts one past the last column, so that an empty selection is recognised and reported as -1.
// Commands shared by several columns use this to find out which one is meant.
int32_t CPortGrid::LeftmostSelectedColumn() const {
    const auto ranges = effectiveSelection();
    int32_t left = kLastColumn + 1;
    for (const auto& range : ranges) {
        left = std::min(left, range.left);
    }
    return left <= kLastColumn ? left : -1;
}

// Turns the selection into the cells a command works on. A selection over the full height, header
// row included, is narrowed to the command's own column; any other selection keeps its columns, so
// callbacks may receive a column other than the one passed in.
CPortGrid::Ranges CPortGrid::CommandRanges(int32_t column) {
    Ranges ranges = effectiveSelection();
    const int32_t ports = PortCount();
    // Several column blocks still count as one row range when they share top and bottom.
    bool oneRowRange = !ranges.empty();
    for (const auto& range : ranges) {
        oneRowRange = oneRowRange && range.top == ranges[0].top && range.bottom == ranges[0].bottom;
    }
    // With 8 ports, selecting rows 0 to 8 over any columns yields the single range from kRowStart
    // to row 8 in the given column. Selecting rows 1 to 8 does not, as the header is not part of
    // it.
    if (oneRowRange && ranges[0].top == 0 && ranges[0].bottom >= ports) {
        return {{kRowStart, column, ports, column}};
    }
    for (auto& range : ranges) {
        // Callers use Port(r - 1) without a null test, so no row beyond the last port may reach
        // them. Visit takes care of the upper end.
        range.bottom = std::min(range.bottom, ports);
    }
    return ranges;
}

// Walks range by range, row by row, and calls fn for the cells. The enabled test is made just
// before each call, so a callback that enables or disables cells further on affects the rest of
// the walk. A cell covered by two ranges is visited twice.
void CPortGrid::Visit(const Ranges& ranges, bool enabledOnly,
                      const std::function<void(int32_t r, int32_t c)>& fn) {
    for (const auto& range : ranges) {
        // Skips the header, which a range that starts at row 0 would include.
        for (int32_t r = std::max(range.top, kRowStart); r <= range.bottom; ++r) {
            for (int32_t c = range.left; c <= range.right; ++c) {
                if (!enabledOnly || IsCellEnabled(r, c)) {
                    fn(r, c);
                }
            }
        }
    }
}

// Names the menu for a click and lists the items to take out of it. A click beyond the ports or
// columns has no menu. It may also change the selection, so it is not a mere query.
std::optional<CPortGrid::MenuChoice> CPortGrid::MenuForClick(int32_t r, int32_t c) {
    if (r > PortCount() || c > kLastColumn) {
        return std::nullopt;
    }
    auto ranges = effectiveSelection();
    bool inside = std::ranges::any_of(ranges, [&](const auto& x) { return x.contains(r, c); });
    if (!inside) {
        // A click outside the selection drops it. The local copy is emptied too, so the click then
        // counts as one without a selected column and gets the general menu.
        clearSelection();
        ranges.clear();
    }
    // A column's own menu needs a selection of one range, one column wide, at the clicked column.
    // Anything wider gets the common menu, apart from the path signal column.
    const bool oneColumn =
        ranges.size() == 1 && ranges[0].left == ranges[0].right && ranges[0].left == c;
    // The top row of the selection decides between menu variants, not the clicked row: with rows 3
    // to 6 selected and a click on row 5, port 2 is asked. The lower bound of 0 covers the header
    // row.
    const int32_t portIndex = ranges.empty() ? std::max(r - 1, 0) : std::max(ranges[0].top - 1, 0);
    if (!oneColumn) {
        return MenuChoice{c == kColPathSignal ? "Path Signal Label" : "Common", {}};
    }
    const bool haveFirst = !setup_.Ports().records.empty() && setup_.Ports().records[0] != nullptr;
    // The first port's record speaks for the whole grid: model -1 there means offline. Card model
    // and CODEC can be chosen only offline, and the multiuser menu only appears with a first
    // record that is not offline.
    const bool offline = haveFirst && setup_.Ports().records[0]->nCardModel == -1;
    const CPortData* port = Port(portIndex);
    switch (c) {
    case kColModel:
        return MenuChoice{offline ? "Model" : "Common", {}};
    case kColTestLoad:
        return MenuChoice{"Index", {}};
    case kColInterface:
        // The second member holds the items to remove: 10-gigabit cards lose copper and fiber,
        // other cards lose LAN and WAN.
        if (port != nullptr && port->Is10GigCard()) {
            return MenuChoice{"Media Type", {"&Copper", "&Fiber"}};
        }
        return MenuChoice{"Media Type", {"LAN", "WAN"}};
    case kColReadState:
        return MenuChoice{"Read State", {}};
    case kColSpeed:
        return MenuChoice{"Speed", {"E1", "T1"}};
    case kColDuplex:
        return MenuChoice{"Duplex", {}};
    case kColAutoNegotiation:
        // Matches the lists that ApplyAutoNegotiationCell offers: gigabit ports have no "Enable",
        // and other ports have neither of the "Force" entries.
        if (port != nullptr && port->UsesGigabitAutoNegotiation()) {
            return MenuChoice{"Auto Negotiation", {"&Enable"}};
        }
        return MenuChoice{"Auto Negotiation", {"Force &Symmetric", "Force Link &Partner"}};
    case kColAddrResolution:
    case kColIpv6:
    case kColBgp:
        return MenuChoice{"Link", {}};
    case kColMultiuser:
        return MenuChoice{haveFirst && !offline ? "Multiuser" : "Common", {}};
    case kColDic:
    case kColFlowControl:
        return MenuChoice{"Flow control", {}};
    case kColMulticast:
        return MenuChoice{"Multicast", {}};
    case kColMac:
        return MenuChoice{"Mac", {}};
    case kColBackground:
        return MenuChoice{"Background", {}};
    case kColRxVlan:
        return MenuChoice{"Rx VLAN TPID", {}};
    case kColCodec:
        return MenuChoice{offline ? "CODEC" : "Common", {}};
    case kColPosCrc:
        return MenuChoice{"CRC", {}};
    case kColPosEncapsulation:
        return MenuChoice{"Encap", {}};
    case kColPosPpp:
        return MenuChoice{"Setup", {}};
    case kColScramble:
        return MenuChoice{"Scramble", {}};
    case kColPathSignal:
        return MenuChoice{"Path Signal Label", {}};
    case kColFraming:
        return MenuChoice{"Framing Mode", {}};
    case kColClock:
        return MenuChoice{"POS Clock", {}};
    case kColAsId:
        return MenuChoice{"AS ID", {}};
    default:
        break;
    }
    // The ATM columns borrow the AS ID menu, without its two fill items.
    if (c >= kColAtmCellScramble && c <= kColAtmPathSignal) {
        return MenuChoice{"AS ID", {"F&ill Increment", "Fill &Decrement"}};
    }
    return MenuChoice{"Common", {}};
}

// Opens the menu and runs the chosen command. The result tells whether a menu applied to the
// click, so it is true even if the user picked nothing.
bool CPortGrid::onRightClick(int32_t r, int32_t c, bool fromEditor) {
    if (fromEditor && (currentRow() <= 0)) {
        return false;
    }
    const auto menu = MenuForClick(r, c);
    if (!menu) {
        return false;
    }
    int32_t command = 0;
    // A hook, when set, takes the place of the popup and returns the command itself.
    if (hooks_.contextMenu) {
        command = hooks_.contextMenu(menu->menu, menu->removed);
    } else if (tbxui::IPopupMenus* popups = viewPopupMenus()) {
        if (const std::optional<tbxui::MenuTemplate> items =
                PortGridMenu(menu->menu, menu->removed)) {
            command = int32_t(popups->popup(*items));
        }
    }
    // 0 stands for no choice, so it must not be used as a command id.
    if (command != 0) {
        OnCommand(command);
    }
    return true;
}

// Answers true for Delete while cells are selected and changes no cell itself; other keys get
// false.
bool CPortGrid::onKeyDown(int32_t vk, bool) { return vk == kVkDelete && !selection().empty(); }

// Pasting is limited to the Mac column. With a selection, all of its ranges must lie in that
// column; without one, the current column decides.
bool CPortGrid::CanPaste() {
    const auto& ranges = selection();
    if (ranges.empty()) {
        return currentCol() == kColMac;
    }
    return std::ranges::all_of(
        ranges, [](const auto& x) { return x.left == kColMac && x.right == kColMac; });
}

bool CPortGrid::IsCommandEnabled(int32_t command) {
    constexpr int32_t kUndo = 57643;
    constexpr int32_t kRedo = 57644;
    constexpr int32_t kPaste = 57637;
    // Undo and redo are always off here, paste depends on the selection, and all remaining
    // commands are enabled.
    if (command == kUndo || command == kRedo) {
        return false;
    }
    return command != kPaste || CanPaste();
}

// Takes the port index counted from 0, so grid callers pass the row less one. OnMulticast uses the
// answer to keep a receiving port from being set to "None".
bool CPortGrid::IsMulticastReceiver(int32_t port) const {
    return std::ranges::any_of(setup_.MulticastGroups(),
                               [&](const auto& group) { return group->HasPort(port); });
}

// True when a flow sends from or arrives at the port. OnReadState leaves such ports alone.
bool CPortGrid::IsPortUsedByFlow(int32_t port) const {
    return std::ranges::any_of(setup_.Flows().flows, [&](const auto& flow) {
        return flow->txPort == port || flow->rxPort == port;
    });
}

// Sends a command id to its handler. The first test that fits wins, and many tests are id ranges,
// so a new id placed inside a range goes to that range's handler. An unknown id does nothing.
void CPortGrid::OnCommand(int32_t command) {
    const auto text = std::ranges::find(kTextCommands, command, &TextCommand::command);
    if (text != kTextCommands.end()) {
        OnSimple(text->column, text->text);
    } else if (command >= kCmdModelFirst && command <= kCmdModelLast) {
        OnModel(command);
    } else if (command >= kCmdSpeed10M && command <= kCmdSpeed10000M) {
        OnSpeed(command);
    } else if (command == kCmdLinkEnable || command == kCmdLinkDisable) {
        OnLink(command);
    } else if (command == kCmdFlowOn || command == kCmdFlowOff) {
        OnFlowControl(command);
    } else if (command >= kCmdAutoDisable && command <= kCmdAutoForceLinkPartner) {
        OnAutoNegotiation(command);
    } else if (command == kCmdEncapHdlc || command == kCmdEncapPpp) {
        OnEncapsulation(command);
    } else if (command == kCmdPathAtm || command == kCmdPathCustom) {
        OnPathSignalLabel(command);
    } else if (command >= kCmdBackgroundFirst && command <= kCmdBackgroundLast) {
        Modified();
        const auto ranges = CommandRanges(kColBackground);
        // Disabled cells are written too, unlike in OnSimple.
        Visit(ranges, false, [&](int32_t r, int32_t c) {
            SetCell(r, c, kBackgroundItems[size_t(command - kCmdBackgroundFirst)]);
        });
    } else if (command >= kCmdMulticastNone && command <= kCmdMulticastIgmp3) {
        OnMulticast(command);
    } else if (command >= kCmdCodecFirst && command <= kCmdCodecLast) {
        OnCodec(command);
    } else if (command >= kCmdReadActive && command <= kCmdReadListening) {
        OnReadState(command);
    } else if (command >= kCmdMediaCopper && command <= kCmdMediaWan) {
        OnMediaType(command);
    } else if (command == kCmdTpid8100 || command == kCmdTpid9100 || command == kCmdTpidCustom) {
        OnRxVlanTpid(command);
    } else if (command == kCmdIndexCopyDown) {
        OnIndexCopyDown();
    } else if (command == kCmdSetupCopyDown) {
        OnSetupCopyDown();
    } else if (command >= kCmdAsIdCopyDown && command <= kCmdAsIdDecrement) {
        OnAsId(command);
    } else if (command == kCmdMacCopyDown) {
        OnMacCopyDown();
    } else if (command >= kCmdMacIncrementFirst && command <= kCmdMacIncrementLast) {
        // The distance from the first id of the range is passed on, and the sign gives the
        // direction, so increment and decrement share one handler.
        OnMacFill(command - kCmdMacIncrementFirst, 1);
    } else if (command >= kCmdMacDecrementFirst && command <= kCmdMacDecrementLast) {
        OnMacFill(command - kCmdMacDecrementFirst, -1);
    } else if (command >= kCmdMacRandomFirst && command <= kCmdMacRandomLast) {
        OnMacFillRandom(command - kCmdMacRandomFirst);
    } else if (command == kCmdRefresh) {
        OnMultiuserRefresh();
    } else if (command == kCmdReserve || command == kCmdRelease) {
        OnMultiuserReserve(command);
    }
}

// Writes one text into the enabled cells of the command's ranges. The port records are not
// touched.
void CPortGrid::OnSimple(int32_t column, std::string_view text) {
    Modified();
    Visit(CommandRanges(column), true, [&](int32_t r, int32_t c) { SetCell(r, c, text); });
}

// Stores one row's speed, duplex and auto-negotiation, then refreshes the auto-negotiation
// choices. The stores read the cells, so these must hold their new texts before the call. Takes a
// grid row, while the methods it calls take a port index.
void CPortGrid::StoreSpeedRow(int32_t r) {
    StoreSpeed(r - 1);
    StoreDuplex(r - 1);
    StoreAutoNegotiation(r - 1);
    ApplyAutoNegotiationCell(r - 1);
}

// Sets the speed on the selected ports, asking for the text card by card, so a mixed selection
// changes just the cards that support the speed.
void CPortGrid::OnSpeed(int32_t command) {
    Modified();
    const bool linesSpeed = std::ranges::find(kSpeedCommands, command, &SpeedCommand::command) ==
                            kSpeedCommands.end(); // E1, T1 and DS3
    Visit(CommandRanges(kColSpeed), true, [&](int32_t r, int32_t c) {
        const std::optional<std::string> speed = SpeedTextFor(command, Port(r - 1)->CardModel());
        // For these commands the row is stored even if the card has no text for the speed; its
        // cell then stays as it was.
        if (linesSpeed) {
            if (speed) {
                SetCell(r, c, *speed);
            }
            StoreSpeedRow(r);
            return;
        }
        if (!speed) {
            return;
        }
        const std::string& text = *speed;
        SetCell(r, c, text);
        // At 1000M the duplex cell is set to "Full" and locked; any other speed unlocks it. This
        // must come before StoreSpeedRow, which reads the duplex cell.
        if (text == "1000M") {
            SetCell(r, kColDuplex, "Full");
            Enable(r, kColDuplex, false);
        } else {
            Enable(r, kColDuplex, true);
        }
        StoreSpeedRow(r);
    });
    context_.changes.groupsReload = 1;
}

void CPortGrid::OnLink(int32_t command) {
    Modified();
    // Address resolution, IPv6 and BGP share one menu, so the command id does not tell the column.
    // The leftmost selected column does, and any other column ends the command.
    const int32_t column = LeftmostSelectedColumn();
    if (column != kColAddrResolution && column != kColIpv6 && column != kColBgp) {
        return;
    }
    const std::string text = command == kCmdLinkEnable ? "1" : "0";
    Visit(CommandRanges(column), true, [&](int32_t r, int32_t c) {
        // IPv6 cannot be switched off on a port that transmits an IPv6 flow. The port is skipped
        // without a message and the rest are still changed.
        if (c == kColIpv6 && text == "0" && setup_.IsTxPortOfIpv6Flow(r - 1)) {
            return;
        }
        SetCell(r, c, text);
        // Tests the visited column and not the leftmost one, since a selection may span both. A
        // flag is raised only if a cell of its column was written.
        if (c == kColIpv6) {
            flags_.ipv6Changed = 1;
        } else if (c == kColBgp) {
            flags_.bgpChanged = 1;
        }
    });
}

void CPortGrid::OnFlowControl(int32_t command) {
    Modified();
    int32_t column = LeftmostSelectedColumn();
    // Flow control and DIC share a menu; a selection that starts elsewhere is treated as flow
    // control.
    if (column != kColFlowControl && column != kColDic) {
        column = kColFlowControl;
    }
    const std::string_view text = command == kCmdFlowOn ? "1" : "0";
    Visit(CommandRanges(column), true, [&](int32_t r, int32_t c) { SetCell(r, c, text); });
}

void CPortGrid::OnAutoNegotiation(int32_t command) {
    Modified();
    const std::string_view text = command == kCmdAutoEnable             ? "Enable"
                                  : command == kCmdAutoForceSymmetric   ? "Force Symmetric"
                                  : command == kCmdAutoForceLinkPartner ? "Force Link Partner"
                                                                        : "Disable";
    // The first visited port settles whether the command is for gigabit or other ports. If that
    // port is gigabit, "Force Symmetric" skips the others, whose lists do not contain it;
    // "Disable" is not held back by this.
    std::optional<bool> kind;
    // Visits disabled cells as well, so that the first port counts even if its cell is disabled.
    // The callback then makes the enabled test itself.
    Visit(CommandRanges(kColAutoNegotiation), false, [&](int32_t r, int32_t c) {
        const bool gigabit = Port(r - 1)->UsesGigabitAutoNegotiation();
        if (!kind) {
            kind = gigabit;
        }
        if (!IsCellEnabled(r, c) || (text != "Disable" && gigabit != *kind)) {
            return;
        }
        SetCell(r, c, text);
        // Corrects a text the port does not offer: "Disable" on a copper gigabit port ends up as
        // "Force Symmetric".
        ApplyAutoNegotiationCell(r - 1);
    });
}

// Keeps the path signal label in step with the encapsulation by swapping the PPP and HDLC labels.
// An ATM or custom label is a choice of its own and stays.
void CPortGrid::SyncPathSignalToEncapsulation(int32_t row, bool standardPpp) {
    const std::string label = value(row, kColPathSignal);
    if (!standardPpp && label == "0x16 PPP") {
        SetCell(row, kColPathSignal, "0xCF HDLC");
    } else if (standardPpp && label == "0xCF HDLC") {
        SetCell(row, kColPathSignal, "0x16 PPP");
    }
}

void CPortGrid::OnEncapsulation(int32_t command) {
    Modified();
    const bool ppp = command == kCmdEncapPpp;
    Visit(CommandRanges(kColPosEncapsulation), true, [&](int32_t r, int32_t c) {
        SetCell(r, c, ppp ? "Standard PPP" : "Cisco HDLC");
        SyncPathSignalToEncapsulation(r, ppp);
    });
}

void CPortGrid::OnPathSignalLabel(int32_t command) {
    std::string text = "0x01 ATM";
    if (command == kCmdPathCustom) {
        // Without a hook, or when the hook returns nothing, the command ends before OnSimple, so
        // the grid is not marked as modified. Digits of "2A" give "0x2A Custom".
        const auto digits = hooks_.customPathSignal ? hooks_.customPathSignal() : std::nullopt;
        if (!digits) {
            return;
        }
        text = "0x" + *digits + " Custom";
    }
    OnSimple(kColPathSignal, text);
}

void CPortGrid::OnMulticast(int32_t command) {
    Modified();
    // "IGMP 3" is offered but the column knows versions 0 to 2 only: it writes nothing.
    if (command == kCmdMulticastIgmp3) {
        return;
    }
    // The ids follow the order of kIgmpVersionNames from kCmdMulticastNone on, and the early
    // return above keeps the index inside that table.
    const std::string_view text = kIgmpVersionNames[size_t(command - kCmdMulticastNone)];
    Visit(CommandRanges(kColMulticast), false, [&](int32_t r, int32_t c) {
        // A port that belongs to a multicast group must keep an IGMP version, so it is passed
        // over.
        if (text == "None" && IsMulticastReceiver(r - 1)) {
            return;
        }
        SetCell(r, c, text);
    });
    context_.changes.igmpPortListRebuilt = 1;
}

void CPortGrid::OnCodec(int32_t command) {
    Modified();
    // The position here is the index into kCodecTexts, so both must keep the same order. The ids
    // are searched and not subtracted because they have a gap at 33118; an id in the gap does
    // nothing.
    constexpr std::array<int32_t, 4> kCommands = {33115, 33116, 33117, 33119};
    const auto it = std::ranges::find(kCommands, command);
    if (it == kCommands.end()) {
        return;
    }
    const std::string_view text = kCodecTexts[size_t(it - kCommands.begin())];
    Visit(CommandRanges(kColCodec), false, [&](int32_t r, int32_t c) { SetCell(r, c, text); });
    // Goes over all ports, not just the selected ones, and takes the codec from the cells. Ports
    // of another class are left out because the value is stored in the Ethernet part of the
    // record, and a code of 0 keeps the stored type.
    for (int32_t p = 0; p < PortCount(); ++p) {
        CPortData& port = *Port(p);
        const int32_t codec = CodecFromText(value(p + 1, kColCodec));
        if (port.GetPortClass() == kFlowPortEthernet && codec != 0) {
            port.engine.medium.ethernet.codecType = uint8_t(codec);
        }
    }
}

void CPortGrid::OnReadState(int32_t command) {
    Modified();
    constexpr std::array<std::string_view, 3> kTexts = {"Active", "Inactive", "Listening"};
    const std::string_view text = kTexts[size_t(command - kCmdReadActive)];
    bool multicast = false;
    Visit(CommandRanges(kColReadState), false, [&](int32_t r, int32_t c) {
        // A port in use by a flow keeps its read state.
        if (IsPortUsedByFlow(r - 1)) {
            return;
        }
        // Must run before SetCell, as it compares the old text with the new one. The IGMP list and
        // the flows are refreshed only if a port with multicast really changes state; setting
        // "Active" on an active port does not count.
        if (!multicast && value(r, c) != text && value(r, kColMulticast) != "None") {
            multicast = true;
        }
        SetCell(r, c, text);
    });
    if (multicast) {
        context_.changes.igmpPortListRebuilt = 1;
        context_.changes.flowsPortRefresh = 1;
    }
    context_.changes.wanReload = 1;
    flags_.readStateChanged = 1;
}

// Switches the medium and brings the dependent cells along. Which items do anything depends on the
// card: fiber needs a selectable interface, LAN and WAN a 10-gigabit card.
void CPortGrid::OnMediaType(int32_t command) {
    Modified();
    Visit(CommandRanges(kColInterface), true, [&](int32_t r, int32_t c) {
        CPortData& port = *Port(r - 1);
        const int32_t model = port.CardModel();
        switch (command) {
        case kCmdMediaCopper:
            SetCell(r, c, "Copper");
            Enable(r, kColSpeed, true);
            // Keeps the rule from OnSpeed that duplex stays locked at 1000M.
            if (value(r, kColSpeed) != "1000M") {
                Enable(r, kColDuplex, true);
            }
            ApplyAutoNegotiationCell(r - 1);
            break;
        case kCmdMediaFiber:
            // Fiber runs at 1000M full duplex only, so both cells are set and locked. The stores
            // follow because they read those cells.
            if (In(kSelectableInterfaceModels, model)) {
                SetCell(r, kColSpeed, "1000M");
                Enable(r, kColSpeed, false);
                SetCell(r, c, "Fiber");
                SetCell(r, kColDuplex, "Full");
                Enable(r, kColDuplex, false);
                StoreSpeed(r - 1);
                StoreDuplex(r - 1);
                StoreAutoNegotiation(r - 1);
            }
            // Comes after the Interface cell is written, since that text decides whether "Disable"
            // is offered.
            ApplyAutoNegotiationCell(r - 1);
            break;
        case kCmdMediaLan:
            if (port.Is10GigCard()) {
                SetCell(r, c, "LAN");
                Enable(r, kColFraming, false);
                SetCell(r, kColScramble, "0");
                Enable(r, kColScramble, false);
                // LAN clears the WAN PHY settings in the record at once, not just in the cells.
                auto& e = port.engine.medium.ethernet;
                e.wanPhySetting = 0;
                e.wanPhyMode = 0;
                e.wanPhyScramble = 0;
                e.wanPhyInterface = 0;
                e.reserved4 = 0;
            }
            break;
        default:
            // Given the range tested in OnCommand, this is the WAN item. It also needs a nonzero
            // firmware flag; without it the row stays as it is. Unlike LAN, it changes cells only.
            if (port.Is10GigCard() && port.TenGigFirmwareFlag() != 0) {
                SetCell(r, c, "WAN");
                Enable(r, kColFraming, true);
                SetCell(r, kColScramble, "1");
                Enable(r, kColScramble, true);
            }
            break;
        }
    });
    context_.changes.groupsReload = 1;
}

void CPortGrid::OnRxVlanTpid(int32_t command) {
    if (command == kCmdTpidCustom) {
        const auto text = hooks_.customTpid ? hooks_.customTpid() : std::nullopt;
        // If no custom value comes back, the cells and the modified state stay untouched.
        if (text) {
            ApplyRxVlanTpid(*text);
        }
        return;
    }
    ApplyRxVlanTpid(command == kCmdTpid8100 ? "0x8100" : "0x9100");
}

void CPortGrid::ApplyRxVlanTpid(const std::string& text) {
    OnSimple(kColRxVlan, text);
    redraw();
}

// Copies the test load of the first selected cell to the other enabled cells and to their ports'
// loadMode.
void CPortGrid::OnIndexCopyDown() {
    Modified();
    // Under stepped loading the cells are locked on "Step", so there is no sequence to copy.
    if (setup_.Parameters().test.steppedLoading == 1) {
        return;
    }
    const Ranges ranges = CommandRanges(kColTestLoad);
    if (ranges.empty()) {
        return;
    }
    // The source is the top left cell of the first range, moved below the header if the range
    // starts there.
    const std::string text = GetCellText(std::max(ranges[0].top, kRowStart), ranges[0].left);
    int32_t n = 0;
    // A cell that shows "N/A" has no number, so the command ends here.
    if (std::sscanf(text.c_str(), "Seq %d", &n) != 1) {
        return;
    }
    bool warn = true;
    Visit(ranges, true, [&](int32_t r, int32_t c) {
        // The target's own list is checked because it can differ by card: SetupTestLoadCell leaves
        // random sequences out for cards that do not support them.
        const auto choices = style(r, c).choiceList();
        const bool none = choices.empty() || (choices.size() == 1 && choices[0] == "N/A");
        if (!none && std::ranges::find(choices, text) != choices.end()) {
            SetCell(r, c, text);
            // Text and record change together: "Seq 3" is stored as loadMode 2.
            Port(r - 1)->engine.loadMode = n - 1;
            return;
        }
        if (!warn) {
            return;
        }
        const std::string name = value(r, kColPort);
        std::string message = name +
                              ": \"Test Load\" will not be updated\nbecause it does not "
                              "support \"" +
                              text + "\"" + (none ? "." : "") + "\n\nShow this message again?";
        int32_t answer = 0;
        Message(message, kYesNoWarning, &answer);
        // Answering No silences further messages but does not stop the copying; later ports that
        // support the sequence are still set.
        warn = answer != kAnswerNo;
    });
}

// Gives a port a new card type and rebuilds what depends on it. The order matters: the old list
// entry goes first, then the type changes, the row is set up, the new entry is added, and last the
// line cells and the speed are handled. The new model must differ from the old, which OnModel
// checks.
void CPortGrid::ChangeModel(int32_t r, int32_t model) {
    CPortData& port = *Port(r - 1);
    // Read before SetCardType, because the old class tells which list still holds the port.
    const int32_t oldClass = port.GetPortClass();
    if (oldClass == kFlowPortWan) {
        UpdateWanPortList(r - 1, false);
    } else if (oldClass == kFlowPortAtm) {
        UpdateAtmPortList(r - 1, false);
    }
    port.SetCardType(model);
    SetupPortRow(r - 1, true);
    context_.changes.igmpPortListRebuilt = 1;
    const int32_t cls = port.GetPortClass();
    // The POS settings are reset only when the port was not POS before; going from one POS card to
    // another skips this.
    if (cls == kFlowPortPos && oldClass != kFlowPortPos) {
        ResetPosRow(r - 1);
    } else if (cls == kFlowPortWan) {
        // Added again even if the class did not change, since the old entry was removed above and
        // held the former card model.
        UpdateWanPortList(r - 1, true);
    } else if (cls == kFlowPortAtm) {
        UpdateAtmPortList(r - 1, true);
    }
    // Follows the list updates, so that an ATM port already has its new record when the cells are
    // filled.
    ApplyLineCells(r - 1);
    StoreSpeedRow(r);
    // Raised for a change of class, not for each change of model.
    if (cls != oldClass) {
        flags_.cardModelChanged = 1;
    }
}

void CPortGrid::OnModel(int32_t command) {
    Modified();
    const CardModelRow* row = FindCardModelByCommand(command);
    if (row == nullptr) {
        return;
    }
    const Ranges ranges = CommandRanges(kColModel);
    // First pass writes the texts alone; the second compares them with the ports' models and does
    // the costly rebuild.
    Visit(ranges, false, [&](int32_t r, int32_t c) { SetCell(r, c, row->text); });
    Visit(ranges, false, [&](int32_t r, int32_t c) {
        const CardModelRow* chosen = FindCardModelByText(value(r, c));
        // Ports that already have the chosen model are left alone, so their settings are not
        // rebuilt.
        if (chosen != nullptr && chosen->code != Port(r - 1)->CardModel()) {
            ChangeModel(r, chosen->code);
        }
    });
    // Called once after all ports are changed, so the hook finds the new models in place.
    if (hooks_.trafficChanged) {
        hooks_.trafficChanged();
    }
    context_.changes.wanReload = 1;
    context_.changes.groupsReload = 1;
    redraw();
}

} // namespace wickmere
