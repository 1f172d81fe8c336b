// An ATM flow as a user makes it on the flow-test chassis: the ATM page's VC Wizard adds VC 1/32 to
// each port of slot 5's Iota-550A (its two ports wired back to back), the VC's speed typed into
// its row, a flow added on the flows page and given the two ports and the VC on the Traffic page,
// and Frame Loss run at 1, 3 and 5 % for 2 seconds. Each iteration's row shows the frame rate that
// the VC carries at that load: the VC's cells a second, (speed / 11448) x 26, shared among the
// frames' cells, at the load's share, and all of it received on a wire with no device between.
#include "journey.h"
#include "journey_chassis.h"
#include "journey_flows.h"
#include "journey_results.h"
#include "journey_steps.h"
#include "journey_test_setup.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using journey::Driver;
using journey::kFrameLossLoad;
using journey::kFrameLossLostFrames;
using journey::kFrameLossLostPercent;
using journey::kFrameLossRxFps;
using journey::kFrameLossRxFrames;
using journey::kFrameLossTxFps;
using journey::kFrameLossTxFrames;
using journey::Place;

// The Cards grid's rows of the Iota-550A's two ports, and the port name column.
constexpr int kFirstAtmCardRow = 21;
constexpr int kPortNameColumn = 0;
// The ATM grid's columns: port, VPI, VCI and speed.
constexpr int kAtmPortColumn = 1;
constexpr int kVpiColumn = 2;
constexpr int kVciColumn = 3;
constexpr int kSpeedColumn = 11;
const QString kVcWizard = QStringLiteral("ATM VC wizard");

// The Traffic page's VPI and VCI lists of each side.
const Place kSourceVpi{{}, QStringLiteral("ctl6405")};
const Place kSourceVci{{}, QStringLiteral("ctl6407")};
const Place kDestinationVpi{{}, QStringLiteral("ctl6413")};
const Place kDestinationVci{{}, QStringLiteral("ctl6415")};

// The VC the wizard adds (the port's first VC is 0/32) and the speed typed for it.
constexpr int kVpi = 1;
constexpr int kVci = 32;
constexpr uint64_t kVcKbps = 10000;
constexpr int kSeconds = 2;
const std::vector<int> kLoads = {1, 3, 5};

// The frames a second the VC carries at a load: its cell rate, (bit/s / 11448) x 26 truncated,
// over the 3 cells of a 128-byte frame with its 8-byte trailer, and that truncated at the load.
uint64_t VcFramesPerSecond(int load) {
    constexpr uint64_t kBitsPerCellLine = 11448;
    constexpr uint64_t kCellsPerRow = 26;
    constexpr uint64_t kCellsPerFrame = (128 + 55) / 48;
    const uint64_t full = kVcKbps * 1000 / kBitsPerCellLine * kCellsPerRow / kCellsPerFrame;
    return full * uint64_t(load) / 100;
}

// The VC Wizard from the port cell of the row, its defaults kept (one VC on the next VPI).
void AddWizardVc(Driver& user, int row) {
    user.clickCell(journey::kCardsGrid, row, kAtmPortColumn);
    user.rightClickCell(journey::kCardsGrid, row, kAtmPortColumn);
    user.choosePopupEntry(QStringLiteral("VC Wizard ..."));
    user.findWindow(kVcWizard);
    user.click({kVcWizard, QStringLiteral("OK")});
    user.waitWindowGone(kVcWizard);
}

struct AtmRun {
    std::vector<QString> wizardVcs; // "port vpi/vci" of the rows the wizard added
    QString ended;
    int status = -1;
    std::vector<journey::ShownRow> rows;
};

AtmRun RunAtmFlow() {
    const journey::Installation installation;
    const journey::EmulatedChassis chassis;
    EXPECT_TRUE(chassis.Started());
    journey::Journey journey(installation);
    AtmRun run;
    run.status = journey.Run([&](Driver& user) {
        journey::AddChassisConnection(user, chassis.Port());
        journey::Connect(user);
        const QString first = user.cellText(journey::kCardsGrid, kFirstAtmCardRow, kPortNameColumn);
        const QString second =
            user.cellText(journey::kCardsGrid, kFirstAtmCardRow + 1, kPortNameColumn);
        // One VC row a port; the second port's first, so that the first port's rows stay put.
        user.tabTo(QStringLiteral("ATM"));
        AddWizardVc(user, 2);
        AddWizardVc(user, 1);
        for (const int row : {2, 4}) {
            run.wizardVcs.push_back(user.cellText(journey::kCardsGrid, row - 1, kAtmPortColumn) +
                                    " " + user.cellText(journey::kCardsGrid, row, kVpiColumn) +
                                    "/" + user.cellText(journey::kCardsGrid, row, kVciColumn));
            journey::TypeIntoCell(user, journey::kCardsGrid, row, kSpeedColumn,
                                  QString::number(kVcKbps));
        }
        journey::AddFlow(user);
        journey::GiveFlowPorts(user, first, second);
        user.chooseItem(kSourceVpi, QString::number(kVpi));
        user.chooseItem(kSourceVci, QString::number(kVci));
        user.chooseItem(kDestinationVpi, QString::number(kVpi));
        user.chooseItem(kDestinationVci, QString::number(kVci));
        user.tabTo(QStringLiteral("Test Setup"));
        user.typeInto(journey::kIterationTime, QString::number(kSeconds));
        user.typeInto(journey::kMinLoad, QString::number(kLoads.front()));
        user.typeInto(journey::kStepLoad, QString::number(kLoads[1] - kLoads[0]));
        user.typeInto(journey::kMaxLoad, QString::number(kLoads.back()));
        run.ended = journey::RunTest(user, QStringLiteral("3 Frame Loss"));
        run.rows = journey::ShownResultRows(
            user, {kFrameLossLoad, kFrameLossTxFrames, kFrameLossRxFrames, kFrameLossLostFrames,
                   kFrameLossLostPercent, kFrameLossTxFps, kFrameLossRxFps});
        user.chooseMenuEntry({QStringLiteral("File"), QStringLiteral("Exit")});
        user.answerMessageBox(QStringLiteral("No")); // the run's profile is not saved
    });
    return run;
}

TEST(AtmRatesJourney, AFlowOnAWizardVcSendsTheVcsRateAtEachLoadAndLosesNothingBackToBack) {
    const AtmRun run = RunAtmFlow();
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.ended, QStringLiteral("Test Completed Successfully."));
    ASSERT_EQ(run.wizardVcs.size(), 2U);
    for (const QString& vc : run.wizardVcs) {
        EXPECT_TRUE(vc.endsWith(QStringLiteral(" 1/32"))) << vc.toStdString();
    }
    std::vector<journey::ShownRow> flowRows;
    for (const journey::ShownRow& row : run.rows) {
        if (row.at(journey::kResultNameColumn) == QStringLiteral("Flow 1")) {
            flowRows.push_back(row);
        }
    }
    ASSERT_EQ(flowRows.size(), kLoads.size());
    for (size_t i = 0; i < kLoads.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "load " << kLoads[i] << " %");
        const journey::ShownRow& row = flowRows[i];
        const uint64_t fps = VcFramesPerSecond(kLoads[i]);
        EXPECT_EQ(row.at(kFrameLossLoad), QString::number(kLoads[i], 'f', 5));
        EXPECT_EQ(row.at(kFrameLossTxFps).toULongLong(), fps);
        EXPECT_EQ(row.at(kFrameLossRxFps).toULongLong(), fps);
        EXPECT_EQ(row.at(kFrameLossTxFrames).toULongLong(), fps * kSeconds);
        EXPECT_EQ(row.at(kFrameLossRxFrames), row.at(kFrameLossTxFrames));
        EXPECT_EQ(row.at(kFrameLossLostFrames), QStringLiteral("0"));
        EXPECT_EQ(row.at(kFrameLossLostPercent).toDouble(), 0.0);
    }
}

} // namespace
