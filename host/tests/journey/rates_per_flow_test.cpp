// Rates per flow as a user enters them: two flows between ports 2 and 3 of slot 4 of the
// flow-test chassis (a Delta-230A, a card that gives each flow a rate of its own; slot 0's card
// has one rate for all its flows and shows "N/A"), two load iterations stepped on the Test
// Iterations page (50 % and 100 %), the rates of "Seq 1" and "Seq 2" typed into the "Custom Loads
// Per Flow" table, each flow given its sequence in the Groups page's rate grid, and Frame Loss
// run on them: each iteration's rows of the results view show each flow at the rate typed for
// it in that iteration. A sequence's rates in "%" are shares of what the port sends at the
// iteration's load, so the flow's intended load is the typed rate times the port's load.
#include "journey.h"
#include "journey_chassis.h"
#include "journey_flows.h"
#include "journey_results.h"
#include "journey_steps.h"
#include "journey_test_setup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using journey::Driver;
using journey::kFirstIterationRow;
using journey::kGroupRateGrid;
using journey::kMaxLoad;
using journey::kMinLoad;
using journey::kPercentColumn;
using journey::kRatesDialog;
using journey::kRatesGrid;
using journey::kRatesRows;
using journey::kStepLoad;
using journey::TypeIntoCell;

// Slot 4's ports 2 and 3 as the Cards grid names them.
const QString kPort2 = QStringLiteral("Delta-230A 3A3");
const QString kPort3 = QStringLiteral("Delta-230A 3A4");
constexpr int kPortNameColumn = 0;
// The results grid's load column (the intended load of the iteration).
constexpr int kLoadColumn = 3;

// A sequence as typed: its column in the rates table, its rates per iteration, the flow (row of
// the rate grid) that takes it, and the loads that flow must show, one per iteration.
struct Sequence {
    int column;
    QString name;
    std::vector<QString> typed;
    QString flow;
    std::vector<QString> expected;
};

TEST(RatesPerFlow, TheRatesTypedForEachFlowsSequenceAreTheLoadsItRunsAtInFrameLoss) {
    const journey::Installation installation;
    const journey::EmulatedChassis chassis;
    ASSERT_TRUE(chassis.Started());
    journey::Journey journey(installation);
    // Iterations at 50 % and 100 % port load.
    const std::vector<Sequence> sequences = {
        {1, "Seq 1", {"20", "45"}, "Flow 1", {"10.00000", "45.00000"}},
        {2, "Seq 2", {"30", "50"}, "Flow 2", {"15.00000", "50.00000"}},
    };
    std::vector<std::vector<QString>> shownInDialog(sequences.size());
    std::vector<QString> shownInGroups;
    std::vector<QString> ports;
    QString ended;
    std::vector<journey::ShownRow> results;
    const int status = journey.Run([&](Driver& user) {
        journey::AddChassisConnection(user, chassis.Port());
        journey::Connect(user);
        for (int row = 1; row <= user.rowCount(journey::kCardsGrid); ++row) {
            ports.push_back(user.cellText(journey::kCardsGrid, row, kPortNameColumn));
        }
        journey::AddFlow(user);
        journey::GiveFlowPorts(user, kPort2, kPort3);
        journey::AddFlow(user);
        journey::GiveFlowPorts(user, kPort3, kPort2);
        user.tabTo(QStringLiteral("Test Setup"));
        user.typeInto(kMinLoad, QStringLiteral("50"));
        user.typeInto(kStepLoad, QStringLiteral("50"));
        user.typeInto(kMaxLoad, QStringLiteral("100"));
        user.click({{}, QStringLiteral("Custom Loads Per Flow Table")});
        user.findWindow(kRatesDialog);
        user.typeInto(kRatesRows, QStringLiteral("2"));
        user.click({kRatesDialog, QStringLiteral("Resize")});
        for (size_t s = 0; s < sequences.size(); ++s) {
            const Sequence& sequence = sequences[s];
            for (size_t i = 0; i < sequence.typed.size(); ++i) {
                const int row = kFirstIterationRow + int(i);
                TypeIntoCell(user, kRatesGrid, row, sequence.column, sequence.typed[i]);
                shownInDialog[s].push_back(user.cellText(kRatesGrid, row, sequence.column));
            }
        }
        user.click({kRatesDialog, QStringLiteral("OK")});
        user.waitWindowGone(kRatesDialog);
        user.tabTo(QStringLiteral("Groups"));
        for (size_t s = 0; s < sequences.size(); ++s) {
            const int row = int(s) + 1; // the flows' rows, in the flows' order
            user.chooseCellItem(kGroupRateGrid, row, kPercentColumn, sequences[s].name);
            shownInGroups.push_back(user.cellText(kGroupRateGrid, row, kPercentColumn));
        }
        ended = journey::RunTest(user, QStringLiteral("3 Frame Loss"));
        results = journey::ShownResultRows(user, {kLoadColumn});
        user.chooseMenuEntry({QStringLiteral("File"), QStringLiteral("Exit")});
        user.answerMessageBox(QStringLiteral("No")); // the run's profile is not saved
    });
    EXPECT_NE(std::ranges::find(ports, kPort2), ports.end());
    EXPECT_NE(std::ranges::find(ports, kPort3), ports.end());
    // The table shows the rates of its "%" unit with five decimals.
    EXPECT_EQ(shownInDialog, (std::vector<std::vector<QString>>{{"20.00000", "45.00000"},
                                                                {"30.00000", "50.00000"}}));
    EXPECT_EQ(shownInGroups, (std::vector<QString>{"Seq 1", "Seq 2"}));
    EXPECT_EQ(ended, QStringLiteral("Test Completed Successfully."));
    EXPECT_EQ(status, 0);
    // Each iteration shows a total and then its two flows.
    for (const Sequence& sequence : sequences) {
        std::vector<QString> loads;
        for (const journey::ShownRow& row : results) {
            if (row.at(journey::kResultNameColumn) == sequence.flow) {
                loads.push_back(row.at(kLoadColumn));
            }
        }
        EXPECT_EQ(loads, sequence.expected) << qPrintable(sequence.flow);
    }
}

} // namespace
