// The "Flow" pop-up of the flows page's context menu and the command table behind it.
#include "flows/flows_page.h"

#include <array>

namespace wickmere {
namespace {

using tbxui::CommandId;
using tbxui::MenuItem;
using tbxui::MenuTemplate;

// A pop-up of fill items over a range of ids, one per byte choice.
constexpr std::array<const char*, 12> kMacItems = {
    "00 00 00 00 00 xx", "00 00 00 00 xx 00", "00 00 00 xx 00 00", "00 00 xx 00 00 00",
    "00 xx 00 00 00 00", "xx 00 00 00 00 00", "00 00 00 00 xx xx", "00 00 00 xx xx 00",
    "00 00 xx xx 00 00", "00 xx xx 00 00 00", "xx xx 00 00 00 00", "xx xx xx xx xx xx"};
constexpr std::array<const char*, 7> kMacRandomItems = {
    "00 00 00 00 00 xx", "00 00 00 00 xx 00", "00 00 00 xx 00 00", "00 00 xx 00 00 00",
    "00 xx 00 00 00 00", "xx 00 00 00 00 00", "xx xx xx xx xx xx"};
constexpr std::array<const char*, 8> kIPv4Items = {"0.0.0.x", "0.0.x.0", "0.x.0.0", "x.0.0.0",
                                                   "0.0.x.x", "0.x.x.0", "x.x.0.0", "x.x.x.x"};
constexpr std::array<const char*, 5> kIPv4RandomItems = {"0.0.0.x", "0.0.x.0", "0.x.0.0", "x.0.0.0",
                                                         "x.x.x.x"};

// One field of the menu: its path and the first id of each fill.
struct FillRow {
    const char* group; // null: a top-level entry
    const char* text;
    FillField field;
    CommandId copyDown, increment, decrement, random;
    bool byteMenus; // the fills are pop-ups of byte choices
    bool mac;
};
constexpr std::array<FillRow, 11> kFillRows = {{
    {nullptr, "Frame &Length", FillField::FrameLength, 32885, 32886, 32887, 32888, false, false},
    {"&Ethernet", "&Source Address", FillField::SourceMac, 32821, 32785, 33054, 32797, true, true},
    {"&Ethernet", "&Destination Address", FillField::DestinationMac, 32889, 32890, 33098, 32902,
     true, true},
    {"&IPv4", "&Source  Address", FillField::SourceIPv4, 32822, 32804, 33066, 32812, true, false},
    {"&IPv4", "&Destination Address", FillField::DestinationIPv4, 32944, 32945, 33090, 32953, true,
     false},
    {"&IPv4", "&TOS Byte", FillField::Tos, 32920, 32921, 32922, 32923, false, false},
    {"&IPv4", "TT&L", FillField::Ttl, 32924, 32925, 32926, 32927, false, false},
    {"&TCP", "&Source Port", FillField::TcpSource, 32928, 32929, 32930, 32931, false, false},
    {"&TCP", "&Destination Port", FillField::TcpDestination, 32932, 32933, 32934, 32935, false,
     false},
    {"&UDP", "&Source Port", FillField::UdpSource, 32936, 32937, 32938, 32939, false, false},
    {"&UDP", "&Destination Port", FillField::UdpDestination, 32940, 32941, 32942, 32943, false,
     false},
}};

// The feature commands in menu order: the pop-up, the item, its id and what it does.
enum class Feature : uint8_t {
    VariableFields,
    MplsOn,
    MplsOff,
    IPv6On,
    IPv6Off,
    ExtensionHeaders,
    SourceDhcpOn,
    SourceDhcpOff,
    DestinationDhcpOn,
    DestinationDhcpOff,
    SignatureOn,
    SignatureOff,
    NextProtocol
};
struct FeatureRow {
    const char* group;
    const char* subgroup; // null: directly in the group
    const char* text;
    CommandId id;
    Feature feature;
};
constexpr std::array<FeatureRow, 13> kFeatureRows = {{
    {"&Variable Field", nullptr, "Copy Down", 33129, Feature::VariableFields},
    {"&MPLS", nullptr, "&Enable", 33172, Feature::MplsOn},
    {"&MPLS", nullptr, "&Disable", 33173, Feature::MplsOff},
    {"I&Pv6 Flow", nullptr, "&Enable", 33230, Feature::IPv6On},
    {"I&Pv6 Flow", nullptr, "&Disable", 33231, Feature::IPv6Off},
    {"I&Pv6 Flow", "&Extension Header", "&Copy Down", 33353, Feature::ExtensionHeaders},
    {"DHCP", "Source", "Enable", 33318, Feature::SourceDhcpOn},
    {"DHCP", "Source", "Disable", 33319, Feature::SourceDhcpOff},
    {"DHCP", "Destination", "Enable", 33320, Feature::DestinationDhcpOn},
    {"DHCP", "Destination", "Disable", 33321, Feature::DestinationDhcpOff},
    {"&Signature Fields", nullptr, "On", 33351, Feature::SignatureOn},
    {"&Signature Fields", nullptr, "Off", 33352, Feature::SignatureOff},
    {"&Next Protocol", nullptr, "Copy D&own", 33354, Feature::NextProtocol},
}};
constexpr int32_t kSourceSide = 1;
constexpr int32_t kDestinationSide = 0;

void Run(CFlow& page, Feature feature) {
    switch (feature) {
    case Feature::VariableFields:
        return page.CopyDownVariableFields();
    case Feature::MplsOn:
    case Feature::MplsOff:
        return page.SetMpls(feature == Feature::MplsOn);
    case Feature::IPv6On:
    case Feature::IPv6Off:
        return page.SetIPv6(feature == Feature::IPv6On);
    case Feature::ExtensionHeaders:
        return page.CopyDownExtensionHeaders();
    case Feature::SourceDhcpOn:
    case Feature::SourceDhcpOff:
        return page.SetDhcp(kSourceSide, feature == Feature::SourceDhcpOn);
    case Feature::DestinationDhcpOn:
    case Feature::DestinationDhcpOff:
        return page.SetDhcp(kDestinationSide, feature == Feature::DestinationDhcpOn);
    case Feature::SignatureOn:
    case Feature::SignatureOff:
        return page.SetSignature(feature == Feature::SignatureOn);
    case Feature::NextProtocol:
        return page.CopyDownNextProtocol();
    }
}

template <size_t N>
MenuItem BytePopup(const char* text, CommandId first, const std::array<const char*, N>& items) {
    MenuItem popup{0, text, {}};
    for (size_t k = 0; k < N; ++k) {
        popup.submenu.push_back(MenuItem{CommandId(first + k), items[k], {}});
    }
    return popup;
}

MenuItem FillPopup(const FillRow& row) {
    MenuItem popup{0, row.text, {}};
    popup.submenu.push_back(MenuItem{row.copyDown, "Copy D&own", {}});
    if (!row.byteMenus) {
        popup.submenu.push_back(MenuItem{row.increment, "Fill &Increment", {}});
        popup.submenu.push_back(MenuItem{row.decrement, "Fill &Decrement", {}});
        popup.submenu.push_back(MenuItem{row.random, "Fill Rando&m", {}});
    } else if (row.mac) {
        popup.submenu.push_back(BytePopup("Fill &Increment", row.increment, kMacItems));
        popup.submenu.push_back(BytePopup("Fill &Decrement", row.decrement, kMacItems));
        popup.submenu.push_back(BytePopup("Fill Rando&m", row.random, kMacRandomItems));
    } else {
        popup.submenu.push_back(BytePopup("Fill &Increment", row.increment, kIPv4Items));
        popup.submenu.push_back(BytePopup("Fill &Decrement", row.decrement, kIPv4Items));
        popup.submenu.push_back(BytePopup("Fill Rando&m", row.random, kIPv4RandomItems));
    }
    return popup;
}

MenuItem& GroupIn(MenuTemplate& menu, const char* text) {
    for (MenuItem& item : menu) {
        if (item.id == 0 && item.text == text) {
            return item;
        }
    }
    return menu.emplace_back(MenuItem{0, text, {}});
}

} // namespace

MenuTemplate CFlow::FlowMenu() {
    MenuTemplate menu;
    for (const FillRow& row : kFillRows) {
        MenuTemplate& into = row.group == nullptr ? menu : GroupIn(menu, row.group).submenu;
        into.push_back(FillPopup(row));
    }
    for (const FeatureRow& row : kFeatureRows) {
        MenuItem& group = GroupIn(menu, row.group);
        MenuTemplate& into =
            row.subgroup == nullptr ? group.submenu : GroupIn(group.submenu, row.subgroup).submenu;
        into.push_back(MenuItem{row.id, row.text, {}});
    }
    return {MenuItem{0, "Flow", std::move(menu)}};
}

void CFlow::AddCommands() {
    const auto add = [this](CommandId id, std::function<void()> handler) {
        commands_.add(tbxui::Command{id, {}, {}, std::move(handler), {}, {}, {}});
    };
    for (const FillRow& row : kFillRows) {
        const FillField field = row.field;
        add(row.copyDown, [this, field] { Fill(field, FillMode::CopyDown); });
        if (!row.byteMenus) {
            add(row.increment, [this, field] { Fill(field, FillMode::Increment); });
            add(row.decrement, [this, field] { Fill(field, FillMode::Decrement); });
            add(row.random, [this, field] { Fill(field, FillMode::Random); });
            continue;
        }
        const auto counted = CommandId(row.mac ? kMacItems.size() : kIPv4Items.size());
        const auto randoms = CommandId(row.mac ? kMacRandomItems.size() : kIPv4RandomItems.size());
        const auto range = [this, field](CommandId first, CommandId count, FillMode mode) {
            commands_.addRange(tbxui::CommandRange{first,
                                                   CommandId(first + count - 1),
                                                   [this, field, first, mode](CommandId id) {
                                                       Fill(field, mode, int32_t(id - first));
                                                   },
                                                   {}});
        };
        range(row.increment, counted, FillMode::Increment);
        range(row.decrement, counted, FillMode::Decrement);
        range(row.random, randoms, FillMode::Random);
    }
    for (const FeatureRow& row : kFeatureRows) {
        add(row.id, [this, feature = row.feature] { Run(*this, feature); });
    }
}

} // namespace wickmere
