// A user's first two days with the flow-test snap-in, only through the windows: on the first the
// chassis is added in the connection dialog and connected, the Cards page shows every port with
// its model, speed and state and lets the user go on to the pages whose grids list the ports,
// the demo profile is opened, Frame Loss runs and its results grid fills, the profile is saved
// and the program ends; on the second the program starts again, the profile is reopened and its
// flows and results are there as they were.
#include "journey.h"
#include "journey_chassis.h"
#include "journey_flows.h"
#include "journey_steps.h"

#include <QApplication>
#include <QStringList>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using journey::Driver;
using journey::Place;

// The flow-test chassis: 24 ports, the two of the ATM card without IP networks, no WAN card.
constexpr int kChassisPorts = 24;
constexpr int kPortsWithNetworks = 22;
constexpr int kAtmPorts = 2;
const Place kPageGrid{{}, QStringLiteral("ctl201")}; // the pages' port grids' slot
const Place kResultsGrid{{}, QStringLiteral("tbxui::qt::GridView")};

// Every row of the shown results grid, its cells joined.
std::vector<std::string> ResultRows(Driver& user) {
    std::vector<std::string> rows;
    const int columns = user.columnCount(kResultsGrid);
    for (int r = 0; r < user.rowCount(kResultsGrid); ++r) {
        QStringList cells;
        for (int c = 0; c < columns; ++c) {
            cells << user.cellText(kResultsGrid, r, c);
        }
        if (!cells.join(QString()).isEmpty()) {
            rows.push_back(cells.join(QStringLiteral(" | ")).toStdString());
        }
    }
    return rows;
}

TEST(ProfileJourney, ConnectRunSaveQuitAndFindItAllAgainTheNextDay) {
    const journey::Installation installation;
    const journey::EmulatedChassis chassis;
    const fs::path profile = installation.FilesDir() / "demo.flo";
    ASSERT_TRUE(journey::WriteDemoProfile(profile));

    journey::Journey journey(installation);
    std::vector<QString> cardRows;
    int ipv4Rows = 0;
    int ipv6Rows = 0;
    int atmRows = 0;
    QString wanNote;
    QString ended;
    std::vector<std::string> results;
    const int firstDay = journey.Run([&](Driver& user) {
        journey::AddChassisConnection(user, chassis.Port());
        journey::Connect(user);
        cardRows = journey::CardRows(user, kChassisPorts);
        user.tabTo("IPv4 Networks");
        ipv4Rows = journey::PortRows(user, 1);
        user.tabTo("IPv6");
        ipv6Rows = journey::PortRows(user, 1);
        user.tabTo("ATM");
        atmRows = journey::PortRows(user, 1);
        user.tabTo("WAN");
        wanNote = user.cellText(kPageGrid, 1, 1);
        user.tabTo("Multicast");
        user.tabTo("Cards");
        journey::OpenProfile(user, profile);
        ended = journey::RunTest(user, "3 Frame Loss");
        results = ResultRows(user);
        // Saved, the profile and the set-up end with the program without a question.
        user.chooseMenuEntry({"File", "Save"});
        user.chooseMenuEntry({"File", "Exit"});
    });
    EXPECT_EQ(firstDay, 0);
    // Every port with its name (its card's model and its place), model, speed and state (for
    // instance "Delta-350A 1B1 Delta-350A 1000M Active").
    ASSERT_EQ(cardRows.size(), size_t(kChassisPorts));
    for (const QString& row : cardRows) {
        const QStringList words = row.split(' ', Qt::SkipEmptyParts);
        ASSERT_EQ(words.size(), 5) << row.toStdString();
        EXPECT_EQ(words[0], words[2]) << row.toStdString();
    }
    EXPECT_EQ(cardRows[4], "Delta-350A 1B1 Delta-350A 1000M Active");
    EXPECT_EQ(cardRows[20], "Iota-550A 3B1 Iota-550A OC3c Active");
    EXPECT_EQ(ipv4Rows, kPortsWithNetworks);
    EXPECT_EQ(ipv6Rows, kPortsWithNetworks);
    // The ATM page lists both ports of the ATM card.
    EXPECT_EQ(atmRows, kAtmPorts);
    EXPECT_EQ(wanNote, "No WAN Cards defined");
    EXPECT_EQ(ended, "Test Completed Successfully.");
    // The heading and, per load (50, 75, 100 %), the rows Total, G1, F1 and F2 of the demo's
    // two flows in group G1; the device passes 62 % of the line rate: none lost at 50 %.
    ASSERT_EQ(results.size(), 13u);
    EXPECT_TRUE(results[0].starts_with("Name | Time | FrameSize | ILoad | TxFrames | RxFrames | "
                                       "LostFrames | Lost (%)"))
        << results[0];
    for (size_t load = 0; load < 3; ++load) {
        for (size_t row = 0; row < 4; ++row) {
            const char* names[] = {"Total |", "G1 |", "F1 |", "F2 |"};
            EXPECT_TRUE(results[1 + 4 * load + row].starts_with(names[row]))
                << results[1 + 4 * load + row];
        }
    }
    EXPECT_NE(results[1].find("| 297618 | 297618 | 0 | 0.00 |"), std::string::npos) << results[1];

    std::vector<std::string> reopened;
    const int secondDay = journey.Run([&](Driver& user) {
        // The connection list kept from the first day.
        journey::Connect(user);
        journey::OpenProfile(user, profile);
        user.click({{}, "group1"}); // the shortcut bar's "Results"
        user.chooseItem({{}, "dock103"}, "Frame Loss");
        reopened = ResultRows(user);
        // Only looked at, the profile ends with the program without a question.
        user.chooseMenuEntry({"File", "Exit"});
    });
    EXPECT_EQ(secondDay, 0);
    EXPECT_EQ(reopened, results);
}

} // namespace
