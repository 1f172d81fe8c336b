// A Frame Loss run over a label-switched path as a user sets it up, against the emulator program
// serving the flow-test chassis: RSVP-TE ticked for ports 2 and 3 of slot 2's Delta-400A on the
// IPv4 Networks page, "Dynamic LSP1" added on the MPLS LSP page from port 2 to the far end
// 10.0.0.2 through two strict hops ("Setup Hop": the device at 10.0.0.254, then the far end), and
// a flow from port 2 to port 3 whose label is bound to that path on the flow's MPLS page. The run
// has the card start its label-switching daemon, which the emulator program finds beside itself
// as an installed chassis does, for both ports; the path comes up (the labels report of the run
// gives the state the daemon reported) and the run completes with every frame received.
#include "journey.h"
#include "journey_chassis.h"
#include "journey_flows.h"
#include "journey_results.h"
#include "journey_steps.h"
#include "journey_test_setup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using journey::Driver;
using journey::kFrameLossLostFrames;
using journey::kFrameLossRxFrames;
using journey::kFrameLossTxFrames;
using journey::Place;

// The Cards grid's rows of slot 2's ports 2 and 3 (slots 0 and 1 hold four ports each).
constexpr int kIngressRow = 11;
constexpr int kEgressRow = 12;

// The IPv4 Networks page's grid: its port and RSVP-TE columns.
const Place kNetworks{{}, QStringLiteral("ctl201")};
constexpr int kNetworkPortColumn = 1;
constexpr int kRsvpTeColumn = 9;

// The MPLS LSP page's grid and its columns; row 1 is the default path, row 2 the one added.
const Place kPaths{{}, QStringLiteral("ctl201")};
constexpr int kPathName = 1;
constexpr int kIngressPort = 3;
constexpr int kEgressIp = 4;
constexpr int kExplicitRoute = 6;
constexpr int kAddedPath = 2;
const QString kPathLabel = QStringLiteral("Dynamic LSP1");

// "Setup Hop": the number of hops, the hop grid (its IP column) and the switch.
const QString kSetupHop = QStringLiteral("Setup Hop");
const Place kHopCount{kSetupHop, QStringLiteral("ctl564")};
const Place kHops{kSetupHop, QStringLiteral("ctl539")};
const Place kRouteEnabled{kSetupHop, QStringLiteral("ctl573")};
constexpr int kHopIp = 1;
const std::vector<QString> kHopAddresses = {QStringLiteral("10.0.0.254"),
                                            QStringLiteral("10.0.0.2")};

// The Traffic page's "Enable MPLS" and the flow's MPLS page grid (its top row is the label).
const Place kEnableMpls{{}, QStringLiteral("ctl6457")};
const Place kLabels{{}, QStringLiteral("ctl6681")};
constexpr int kLabel = 2;

// A message box the run shows is answered so that the run ends.
const std::vector<QString> kEndingAnswers = {QStringLiteral("OK"), QStringLiteral("Abort")};

constexpr int kLoad = 10;
constexpr int kSeconds = 1;

std::string Text(const QString& text) { return text.toStdString(); }

// The grid's row whose cell in the column shows the text, searched below the headings.
int RowShowing(Driver& user, const Place& grid, int column, const QString& text) {
    for (int r = 1; r <= user.rowCount(grid); ++r) {
        if (user.cellText(grid, r, column) == text) {
            return r;
        }
    }
    throw journey::StepFailed("no row shows " + text.toStdString());
}

// The path's line of the labels report the run wrote into the folder (below it): its name, label
// and state; empty when there is none.
std::string PathLine(const fs::path& folder, const std::string& path) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path().filename() != "MplsLabels.txt") {
            continue;
        }
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            if (line.starts_with(path + " ")) {
                return line;
            }
        }
    }
    return {};
}

TEST(MplsPathJourney, AFrameLossRunOverAnExplicitPathThroughTheCardsDaemonCompletes) {
    const journey::EmulatorProgram chassis("flowtest.chassis");
    ASSERT_TRUE(chassis.Started());
    const journey::Installation installation;
    journey::Journey journey(installation);
    journey::RunEnd run;
    std::vector<journey::ShownRow> results;
    const int status = journey.Run([&](Driver& user) {
        journey::AddAndConnect(user, chassis.Port());
        user.tabTo(QStringLiteral("Cards"));
        const QString ingress = user.cellText(journey::kCardsGrid, kIngressRow, 0);
        const QString egress = user.cellText(journey::kCardsGrid, kEgressRow, 0);

        user.tabTo(QStringLiteral("IPv4 Networks"));
        for (const QString& port : {ingress, egress}) {
            user.clickCell(kNetworks, RowShowing(user, kNetworks, kNetworkPortColumn, port),
                           kRsvpTeColumn);
        }

        user.tabTo(QStringLiteral("MPLS LSP"));
        user.rightClickCell(kPaths, 0, kPathName);
        user.choosePopupEntry(QStringLiteral("Add LSP"));
        user.chooseCellItem(kPaths, kAddedPath, kIngressPort, ingress);
        journey::TypeIntoCell(user, kPaths, kAddedPath, kEgressIp, kHopAddresses.back());
        user.clickCell(kPaths, kAddedPath, kExplicitRoute);
        user.findWindow(kSetupHop);
        user.setChecked(kRouteEnabled, true);
        user.typeInto(kHopCount, QString::number(kHopAddresses.size()));
        for (size_t hop = 0; hop < kHopAddresses.size(); ++hop) {
            journey::TypeIntoCell(user, kHops, int(hop) + 1, kHopIp, kHopAddresses[hop]);
        }
        user.click({kSetupHop, QStringLiteral("OK")});
        user.waitWindowGone(kSetupHop);

        journey::AddFlow(user);
        journey::GiveFlowPorts(user, ingress, egress);
        user.setChecked(kEnableMpls, true);
        user.tabTo(QStringLiteral("MPLS"));
        user.chooseCellItem(kLabels, 1, kLabel, kPathLabel);

        user.tabTo(QStringLiteral("Test Setup"));
        user.typeInto(journey::kIterationTime, QString::number(kSeconds));
        user.typeInto(journey::kMinLoad, QString::number(kLoad));
        user.typeInto(journey::kMaxLoad, QString::number(kLoad));
        run = journey::RunTestAnswering(user, QStringLiteral("3 Frame Loss"), kEndingAnswers);
        results = journey::ShownResultRows(
            user, {kFrameLossTxFrames, kFrameLossRxFrames, kFrameLossLostFrames});
        journey::QuitUnsaved(user);
    });
    EXPECT_EQ(status, 0);
    std::vector<std::string> messages;
    for (const QString& message : run.messages) {
        messages.push_back(Text(message));
    }
    EXPECT_EQ(messages, std::vector<std::string>{});
    EXPECT_EQ(Text(run.status), "Test Completed Successfully.");
    const std::string line = PathLine(installation.Folder(), Text(kPathLabel));
    EXPECT_TRUE(line.ends_with("ESTABLISHED  ")) << line;
    int flowRows = 0;
    for (const journey::ShownRow& row : results) {
        if (row.at(journey::kResultNameColumn) != QStringLiteral("Flow 1")) {
            continue;
        }
        ++flowRows;
        EXPECT_GT(row.at(kFrameLossTxFrames).toLongLong(), 0);
        EXPECT_EQ(Text(row.at(kFrameLossRxFrames)), Text(row.at(kFrameLossTxFrames)));
        EXPECT_EQ(Text(row.at(kFrameLossLostFrames)), "0");
    }
    EXPECT_EQ(flowRows, 1);
}

} // namespace
