// The chassis files a user opens for WAN flows and for the Cards page's card families, connected
// through the connection dialog: the Cards page lists every port of a card the snap-in uses
// (a 10 Mb/s Kappa-420A, the 10/100 Kappa-430 and the DS3 Lambda-630A of a TBX-40), and a
// chassis that holds none of them (the ATM signalling and serial frame-relay cards of the
// benchmark program's files) says so once connected.
#include "journey.h"
#include "journey_chassis.h"
#include "journey_flows.h"
#include "journey_steps.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using journey::Driver;

struct CardsCase {
    const char* chassisFile;
    // The Cards grid's rows: port, model, speed and read state.
    std::vector<std::string> rows;
    std::optional<std::string> message;
    friend void PrintTo(const CardsCase& c, std::ostream* out) { *out << c.chassisFile; }
};

class ChassisCards : public testing::TestWithParam<CardsCase> {};

TEST_P(ChassisCards, TheCardsPageListsThePortsOfTheCardsTheSnapInUses) {
    const CardsCase& c = GetParam();
    const journey::EmulatedChassis chassis(c.chassisFile);
    ASSERT_TRUE(chassis.Started());
    const journey::Installation installation;
    journey::Journey journey(installation);
    std::optional<QString> message;
    std::vector<std::string> rows;
    QString afterLastRow;
    const int status = journey.Run([&](Driver& user) {
        journey::AddChassisConnection(user, chassis.Port());
        // Action > Connect: the box the connect pass shows while it runs (waited for where one
        // is due, as it may come after the pass's notice), then the status bar's count of the
        // links, and no box where none is due.
        user.chooseMenuEntry({QStringLiteral("Action"), QStringLiteral("Connect")});
        user.waitForCommandEnd(QStringLiteral("Action > Connect"));
        if (c.message) {
            message = user.answerMessageBox(QStringLiteral("OK"));
        }
        user.waitForText(journey::kConnectionCount, QStringLiteral("Connections = 1"));
        if (!c.message) {
            message = user.messageBoxText();
        }
        user.tabTo(QStringLiteral("Cards"));
        for (const QString& row : journey::CardRows(user, int(c.rows.size()))) {
            rows.push_back(row.toStdString());
        }
        afterLastRow = user.cellText(journey::kCardsGrid, int(c.rows.size()) + 1, 0);
        user.chooseMenuEntry({QStringLiteral("File"), QStringLiteral("Exit")});
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(message ? std::optional(message->toStdString()) : std::nullopt, c.message);
    EXPECT_EQ(rows, c.rows);
    EXPECT_TRUE(afterLastRow.isEmpty()) << afterLastRow.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    ChassisFiles, ChassisCards,
    testing::Values(
        CardsCase{"chassis_files/wan-ds3.chassis",
                  {"Kappa-430 1 Kappa-430 100M Active", "Lambda-630A 2 Lambda-630A DS3 Active",
                   "Lambda-630A 3 Lambda-630A DS3 Active"},
                  std::nullopt},
        CardsCase{"chassis_files/cards-multiuser.chassis",
                  {"Kappa-430 1 Kappa-430 100M Active", "Kappa-430 2 Kappa-430 100M Active",
                   "Kappa-430 3 Kappa-430 100M Active", "Kappa-420A 4 Kappa-420A 10M Active",
                   "Lambda-630A 5 Lambda-630A DS3 Active"},
                  std::nullopt},
        CardsCase{"chassis_files/atm-pvc.chassis",
                  {},
                  "The connected chassis holds no card that flow tests can use, so no port is "
                  "listed.\nCards found: Zeta-520C."},
        CardsCase{"chassis_files/frame-relay.chassis",
                  {},
                  "The connected chassis holds no card that flow tests can use, so no port is "
                  "listed.\nCards found: Lambda-580, Lambda-590."}),
    [](const testing::TestParamInfo<CardsCase>& param) {
        std::string name = param.param.chassisFile;
        name = name.substr(name.find('/') + 1);
        name = name.substr(0, name.find('.'));
        std::erase(name, '-');
        return name;
    });

} // namespace
