// The program connected on start to an emulated flow-test chassis, as a user meets it: the
// Cards page shows every port of the chassis and lets the user go on to the other pages, whose
// grids show the ports' rows, and a flow added on the flows page finds the ports in the Traffic
// page's lists.
#include "chassis_emulator.h"
#include "host/chassis/connection_list.h"
#include "journey.h"
#include "tbx/settings/app_settings.h"
#include "test_paths.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

#include <algorithm>

#include <fstream>
#include <sstream>

namespace {

using journey::Driver;
using journey::Place;

constexpr uint16_t kFirstPort = 20000; // ports the connection dialog takes
constexpr uint16_t kLastPort = 32000;
constexpr int kFlowTestPorts = 24;
constexpr int kEthernetAndPosPorts = 22; // the two ATM ports have no networks
constexpr int kFirstAtmRow = 21;         // the Cards grid's rows of the ATM ports
constexpr int kAtmPorts = 2;
constexpr int kAtmPortColumn = 1; // the ATM grid's port column, named on a port's first VC
const Place kPageGrid{{}, QStringLiteral("ctl201")}; // the Cards, IPv4 and IPv6 grids' slot
// A field of a header page of the flow sheet: the source MAC and the source IP address.
const std::pair<QString, QString> kHeaderFields[] = {
    {QStringLiteral("Ethernet II"), QStringLiteral("ctl6601")},
    {QStringLiteral("IP"), QStringLiteral("ctl6701")}};

std::string ChassisFile(const char* name) {
    std::ifstream in(std::string(JOURNEY_CHASSIS_DIR) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ConnectPages, AfterTheConnectOnStartEveryPageShowsThePorts) {
    const journey::Installation installation;
    std::string error;
    const auto config = chassis_sim::ParseChassisConfig(ChassisFile("flowtest.chassis"), error);
    ASSERT_TRUE(config) << error;
    chassis_sim::ChassisEmulator emulator(*config);
    ASSERT_TRUE(emulator.StartInRange(kFirstPort, kLastPort, error)) << error;
    // The chassis the user added in the connection dialog on an earlier day, connected on
    // start.
    tbx::settings::AppProfile profile("rillwy");
    host::ConnectionArray entries = {
        {"127.0.0.1", std::to_string(emulator.Port()), "Lab", 0, 1, 0}};
    host::SaveConnections(profile, entries);
    profile.writeInt("GENERAL", "ConnectOnStart", 1);

    journey::Journey journey(installation);
    std::vector<QString> names;
    int networkRows = 0;
    int ipv6Rows = 0;
    std::vector<QString> atmPorts;
    QString flowSource;
    std::vector<bool> headerFieldsEnabled;
    const int status = journey.Run([&](Driver& user) {
        // The connect pass shows its progress while the program starts: the pages are read
        // once the status bar counts the connection.
        user.waitUntil(QStringLiteral("the status \"Connections = 1\""), [] {
            const QList<QWidget*> widgets = QApplication::allWidgets();
            return std::ranges::any_of(widgets, [](const QWidget* w) {
                const auto* label = qobject_cast<const QLabel*>(w);
                return label != nullptr && label->text() == QStringLiteral("Connections = 1");
            });
        });
        for (int r = 1; r <= kFlowTestPorts; ++r) {
            names.push_back(user.cellText(kPageGrid, r, 0));
        }
        user.tabTo(QStringLiteral("IPv4 Networks"));
        for (int r = 1; !user.cellText(kPageGrid, r, 1).isEmpty(); ++r) {
            ++networkRows;
        }
        user.tabTo(QStringLiteral("IPv6"));
        for (int r = 1; !user.cellText(kPageGrid, r, 1).isEmpty(); ++r) {
            ++ipv6Rows;
        }
        // One VC each, so one row per ATM port.
        user.tabTo(QStringLiteral("ATM"));
        for (int r = 1; r <= user.rowCount(kPageGrid); ++r) {
            atmPorts.push_back(user.cellText(kPageGrid, r, kAtmPortColumn));
        }
        user.tabTo(QStringLiteral("Rillways"));
        user.click({{}, QStringLiteral("Add")});
        user.key({{}, QStringLiteral("ctl451")}, Qt::Key_Return);
        flowSource = user.text({{}, QStringLiteral("ctl6403")});
        // The flow's header pages take input.
        for (const auto& [tab, control] : kHeaderFields) {
            user.tabTo(tab);
            headerFieldsEnabled.push_back(user.isEnabled({{}, control}));
        }
        user.tabTo(QStringLiteral("Traffic"));
        user.tabTo(QStringLiteral("Cards"));
        user.chooseMenuEntry({QStringLiteral("File"), QStringLiteral("Exit")});
        user.answerMessageBox(QStringLiteral("No")); // the new flow is not saved
    });
    EXPECT_EQ(status, 0);
    ASSERT_EQ(names.size(), size_t(kFlowTestPorts));
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_FALSE(names[i].isEmpty()) << "row " << i + 1;
    }
    EXPECT_EQ(networkRows, kEthernetAndPosPorts);
    EXPECT_EQ(ipv6Rows, kEthernetAndPosPorts);
    const auto firstAtm = names.begin() + (kFirstAtmRow - 1);
    EXPECT_EQ(atmPorts, std::vector<QString>(firstAtm, firstAtm + kAtmPorts));
    EXPECT_EQ(flowSource, names[0]);
    EXPECT_EQ(headerFieldsEnabled, (std::vector<bool>{true, true}));
}

} // namespace
