// Two flows made from nothing in the windows: the chassis is added in the connection dialog and
// connected, two UDP flows are added on the flows page, one each way between ports 2 and 3 of
// slot 0 of the flow-test chassis, each given a source MAC, IP addresses in its ports' networks,
// a ToS and UDP ports on its header pages; the Test Setup page's loads are set, Frame Loss runs
// from the Run menu and its results grid fills, and the profile is saved with Save As.
#include "journey.h"
#include "journey_chassis.h"
#include "journey_flows.h"
#include "journey_results.h"
#include "journey_steps.h"
#include "ui/qt/widgets.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

using journey::Driver;
using journey::kDestinationPort;
using journey::kFlowList;
using journey::kSourcePort;
using journey::Place;

// The Traffic page.
const Place kNextProtocol{{}, QStringLiteral("ctl6418")};
// The Ethernet II page.
const Place kSourceMac{{}, QStringLiteral("ctl6601")};
// The IP page.
const Place kSourceIp{{}, QStringLiteral("ctl6701")};
const Place kDestinationIp{{}, QStringLiteral("ctl6712")};
const Place kTosMode{{}, QStringLiteral("ctl6723")};
const Place kTosHex{{}, QStringLiteral("ctl6739")};
// The UDP page.
const Place kSourceUdp{{}, QStringLiteral("ctl6604")};
const Place kDestinationUdp{{}, QStringLiteral("ctl6610")};
// The Test Setup page.
const Place kMinLoad{{}, QStringLiteral("ctl5271")};
const Place kStepLoad{{}, QStringLiteral("ctl5272")};
const Place kMaxLoad{{}, QStringLiteral("ctl5273")};

// The results grid's columns.
enum ResultColumn : int { kSize = 2, kLoad = 3, kTx = 4, kRx = 5, kLost = 6 };
const std::vector<int> kResultColumns = {kSize, kLoad, kTx, kRx, kLost};

// What one flow is given on its pages.
struct FlowInput {
    QString mac;
    int sourceHost; // the addresses' host numbers in the ports' networks
    int destinationHost;
    QString tos;
    QString sourceUdp;
    QString destinationUdp;
};
const FlowInput kFlows[] = {
    {"001122334401", 21, 31, "A0", "5001", "6001"},
    {"001122334402", 32, 22, "B8", "5002", "6002"},
};

// What the first flow's pages show.
struct FlowShown {
    QString source;
    QString destination;
    QString protocol;
    QString mac;
    QString sourceIp;
    QString destinationIp;
    QString tos;
    QString sourceUdp;
    QString destinationUdp;
};

// Types a dotted address into an address control as a user does, each number into its field
// (the user clicks into a field, or a "." moves there), keys on the field itself.
void TypeIpAddress(Driver& user, const Place& place, const QString& address) {
    const QStringList numbers = address.split('.');
    user.waitUntil("the address " + address + " typed into " + place.control, [&] {
        for (QWidget* widget : QApplication::allWidgets()) {
            auto* edit = qobject_cast<tbxui::qt::IpAddressEdit*>(widget);
            if (edit == nullptr || !edit->isVisible() || !edit->isEnabled() ||
                edit->objectName() != place.control) {
                continue;
            }
            for (qsizetype i = 0; i < numbers.size(); ++i) {
                QLineEdit* field = edit->field(int(i));
                field->setFocus(Qt::MouseFocusReason);
                field->selectAll();
                QTest::keyClicks(field, numbers[i]);
            }
            return true;
        }
        return false;
    });
}

// The address an address control shows, its fields joined by ".".
QString ShownIpAddress(Driver& user, const Place& place) {
    QString shown;
    user.waitUntil("the address in " + place.control, [&] {
        for (QWidget* widget : QApplication::allWidgets()) {
            auto* edit = qobject_cast<tbxui::qt::IpAddressEdit*>(widget);
            if (edit != nullptr && edit->isVisible() && edit->objectName() == place.control) {
                QStringList numbers;
                for (int i = 0; i < 4; ++i) {
                    numbers << edit->field(i)->text();
                }
                shown = numbers.join('.');
                return true;
            }
        }
        return false;
    });
    return shown;
}

// The address in the same /24 network as the shown one, with this host number.
QString SameNetwork(const QString& shown, int host) {
    QStringList numbers = shown.split('.');
    numbers.last() = QString::number(host);
    return numbers.join('.');
}

void AddUdpFlow(Driver& user, const QString& source, const QString& destination,
                const FlowInput& input) {
    journey::AddFlow(user);
    journey::GiveFlowPorts(user, source, destination);
    user.chooseItem(kNextProtocol, QStringLiteral("UDP"));
    user.tabTo(QStringLiteral("Ethernet II"));
    user.typeInto(kSourceMac, input.mac);
    user.tabTo(QStringLiteral("IP"));
    TypeIpAddress(user, kSourceIp, SameNetwork(ShownIpAddress(user, kSourceIp), input.sourceHost));
    TypeIpAddress(user, kDestinationIp,
                  SameNetwork(ShownIpAddress(user, kDestinationIp), input.destinationHost));
    user.setChecked(kTosMode, true);
    user.typeInto(kTosHex, input.tos);
    user.tabTo(QStringLiteral("UDP"));
    user.typeInto(kSourceUdp, input.sourceUdp);
    user.typeInto(kDestinationUdp, input.destinationUdp);
    user.tabTo(QStringLiteral("Traffic"));
}

FlowShown ReadFirstFlow(Driver& user) {
    FlowShown shown;
    user.tabTo(QStringLiteral("Rillways"));
    user.clickCell(kFlowList, 0, 0);
    user.tabTo(QStringLiteral("Traffic"));
    shown.source = user.text(kSourcePort);
    shown.destination = user.text(kDestinationPort);
    shown.protocol = user.text(kNextProtocol);
    user.tabTo(QStringLiteral("Ethernet II"));
    shown.mac = user.text(kSourceMac);
    user.tabTo(QStringLiteral("IP"));
    shown.sourceIp = ShownIpAddress(user, kSourceIp);
    shown.destinationIp = ShownIpAddress(user, kDestinationIp);
    shown.tos = user.text(kTosHex);
    user.tabTo(QStringLiteral("UDP"));
    shown.sourceUdp = user.text(kSourceUdp);
    shown.destinationUdp = user.text(kDestinationUdp);
    user.tabTo(QStringLiteral("Traffic"));
    return shown;
}

TEST(FlowsJourney, TwoUdpFlowsMadeInTheWindowsAreReadBackRunAndSaved) {
    const journey::Installation installation;
    const journey::EmulatedChassis chassis;
    ASSERT_TRUE(chassis.Started());
    const std::filesystem::path profile = installation.FilesDir() / "flows.flo";
    journey::Journey journey(installation);
    QString port2;
    QString port3;
    std::vector<QString> flows;
    FlowShown firstDayFlow;
    QString ended;
    std::vector<journey::ShownRow> results;
    const int firstDay = journey.Run([&](Driver& user) {
        journey::AddChassisConnection(user, chassis.Port());
        journey::Connect(user);
        const journey::WiredPorts ports = journey::WiredPortsShown(user);
        port2 = ports.port2;
        port3 = ports.port3;
        AddUdpFlow(user, port2, port3, kFlows[0]);
        AddUdpFlow(user, port3, port2, kFlows[1]);
        user.tabTo(QStringLiteral("Rillways"));
        flows = user.listRows(kFlowList);
        firstDayFlow = ReadFirstFlow(user);
        user.tabTo(QStringLiteral("Test Setup"));
        user.typeInto(kMinLoad, QStringLiteral("20"));
        user.typeInto(kStepLoad, QStringLiteral("40"));
        user.typeInto(kMaxLoad, QStringLiteral("100"));
        ended = journey::RunTest(user, QStringLiteral("3 Frame Loss"));
        results = journey::ShownResultRows(user, kResultColumns);
        journey::SaveProfileAs(user, profile);
        user.chooseMenuEntry({QStringLiteral("File"), QStringLiteral("Exit")});
    });
    EXPECT_EQ(firstDay, 0);
    EXPECT_EQ(flows, (std::vector<QString>{QStringLiteral("Flow 1"), QStringLiteral("Flow 2")}));
    EXPECT_EQ(firstDayFlow.source, port2);
    EXPECT_EQ(firstDayFlow.destination, port3);
    EXPECT_EQ(firstDayFlow.protocol, QStringLiteral("UDP"));
    EXPECT_EQ(firstDayFlow.mac, QStringLiteral("00-11-22-33-44-01"));
    EXPECT_TRUE(firstDayFlow.sourceIp.endsWith(".21")) << firstDayFlow.sourceIp.toStdString();
    EXPECT_TRUE(firstDayFlow.destinationIp.endsWith(".31"))
        << firstDayFlow.destinationIp.toStdString();
    EXPECT_EQ(firstDayFlow.tos, QStringLiteral("a0"));
    EXPECT_EQ(firstDayFlow.sourceUdp, QStringLiteral("5001"));
    EXPECT_EQ(firstDayFlow.destinationUdp, QStringLiteral("6001"));
    EXPECT_EQ(ended, QStringLiteral("Test Completed Successfully."));
    // Per load (20, 60, 100 %) a total and the two flows, none lost through the chassis's
    // device at these loads, each flow half the total.
    const std::vector<QString> names = {"Total", "Flow 1", "Flow 2"};
    const std::vector<QString> loads = {"20.00000", "60.00000", "100.00000"};
    ASSERT_EQ(results.size(), names.size() * loads.size());
    for (size_t i = 0; i < results.size(); ++i) {
        const journey::ShownRow& row = results[i];
        EXPECT_EQ(row.at(journey::kResultNameColumn), names[i % names.size()]);
        EXPECT_EQ(row.at(kLoad), loads[i / names.size()]);
        EXPECT_GT(row.at(kTx).toLongLong(), 0);
        EXPECT_EQ(row.at(kRx), row.at(kTx));
        EXPECT_EQ(row.at(kLost), QStringLiteral("0"));
    }
}

} // namespace
