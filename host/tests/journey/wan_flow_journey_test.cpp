// A WAN flow as a user makes it, against the emulator program serving the WAN chassis file: on
// the WAN page each DS3 port gets a channel of four DS0s (Add Channel(s)) and on it a frame-relay
// PVC of DLCI 100 (Add PVCs); a flow from the first DS3 port to the second takes that channel and
// PVC on the Traffic page, and Frame Loss runs it. The Detail grid shows the flow sending the
// channel's share of the line: four DS0s of 64 kbit/s at the test's load, each frame with the
// two flag bytes of the line, and the far port receiving every frame over the wire.
#include "journey.h"
#include "journey_chassis.h"
#include "journey_flows.h"
#include "journey_results.h"
#include "journey_steps.h"
#include "journey_test_setup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using journey::Driver;
using journey::kFrameLossLoad;
using journey::kFrameLossLostFrames;
using journey::kFrameLossRxFps;
using journey::kFrameLossRxFrames;
using journey::kFrameLossTxFps;
using journey::kFrameLossTxFrames;
using journey::Place;

// The WAN page's port grid and the channel and PVC grids under its rows (named by their places).
const Place kWanPorts{{}, QStringLiteral("ctl201")};
Place ChannelGrid(int portRow) { return {{}, QStringLiteral("ctl201.%1").arg(portRow)}; }
Place PvcGrid(int portRow, int channelRow) {
    return {{}, QStringLiteral("ctl201.%1.%2").arg(portRow).arg(channelRow)};
}

// The dialogs the channel and PVC grids open.
const QString kAddChannels = QStringLiteral("Add T1 Channels");
const QString kAddPvcs = QStringLiteral("Add Frame Relay PVCs");
const Place kChannelCount{kAddChannels, QStringLiteral("ctl451")};
const Place kDs0sPerChannel{kAddChannels, QStringLiteral("ctl452")};
const Place kPvcCount{kAddPvcs, QStringLiteral("ctl451")};
const Place kInitialDlci{kAddPvcs, QStringLiteral("ctl452")};
const Place kInitialAddress{kAddPvcs, QStringLiteral("ctl356")};

// The Traffic page's channel and PVC lists of each side.
const Place kSourceChannel{{}, QStringLiteral("ctl6405")};
const Place kSourcePvc{{}, QStringLiteral("ctl6407")};
const Place kDestinationChannel{{}, QStringLiteral("ctl6413")};
const Place kDestinationPvc{{}, QStringLiteral("ctl6415")};

// The Cards grid's rows of the two DS3 ports (slot 0's Ethernet card is row 1).
constexpr int kFirstDs3Row = 2;
constexpr int kSecondDs3Row = 3;
// The WAN page's rows of the two ports, and the channel the user adds on each.
constexpr int kFirstWanRow = 1;
constexpr int kSecondWanRow = 2;
constexpr int kAddedChannelRow = 2;
constexpr int kDs0s = 4;
constexpr int kDlci = 100;
const QString kAddedChannel = QStringLiteral("Ch2");
const QString kAddedPvc = QStringLiteral("PVC100");

// The run: one iteration of this load for this many seconds.
constexpr int kLoad = 50;
constexpr int kSeconds = 1;

// The flow's frames (128 bytes, the flows' default) with the two flag bytes of the line; the
// channel's rate is 64 kbit/s a DS0. Each of the flow's streams sends whole frames a second.
constexpr double kFrameLength = 128;
constexpr double kFlagBytes = 2;
constexpr double kDs0Rate = 64000;
constexpr double kWholeFramesSlack = 2;

std::string Text(const QString& text) { return text.toStdString(); }

// A channel of four DS0s added on the port's row of the WAN page, and a PVC of DLCI 100 with
// this address added on the new channel.
void AddChannelAndPvc(Driver& user, int portRow, const QString& address) {
    const Place channels = ChannelGrid(portRow);
    user.rightClickCell(channels, 1, 0);
    user.choosePopupEntry(QStringLiteral("Add Channel(s)"));
    user.findWindow(kAddChannels);
    user.typeInto(kChannelCount, QStringLiteral("1"));
    user.typeInto(kDs0sPerChannel, QString::number(kDs0s));
    user.click({kAddChannels, QStringLiteral("OK")});
    user.waitWindowGone(kAddChannels);
    user.rightClickCell(channels, kAddedChannelRow, 0);
    user.choosePopupEntry(QStringLiteral("Expand All"));
    const Place pvcs = PvcGrid(portRow, kAddedChannelRow);
    user.rightClickCell(pvcs, 1, 0);
    user.choosePopupEntry(QStringLiteral("Add PVCs"));
    user.findWindow(kAddPvcs);
    user.typeInto(kPvcCount, QStringLiteral("1"));
    user.typeInto(kInitialDlci, QString::number(kDlci));
    user.typeInto(kInitialAddress, address);
    user.click({kAddPvcs, QStringLiteral("OK")});
    user.waitWindowGone(kAddPvcs);
}

// What the WAN page shows of the added channel and PVC of a port: "Ch2 2,3,4,5" and
// "PVC100 010.001.001.002" (the PVC grid's last row).
std::pair<std::string, std::string> AddedChannelAndPvc(Driver& user, int portRow) {
    const Place channels = ChannelGrid(portRow);
    const Place pvcs = PvcGrid(portRow, kAddedChannelRow);
    const int lastPvc = user.rowCount(pvcs);
    return {Text(user.cellText(channels, kAddedChannelRow, 0) + " " +
                 user.cellText(channels, kAddedChannelRow, 3)),
            Text(user.cellText(pvcs, lastPvc, 0) + " " + user.cellText(pvcs, lastPvc, 2))};
}

TEST(WanFlowJourney, AFlowOverAChannelAndPvcMadeOnTheWanPageRunsAtTheChannelsRate) {
    const journey::EmulatorProgram chassis("chassis_files/wan-ds3.chassis");
    ASSERT_TRUE(chassis.Started());
    const journey::Installation installation;
    journey::Journey journey(installation);
    std::vector<std::pair<std::string, std::string>> added;
    QString ended;
    std::vector<journey::ShownRow> results;
    const int status = journey.Run([&](Driver& user) {
        journey::AddAndConnect(user, chassis.Port());
        user.tabTo(QStringLiteral("Cards"));
        const QString source = user.cellText(journey::kCardsGrid, kFirstDs3Row, 0);
        const QString destination = user.cellText(journey::kCardsGrid, kSecondDs3Row, 0);
        user.tabTo(QStringLiteral("WAN"));
        user.rightClickCell(kWanPorts, kFirstWanRow, 0);
        user.choosePopupEntry(QStringLiteral("Expand All"));
        AddChannelAndPvc(user, kFirstWanRow, QStringLiteral("10.1.1.2"));
        AddChannelAndPvc(user, kSecondWanRow, QStringLiteral("10.1.2.2"));
        added = {AddedChannelAndPvc(user, kFirstWanRow), AddedChannelAndPvc(user, kSecondWanRow)};
        journey::AddFlow(user);
        journey::GiveFlowPorts(user, source, destination);
        user.chooseItem(kSourceChannel, kAddedChannel);
        user.chooseItem(kSourcePvc, kAddedPvc);
        user.chooseItem(kDestinationChannel, kAddedChannel);
        user.chooseItem(kDestinationPvc, kAddedPvc);
        user.tabTo(QStringLiteral("Test Setup"));
        user.typeInto(journey::kIterationTime, QString::number(kSeconds));
        user.typeInto(journey::kMinLoad, QString::number(kLoad));
        user.typeInto(journey::kMaxLoad, QString::number(kLoad));
        ended = journey::RunTest(user, QStringLiteral("3 Frame Loss"));
        results = journey::ShownResultRows(user, {kFrameLossLoad, kFrameLossTxFrames,
                                                  kFrameLossRxFrames, kFrameLossLostFrames,
                                                  kFrameLossTxFps, kFrameLossRxFps});
        journey::QuitUnsaved(user);
    });
    EXPECT_EQ(status, 0);
    using Added = std::pair<std::string, std::string>;
    EXPECT_EQ(added, (std::vector<Added>{{"Ch2 2,3,4,5", "PVC100 010.001.001.002"},
                                         {"Ch2 2,3,4,5", "PVC100 010.001.002.002"}}));
    EXPECT_EQ(Text(ended), "Test Completed Successfully.");
    // The flow sends its channel's share of the line at the load, for the run's time and no
    // longer, and the far port receives every frame.
    const double fps = kDs0s * kDs0Rate * kLoad / 100 / ((kFrameLength + kFlagBytes) * 8);
    int flowRows = 0;
    for (const journey::ShownRow& row : results) {
        if (row.at(journey::kResultNameColumn) != QStringLiteral("Flow 1")) {
            continue;
        }
        ++flowRows;
        EXPECT_EQ(Text(row.at(kFrameLossLoad)), "50.00000");
        const double txFps = row.at(kFrameLossTxFps).toDouble();
        EXPECT_NEAR(txFps, fps, kWholeFramesSlack);
        EXPECT_EQ(row.at(kFrameLossTxFrames).toDouble(), txFps * kSeconds);
        EXPECT_EQ(Text(row.at(kFrameLossRxFrames)), Text(row.at(kFrameLossTxFrames)));
        EXPECT_EQ(Text(row.at(kFrameLossLostFrames)), "0");
        EXPECT_EQ(Text(row.at(kFrameLossRxFps)), Text(row.at(kFrameLossTxFps)));
    }
    EXPECT_EQ(flowRows, 1);
}

} // namespace
