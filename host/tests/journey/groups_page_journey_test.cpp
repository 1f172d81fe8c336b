// The Groups page's rate grid as a user works it with the mouse and the keys: a flow on slot 4's
// Delta-230A (a card that takes a rate per flow), its rate cell's list opened by a click on the
// cell's arrow, by F4 and by Alt+Down, "Edit Sequences " clicked there opening the "Custom Loads
// Per Flow" table while the cell keeps its rate; and "Rate Unit :" chosen with the mouse or the
// arrow keys, which shows message 534 first and then the rate column of the chosen unit.
#include "journey.h"
#include "journey_chassis.h"
#include "journey_flows.h"
#include "journey_steps.h"
#include "journey_test_setup.h"

#include "ui/qt/grid_view.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <functional>
#include <string>
#include <vector>

namespace {

using journey::Driver;
using journey::kGroupRateGrid;
using journey::kPercentColumn;

// Slot 4's ports 2 and 3 as the Cards grid names them.
const QString kRatedSource = QStringLiteral("Delta-230A 3A3");
const QString kRatedDestination = QStringLiteral("Delta-230A 3A4");
const journey::Place kRateUnit{{}, QStringLiteral("ctl1056")};
constexpr int kFlowRow = 1;
// The grid's rate columns, one shown at a time.
constexpr int kFirstRateColumn = 6;
constexpr int kLastRateColumn = 10;

// Runs the program to the Groups page of a set-up with one flow on the Delta-230A's ports, takes
// the steps there and leaves without saving; answers the program's exit status.
int OnTheGroupsPage(const std::function<void(Driver&)>& steps) {
    const journey::Installation installation;
    const journey::EmulatedChassis chassis;
    EXPECT_TRUE(chassis.Started());
    journey::Journey journey(installation);
    return journey.Run([&](Driver& user) {
        journey::AddAndConnect(user, chassis.Port());
        journey::AddFlow(user);
        journey::GiveFlowPorts(user, kRatedSource, kRatedDestination);
        user.tabTo(QStringLiteral("Groups"));
        steps(user);
        journey::QuitUnsaved(user);
    });
}

// The heading of the rate column the shown rate grid shows.
QString ShownRateColumn(Driver& user) {
    QString heading;
    user.waitUntil(QStringLiteral("the rate grid's shown rate column"), [&heading] {
        for (QWidget* widget : QApplication::allWidgets()) {
            auto* view = qobject_cast<tbxui::qt::GridView*>(widget);
            if (view == nullptr || !view->isVisible() ||
                (widget->objectName() != kGroupRateGrid.control &&
                 widget->parentWidget()->objectName() != kGroupRateGrid.control)) {
                continue;
            }
            for (int c = kFirstRateColumn; c <= kLastRateColumn; ++c) {
                if (!view->isColumnHidden(c) && view->columnWidth(c) > 0) {
                    heading = view->model()->index(0, c).data().toString();
                    return true;
                }
            }
        }
        return false;
    });
    return heading;
}

// How a user opens the rate cell's list.
struct ListOpening {
    const char* name;
    std::function<void(Driver&)> open;
    friend void PrintTo(const ListOpening& way, std::ostream* out) { *out << way.name; }
};

const ListOpening kListOpenings[] = {
    {"ArrowClicked",
     [](Driver& user) { user.openCellList(kGroupRateGrid, kFlowRow, kPercentColumn); }},
    {"F4",
     [](Driver& user) {
         user.doubleClickCell(kGroupRateGrid, kFlowRow, kPercentColumn);
         user.key({}, Qt::Key_F4);
     }},
    {"AltDown",
     [](Driver& user) {
         user.doubleClickCell(kGroupRateGrid, kFlowRow, kPercentColumn);
         user.key({}, Qt::Key_Down, Qt::AltModifier);
     }},
};

class RateCellList : public testing::TestWithParam<ListOpening> {};

// What the rate cell showed: its rate before, the entries of its list, its rate once the
// sequence editor was cancelled, and once "Even distrib." was clicked.
struct RateCellShown {
    QString before;
    std::vector<QString> entries;
    QString afterEditor;
    QString chosen;
};

TEST_P(RateCellList, OpensAndItsFirstEntryOpensTheSequenceEditor) {
    RateCellShown shown;
    const int status = OnTheGroupsPage([&shown](Driver& user) {
        shown.before = user.cellText(kGroupRateGrid, kFlowRow, kPercentColumn);
        GetParam().open(user);
        shown.entries = user.listEntries();
        user.clickListEntry(QStringLiteral("Edit Sequences "));
        user.findWindow(journey::kRatesDialog);
        user.key({journey::kRatesDialog, {}}, Qt::Key_Escape);
        user.waitWindowGone(journey::kRatesDialog);
        shown.afterEditor = user.cellText(kGroupRateGrid, kFlowRow, kPercentColumn);
        // Another entry clicked in the list is the cell's once the edit ends.
        GetParam().open(user);
        user.clickListEntry(QStringLiteral("Even distrib."));
        user.key({}, Qt::Key_Return);
        shown.chosen = user.cellText(kGroupRateGrid, kFlowRow, kPercentColumn);
    });
    EXPECT_EQ(shown.entries, (std::vector<QString>{"Edit Sequences ", "Even distrib.", "N/A"}));
    EXPECT_EQ(shown.afterEditor, shown.before);
    EXPECT_EQ(shown.chosen, QStringLiteral("Even distrib."));
    EXPECT_EQ(status, 0);
}

INSTANTIATE_TEST_SUITE_P(Journeys, RateCellList, testing::ValuesIn(kListOpenings),
                         [](const auto& param) { return std::string(param.param.name); });

// How a user picks the "Rate Unit :" box's second unit.
struct UnitChoice {
    const char* name;
    std::function<void(Driver&)> choose;
    friend void PrintTo(const UnitChoice& way, std::ostream* out) { *out << way.name; }
};

const UnitChoice kUnitChoices[] = {
    {"Mouse",
     [](Driver& user) {
         user.click(kRateUnit);
         user.clickListEntry(QStringLiteral("Mbps"));
     }},
    {"ArrowKey",
     [](Driver& user) {
         user.click(kRateUnit);
         user.key({}, Qt::Key_Escape); // the list the click opened closes; the box keeps focus
         user.key(kRateUnit, Qt::Key_Down);
     }},
};

class RateUnit : public testing::TestWithParam<UnitChoice> {};

// What the Groups page showed: the rate column before, the message the pick brought, the unit
// the box shows and the rate column after.
struct UnitPicked {
    QString columnBefore;
    QString message;
    QString unit;
    QString columnAfter;
};

TEST_P(RateUnit, APickedUnitShowsMessage534AndThenItsColumn) {
    UnitPicked picked;
    const int status = OnTheGroupsPage([&picked](Driver& user) {
        picked.columnBefore = ShownRateColumn(user);
        GetParam().choose(user);
        picked.message = user.answerMessageBox(QStringLiteral("OK"));
        picked.unit = user.text(kRateUnit);
        picked.columnAfter = ShownRateColumn(user);
    });
    EXPECT_EQ(picked.columnBefore, QStringLiteral("% / Custom"));
    EXPECT_EQ(picked.message,
              QStringLiteral("The flow bit rate you entered is based on 100% port load. For "
                             "example, if you enter 200Mbps for a flow rate, and the port load "
                             "is at 50%, then the flow will be transmitted at 100Mbps. "));
    EXPECT_EQ(picked.unit, QStringLiteral("Mbps"));
    EXPECT_EQ(picked.columnAfter, QStringLiteral("Mbps / Custom"));
    EXPECT_EQ(status, 0);
}

INSTANTIATE_TEST_SUITE_P(Journeys, RateUnit, testing::ValuesIn(kUnitChoices),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
