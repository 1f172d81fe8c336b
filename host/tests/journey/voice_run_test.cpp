// The voice edition as a user meets it: two RTP voice flows made on the flows page and the flow
// sheet's Traffic page, one each way between ports 2 and 3 of slot 0 of the flow-test chassis
// (wired through a device that delays every frame by 40 us give or take 4), and the VoIP test
// run on them from the Run menu to its end, its results read in the results view's detail grid.
#include "journey.h"
#include "journey_chassis.h"
#include "journey_flows.h"
#include "journey_results.h"
#include "journey_steps.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using journey::Driver;

// An RTP frame of G.711 with the snap-in's codec frames a packet, CRC included.
const QString kG711FrameLength = QStringLiteral("218");

// The detail grid's columns of a voice flow's row.
enum VoiceColumn : int {
    kName = 0,
    kTx = 4,
    kRx = 5,
    kLost = 6,
    kJitter = 7,
    kLostPercent = 8,
    kAverageLatency = 10,
    kAveragePsqm = 13
};
const std::vector<int> kShownColumns = {
    kTx, kRx, kLost, kJitter, kLostPercent, kAverageLatency, kAveragePsqm};

TEST(VoiceRun, TheVoipTestRunsToItsEndOnTwoRtpVoiceFlowsMadeInTheWindows) {
    const journey::Installation installation(journey::Edition::Voice);
    const journey::EmulatedChassis chassis;
    ASSERT_TRUE(chassis.Started());
    journey::Journey journey(installation);
    std::vector<QString> frameLengths;
    std::vector<QString> questions(2);
    std::vector<QString> flows;
    QString ended;
    std::vector<journey::ShownRow> results;
    const int status = journey.Run([&](Driver& user) {
        journey::AddChassisConnection(user, chassis.Port());
        journey::Connect(user);
        const journey::WiredPorts ports = journey::WiredPortsShown(user);
        frameLengths.push_back(
            journey::AddVoiceFlow(user, ports.port2, ports.port3, &questions[0]));
        frameLengths.push_back(
            journey::AddVoiceFlow(user, ports.port3, ports.port2, &questions[1]));
        user.tabTo(QStringLiteral("Rillways"));
        flows = user.listRows(journey::kFlowList);
        ended = journey::RunTest(user, QStringLiteral("1 Voice QoS"));
        results = journey::ShownResultRows(user, kShownColumns);
        user.chooseMenuEntry({QStringLiteral("File"), QStringLiteral("Exit")});
        user.answerMessageBox(QStringLiteral("No")); // the run's profile is not saved
    });
    EXPECT_EQ(questions, (std::vector<QString>(2, QStringLiteral("Voice-type flow?"))));
    EXPECT_EQ(frameLengths, (std::vector<QString>{kG711FrameLength, kG711FrameLength}));
    EXPECT_EQ(flows, (std::vector<QString>{QStringLiteral("Flow 1"), QStringLiteral("Flow 2")}));
    // Before the snap-in gave each port its codec's frames a packet, the engine refused every
    // voice flow and the run ended in error.
    EXPECT_EQ(ended, QStringLiteral("Test Completed Successfully."));
    EXPECT_EQ(status, 0);
    // The chassis file's device delays every frame by 40 us give or take 4 and loses none: each
    // voice flow's rows show that latency and jitter, no frame lost, and the PSQM score of G.711
    // with the snap-in's four codec frames a packet on a lossless path.
    int flowRows = 0;
    for (const journey::ShownRow& row : results) {
        SCOPED_TRACE(row.at(kName).toStdString());
        if (!row.at(kName).startsWith(QStringLiteral("Flow "))) {
            continue;
        }
        ++flowRows;
        EXPECT_EQ(row.at(kAverageLatency), QStringLiteral("40.000"));
        EXPECT_EQ(row.at(kJitter), QStringLiteral("4.000"));
        EXPECT_EQ(row.at(kLost), QStringLiteral("0"));
        EXPECT_EQ(row.at(kLostPercent), QStringLiteral("0.000"));
        EXPECT_GT(row.at(kTx).toLongLong(), 0);
        EXPECT_EQ(row.at(kRx), row.at(kTx));
        EXPECT_EQ(row.at(kAveragePsqm), QStringLiteral("1.950"));
    }
    EXPECT_GE(flowRows, 2);
}

} // namespace
