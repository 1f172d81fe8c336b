#include "cards/port_grid_menus.h"

#include "cards/card_tables.h"
#include "cards/port_grid.h"

#include <algorithm>
#include <array>
#include <span>

namespace wickmere {

namespace {

using Cmd = CPortGrid;

struct Item {
    int32_t command;
    const char* text;
};

struct NamedMenu {
    std::string_view name;
    std::span<const Item> items;
};

constexpr std::array<Item, 8> kSpeed{{{Cmd::kCmdSpeed10M, "&10M"},
                                      {Cmd::kCmdSpeed100M, "1&00M"},
                                      {Cmd::kCmdSpeed1000M, "1000&M"},
                                      {Cmd::kCmdSpeedUsb, "&USB"},
                                      {Cmd::kCmdSpeedOc3, "OC&3"},
                                      {Cmd::kCmdSpeedOc12, "OC1&2"},
                                      {Cmd::kCmdSpeedE1, "E1"},
                                      {Cmd::kCmdSpeedT1, "T1"}}};
constexpr std::array<Item, 2> kDuplex{{{Cmd::kCmdDuplexHalf, "&Half"},
                                       {Cmd::kCmdDuplexFull, "&Full"}}};
constexpr std::array<Item, 2> kLink{{{Cmd::kCmdLinkEnable, "&Enable"},
                                     {Cmd::kCmdLinkDisable, "&Disable"}}};
constexpr std::array<Item, 4> kAutoNegotiation{{{Cmd::kCmdAutoEnable, "&Enable"},
                                                {Cmd::kCmdAutoDisable, "&Disable"},
                                                {Cmd::kCmdAutoForceSymmetric, "Force &Symmetric"},
                                                {Cmd::kCmdAutoForceLinkPartner,
                                                 "Force Link &Partner"}}};
constexpr std::array<Item, 2> kFlowControl{{{Cmd::kCmdFlowOn, "&On"}, {Cmd::kCmdFlowOff, "O&ff"}}};
constexpr std::array<Item, 2> kCrc{{{Cmd::kCmdCrc16, "&16 Bits"}, {Cmd::kCmdCrc32, "&32 Bits"}}};
constexpr std::array<Item, 2> kEncap{{{Cmd::kCmdEncapHdlc, "Cisco &HDLC"},
                                      {Cmd::kCmdEncapPpp, "&Standard PPP"}}};
constexpr std::array<Item, 2> kScramble{{{Cmd::kCmdScrambleOn, "&On"},
                                         {Cmd::kCmdScrambleOff, "O&ff"}}};
constexpr std::array<Item, 2> kFraming{{{Cmd::kCmdFramingSonet, "SONET"},
                                        {Cmd::kCmdFramingSdh, "SDH"}}};
constexpr std::array<Item, 4> kPathSignal{{{Cmd::kCmdPathHdlc, "0x&CF HDLC"},
                                           {Cmd::kCmdPathPpp, "0x&16  PPP"},
                                           {Cmd::kCmdPathAtm, "0x&01  ATM"},
                                           {Cmd::kCmdPathCustom, "&Custom"}}};
constexpr std::array<Item, 13> kBackground{{{33273, "All Zeros"},
                                            {33274, "All Ones"},
                                            {33275, "AAAA"},
                                            {33276, "Random"},
                                            {33277, "5555"},
                                            {33278, "F0F0"},
                                            {33279, "0F0F"},
                                            {33280, "FF00"},
                                            {33281, "00FF"},
                                            {33282, "FFFF0000"},
                                            {33283, "0000FFFF"},
                                            {33284, "8-Fs,8-0s"},
                                            {33285, "8-0s,8-Fs"}}};
constexpr std::array<Item, 4> kMulticast{{{Cmd::kCmdMulticastNone, "&None"},
                                          {Cmd::kCmdMulticastNone + 1, "IGMP &1"},
                                          {Cmd::kCmdMulticastNone + 2, "IGMP &2"},
                                          {Cmd::kCmdMulticastIgmp3, "IGMP &3"}}};
constexpr std::array<Item, 4> kCodec{{{33115, "G 711 A-Law"},
                                      {33116, "G 711 U-Law"},
                                      {33117, "G 723.1"},
                                      {33119, "G 729"}}};
constexpr std::array<Item, 3> kReadState{{{Cmd::kCmdReadActive, "Active"},
                                          {Cmd::kCmdReadInactive, "Inactive"},
                                          {Cmd::kCmdReadListening, "Listening"}}};
constexpr std::array<Item, 2> kClock{{{Cmd::kCmdClockInternal, "Internal Clock"},
                                      {Cmd::kCmdClockLoop, "Loop Timed"}}};
constexpr std::array<Item, 4> kMediaType{{{Cmd::kCmdMediaCopper, "&Copper"},
                                          {Cmd::kCmdMediaFiber, "&Fiber"},
                                          {Cmd::kCmdMediaLan, "LAN"},
                                          {Cmd::kCmdMediaWan, "WAN"}}};
constexpr std::array<Item, 3> kRxVlanTpid{{{Cmd::kCmdTpid8100, "0x8100"},
                                           {Cmd::kCmdTpid9100, "0x9100"},
                                           {Cmd::kCmdTpidCustom, "Custom"}}};
constexpr std::array<Item, 1> kIndex{{{Cmd::kCmdIndexCopyDown, "&Copy Down"}}};
constexpr std::array<Item, 1> kSetup{{{Cmd::kCmdSetupCopyDown, "Copy D&own"}}};
constexpr std::array<Item, 3> kAsId{{{Cmd::kCmdAsIdCopyDown, "Copy D&own"},
                                     {Cmd::kCmdAsIdIncrement, "F&ill Increment"},
                                     {Cmd::kCmdAsIdDecrement, "Fill &Decrement"}}};
constexpr std::array<Item, 3> kMultiuser{{{Cmd::kCmdReserve, "&Reserve"},
                                          {Cmd::kCmdRelease, "Re&lease"},
                                          {Cmd::kCmdRefresh, "Re&fresh"}}};
constexpr std::array<Item, 2> kCommon{{{57634, "&Copy\tCtrl+C"}, {57637, "&Paste\tCtrl+V"}}};

constexpr std::array<NamedMenu, 22> kMenus{{
    {"Speed", kSpeed},
    {"Duplex", kDuplex},
    {"Link", kLink},
    {"Auto Negotiation", kAutoNegotiation},
    {"Flow control", kFlowControl},
    {"CRC", kCrc},
    {"Encap", kEncap},
    {"Scramble", kScramble},
    {"Framing Mode", kFraming},
    {"Path Signal Label", kPathSignal},
    {"Background", kBackground},
    {"Multicast", kMulticast},
    {"CODEC", kCodec},
    {"Read State", kReadState},
    {"POS Clock", kClock},
    {"Media Type", kMediaType},
    {"Rx VLAN TPID", kRxVlanTpid},
    {"Index", kIndex},
    {"Setup", kSetup},
    {"AS ID", kAsId},
    {"Multiuser", kMultiuser},
    {"Common", kCommon},
}};

tbxui::MenuTemplate ItemsOf(std::span<const Item> items) {
    tbxui::MenuTemplate menu;
    for (const Item& item : items) {
        menu.push_back(tbxui::menuCommand(tbxui::CommandId(item.command), item.text));
    }
    return menu;
}

// The card models, one item per row of the model table.
tbxui::MenuTemplate ModelMenu() {
    tbxui::MenuTemplate menu;
    for (const cards::CardModelRow& row : cards::kCardModelMenuTable) {
        menu.push_back(tbxui::menuCommand(tbxui::CommandId(row.command), std::string(row.text)));
    }
    return menu;
}

// A MAC fill's fields in command order: a byte from the last to the first, then (pairs) a byte
// pair from the last two to the first two, then all six bytes.
constexpr int32_t kMacBytes = 6;

std::string MacField(int32_t first, int32_t last) {
    std::string text;
    for (int32_t b = 0; b < kMacBytes; ++b) {
        text += b > 0 ? " " : "";
        text += b >= first && b <= last ? "xx" : "00";
    }
    return text;
}

tbxui::MenuTemplate MacFills(int32_t firstCommand, bool pairs) {
    tbxui::MenuTemplate menu;
    auto command = tbxui::CommandId(firstCommand);
    for (int32_t k = kMacBytes - 1; k >= 0; --k) {
        menu.push_back(tbxui::menuCommand(command++, MacField(k, k)));
    }
    if (pairs) {
        for (int32_t k = kMacBytes - 1; k >= 1; --k) {
            menu.push_back(tbxui::menuCommand(command++, MacField(k - 1, k)));
        }
    }
    menu.push_back(tbxui::menuCommand(command, MacField(0, kMacBytes - 1)));
    return menu;
}

tbxui::MenuTemplate MacMenu() {
    return {tbxui::menuCommand(Cmd::kCmdMacCopyDown, "Copy D&own"),
            tbxui::menuPopup("Fill &Increment", MacFills(Cmd::kCmdMacIncrementFirst, true)),
            tbxui::menuPopup("Fill &Decrement", MacFills(Cmd::kCmdMacDecrementFirst, true)),
            tbxui::menuPopup("Fill Rando&m", MacFills(Cmd::kCmdMacRandomFirst, false))};
}

} // namespace

std::optional<tbxui::MenuTemplate> PortGridMenu(std::string_view name) {
    if (name == "Model") {
        return ModelMenu();
    }
    if (name == "Mac") {
        return MacMenu();
    }
    const auto it = std::ranges::find(kMenus, name, &NamedMenu::name);
    if (it == kMenus.end()) {
        return std::nullopt;
    }
    return ItemsOf(it->items);
}

std::optional<tbxui::MenuTemplate> PortGridMenu(std::string_view name,
                                                const std::vector<std::string>& removed) {
    std::optional<tbxui::MenuTemplate> menu = PortGridMenu(name);
    if (menu) {
        std::erase_if(*menu, [&removed](const tbxui::MenuItem& item) {
            return std::ranges::find(removed, item.text) != removed.end();
        });
    }
    return menu;
}

} // namespace wickmere
