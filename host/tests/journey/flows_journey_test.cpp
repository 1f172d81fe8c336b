// A user's two days with flows made from nothing in the windows. On the first the chassis is
// added in the connection dialog and connected, the Cards page shows every port with its model,
// speed and state and lets the user go on to the pages whose grids list the ports; two UDP flows
// are added on the flows page, one each way between ports 2 and 3 of slot 0 of the flow-test
// chassis, each given a source MAC, IP addresses in its ports' networks, a ToS and UDP ports on
// its header pages; the Test Setup page's loads and frame sizes are set, Frame Loss runs from
// the Run menu, its results grid, summary and chart fill, the profile is saved with Save As and
// the program ends. On the second the program starts again, the profile is reopened and its
// flows and results are there as they were.
#include "journey.h"
#include "journey_chassis.h"
#include "journey_flows.h"
#include "journey_results.h"
#include "journey_steps.h"
#include "journey_test_setup.h"
#include "ui/qt/widgets.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <vector>

namespace {

using journey::Driver;
using journey::kDestinationPort;
using journey::kDestinationUdp;
using journey::kFlowList;
using journey::kMaxLoad;
using journey::kMinLoad;
using journey::kNextProtocol;
using journey::kSourceMac;
using journey::kSourcePort;
using journey::kSourceUdp;
using journey::kStepLoad;
using journey::Place;

// The flow-test chassis: 24 ports, the two of the ATM card without IP networks, no WAN card.
constexpr int kChassisPorts = 24;
constexpr int kPortsWithNetworks = 22;
constexpr int kAtmPorts = 2;
// The IPv4, IPv6, ATM and WAN grids' port column.
constexpr int kPagePortColumn = 1;

// The IP page.
const Place kSourceIp{{}, QStringLiteral("ctl6701")};
const Place kDestinationIp{{}, QStringLiteral("ctl6712")};
const Place kTosMode{{}, QStringLiteral("ctl6723")};
const Place kTosHex{{}, QStringLiteral("ctl6739")};
// The Test Setup page.
const Place kIterateSizes{{}, QStringLiteral("ctl5277")}; // the frame sizes group's check
const Place kSteppedSizes{{}, QStringLiteral("ctl5278")}; // "Frame size automation "
const Place kMinSize{{}, QStringLiteral("ctl5281")};
const Place kStepSize{{}, QStringLiteral("ctl5282")};
const Place kMaxSize{{}, QStringLiteral("ctl5283")};
// The results view: the summary's and chart's frame size list, and the shown summary grid.
const Place kFrameSizeChoice{{}, QStringLiteral("ctl1111")};
const Place kShownGrid{{}, QStringLiteral("tbxui::qt::GridView")};

// The results grid's columns.
enum ResultColumn : int { kSize = 2, kLoad = 3, kTx = 4, kRx = 5, kLost = 6 };
const std::vector<int> kResultColumns = {kSize, kLoad, kTx, kRx, kLost};
// What the run iterates over, in the detail's order (each frame size at each load), and the rows
// of each iteration: the total, then the flows.
const std::vector<QString> kFrameSizes = {"64", "256"};
const std::vector<QString> kLoads = {"20.00000", "60.00000", "100.00000"};
const std::vector<QString> kRowNames = {"Total", "Flow 1", "Flow 2"};
// The bytes a frame takes of an Ethernet line besides its own: the gap and the preamble.
constexpr long long kFrameGapAndPreamble = 20;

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

// What a flow's pages show.
struct FlowShown {
    friend bool operator==(const FlowShown&, const FlowShown&) = default;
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

// What the flow of this row of the flows list shows on its pages.
FlowShown ReadFlow(Driver& user, int row) {
    FlowShown shown;
    user.tabTo(QStringLiteral("Rillways"));
    user.clickCell(kFlowList, row, 0);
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

// Sets the Test Setup page's loads (20, 60 and 100 %) and its stepped frame sizes (64 and 256
// bytes), as a user does: the frame sizes group's check first, which enables its choices.
void SetLoadsAndFrameSizes(Driver& user) {
    user.tabTo(QStringLiteral("Test Setup"));
    user.typeInto(kMinLoad, QStringLiteral("20"));
    user.typeInto(kStepLoad, QStringLiteral("40"));
    user.typeInto(kMaxLoad, QStringLiteral("100"));
    user.setChecked(kIterateSizes, true);
    user.setChecked(kSteppedSizes, true);
    user.typeInto(kMinSize, QStringLiteral("64"));
    user.typeInto(kStepSize, QStringLiteral("192"));
    user.typeInto(kMaxSize, QStringLiteral("256"));
}

// What the results view shows of a run: the detail grid's rows, and per frame size the summary
// grid's cells and the chart's series.
struct ResultsShown {
    std::vector<journey::ShownRow> detail;
    std::map<QString, std::vector<std::vector<QString>>> summary;
    std::map<QString, std::vector<journey::ShownSeries>> chart;
};

std::vector<std::vector<QString>> ShownGridCells(Driver& user) {
    std::vector<std::vector<QString>> cells(size_t(user.rowCount(kShownGrid)) + 1);
    const int columns = user.columnCount(kShownGrid);
    for (size_t r = 0; r < cells.size(); ++r) {
        for (int c = 0; c < columns; ++c) {
            cells[r].push_back(user.cellText(kShownGrid, int(r), c));
        }
    }
    return cells;
}

// Reads the results view from the Detail tab, then the Summary and Chart tabs for each frame size
// chosen in their list; leaves the view on its Detail tab.
ResultsShown ReadResults(Driver& user) {
    ResultsShown shown;
    user.tabTo(QStringLiteral("Detail"));
    shown.detail = journey::ShownResultRows(user, kResultColumns);
    for (const QString& size : kFrameSizes) {
        user.tabTo(QStringLiteral("Summary"));
        user.chooseItem(kFrameSizeChoice, size);
        user.waitForText(kFrameSizeChoice, size);
        shown.summary[size] = ShownGridCells(user);
        user.tabTo(QStringLiteral("Chart"));
        shown.chart[size] = journey::ShownChart(user);
    }
    user.tabTo(QStringLiteral("Detail"));
    return shown;
}

// The ports the Multicast grid's heading row names, one a column after the group column.
int MulticastPortColumns(Driver& user) {
    int ports = 0;
    for (int c = 1; c < user.columnCount(journey::kCardsGrid); ++c) {
        if (!user.cellText(journey::kCardsGrid, 0, c).trimmed().isEmpty()) {
            ++ports;
        }
    }
    return ports;
}

// The run's detail: per frame size (64, then 256 bytes) and load (20, 60, 100 %) the total and
// the two flows, each flow half the total, every frame sent either received or lost; only 64-byte
// frames at 100 % bring more frames a second than the chassis's device under test forwards.
void ExpectDetailOfTheRun(const std::vector<journey::ShownRow>& detail) {
    ASSERT_EQ(detail.size(), kFrameSizes.size() * kLoads.size() * kRowNames.size());
    for (size_t i = 0; i < detail.size(); ++i) {
        const journey::ShownRow& row = detail[i];
        const size_t iteration = i / kRowNames.size();
        const QString& size = kFrameSizes[iteration / kLoads.size()];
        const QString& load = kLoads[iteration % kLoads.size()];
        EXPECT_EQ(row.at(journey::kResultNameColumn), kRowNames[i % kRowNames.size()]);
        EXPECT_EQ(row.at(kSize), size);
        EXPECT_EQ(row.at(kLoad), load);
        const long long tx = row.at(kTx).toLongLong();
        EXPECT_GT(tx, 0);
        EXPECT_EQ(row.at(kRx).toLongLong() + row.at(kLost).toLongLong(), tx);
        if (i % kRowNames.size() == 0) {
            EXPECT_EQ(tx, 2 * detail[i + 1].at(kTx).toLongLong());
            EXPECT_EQ(detail[i + 1].at(kTx), detail[i + 2].at(kTx));
        }
        const bool overload = size == kFrameSizes.front() && load == kLoads.back();
        EXPECT_EQ(row.at(kLost) != "0", overload) << row.at(kLost).toStdString();
    }
    // At the same load the frames sent go down as the line bytes each frame takes go up.
    const long long small = kFrameSizes.front().toLongLong() + kFrameGapAndPreamble;
    const long long large = kFrameSizes.back().toLongLong() + kFrameGapAndPreamble;
    EXPECT_EQ(detail.front().at(kTx).toLongLong() * small / large,
              detail[detail.size() / kFrameSizes.size()].at(kTx).toLongLong());
}

// Per frame size the summary shows the total's loss in percent per load, and the chart draws
// one series of it: a point per load, labelled as the summary's column, of the summary's value;
// both follow the detail's lost and sent frames.
void ExpectSummaryAndChartOfTheDetail(const ResultsShown& shown) {
    const std::vector<QString> headings = {"Name/Load", "20.000%", "60.000%", "100.000%"};
    ASSERT_EQ(shown.summary.size(), kFrameSizes.size());
    for (size_t sizeIndex = 0; sizeIndex < kFrameSizes.size(); ++sizeIndex) {
        const QString& size = kFrameSizes[sizeIndex];
        const std::vector<std::vector<QString>>& cells = shown.summary.at(size);
        ASSERT_EQ(cells.size(), 2u) << size.toStdString(); // the headings and the total
        EXPECT_EQ(cells[0], headings);
        EXPECT_EQ(cells[1].at(0), QStringLiteral("Total"));
        const std::vector<journey::ShownSeries>& chart = shown.chart.at(size);
        ASSERT_EQ(chart.size(), 1u);
        EXPECT_EQ(chart[0].label, QStringLiteral("Total"));
        ASSERT_EQ(chart[0].points.size(), headings.size() - 1);
        for (size_t load = 0; load < chart[0].points.size(); ++load) {
            const auto& [label, value] = chart[0].points[load];
            EXPECT_EQ(label, headings[load + 1]);
            ASSERT_TRUE(value.has_value());
            EXPECT_DOUBLE_EQ(*value, cells[1].at(load + 1).toDouble());
            const size_t iteration = sizeIndex * kLoads.size() + load;
            const journey::ShownRow& total = shown.detail.at(iteration * kRowNames.size());
            EXPECT_NEAR(*value, 100.0 * total.at(kLost).toDouble() / total.at(kTx).toDouble(),
                        0.000001);
        }
    }
    EXPECT_GT(shown.chart.at(kFrameSizes.front())[0].points.back().second.value_or(0), 0.0);
}

TEST(FlowsJourney, TwoUdpFlowsMadeInTheWindowsRunSavedAndFoundAgainTheNextDay) {
    const journey::Installation installation;
    const journey::EmulatedChassis chassis;
    ASSERT_TRUE(chassis.Started());
    const std::filesystem::path profile = installation.FilesDir() / "flows.flo";
    journey::Journey journey(installation);
    std::vector<QString> cardRows;
    std::map<QString, int> pageRows;
    QString wanNote;
    QString port2;
    QString port3;
    std::vector<QString> flows;
    std::vector<FlowShown> firstDayFlows;
    QString ended;
    ResultsShown results;
    const int firstDay = journey.Run([&](Driver& user) {
        journey::AddChassisConnection(user, chassis.Port());
        journey::Connect(user);
        cardRows = journey::CardRows(user, kChassisPorts);
        for (const QString& page :
             {QStringLiteral("IPv4 Networks"), QStringLiteral("IPv6"), QStringLiteral("ATM")}) {
            user.tabTo(page);
            pageRows[page] = journey::PortRows(user, kPagePortColumn);
        }
        user.tabTo(QStringLiteral("WAN"));
        wanNote = user.cellText(journey::kCardsGrid, 1, kPagePortColumn);
        user.tabTo(QStringLiteral("Multicast"));
        pageRows[QStringLiteral("Multicast")] = MulticastPortColumns(user);
        user.tabTo(QStringLiteral("Cards"));
        const journey::WiredPorts ports = journey::WiredPortsShown(user);
        port2 = ports.port2;
        port3 = ports.port3;
        AddUdpFlow(user, port2, port3, kFlows[0]);
        AddUdpFlow(user, port3, port2, kFlows[1]);
        user.tabTo(QStringLiteral("Rillways"));
        flows = user.listRows(kFlowList);
        // Each flow read back after the other was shown: choosing a flow in the list keeps
        // what the pages held for the one chosen before.
        for (int row = 0; row < int(std::size(kFlows)); ++row) {
            firstDayFlows.push_back(ReadFlow(user, row));
        }
        SetLoadsAndFrameSizes(user);
        ended = journey::RunTest(user, QStringLiteral("3 Frame Loss"));
        results = ReadResults(user);
        journey::SaveProfileAs(user, profile);
        user.chooseMenuEntry({QStringLiteral("File"), QStringLiteral("Exit")});
    });
    EXPECT_EQ(firstDay, 0);
    // Every port with its name (its card's model and its place), model, speed and state.
    ASSERT_EQ(cardRows.size(), size_t(kChassisPorts));
    for (const QString& row : cardRows) {
        const QStringList words = row.split(' ', Qt::SkipEmptyParts);
        ASSERT_EQ(words.size(), 5) << row.toStdString();
        EXPECT_EQ(words[0], words[2]) << row.toStdString();
        EXPECT_EQ(words[4], QStringLiteral("Active")) << row.toStdString();
    }
    EXPECT_EQ(cardRows[2], QStringLiteral("Delta-130A 1A3 Delta-130A 100M Active"));
    EXPECT_EQ(cardRows[20], QStringLiteral("Iota-550A 3B1 Iota-550A OC3c Active"));
    EXPECT_EQ(pageRows,
              (std::map<QString, int>{{QStringLiteral("IPv4 Networks"), kPortsWithNetworks},
                                      {QStringLiteral("IPv6"), kPortsWithNetworks},
                                      {QStringLiteral("ATM"), kAtmPorts},
                                      {QStringLiteral("Multicast"), kPortsWithNetworks}}));
    EXPECT_EQ(wanNote, QStringLiteral("No WAN Cards defined"));

    EXPECT_EQ(flows, (std::vector<QString>{QStringLiteral("Flow 1"), QStringLiteral("Flow 2")}));
    ASSERT_EQ(firstDayFlows.size(), std::size(kFlows));
    for (size_t i = 0; i < firstDayFlows.size(); ++i) {
        const FlowShown& shown = firstDayFlows[i];
        const FlowInput& input = kFlows[i];
        EXPECT_EQ(shown.source, i == 0 ? port2 : port3);
        EXPECT_EQ(shown.destination, i == 0 ? port3 : port2);
        EXPECT_EQ(shown.protocol, QStringLiteral("UDP"));
        EXPECT_EQ(QString(shown.mac).remove('-'), input.mac);
        EXPECT_TRUE(shown.sourceIp.endsWith("." + QString::number(input.sourceHost)))
            << shown.sourceIp.toStdString();
        EXPECT_TRUE(shown.destinationIp.endsWith("." + QString::number(input.destinationHost)))
            << shown.destinationIp.toStdString();
        EXPECT_EQ(shown.tos, input.tos.toLower());
        EXPECT_EQ(shown.sourceUdp, input.sourceUdp);
        EXPECT_EQ(shown.destinationUdp, input.destinationUdp);
    }
    EXPECT_EQ(ended, QStringLiteral("Test Completed Successfully."));
    ExpectDetailOfTheRun(results.detail);
    ExpectSummaryAndChartOfTheDetail(results);

    std::vector<QString> reopenedFlows;
    std::vector<FlowShown> reopenedFlowPages;
    ResultsShown reopened;
    const int secondDay = journey.Run([&](Driver& user) {
        // The connection list kept from the first day.
        journey::Connect(user);
        journey::OpenProfile(user, profile);
        user.tabTo(QStringLiteral("Rillways"));
        reopenedFlows = user.listRows(kFlowList);
        for (int row = 0; row < int(std::size(kFlows)); ++row) {
            reopenedFlowPages.push_back(ReadFlow(user, row));
        }
        user.click({{}, QStringLiteral("group1")}); // the shortcut bar's "Results"
        user.chooseItem({{}, QStringLiteral("dock103")}, QStringLiteral("Frame Loss"));
        reopened = ReadResults(user);
        // Only looked at, the profile ends with the program without a question.
        user.chooseMenuEntry({QStringLiteral("File"), QStringLiteral("Exit")});
    });
    EXPECT_EQ(secondDay, 0);
    EXPECT_EQ(reopenedFlows, flows);
    EXPECT_EQ(reopenedFlowPages, firstDayFlows);
    EXPECT_EQ(reopened.detail, results.detail);
    EXPECT_EQ(reopened.summary, results.summary);
    EXPECT_EQ(reopened.chart, results.chart);
}

} // namespace
