// The right-click menus of the set-up sheet's grids and lists that the page-grid journey
// (grid_menus_test.cpp: the Cards, IPv4 networks, ATM and multicast grids) does not reach, in the
// real program after a connect through the connection dialog: the IPv6 grid, the flows list with
// several flows, the Groups page's rate grid and group list (its options come with a right
// double-click), the CoS wizard's rate grid, the custom loads tables of the Test Iterations page,
// the per-flow frame-size table from that page and from the Traffic page, and the WAN page's
// port, channel and PVC grids. For each the test goes where a user goes, selects and
// right-clicks as a user does, reads the menu's entries, runs one entry and reads what it did in
// the grid or the window it opened. The Cards grid's Speed menu offers only the speeds the
// selected ports' cards run at.
#include "journey.h"
#include "journey_chassis.h"
#include "journey_flows.h"
#include "journey_steps.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using journey::Driver;
using journey::Place;

constexpr int kNoSelection = -1;
// No cell selected first, and the menu comes with a right double-click (the group list's).
constexpr int kRightDoubleClick = -2;

// One menu: how the user gets to the grid (its page, or the dialog it opens), the cells selected
// (a click on `selectFrom`, then Shift+Down to `row`), the cell right-clicked (or right
// double-clicked), the entries shown
// (greyed ones marked), the entry run (the path through its submenus) and what it did, read by
// `effect`; `close` puts away what the case opened.
struct MenuCase {
    const char* name;
    std::function<void(Driver&)> open;
    Place grid;
    int selectFrom;
    int row;
    int column;
    std::vector<QString> entries;
    std::vector<QString> run;
    std::function<QString(Driver&)> effect;
    QString expected;
    std::function<void(Driver&)> close;
};

struct Seen {
    std::vector<QString> entries;
    QString effect;
};

// What a case did when it opened a window: its title, the window closed again with Escape.
std::function<QString(Driver&)> WindowOpened(const QString& title) {
    return [title](Driver& user) {
        user.findWindow(title);
        return title;
    };
}
std::function<void(Driver&)> EscapeFrom(const QString& title) {
    return [title](Driver& user) {
        user.key({title, {}}, Qt::Key_Escape);
        user.waitWindowGone(title);
    };
}
std::function<void(Driver&)> CancelIn(const QString& title) {
    return [title](Driver& user) {
        user.click({title, QStringLiteral("Cancel")});
        user.waitWindowGone(title);
    };
}
void Nothing(Driver& /*user*/) {}

void RunCases(Driver& user, const std::vector<MenuCase>& cases, std::map<std::string, Seen>& seen) {
    for (const MenuCase& menu : cases) {
        Seen& mine = seen[menu.name];
        menu.open(user);
        if (menu.selectFrom >= 0) {
            user.clickCell(menu.grid, menu.selectFrom, menu.column);
            for (int r = menu.selectFrom; r < menu.row; ++r) {
                user.key(menu.grid, Qt::Key_Down, Qt::ShiftModifier);
            }
        }
        if (menu.selectFrom == kRightDoubleClick) {
            user.rightDoubleClickCell(menu.grid, menu.row, menu.column);
        } else {
            user.rightClickCell(menu.grid, menu.row, menu.column);
        }
        mine.entries = user.popupEntries();
        for (const QString& entry : menu.run) {
            user.choosePopupEntry(entry);
        }
        mine.effect = menu.effect(user);
        menu.close(user);
    }
}

void Check(const std::vector<MenuCase>& cases, const std::map<std::string, Seen>& seen) {
    for (const MenuCase& menu : cases) {
        SCOPED_TRACE(menu.name);
        const auto it = seen.find(menu.name);
        ASSERT_NE(it, seen.end()) << "the journey did not reach it";
        EXPECT_EQ(it->second.entries, menu.entries);
        EXPECT_EQ(it->second.effect, menu.expected);
    }
}

const Place kPageGrid{{}, QStringLiteral("ctl201")};
const Place kRateGrid{{}, QStringLiteral("ctl1049")};
const Place kRateSort{{}, QStringLiteral("ctl1051")};
const Place kGroupList{{}, QStringLiteral("ctl202")};
const QString kCosRateTitle = QStringLiteral("CoS Wizard - Rate");
const Place kCosPorts{{}, QStringLiteral("ctl1089")};
const Place kCosRates{{}, QStringLiteral("ctl1087")};
constexpr int kCosInVlanColumn = 2;                     // "% in VLAN"
const Place kGroupRename{{}, QStringLiteral("ctl451")}; // the group list's label edit
constexpr int kPercentColumn = 10;                      // the rate grid's "% / Custom" column
const QString kLoadsTitle = QStringLiteral("Custom Test Loads Per Port (% Utilization)");
const QString kPerFlowTitle = QStringLiteral("Custom Loads Per Flow");
const QString kFrameSizesTitle = QStringLiteral("Custom Frame Sizes Per Flow (bytes with CRC)");
const Place kIterateFrameSizes{{}, QStringLiteral("ctl5277")}; // the check box on the group's title

std::vector<MenuCase> FlowTestCases() {
    const Place loads{kLoadsTitle, QStringLiteral("ctl552")};
    const Place perFlow{kPerFlowTitle, QStringLiteral("tbxui::qt::GridView")};
    const Place frameSizes{kFrameSizesTitle, QStringLiteral("ctl552")};
    return {
        {"IPv6 port column",
         [](Driver& user) { user.tabTo(QStringLiteral("IPv6")); },
         kPageGrid,
         kNoSelection,
         1,
         1,
         {"Network Wizard ...", "Delete Networks", "Reset Networks To Default", "Expand",
          "Collapse", "Expand All", "Collapse All"},
         {"Network Wizard ..."},
         WindowOpened(QStringLiteral("IPv6 Network Wizard")),
         QStringLiteral("IPv6 Network Wizard"),
         EscapeFrom(QStringLiteral("IPv6 Network Wizard"))},
        {"flows list, two flows selected",
         [](Driver& user) { user.tabTo(QStringLiteral("Rillways")); },
         journey::kFlowList,
         0,
         1,
         0,
         {"Frame Length", "Ethernet", "IPv4", "TCP", "UDP", "Variable Field", "MPLS", "IPv6 Flow",
          "DHCP", "Signature Fields", "Next Protocol"},
         {"Frame Length", "Fill Random"},
         WindowOpened(QStringLiteral("Random Frame Sizes (with CRC)")),
         QStringLiteral("Random Frame Sizes (with CRC)"),
         CancelIn(QStringLiteral("Random Frame Sizes (with CRC)"))},
        {"Groups rate grid, sorted by Tx port",
         [](Driver& user) {
             user.tabTo(QStringLiteral("Groups"));
             // Sorted by group the grid refuses its menu: the user sorts by port first.
             user.chooseItem(kRateSort, QStringLiteral("Tx Port"));
         },
         kRateGrid,
         1,
         2,
         kPercentColumn,
         {"Copy Down", "Fill Increment (greyed)", "Fill Decrement (greyed)", "Copy",
          "Paste (greyed)"},
         {"Copy"},
         // The rates copied, the grid's menu offers Paste.
         [](Driver& user) {
             user.rightClickCell(kRateGrid, 2, kPercentColumn);
             const std::vector<QString> entries = user.popupEntries();
             user.choosePopupEntry(QStringLiteral("Paste"));
             return QStringList(entries.begin(), entries.end()).join(QStringLiteral(", "));
         },
         QStringLiteral("Copy Down, Fill Increment (greyed), Fill Decrement (greyed), Copy, Paste"),
         Nothing},
        {"group list, one group, right double-click",
         [](Driver& user) {
             user.click({{}, QStringLiteral("Add")});
             user.key(kGroupRename, Qt::Key_Return);
             user.clickCell(kGroupList, 0, 0);
         },
         kGroupList,
         kRightDoubleClick,
         0,
         0,
         {"Include other groups...", "Rename", "Enable", "Disable"},
         {"Rename"},
         // The group's name opens for editing.
         [](Driver& user) {
             user.waitFor(kGroupRename);
             return user.text(kGroupRename);
         },
         QStringLiteral("Group 1"),
         [](Driver& user) { user.key(kGroupRename, Qt::Key_Return); }},
        {"CoS wizard's rate grid, the \"% in VLAN\" column",
         [](Driver& user) {
             // The first flow's Tx port chosen; its one VLAN comes chosen.
             user.click({{}, QStringLiteral("CoS Wizard")});
             user.findWindow(QStringLiteral("CoS Wizard - Port"));
             user.clickCell(kCosPorts, 1, 1);
             user.click({{}, QStringLiteral("Next >")});
             user.findWindow(QStringLiteral("CoS Wizard - VLAN"));
             user.click({{}, QStringLiteral("Next >")});
             user.findWindow(kCosRateTitle);
         },
         kCosRates,
         1,
         2,
         kCosInVlanColumn,
         {"Copy Down", "Fill Increment", "Fill Decrement", "Copy", "Paste (greyed)"},
         {"Fill Increment"},
         WindowOpened(QStringLiteral("Rate % of Port Load Increment")),
         QStringLiteral("Rate % of Port Load Increment"),
         [](Driver& user) {
             CancelIn(QStringLiteral("Rate % of Port Load Increment"))(user);
             CancelIn(kCosRateTitle)(user);
         }},
        {"custom loads per port, a sequence's column",
         [](Driver& user) {
             user.tabTo(QStringLiteral("Test Setup"));
             user.tabTo(QStringLiteral("Test Iterations"));
             user.setChecked({{}, QStringLiteral("Custom (per port)")}, true);
             user.click({{}, QStringLiteral("Custom Loads Per Port Table")});
             user.findWindow(kLoadsTitle);
         },
         loads,
         1,
         2,
         1,
         {"Copy Down", "Fill Increment", "Fill Decrement", "Copy", "Paste (greyed)"},
         {"Copy Down"},
         // Iteration 1's load of the sequence, copied down into iteration 2's.
         [loads](Driver& user) { return user.cellText(loads, 2, 1); },
         QStringLiteral("10"),
         CancelIn(kLoadsTitle)},
        {"custom loads per flow, a sequence's column",
         [](Driver& user) {
             user.click({{}, QStringLiteral("Custom Loads Per Flow Table")});
             user.findWindow(kPerFlowTitle);
         },
         perFlow,
         2,
         3,
         1,
         {"Copy Down", "Fill Increment", "Fill Decrement", "Copy", "Paste (greyed)"},
         {"Fill Increment"},
         WindowOpened(QStringLiteral("Rate % of Port Load Increment")),
         QStringLiteral("Rate % of Port Load Increment"),
         [](Driver& user) {
             CancelIn(QStringLiteral("Rate % of Port Load Increment"))(user);
             CancelIn(kPerFlowTitle)(user);
         }},
        {"custom frame sizes per flow, a sequence's column",
         [](Driver& user) {
             // The frame sizes iterate (the check box without text: the user ticks it), from
             // the per-flow table.
             user.key(kIterateFrameSizes, Qt::Key_Space);
             user.setChecked({{}, QStringLiteral("Custom frame sizes (per flow)")}, true);
             user.click({{}, QStringLiteral("Custom Frame Sizes Table")});
             user.findWindow(kFrameSizesTitle);
         },
         frameSizes,
         1,
         2,
         1,
         {"Copy Down", "Fill Increment", "Fill Decrement", "Fill Random", "Copy", "Paste (greyed)"},
         {"Fill Random"},
         WindowOpened(QStringLiteral("Random Frame Sizes (with CRC)")),
         QStringLiteral("Random Frame Sizes (with CRC)"),
         [](Driver& user) {
             CancelIn(QStringLiteral("Random Frame Sizes (with CRC)"))(user);
             user.click({kFrameSizesTitle, QStringLiteral("OK")});
             user.waitWindowGone(kFrameSizesTitle);
         }},
        {"the Traffic page's frame-size table, one cell",
         [](Driver& user) {
             // The flow chosen again on the flows page, its Traffic page shows its frame sizes
             // by the table.
             user.tabTo(QStringLiteral("Rillways"));
             user.clickCell(journey::kFlowList, 0, 0);
             user.tabTo(QStringLiteral("Traffic"));
             user.click({{}, QStringLiteral("Edit Table")});
             user.findWindow(kFrameSizesTitle);
         },
         frameSizes,
         kNoSelection,
         1,
         1,
         {"Copy", "Paste (greyed)"},
         {"Copy"},
         // The cell copied, the next cell's menu offers Paste, which pastes it.
         [frameSizes](Driver& user) {
             user.rightClickCell(frameSizes, 2, 1);
             const std::vector<QString> entries = user.popupEntries();
             user.choosePopupEntry(QStringLiteral("Paste"));
             return QStringList(entries.begin(), entries.end()).join(QStringLiteral(", ")) + " | " +
                    user.cellText(frameSizes, 2, 1);
         },
         QStringLiteral("Copy, Paste | 128"),
         CancelIn(kFrameSizesTitle)},
    };
}

TEST(SetUpMenus, AfterAConnectTheIpv6GridFlowsListRateGridAndLoadTablesRunTheirMenus) {
    const journey::EmulatedChassis chassis;
    ASSERT_TRUE(chassis.Started());
    const journey::Installation installation;
    journey::Journey journey(installation);
    const std::vector<MenuCase> cases = FlowTestCases();
    std::map<std::string, Seen> seen;
    const int status = journey.Run([&](Driver& user) {
        journey::AddChassisConnection(user, chassis.Port());
        journey::Connect(user);
        user.tabTo(QStringLiteral("Cards"));
        const journey::WiredPorts ports = journey::WiredPortsShown(user);
        journey::AddFlow(user);
        journey::GiveFlowPorts(user, ports.port2, ports.port3);
        journey::AddFlow(user);
        journey::GiveFlowPorts(user, ports.port3, ports.port2);
        RunCases(user, cases, seen);
        journey::QuitAnsweringNo(user);
    });
    EXPECT_EQ(status, 0);
    Check(cases, seen);
}

// The WAN page's three grids: the port grid, the channel grid under a port's row and the PVC
// grid under a channel's row (named after their places), on a chassis with a DS3 WAN card.
std::vector<MenuCase> WanCases() {
    const Place channels{{}, QStringLiteral("ctl201.1")};
    const Place pvcs{{}, QStringLiteral("ctl201.1.1")};
    const QString addPvcs = QStringLiteral("Add Frame Relay PVCs");
    return {
        {"WAN port grid, port column",
         [](Driver& user) { user.tabTo(QStringLiteral("WAN")); },
         kPageGrid,
         kNoSelection,
         1,
         0,
         {"Expand All", "Collapse All"},
         {"Expand All"},
         // The port's channel grid shows its first channel.
         [channels](Driver& user) { return user.cellText(channels, 1, 0); },
         QStringLiteral("Ch1"),
         Nothing},
        {"WAN channel grid, channel column",
         Nothing,
         channels,
         kNoSelection,
         1,
         0,
         {"Add Channel(s)", "Remove Channel(s)", "Expand All", "Collapse All"},
         {"Remove Channel(s)"},
         [](Driver& user) { return user.answerMessageBox(QStringLiteral("OK")); },
         QStringLiteral("No channel row selected"),
         Nothing},
        {"PVC grid of a frame-relay channel",
         Nothing,
         pvcs,
         kNoSelection,
         1,
         1,
         {"Add PVCs", "Remove PVCs"},
         {"Add PVCs"},
         // The dialog's next free DLCI taken: the channel has a second PVC.
         [pvcs, addPvcs](Driver& user) {
             user.findWindow(addPvcs);
             user.click({addPvcs, QStringLiteral("OK")});
             user.waitWindowGone(addPvcs);
             return user.cellText(pvcs, 2, 0);
         },
         QStringLiteral("PVC17"),
         Nothing},
    };
}

TEST(SetUpMenus, AfterAConnectToAWanCardTheWanPagesGridsRunTheirMenus) {
    const journey::EmulatedChassis chassis("chassis_files/wan-ds3.chassis");
    ASSERT_TRUE(chassis.Started());
    const journey::Installation installation;
    journey::Journey journey(installation);
    const std::vector<MenuCase> cases = WanCases();
    std::map<std::string, Seen> seen;
    const int status = journey.Run([&](Driver& user) {
        journey::AddChassisConnection(user, chassis.Port());
        journey::Connect(user);
        RunCases(user, cases, seen);
        journey::QuitAnsweringNo(user);
    });
    EXPECT_EQ(status, 0);
    Check(cases, seen);
}

// The flow-test chassis's slot 0 is the 100 Mb/s-only Delta-130A, whose Speed cell is fixed: a
// speed chosen from the menu leaves it as it is, while a Delta-230A port takes "10M".
TEST(SetUpMenus, TheCardsSpeedMenuSetsTheSpeedOfACardThatRunsAtItAndLeavesAFixedCell) {
    constexpr int kSpeedColumn = 5;
    constexpr int kModelColumn = 1;
    constexpr int kFastOnlyRow = 1; // slot 0, port 0
    constexpr int kGigabitRow = 17; // slot 4, port 0
    const journey::EmulatedChassis chassis;
    ASSERT_TRUE(chassis.Started());
    const journey::Installation installation;
    journey::Journey journey(installation);
    QString fastOnlyModel;
    QString gigabitModel;
    std::vector<QString> speeds;
    QString fastOnlyAfter;
    QString gigabitAfter;
    const int status = journey.Run([&](Driver& user) {
        journey::AddChassisConnection(user, chassis.Port());
        journey::Connect(user);
        user.tabTo(QStringLiteral("Cards"));
        fastOnlyModel = user.cellText(kPageGrid, kFastOnlyRow, kModelColumn);
        gigabitModel = user.cellText(kPageGrid, kGigabitRow, kModelColumn);
        user.clickCell(kPageGrid, kFastOnlyRow, kSpeedColumn);
        user.rightClickCell(kPageGrid, kFastOnlyRow, kSpeedColumn);
        speeds = user.popupEntries();
        user.choosePopupEntry(QStringLiteral("10M"));
        fastOnlyAfter = user.cellText(kPageGrid, kFastOnlyRow, kSpeedColumn);
        user.clickCell(kPageGrid, kGigabitRow, kSpeedColumn);
        user.rightClickCell(kPageGrid, kGigabitRow, kSpeedColumn);
        user.choosePopupEntry(QStringLiteral("10M"));
        gigabitAfter = user.cellText(kPageGrid, kGigabitRow, kSpeedColumn);
        journey::QuitAnsweringNo(user);
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(fastOnlyModel, QStringLiteral("Delta-130A"));
    EXPECT_EQ(speeds, (std::vector<QString>{"10M", "100M", "1000M", "USB", "OC3", "OC12"}));
    EXPECT_EQ(fastOnlyAfter, QStringLiteral("100M"));
    EXPECT_EQ(gigabitModel, QStringLiteral("Delta-230A"));
    EXPECT_EQ(gigabitAfter, QStringLiteral("10M"));
}

} // namespace
