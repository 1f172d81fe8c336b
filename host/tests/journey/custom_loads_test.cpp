// Custom loads per port as a user enters them: two flows between ports 2 and 3 of slot 0 of the
// flow-test chassis, the Test Setup page's load mode "Custom (per port)", the first two loads of
// the ports' sequence typed into the table dialog's grid, and Frame Loss run on them: every
// iteration's rows in the results view show the load of the table's row that the run used; with
// "# of iterations used in test" set to 2 the run takes only the table's first two rows.
#include "journey.h"
#include "journey_chassis.h"
#include "journey_flows.h"
#include "journey_results.h"
#include "journey_steps.h"
#include "journey_test_setup.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using journey::Driver;
using journey::kIterationsUsed;
using journey::kLoadsDialog;
using journey::kLoadsGrid;
using journey::TypeIntoCell;

constexpr int kFirstSequence = 1; // the table's column of the ports' sequence
// The results grid's load column (the intended load of the iteration).
constexpr int kLoadColumn = 3;

void AddFlow(Driver& user, const QString& source, const QString& destination) {
    journey::AddFlow(user);
    journey::GiveFlowPorts(user, source, destination);
}

// What the journey saw: the loads the dialog's cells showed, the run's end text, the loads of
// each flow's rows in the results view, and the program's exit status.
struct CustomLoadsRun {
    std::vector<QString> shownInDialog;
    QString ended;
    std::vector<QString> flowOneLoads;
    std::vector<QString> flowTwoLoads;
    int status = -1;
};

// Types the loads over the table's first rows and, when given, the iterations used in the test,
// then runs Frame Loss.
CustomLoadsRun RunWithCustomLoads(const std::vector<QString>& typed,
                                  const QString& iterationsUsed = {}) {
    const journey::Installation installation;
    const journey::EmulatedChassis chassis;
    EXPECT_TRUE(chassis.Started());
    journey::Journey journey(installation);
    CustomLoadsRun run;
    std::vector<journey::ShownRow> results;
    run.status = journey.Run([&](Driver& user) {
        journey::AddChassisConnection(user, chassis.Port());
        journey::Connect(user);
        const journey::WiredPorts ports = journey::WiredPortsShown(user);
        AddFlow(user, ports.port2, ports.port3);
        AddFlow(user, ports.port3, ports.port2);
        user.tabTo(QStringLiteral("Test Setup"));
        user.click({{}, QStringLiteral("Custom (per port)")});
        user.click({{}, QStringLiteral("Custom Loads Per Port Table")});
        for (size_t i = 0; i < typed.size(); ++i) {
            TypeIntoCell(user, kLoadsGrid, int(i) + 1, kFirstSequence, typed[i]);
            run.shownInDialog.push_back(user.cellText(kLoadsGrid, int(i) + 1, kFirstSequence));
        }
        if (!iterationsUsed.isEmpty()) {
            user.typeInto(kIterationsUsed, iterationsUsed);
        }
        user.click({kLoadsDialog, QStringLiteral("OK")});
        user.waitWindowGone(kLoadsDialog);
        run.ended = journey::RunTest(user, QStringLiteral("3 Frame Loss"));
        results = journey::ShownResultRows(user, {kLoadColumn});
        user.chooseMenuEntry({QStringLiteral("File"), QStringLiteral("Exit")});
        user.answerMessageBox(QStringLiteral("No")); // the run's profile is not saved
    });
    // Each iteration shows a total and then its two flows, at the load of the table's row.
    for (const journey::ShownRow& row : results) {
        if (row.at(0) == QStringLiteral("Flow 1")) {
            run.flowOneLoads.push_back(row.at(kLoadColumn));
        } else if (row.at(0) == QStringLiteral("Flow 2")) {
            run.flowTwoLoads.push_back(row.at(kLoadColumn));
        }
    }
    return run;
}

// The loads typed over the table's first two rows; its other rows keep their 30 to 100 %.
const std::vector<QString> kTyped = {QStringLiteral("15"), QStringLiteral("35")};

TEST(CustomLoads, TheLoadsTypedIntoThePerPortTableAreTheLoadsFrameLossRunsAt) {
    const std::vector<QString> expected = {"15.00000", "35.00000", "30.00000", "40.00000",
                                           "50.00000", "60.00000", "70.00000", "80.00000",
                                           "90.00000", "100.00000"};
    const CustomLoadsRun run = RunWithCustomLoads(kTyped);
    EXPECT_EQ(run.shownInDialog, kTyped);
    EXPECT_EQ(run.ended, QStringLiteral("Test Completed Successfully."));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.flowOneLoads, expected);
    EXPECT_EQ(run.flowTwoLoads, expected);
}

TEST(CustomLoads, TheIterationsUsedInTheTestRunOnlyTheTablesFirstRows) {
    const std::vector<QString> expected = {"15.00000", "35.00000"};
    const CustomLoadsRun run = RunWithCustomLoads(kTyped, QStringLiteral("2"));
    EXPECT_EQ(run.ended, QStringLiteral("Test Completed Successfully."));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.flowOneLoads, expected);
    EXPECT_EQ(run.flowTwoLoads, expected);
}

} // namespace
