// A click on a main menu's title only opens the menu, as a real mouse gives it: released where
// it was pressed, or a little lower, where the Run menu's first entry ("1 Throughput") lies just
// under the title, the menu is open and no command has run; the entry runs only when clicked.
#include "journey.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using journey::Driver;

const QString kConnections = QStringLiteral("Setup Tarnbox Connections");

class MenuTitleClick : public testing::TestWithParam<int> {};

TEST_P(MenuTitleClick, OnlyOpensTheMenu) {
    const journey::Installation installation;
    journey::Journey journey(installation);
    QString open;
    QString asked;
    QString afterwards;
    const int exit = journey.Run([&](Driver& user) {
        user.clickMenuTitle(QStringLiteral("Run"), GetParam());
        open = user.openMenuTitle();
        asked = user.modalTitle();
        // The entry clicked in the menu that stays open runs: without a chassis the run asks
        // for one first.
        user.choosePopupEntry(QStringLiteral("1 Throughput"));
        user.findWindow(kConnections);
        user.click({kConnections, QStringLiteral("Cancel")});
        user.waitWindowGone(kConnections);
        afterwards = user.modalTitle();
        user.chooseMenuEntry({QStringLiteral("File"), QStringLiteral("Exit")});
    });
    EXPECT_EQ(open.toStdString(), "Run");
    EXPECT_EQ(asked.toStdString(), ""); // no run asked for a chassis
    EXPECT_EQ(afterwards.toStdString(), "");
    EXPECT_EQ(exit, 0);
}

// Released on the press, and a little lower, on the first entry just under the title.
INSTANTIATE_TEST_SUITE_P(Journeys, MenuTitleClick, testing::Values(0, 12),
                         [](const auto& param) { return "Below" + std::to_string(param.param); });

} // namespace
