// The set-up grids' right-click menus in the real program after a connect through the
// program's own connection dialog: for each grid the test goes to its page, selects and
// right-clicks a cell as a user does, finds the menu with its entries and runs one of them,
// whose effect shows in the grid or in the window it opens. The other grids and lists with a menu
// are in set_up_menus_test.cpp.
#include "journey.h"
#include "journey_chassis.h"
#include "journey_steps.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using journey::Driver;
using journey::Place;

const QString kPageGrid = QStringLiteral("ctl201"); // the set-up pages' grid slot
constexpr int kReadStateColumn = 4;
constexpr int kPortColumn = 1;  // the networks and ATM grids' port column
constexpr int kGroupColumn = 0; // the multicast grid's group and VLAN heading column

constexpr int kNoSelection = -1;
constexpr int kColumnHeading = 0; // the grid's heading row

// One grid's menu: the row of the cell clicked first to select it (kNoSelection: none), the
// cell right-clicked, the entries the menu shows, the entry run and what it does: the
// right-clicked cell then reads `cellAfter`, or the window of this title opens (closed again
// with Escape).
struct GridMenu {
    const char* page;
    QString grid;
    int selectRow;
    int row;
    int column;
    std::vector<QString> entries;
    QString run;
    QString cellAfter;
    QString window;
};

std::vector<GridMenu> GridMenus() {
    return {
        {"Cards",
         kPageGrid,
         1,
         1,
         kReadStateColumn,
         {"Active", "Inactive", "Listening"},
         "Listening",
         "Listening",
         {}},
        {"IPv4 Networks",
         kPageGrid,
         kNoSelection,
         1,
         kPortColumn,
         {"Network Wizard ...", "Delete Networks", "Reset Networks To Default", "Expand (greyed)",
          "Collapse (greyed)", "Expand All", "Collapse All"},
         "Network Wizard ...",
         {},
         "Network Wizard"},
        {"ATM",
         kPageGrid,
         1,
         1,
         kPortColumn,
         {"VC Wizard ...", "Delete VC (greyed)", "Reset VCs to Default (greyed)", "Expand (greyed)",
          "Collapse (greyed)", "Expand All (greyed)", "Collapse All (greyed)"},
         "VC Wizard ...",
         {},
         "ATM VC wizard"},
        {"Multicast",
         kPageGrid,
         kNoSelection,
         kColumnHeading,
         kGroupColumn,
         {"IP Multicast Wizard ...", "Delete Multicast IP (greyed)", "Add VLAN (greyed)",
          "Delete VLAN (greyed)", "Expand (greyed)", "Collapse (greyed)", "Expand All (greyed)",
          "Collapse All (greyed)", "Global Multicast Properties"},
         "Global Multicast Properties",
         {},
         "Global Multicast Properties"},
    };
}

struct Seen {
    std::vector<QString> entries;
    QString cellAfter;
    bool windowOpened = false;
};

TEST(GridMenus, AfterAConnectEveryGridsRightClickMenuShowsItsEntriesAndRunsOne) {
    const journey::EmulatedChassis chassis;
    ASSERT_TRUE(chassis.Started());
    const journey::Installation installation;
    journey::Journey journey(installation);
    const std::vector<GridMenu> menus = GridMenus();
    std::map<std::string, Seen> seen;
    const int status = journey.Run([&](Driver& user) {
        journey::AddChassisConnection(user, chassis.Port());
        journey::Connect(user);
        for (const GridMenu& menu : menus) {
            Seen& mine = seen[menu.page];
            user.tabTo(QString::fromLatin1(menu.page));
            const Place grid{{}, menu.grid};
            if (menu.selectRow != kNoSelection) {
                user.clickCell(grid, menu.selectRow, menu.column);
            }
            user.rightClickCell(grid, menu.row, menu.column);
            mine.entries = user.popupEntries();
            user.choosePopupEntry(menu.run);
            if (!menu.window.isEmpty()) {
                user.findWindow(menu.window);
                mine.windowOpened = true;
                user.key({menu.window, {}}, Qt::Key_Escape);
                user.waitWindowGone(menu.window);
            } else {
                mine.cellAfter = user.cellText(grid, menu.row, menu.column);
            }
        }
        user.chooseMenuEntry({"File", "Exit"});
        if (user.messageBoxText()) {
            user.answerMessageBox(QStringLiteral("No"));
        }
    });
    EXPECT_EQ(status, 0);
    for (const GridMenu& menu : menus) {
        SCOPED_TRACE(menu.page);
        const Seen& mine = seen[menu.page];
        EXPECT_EQ(mine.entries, menu.entries);
        if (menu.window.isEmpty()) {
            EXPECT_EQ(mine.cellAfter, menu.cellAfter);
        } else {
            EXPECT_TRUE(mine.windowOpened) << menu.window.toStdString();
        }
    }
}

// A port made inactive in the Cards grid's Read State menu leaves the chassis's port lists;
// running the other grids' menus, going through every page and ending through File > Exit
// (answering its questions) still ends the program with status 0.
TEST(GridMenus, APortMadeInactiveThroughTheReadStateMenuLetsTheProgramEndThroughFileExit) {
    const journey::EmulatedChassis chassis;
    ASSERT_TRUE(chassis.Started());
    const journey::Installation installation;
    journey::Journey journey(installation);
    QString cellAfter;
    const int status = journey.Run([&](Driver& user) {
        journey::AddChassisConnection(user, chassis.Port());
        journey::Connect(user);
        user.tabTo(QStringLiteral("Cards"));
        const Place grid{{}, kPageGrid};
        user.clickCell(grid, 1, kReadStateColumn);
        user.rightClickCell(grid, 1, kReadStateColumn);
        user.choosePopupEntry(QStringLiteral("Inactive"));
        cellAfter = user.cellText(grid, 1, kReadStateColumn);
        for (const GridMenu& menu : GridMenus()) {
            if (menu.window.isEmpty()) {
                continue;
            }
            user.tabTo(QString::fromLatin1(menu.page));
            const Place pageGrid{{}, menu.grid};
            if (menu.selectRow != kNoSelection) {
                user.clickCell(pageGrid, menu.selectRow, menu.column);
            }
            user.rightClickCell(pageGrid, menu.row, menu.column);
            user.choosePopupEntry(menu.run);
            user.findWindow(menu.window);
            user.key({menu.window, {}}, Qt::Key_Escape);
            user.waitWindowGone(menu.window);
        }
        for (const QString& page : user.tabCaptions()) {
            user.tabTo(page);
        }
        user.chooseMenuEntry({"File", "Exit"});
        while (user.messageBoxText()) {
            user.answerMessageBox(QStringLiteral("No"));
        }
    });
    EXPECT_EQ(cellAfter, QStringLiteral("Inactive"));
    EXPECT_EQ(status, 0);
}

} // namespace
