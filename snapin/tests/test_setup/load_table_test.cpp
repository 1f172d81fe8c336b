// The custom loads per port table (its typing and limits, store and load) and the table dialog
// in both its modes.
#include "core/port_data.h"
#include "table_fixture.h"
#include "test_setup/loads_dialog.h"
#include "test_setup/rand_dialogs.h"

#include <gtest/gtest.h>

#include <cstring>

namespace wickmere_test {
namespace {

using namespace wickmere;

class LoadTableTest : public TableTest {
protected:
    // Each call replaces the grid made before it, so a reference from an earlier call dangles
    // afterwards. The grid is bound to the used-row counts inside the set-up's own table, which
    // therefore change with it.
    LoadGrid& Grid() {
        grid_ = std::make_unique<LoadGrid>(object->Context(), Services());
        grid_->BindUsedRows(&object->GetSetup().Tables().customLoads.usedRows);
        return *grid_;
    }
    std::unique_ptr<LoadGrid> grid_;
};

// At most five decimals are kept: 33.333333 loses its sixth, and 0.000004 has nothing in the first
// five, so it becomes a plain 0 without a point.
TEST(LoadText, FiveDecimalsWithoutTrailingZeros) {
    EXPECT_EQ(FormatLoad(12.5), "12.5");
    EXPECT_EQ(FormatLoad(12), "12");
    EXPECT_EQ(FormatLoad(0.000004), "0");
    EXPECT_EQ(FormatLoad(33.333333), "33.33333");
}

TEST_F(LoadTableTest, TypingAndLeavingACell) {
    LoadGrid& grid = Grid();
    const struct {
        const char* typed;
        const char* kept;
    } typing[] = {{"12.3456789", "12.34567"}, {"1.2.3", "1.2"}, {"12.5", "12.5"}, {"r5", "R"}};
    // While typing, text is cut and not rounded: 12.3456789 becomes 12.34567, where rounding would
    // give 12.34568. A second point ends the number, and a leading r turns the whole cell into R.
    for (const auto& c : typing) {
        EXPECT_EQ(Typed(grid, c.typed), c.kept) << c.typed;
    }
    // The range is checked when the cell is left: above 0 and up to 100, with 100 itself allowed.
    // A value outside it is reported and the cell emptied; a lone point counts as not above zero.
    const struct {
        const char* typed;
        const char* left;
        const char* message; // nullptr: none
    } leaving[] = {
        {"0", "", LoadGrid::kNotAboveZero},
        {"150", "", LoadGrid::kAboveHundred},
        {".", "", LoadGrid::kNotAboveZero},
        {"100", "100", nullptr},
        {"0.5", "0.5", nullptr},
    };
    for (const auto& c : leaving) {
        // The messages are cleared for each case, so that the comparison sees those of this cell
        // alone.
        host->boxes.clear();
        Type(grid, 1, 1, c.typed);
        EXPECT_EQ(grid.value(1, 1), c.left) << c.typed;
        EXPECT_EQ(host->Texts(), c.message != nullptr ? std::vector<std::string>{c.message}
                                                      : std::vector<std::string>{})
            << c.typed;
    }
}

TEST_F(LoadTableTest, StoresLoadsWithTheirRangesAndLoadsThemBack) {
    LoadGrid& grid = Grid();
    Answer(true);
    Fill(grid, 2, {"10", "R", "33.5"});
    // The script must be in place before EditCellRange opens the dialog. It sets the minimum and
    // the seed but leaves the maximum alone, which is why 50000 is expected below.
    dialogs.then([](tbxui::Dialog& d) {
        d.controls().setText(IDC_RAND_MIN, "500");
        d.controls().setText(IDC_RAND_SEED, "42");
        d.pressOk();
    });
    grid.EditCellRange(2, 2);
    ASSERT_EQ(grid.SaveToSetup(), 1);
    const CustomLoadTable& table = object->GetSetup().Tables().customLoads;
    // Every column is stored as a sequence, filled or not. Grid columns and rows count from 1 and
    // the vectors from 0, so column 2 is sequences[1], while the unused column 1 gives an empty
    // vector.
    ASSERT_EQ(table.SequenceCount(), 10);
    EXPECT_TRUE(table.sequences[0].empty());
    ASSERT_EQ(table.sequences[1].size(), 10u);
    EXPECT_EQ(table.sequences[1][0].load, 10);
    // A random cell has no load of its own: the load field holds a marker value and the range
    // hangs on the random pointer, so code that reads loads must test for the marker first.
    EXPECT_EQ(table.sequences[1][1].load, tagCustomLoadData::kRandomLoad);
    ASSERT_NE(table.sequences[1][1].random, nullptr);
    EXPECT_EQ(table.sequences[1][1].random->min, 500);
    EXPECT_EQ(table.sequences[1][1].random->max, 50000);
    EXPECT_EQ(table.sequences[1][1].random->seed, 42);
    EXPECT_EQ(table.sequences[1][2].load, 33.5);
    // A sequence in use is stored at the full ten iterations, with its unfilled cells marked as
    // empty.
    EXPECT_EQ(table.sequences[1][3].load, tagCustomLoadData::kEmptyLoad);
    EXPECT_EQ(table.randomSequence[1], 1);
    EXPECT_EQ(table.anyRandom, 1);

    // This destroys the first grid, so grid must not be used from here on. The new one can know
    // the values only from the set-up.
    LoadGrid& again = Grid();
    again.LoadFromSetup();
    EXPECT_EQ(Column(again, 2, 1, 4), (std::vector<std::string>{"10", "R", "33.5", ""}));
    EXPECT_EQ(again.RandomCell(2, 2)->seed, 42);
    EXPECT_EQ(object->GetSetup().Tables().iterationsUsed, 10);
}

TEST_F(LoadTableTest, ANewSetupStartsFromTheSteppedLoads) {
    object->GetSetup().Parameters().test.startLoad = 10;
    object->GetSetup().Parameters().test.stepLoad = 10;
    object->GetSetup().Parameters().test.numberOfLoads = 5;
    LoadGrid& grid = Grid();
    grid.setRowCount(5);
    grid.SetTableSize(5, 10);
    // With no stored table the column is built from start and step: 10, then 10 more for each of
    // the 5 loads, up to 50. Loading also writes to the set-up, whose iterations become 5 without
    // a save.
    grid.LoadFromSetup();
    EXPECT_EQ(Column(grid, 1, 1, 5), (std::vector<std::string>{"10", "20", "30", "40", "50"}));
    EXPECT_EQ(object->GetSetup().Tables().customLoads.iterations, 5);
    EXPECT_EQ(grid.UsedRows(1), 5);
}

TEST_F(LoadTableTest, ASequenceAPortUsesIsNeverDropped) {
    auto port = std::make_unique<CPortData>();
    // The load mode of a port counts sequences from 0, so 2 is the one that the message calls
    // Sequence 3.
    port->GetEnginePort()->loadMode = 2;
    std::strcpy(port->GetEnginePort()->portName, "1/2/1");
    object->GetSetup().Ports().entries.push_back(std::move(port));
    LoadGrid& grid = Grid();
    Fill(grid, 1, {"10"});
    // Only column 1 is filled, so the port's sequence would be lost. The save is refused as a
    // whole, and not even the filled column is stored.
    EXPECT_EQ(grid.SaveToSetup(), 0);
    EXPECT_EQ(host->Texts().back(), "Sequence 3 is the test load of port 1/2/1. Please give the "
                                    "port another sequence first!");
    EXPECT_EQ(object->GetSetup().Tables().customLoads.SequenceCount(), 0);
}

class LoadsDialogTest : public TableTest {
protected:
    std::unique_ptr<LoadsDlg> Open(LoadsDlg::Mode mode, int32_t rows = 10, int32_t columns = 10) {
        auto d = std::make_unique<LoadsDlg>(mode, object->Context(), Services(), rows, columns);
        d->begin();
        return d;
    }
};

TEST_F(LoadsDialogTest, TheTwoModes) {
    auto loads = Open(LoadsDlg::kLoadMode);
    EXPECT_EQ(loads->title(), LoadsDlg::kLoadCaption);
    // Row 0 and column 0 hold the headings, so values start at row 1 and column 1.
    EXPECT_EQ(loads->Grid().value(0, 0), "Load \\ Seq");
    EXPECT_EQ(loads->Grid().value(0, 3), "Seq 3");
    EXPECT_EQ(loads->Grid().value(4, 0), "Iteration 4");
    EXPECT_TRUE(loads->controls().isVisible(IDC_TABLE_ITERATIONS));
    EXPECT_EQ(loads->controls().state(IDC_TABLE_QUIT).toolTip, "Quit without collecting table");
    EXPECT_EQ(loads->helpContext(), 534);
    auto sizes = Open(LoadsDlg::kFrameSizeMode);
    EXPECT_EQ(sizes->title(), LoadsDlg::kFrameCaption);
    EXPECT_FALSE(sizes->controls().isVisible(IDC_TABLE_ITERATIONS));
    EXPECT_FALSE(sizes->controls().isVisible(IDC_TABLE_ITERATIONS_LABEL));
    EXPECT_EQ(sizes->Grid().value(1, 1), "128");
    EXPECT_EQ(sizes->helpContext(), 535);
}

TEST_F(LoadsDialogTest, SizesAreHeldToTheirMaximaAndResizeLowersTheIterationsUsed) {
    auto d = Open(LoadsDlg::kLoadMode);
    tbxui::ControlSet& c = d->controls();
    c.userType(IDC_TABLE_COLUMNS, "999");
    EXPECT_EQ(c.text(IDC_TABLE_COLUMNS), "100");
    c.userType(IDC_TABLE_ROWS, "9999");
    EXPECT_EQ(c.text(IDC_TABLE_ROWS), "5000");
    c.userType(IDC_TABLE_ROWS, "4");
    c.userType(IDC_TABLE_COLUMNS, "3");
    // The typed sizes reach the grid through this click. With 4 rows left, the iterations used can
    // no longer be 10 and are lowered to 4 in the member and in its edit.
    c.userClick(IDC_TABLE_RESIZE);
    EXPECT_EQ(d->Grid().rowCount(), 4);
    EXPECT_EQ(d->Grid().colCount(), 3);
    EXPECT_EQ(d->iterationsUsed, 4);
    EXPECT_EQ(c.text(IDC_TABLE_ITERATIONS), "4");
}

TEST_F(LoadsDialogTest, OkStoresOnlyAChangedTable) {
    auto d = Open(LoadsDlg::kLoadMode);
    // Nothing was changed, so the dialog just closes. The table found in the set-up is the one
    // made when the dialog was opened.
    d->controls().userClick(IDC_TABLE_COLLECT);
    EXPECT_FALSE(d->isOpen());
    EXPECT_EQ(object->GetSetup().Tables().customLoads.iterations, 10);
    EXPECT_TRUE(object->GetSetup().Tables().customLoads.usedRows.size() == 10u);

    // The iterations used alone mark the table changed: it is checked and stored.
    auto again = Open(LoadsDlg::kLoadMode);
    // setValue bypasses the change tracking of the grid. That 77 is stored all the same shows that
    // the new iteration count made the dialog save the whole table.
    again->Loads().setValue(1, 1, "77"); // as loaded, unchanged in the grid's eyes
    again->controls().userType(IDC_TABLE_ITERATIONS, "9");
    again->controls().userClick(IDC_TABLE_COLLECT);
    EXPECT_FALSE(again->isOpen());
    EXPECT_EQ(object->GetSetup().Tables().customLoads.sequences[0][0].load, 77);
    EXPECT_EQ(object->GetSetup().Tables().iterationsUsed, 9);
}

TEST_F(LoadsDialogTest, TooFewFilledRowsForTheIterationsKeepTheDialogOpen) {
    object->GetSetup().Parameters().test.numberOfLoads = 8;
    object->GetSetup().Parameters().test.startLoad = 10;
    object->GetSetup().Parameters().test.stepLoad = 10;
    auto d = Open(LoadsDlg::kLoadMode, 8, 1);
    d->customLoadsInUse = 0;
    // The column opens with 8 stepped loads, and emptying the last three leaves 5 filled rows for
    // 8 iterations.
    for (int32_t r = 6; r <= 8; ++r) {
        Type(d->Grid(), r, 1, "");
    }
    d->controls().userClick(IDC_TABLE_COLLECT);
    EXPECT_TRUE(d->isOpen());
    EXPECT_EQ(host->Texts().back(),
              "The number of non-empty rows is less than\nthe number of iterations for the "
              "test.\n\nThe number of iterations is currently 8.");
    // The message still names 8, but the dialog has already lowered its own count to the 5 rows
    // that are filled.
    EXPECT_EQ(d->iterationsUsed, 5);

    // An empty count is not read as a number: it gets a message of its own and also keeps the
    // dialog open.
    d->controls().userType(IDC_TABLE_ITERATIONS, "");
    d->controls().userClick(IDC_TABLE_COLLECT);
    EXPECT_EQ(host->Texts().back(), LoadsDlg::kInvalidIterations);
    EXPECT_TRUE(d->isOpen());
}

TEST_F(LoadsDialogTest, ALoadTestLongerThanTheFrameSizeTableIsRefused) {
    // With custom frame sizes switched on, their table limits the loads as well: 5 iterations
    // against 3 rows are refused, and the dialog's count drops to 3 while the set-up keeps its
    // own.
    object->GetSetup().Parameters().test.frameLenTabeling = 1;
    object->GetSetup().Tables().frameLengths.iterations = 3;
    auto d = Open(LoadsDlg::kLoadMode);
    d->controls().userType(IDC_TABLE_ITERATIONS, "5");
    d->controls().userClick(IDC_TABLE_COLLECT);
    EXPECT_TRUE(d->isOpen());
    EXPECT_EQ(host->Texts().back(),
              "The number of non-empty rows in \"Custom Frame Sizes\" table\nis less than the "
              "number of iterations for the test.\n\nThe number of iterations currently is "
              "5.\nThe number of rows in the \"Custom Frame Sizes\" table is 3.");
    EXPECT_EQ(d->iterationsUsed, 3);
    EXPECT_EQ(object->GetSetup().Tables().iterationsUsed, 10); // nothing stored
}

TEST_F(LoadsDialogTest, FillStepIsCutAndKeptAtMost100) {
    auto d = Open(LoadsDlg::kLoadMode);
    tbxui::ControlSet& c = d->controls();
    c.userType(IDC_TABLE_FILL_STEP, "2.5x");
    EXPECT_EQ(c.text(IDC_TABLE_FILL_STEP), "2.5");
    EXPECT_EQ(d->Grid().loadFillStep, 2.5);
    // Too large a step is not held at 100 but replaced by the default 1, shown with five decimals,
    // after a message.
    c.userType(IDC_TABLE_FILL_STEP, "150");
    EXPECT_EQ(host->Texts().back(), LoadsDlg::kStepAbove100);
    EXPECT_EQ(c.text(IDC_TABLE_FILL_STEP), "1.00000");
    EXPECT_EQ(d->loadFillStep, 1.0);
    // An empty step is accepted while typing and refused only when a fill needs it. The selection
    // is given as row, column, row, column, here rows 1 to 3 of column 1.
    c.userType(IDC_TABLE_FILL_STEP, "");
    d->Grid().select({1, 1, 3, 1});
    d->Grid().FillIncrement();
    EXPECT_EQ(host->Texts().back(), TableGridBase::kInvalidStep);
}

TEST_F(LoadsDialogTest, CancelAndEscapeWriteTheIterationsUsedBack) {
    for (const bool escape : {false, true}) {
        auto d = Open(LoadsDlg::kLoadMode);
        // The flag is cleared after opening, so that a 1 below can come only from leaving the
        // dialog. The two passes type different counts, because a leftover 6 would otherwise
        // satisfy the second.
        object->m_changes.iterationCountChanged = 0;
        d->controls().userType(IDC_TABLE_ITERATIONS, escape ? "7" : "6");
        escape ? d->pressClose() : d->controls().userClick(IDC_TABLE_QUIT);
        EXPECT_FALSE(d->isOpen());
        EXPECT_EQ(d->result(), tbxui::IDCANCEL);
        EXPECT_EQ(object->GetSetup().Tables().iterationsUsed, escape ? 7 : 6);
        EXPECT_EQ(object->m_changes.iterationCountChanged, 1);
        EXPECT_EQ(object->GetSetup().Tables().customLoads.SequenceCount(),
                  1); // only the one made at opening
    }
}

TEST_F(LoadsDialogTest, OwnRangesLastUntilTheDialogIsReopened) {
    auto d = Open(LoadsDlg::kLoadMode);
    TableGridBase& grid = d->Grid();
    Answer(true);
    Type(grid, 1, 1, "R");
    grid.select({1, 1, 10, 1});
    // The random cell is copied down column 1, which gives row 5 a range of its own that a new
    // default does not reach: its maximum stays 50000 although the dialog is told 8000.
    grid.CopyDown();
    dialogs.then([](tbxui::Dialog& dlg) {
        dlg.controls().setText(IDC_RAND_MAX, "8000");
        dlg.pressOk();
    });
    d->controls().userClick(IDC_TABLE_SET_DEFAULT);
    EXPECT_EQ(grid.RandomCell(5, 1)->max, 50000);
    d->controls().userClick(IDC_TABLE_COLLECT);
    ASSERT_FALSE(d->isOpen());

    auto again = Open(LoadsDlg::kLoadMode);
    // Storing and loading again turns the copied cells back into followers of the default, so the
    // next change of the default, to 9000, does reach row 5.
    EXPECT_EQ(again->Grid().RandomCell(5, 1)->followsDefault, 1);
    dialogs.then([](tbxui::Dialog& dlg) {
        dlg.controls().setText(IDC_RAND_MAX, "9000");
        dlg.pressOk();
    });
    again->controls().userClick(IDC_TABLE_SET_DEFAULT);
    EXPECT_EQ(again->Grid().RandomCell(5, 1)->max, 9000);
}

} // namespace
} // namespace wickmere_test
