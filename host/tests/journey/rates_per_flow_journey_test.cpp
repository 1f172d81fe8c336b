// Rates per flow reached as a user reaches them on the Groups page: a flow given the ports of
// slot 4's Delta-230A (a card that gives each flow a rate of its own) on the Traffic page, the
// "Custom Loads Per Flow" table opened from the first entry of that flow's rate cell ("Edit
// Sequences "), a sequence of 10, 20 and 30 % typed for three iterations, "Seq 1" chosen for the
// flow, and Frame Loss run: each iteration's row shows the flow at its sequence's rate of the
// port's load, and the frames it sent are that load of the line for the test's time. A flow on
// slot 0's card, which takes one rate for all its flows, shows "N/A" in a rate cell that takes
// no input, and runs at the port's load beside the rated flow; a flow beside the rated one on
// its port takes "Even distrib." and sends the rest of the port's load.
#include "journey.h"
#include "journey_chassis.h"
#include "journey_flows.h"
#include "journey_results.h"
#include "journey_steps.h"
#include "journey_test_setup.h"

#include "ui/qt/grid_view.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <filesystem>
#include <optional>
#include <vector>

namespace {

using journey::Driver;
using journey::kFirstIterationRow;
using journey::kGroupRateGrid;
using journey::kIterationsUsed;
using journey::kIterationTime;
using journey::kLoadsDialog;
using journey::kLoadsGrid;
using journey::kMaxLoad;
using journey::kMinLoad;
using journey::kPercentColumn;
using journey::kRatesDialog;
using journey::kRatesGrid;
using journey::kRatesRows;
using journey::kStepLoad;
using journey::TypeIntoCell;

constexpr int kPortsSequence = 1; // the loads table's column of the ports' sequence
// The per-flow rates table's row of units and column of the first sequence.
constexpr int kUnitRow = 1;
constexpr int kFirstSequence = 1;
// The rate cell's entry that opens the per-flow rates table.
const QString kEditSequences = QStringLiteral("Edit Sequences ");
const QString kEvenDistribution = QStringLiteral("Even distrib.");
// Slot 4's ports 2 and 3 as the Cards grid names them.
const QString kRatedSource = QStringLiteral("Delta-230A 3A3");
const QString kRatedDestination = QStringLiteral("Delta-230A 3A4");
// The results grid's columns.
constexpr int kLoadColumn = 3;     // "ILoad"
constexpr int kTxFramesColumn = 4; // "TxFrames"
constexpr int kTxFpsColumn = 10;   // "Tx fps"

// What each iteration transmits: a flow's frames (128 bytes with the CRC, the flows' default)
// take 20 bytes more of the line for the preamble and the gap between frames.
constexpr double kGigabit = 1e9;
constexpr double kFastEthernet = 1e8;
constexpr double kLineBitsPerFrame = (128 + 20) * 8;
constexpr int kSeconds = 10;

// The frame rate of a load (percent of the line).
double FramesPerSecond(double lineRate, double load) {
    return lineRate / kLineBitsPerFrame * load / 100;
}

// Whether a cell of the Groups page's rate grid takes typing or a choice, as its view offers it.
bool RateCellTakesInput(Driver& user, int row, int column) {
    std::optional<bool> editable;
    user.waitUntil(QStringLiteral("the rate grid's cell state"), [&editable, row, column] {
        for (QWidget* widget : QApplication::allWidgets()) {
            if (widget->objectName() != kGroupRateGrid.control || !widget->isVisible()) {
                continue;
            }
            auto* view = qobject_cast<tbxui::qt::GridView*>(widget);
            if (view == nullptr) {
                view = widget->findChild<tbxui::qt::GridView*>();
            }
            auto* model =
                view != nullptr ? qobject_cast<tbxui::qt::GridTableModel*>(view->model()) : nullptr;
            if (model == nullptr) {
                continue;
            }
            editable = model->cellIndex(row, column).flags().testFlag(Qt::ItemIsEditable);
            return true;
        }
        return false;
    });
    return editable.value_or(false);
}

// How the ports load each iteration: stepped on the Test Iterations page, or the per-port table's
// loads typed over its first rows (with as many iterations used in the test).
struct PortLoads {
    const char* name;
    bool perPort;
    std::vector<double> loads;
};

// One iteration of a flow as the results grid shows it.
struct FlowIteration {
    QString load;
    double txFrames;
    double txFps;
};

// The flow added after the rated one: none, one on slot 0's card, or one beside it on its port,
// which the Groups page gives "Even distrib." (the rest of the port's load) once the rated flow
// takes a sequence.
enum class SecondFlow { None, OnOneRateCard, BesideOnItsPort };

// What a journey saw.
struct RatedRun {
    bool rateCellTakesInput = false;
    QString rateCellBefore;
    std::vector<QString> shownInDialog;
    QString chosen;
    QString ended;
    std::optional<QString> messageBox;
    int status = -1;
    std::vector<FlowIteration> rated;  // "Flow 1", on the Delta-230A
    std::vector<FlowIteration> second; // "Flow 2", when added
    bool secondCellTakesInput = false;
    QString secondCellBefore;
    QString secondCellAfter; // once "Flow 1" took its sequence
};

QString Typed(double value) { return QString::number(value, 'f', 0); }

RatedRun RunRatedFlow(const PortLoads& portLoads, const std::vector<double>& rates,
                      SecondFlow second) {
    const journey::Installation installation;
    const journey::EmulatedChassis chassis;
    EXPECT_TRUE(chassis.Started());
    journey::Journey journey(installation);
    RatedRun run;
    std::vector<journey::ShownRow> results;
    const auto iterations = int(portLoads.loads.size());
    run.status = journey.Run([&](Driver& user) {
        journey::AddChassisConnection(user, chassis.Port());
        journey::Connect(user);
        const journey::WiredPorts slotZero = journey::WiredPortsShown(user);
        journey::AddFlow(user);
        journey::GiveFlowPorts(user, kRatedSource, kRatedDestination);
        if (second == SecondFlow::OnOneRateCard) {
            journey::AddFlow(user);
            journey::GiveFlowPorts(user, slotZero.port2, slotZero.port3);
        } else if (second == SecondFlow::BesideOnItsPort) {
            journey::AddFlow(user);
            journey::GiveFlowPorts(user, kRatedSource, kRatedDestination);
        }
        user.tabTo(QStringLiteral("Test Setup"));
        user.typeInto(kIterationTime, QString::number(kSeconds));
        if (portLoads.perPort) {
            user.click({{}, QStringLiteral("Custom (per port)")});
            user.click({{}, QStringLiteral("Custom Loads Per Port Table")});
            for (int i = 0; i < iterations; ++i) {
                TypeIntoCell(user, kLoadsGrid, i + 1, kPortsSequence, Typed(portLoads.loads[i]));
            }
            user.typeInto(kIterationsUsed, QString::number(iterations));
            user.click({kLoadsDialog, QStringLiteral("OK")});
            user.waitWindowGone(kLoadsDialog);
        } else {
            const double step = portLoads.loads[1] - portLoads.loads[0];
            user.typeInto(kMinLoad, Typed(portLoads.loads.front()));
            user.typeInto(kStepLoad, Typed(step));
            user.typeInto(kMaxLoad, Typed(portLoads.loads.back()));
        }
        user.tabTo(QStringLiteral("Groups"));
        run.rateCellBefore = user.cellText(kGroupRateGrid, 1, kPercentColumn);
        run.rateCellTakesInput = RateCellTakesInput(user, 1, kPercentColumn);
        if (second != SecondFlow::None) {
            run.secondCellBefore = user.cellText(kGroupRateGrid, 2, kPercentColumn);
            run.secondCellTakesInput = RateCellTakesInput(user, 2, kPercentColumn);
        }
        user.chooseCellItem(kGroupRateGrid, 1, kPercentColumn, kEditSequences);
        user.findWindow(kRatesDialog);
        user.typeInto(kRatesRows, QString::number(iterations));
        user.click({kRatesDialog, QStringLiteral("Resize")});
        run.shownInDialog.push_back(user.cellText(kRatesGrid, kUnitRow, kFirstSequence));
        for (int i = 0; i < iterations; ++i) {
            const int row = kFirstIterationRow + i;
            TypeIntoCell(user, kRatesGrid, row, kFirstSequence, Typed(rates[size_t(i)]));
            run.shownInDialog.push_back(user.cellText(kRatesGrid, row, kFirstSequence));
        }
        user.click({kRatesDialog, QStringLiteral("OK")});
        user.waitWindowGone(kRatesDialog);
        user.chooseCellItem(kGroupRateGrid, 1, kPercentColumn, QStringLiteral("Seq 1"));
        run.chosen = user.cellText(kGroupRateGrid, 1, kPercentColumn);
        if (second != SecondFlow::None) {
            run.secondCellAfter = user.cellText(kGroupRateGrid, 2, kPercentColumn);
        }
        run.ended = journey::RunTest(user, QStringLiteral("3 Frame Loss"));
        run.messageBox = user.messageBoxText();
        if (run.messageBox) {
            user.answerMessageBox(QStringLiteral("OK"));
        }
        results = journey::ShownResultRows(user, {kLoadColumn, kTxFramesColumn, kTxFpsColumn});
        user.chooseMenuEntry({QStringLiteral("File"), QStringLiteral("Exit")});
        user.answerMessageBox(QStringLiteral("No")); // the run's profile is not saved
    });
    for (const journey::ShownRow& row : results) {
        const FlowIteration shown{row.at(kLoadColumn), row.at(kTxFramesColumn).toDouble(),
                                  row.at(kTxFpsColumn).toDouble()};
        if (row.at(journey::kResultNameColumn) == QStringLiteral("Flow 1")) {
            run.rated.push_back(shown);
        } else if (row.at(journey::kResultNameColumn) == QStringLiteral("Flow 2")) {
            run.second.push_back(shown);
        }
    }
    return run;
}

// The flow's rows, one per iteration, at these loads of a line of this rate: the intended load
// as the grid writes it, the frame rate to the frame and the frames of the test's time to the
// frame rate's rounding.
void ExpectIterations(const std::vector<FlowIteration>& shown, double lineRate,
                      const std::vector<double>& loads) {
    ASSERT_EQ(shown.size(), loads.size());
    for (size_t i = 0; i < loads.size(); ++i) {
        const double fps = FramesPerSecond(lineRate, loads[i]);
        EXPECT_EQ(shown[i].load, QString::number(loads[i], 'f', 5)) << "iteration " << i + 1;
        EXPECT_NEAR(shown[i].txFps, fps, 1) << "iteration " << i + 1;
        EXPECT_NEAR(shown[i].txFrames, fps * kSeconds, kSeconds) << "iteration " << i + 1;
    }
}

const std::vector<double> kRates = {10, 20, 30};

class RatesPerFlowJourney : public testing::TestWithParam<PortLoads> {};

// A sequence's "%" rates are shares of the port's load: at 100 % port load the flow runs at its
// rates as typed, at stepped loads at its rate of each step.
TEST_P(RatesPerFlowJourney, TheSequenceEditedFromTheFlowsRateCellIsTheLoadItSendsAt) {
    const PortLoads& portLoads = GetParam();
    const RatedRun run = RunRatedFlow(portLoads, kRates, SecondFlow::None);
    EXPECT_TRUE(run.rateCellTakesInput) << qPrintable(run.rateCellBefore);
    EXPECT_EQ(run.shownInDialog, (std::vector<QString>{"%", "10.00000", "20.00000", "30.00000"}));
    EXPECT_EQ(run.chosen, QStringLiteral("Seq 1"));
    EXPECT_EQ(run.ended, QStringLiteral("Test Completed Successfully."));
    EXPECT_EQ(run.messageBox, std::nullopt);
    EXPECT_EQ(run.status, 0);
    std::vector<double> flowLoads;
    for (size_t i = 0; i < kRates.size(); ++i) {
        flowLoads.push_back(kRates[i] * portLoads.loads[i] / 100);
    }
    ExpectIterations(run.rated, kGigabit, flowLoads);
}

INSTANTIATE_TEST_SUITE_P(PortLoads, RatesPerFlowJourney,
                         testing::Values(PortLoads{"FullLoadPerPort", true, {100, 100, 100}},
                                         PortLoads{"Stepped", false, {50, 75, 100}}),
                         [](const testing::TestParamInfo<PortLoads>& param) {
                             return std::string(param.param.name);
                         });

const PortLoads kStepped{"Stepped", false, {50, 75, 100}};

// Slot 0's card sends every flow of a port at the port's load: its flow's rate cell shows "N/A"
// and takes nothing, and the run sends it at the stepped loads while the Delta-230A's flow
// takes its sequence.
TEST(RatesPerFlowJourneyBeside, AFlowOnACardWithoutRatesPerFlowShowsNAAndRunsAtThePortLoad) {
    const RatedRun run = RunRatedFlow(kStepped, kRates, SecondFlow::OnOneRateCard);
    EXPECT_EQ(run.secondCellBefore, QStringLiteral("N/A"));
    EXPECT_FALSE(run.secondCellTakesInput);
    EXPECT_EQ(run.secondCellAfter, QStringLiteral("N/A"));
    EXPECT_TRUE(run.rateCellTakesInput);
    EXPECT_EQ(run.ended, QStringLiteral("Test Completed Successfully."));
    EXPECT_EQ(run.messageBox, std::nullopt);
    EXPECT_EQ(run.status, 0);
    ExpectIterations(run.rated, kGigabit, {5, 15, 30});
    ExpectIterations(run.second, kFastEthernet, kStepped.loads);
}

// A flow beside the rated one on its port turns from "N/A" to "Even distrib." when the rated
// flow takes its sequence, and sends the rest of the port's load: 90, 80 and 70 % of it.
TEST(RatesPerFlowJourneyBeside, AnEvenlyDistributedFlowSendsWhatTheSequenceLeavesOfThePortLoad) {
    const RatedRun run = RunRatedFlow(kStepped, kRates, SecondFlow::BesideOnItsPort);
    EXPECT_EQ(run.secondCellBefore, QStringLiteral("N/A"));
    EXPECT_TRUE(run.secondCellTakesInput);
    EXPECT_EQ(run.secondCellAfter, QStringLiteral("Even distrib."));
    EXPECT_EQ(run.ended, QStringLiteral("Test Completed Successfully."));
    EXPECT_EQ(run.messageBox, std::nullopt);
    EXPECT_EQ(run.status, 0);
    ExpectIterations(run.rated, kGigabit, {5, 15, 30});
    ExpectIterations(run.second, kGigabit, {45, 60, 70});
}

} // namespace

// A flow's rate chosen in its rate cell on the Groups page ("Even distrib.") stays the flow's
// after a run in which no flow runs at a rate of its own (frames by count instead of a time,
// where the cell shows "N/A"): back to a run by time the cell shows it again, and again once the
// profile is saved and opened anew.
TEST(RatesPerFlowJourneyAfterRun, AFlowsRateOutlastsARunByFrameCount) {
    const journey::Installation installation;
    const journey::EmulatedChassis chassis;
    ASSERT_TRUE(chassis.Started());
    const std::filesystem::path profile = installation.FilesDir() / "own-rate.flo";
    journey::Journey journey(installation);
    QString chosen;
    QString ended;
    QString afterRun;
    const int firstDay = journey.Run([&](Driver& user) {
        journey::AddChassisConnection(user, chassis.Port());
        journey::Connect(user);
        journey::AddFlow(user);
        journey::GiveFlowPorts(user, kRatedSource, kRatedDestination);
        user.tabTo(QStringLiteral("Groups"));
        user.openCellList(kGroupRateGrid, 1, kPercentColumn);
        user.clickListEntry(kEvenDistribution);
        user.key({}, Qt::Key_Return);
        chosen = user.cellText(kGroupRateGrid, 1, kPercentColumn);
        user.tabTo(QStringLiteral("Test Setup"));
        user.click({{}, QStringLiteral("Frame count ")});
        ended = journey::RunTest(user, QStringLiteral("3 Frame Loss"));
        // Back to a run by time, where the flows take their rates again.
        user.chooseMenuEntry({QStringLiteral("View"), QStringLiteral("Setup and Run")});
        user.tabTo(QStringLiteral("Test Setup"));
        user.click({{}, QStringLiteral("Duration")});
        user.tabTo(QStringLiteral("Groups"));
        afterRun = user.cellText(kGroupRateGrid, 1, kPercentColumn);
        journey::SaveProfileAs(user, profile);
        user.waitUntil(QStringLiteral("the profile written"),
                       [&profile] { return std::filesystem::exists(profile); });
        user.chooseMenuEntry({QStringLiteral("File"), QStringLiteral("Exit")});
    });
    EXPECT_EQ(firstDay, 0);
    EXPECT_EQ(ended, QStringLiteral("Test Completed Successfully."));
    EXPECT_EQ(chosen, kEvenDistribution);
    EXPECT_EQ(afterRun, kEvenDistribution);

    QString reopened;
    const int secondDay = journey.Run([&](Driver& user) {
        journey::Connect(user);
        journey::OpenProfile(user, profile);
        user.tabTo(QStringLiteral("Groups"));
        reopened = user.cellText(kGroupRateGrid, 1, kPercentColumn);
        user.chooseMenuEntry({QStringLiteral("File"), QStringLiteral("Exit")});
    });
    EXPECT_EQ(secondDay, 0);
    EXPECT_EQ(reopened, kEvenDistribution);
}
