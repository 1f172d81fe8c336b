// The table grid's own rules on a plain kind of table: typing, true random cells and their
// ranges, used rows and the check before storing, copy down, fills, delete, the menus and the
// clipboard.
#include "table_fixture.h"
#include "test_setup/rand_dialogs.h"

#include <gtest/gtest.h>

namespace wickmere_test {
namespace {

using namespace wickmere;

// A table of the kind given whose numbers are written as they are and whose set-up is its own.
class PlainGrid final : public TableGridBase {
public:
    // The load kind is named "plain loads"; any other kind is named "plain sizes".
    PlainGrid(Kind kind, PageContext context, TableServices services)
        : TableGridBase(kind, context, services,
                        kind == kLoadKind ? "plain loads" : "plain sizes") {}
    // The set-up side of this grid does nothing, so the tests see only what the cells and the base
    // class hold.
    int32_t SaveToSetup() override { return 1; }
    void FreeSetupTable() override {}
    void LoadFromSetup() override {}
    // Gives the tests a public way to open the table-wide range dialog at any time.
    void SetDefault() override { EditTableWideRange(); }

protected:
    void FilterKindText(int32_t, int32_t, std::string&) override {}
    void CheckCellLimits(int32_t, int32_t) override {}
    // The %g form keeps six significant digits, so 95 is written "95" but 1000000 would be
    // "1e+06". The longest such text fits well within the 32 bytes.
    std::string FormatNumber(double value) const override {
        char text[32];
        std::snprintf(text, sizeof text, "%g", value);
        return text;
    }
    // Accepts every number, so a paste refused in these tests was refused by the base grid.
    std::optional<double> PastedNumber(double value) const override { return value; }
};

class TableGridTest : public TableTest {
protected:
    PlainGrid& Grid(TableGridBase::Kind kind = TableGridBase::kLoadKind) {
        // Assigning the new grid destroys the one before it, so a reference from an earlier call
        // must not be used again.
        grid_ = std::make_unique<PlainGrid>(kind, object->Context(), Services());
        return *grid_;
    }
    std::unique_ptr<PlainGrid> grid_;
};

// Typing stops at the first character that does not fit: "12a4" keeps "12", not "124", and "x1"
// keeps nothing. After an R the digit is dropped as well. Only the load kind takes a decimal
// point, so the same "12.5" ends as "12" in a frame-size grid.
TEST_F(TableGridTest, TypingKeepsDigitsAndTurnsALeadingRIntoR) {
    PlainGrid& loads = Grid();
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {{"r5", "R"}, {"R", "R"}, {"12a4", "12"}, {"12.5", "12.5"}, {"x1", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(Typed(loads, c.typed), c.kept) << c.typed;
    }
    PlainGrid& sizes = Grid(TableGridBase::kFrameSizeKind);
    EXPECT_EQ(Typed(sizes, "12.5"), "12");
}

// Cancelling the first dialog brings it up again, so one typed "r" uses both queued steps and
// shows two titles. After the OK, further random cells take the accepted range without asking.
TEST_F(TableGridTest, TheFirstRandomCellConfirmsTheTableWideRangeUntilOk) {
    PlainGrid& grid = Grid();
    Answer(false);
    dialogs.then([](tbxui::Dialog& d) {
        // The cast is to a reference, so any other kind of dialog throws here instead of being
        // filled in by mistake.
        auto& range = dynamic_cast<randdlg&>(d);
        d.controls().setText(IDC_RAND_MIN, "200");
        d.controls().setText(IDC_RAND_MAX, "900");
        EXPECT_EQ(range.title(), TableGridBase::kRateRangeCaption);
        d.pressOk();
    });
    Type(grid, 1, 1, "r");
    EXPECT_EQ(dialogs.titlesShown.size(), 2u);
    Type(grid, 2, 1, "R");
    EXPECT_EQ(dialogs.titlesShown.size(), 2u); // the second does not ask
    const tagRandomCell* cell = grid.RandomCell(2, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->min, 200);
    EXPECT_EQ(cell->max, 900);
    // The cell took the table-wide range and still follows it; a range set for one cell alone
    // clears this flag.
    EXPECT_EQ(cell->followsDefault, 1);
    EXPECT_EQ(DefaultLoadRange().min, 200);
    // A number typed over the R removes the cell's random entry, which leaves only the one in row
    // 1.
    Type(grid, 2, 1, "7");
    EXPECT_EQ(grid.RandomCell(2, 1), nullptr);
    EXPECT_EQ(grid.RandomCellCount(), 1u);
}

TEST_F(TableGridTest, UsedRowsFollowTheLastFilledCellAndTheTableCheckNamesHoles) {
    PlainGrid& grid = Grid();
    Fill(grid, 1, {"1", "2", "3", "4"});
    EXPECT_EQ(grid.UsedRows(1), 4);
    // Emptying row 3 alone leaves a hole under a filled row 4. Emptying row 4 then takes the tail,
    // and the count falls past the hole from 4 to 2.
    Type(grid, 3, 1, "");
    Type(grid, 4, 1, "");
    EXPECT_EQ(grid.UsedRows(1), 2); // down to the next filled row
    Type(grid, 4, 1, "4");
    Type(grid, 3, 1, "");
    EXPECT_EQ(grid.UsedRows(1), 4); // a hole in the middle keeps the count
    // Row 3 is empty above a filled row 4, so the check returns 0 and names the hole.
    EXPECT_EQ(grid.ValidateTable(), 0);
    EXPECT_EQ(host->Texts().back(), TableGridBase::kHole);

    Type(grid, 3, 1, "3");
    // Column 1 now has six rows and column 2 has five, with no holes, so the check fails on the
    // unequal lengths. Clearing row 6 of column 1 makes both five, and the table passes.
    Fill(grid, 2, {"1", "2", "3", "4", "5"});
    Fill(grid, 1, {"1", "2", "3", "4", "5", "6"});
    EXPECT_EQ(grid.ValidateTable(), 0);
    EXPECT_EQ(host->Texts().back(), TableGridBase::kUnequal);
    Type(grid, 6, 1, "");
    EXPECT_EQ(grid.ValidateTable(), 1);
    EXPECT_EQ(grid.nonEmptyRows, 5);
    EXPECT_EQ(grid.modified, 1);
    EXPECT_FALSE(host->modifiedCalls.empty());
}

// Each row adds or takes off one step from the row above. Loads going up by 5 from 90 give 95 and
// 100; the next would pass 100, so that cell keeps its old text. Going down, the fill repeats the
// floor instead: frame sizes from 60 by 10 give 50, then 46 twice, and loads from 7 by 5 give 2,
// then 0 twice. An empty first cell fills nothing.
TEST_F(TableGridTest, FillsStepFromTheFirstCellWithinTheKindsBounds) {
    const struct {
        TableGridBase::Kind kind;
        bool increment;
        const char* first;
        std::vector<std::string> after;
    } cases[] = {
        {TableGridBase::kLoadKind, true, "90", {"90", "95", "100", "old"}},
        {TableGridBase::kFrameSizeKind, false, "60", {"60", "50", "46", "46"}},
        {TableGridBase::kFrameSizeKind, false, "50", {"50", "46", "46", "46"}},
        {TableGridBase::kLoadKind, false, "7", {"7", "2", "0", "0"}},
        {TableGridBase::kLoadKind, true, "", {"", "old", "old", "old"}},
    };
    for (const auto& c : cases) {
        PlainGrid& grid = Grid(c.kind);
        grid.loadFillStep = 5;
        grid.frameFillStep = 10;
        for (int32_t r = 1; r <= 4; ++r) {
            // Set directly rather than typed, so a marker that is not a number can show which
            // cells the fill left alone.
            grid.setValue(r, 1, "old");
        }
        grid.setValue(1, 1, c.first);
        // The order is first row, first column, last row, last column: rows 1 to 4 of column 1.
        grid.select({1, 1, 4, 1});
        c.increment ? grid.FillIncrement() : grid.FillDecrement();
        EXPECT_EQ(Column(grid, 1, 1, 4), c.after) << c.first;
    }
    PlainGrid& grid = Grid();
    // A step below zero is reported in a message box when the fill is asked for.
    grid.loadFillStep = -1;
    grid.setValue(1, 1, "5");
    grid.FillIncrement();
    EXPECT_EQ(host->Texts().back(), TableGridBase::kInvalidStep);
}

// A range edited for one cell belongs to that cell, and copying down gives every target row an
// entry of its own with the same limits. Changing the table-wide range afterwards must leave them
// at 7000, which is why the dialog is opened once more with 9999.
TEST_F(TableGridTest, CopyDownFromRandomGivesEachCellItsOwnRange) {
    PlainGrid& grid = Grid();
    Answer(true);
    Type(grid, 1, 1, "R");
    dialogs.then([](tbxui::Dialog& d) {
        d.controls().setText(IDC_RAND_MAX, "7000");
        d.pressOk();
    });
    grid.EditCellRange(1, 1);
    grid.select({1, 1, 3, 1});
    grid.CopyDown();
    EXPECT_EQ(Column(grid, 1, 1, 3), (std::vector<std::string>{"R", "R", "R"}));
    EXPECT_EQ(grid.UsedRows(1), 3);
    dialogs.then([](tbxui::Dialog& d) {
        d.controls().setText(IDC_RAND_MAX, "9999");
        d.pressOk();
    });
    grid.SetDefault();
    for (int32_t r = 1; r <= 3; ++r) {
        ASSERT_NE(grid.RandomCell(r, 1), nullptr);
        EXPECT_EQ(grid.RandomCell(r, 1)->max, 7000) << r;
        EXPECT_EQ(grid.RandomCell(r, 1)->followsDefault, 0);
    }
    // From an empty cell: every cell emptied, no random entry left, the count at zero.
    Type(grid, 1, 1, "");
    // The source cell is empty now, so copying it down clears rows 2 and 3 and their random
    // entries too.
    grid.select({1, 1, 3, 1});
    grid.CopyDown();
    EXPECT_EQ(grid.RandomCellCount(), 0u);
    EXPECT_EQ(grid.UsedRows(1), 0);
}

TEST_F(TableGridTest, DeleteLowersTheCountOnlyWhenItTakesTheTail) {
    PlainGrid& grid = Grid();
    Fill(grid, 1, {"1", "2", "3", "4", "5", "6"});
    // Rows 8 to 10 lie below the last filled row, so the count stays at 6. The second selection,
    // rows 4 to 10, includes filled row 6, so the count drops to 3.
    grid.select({8, 1, 10, 1});
    grid.keyDown(tbxui::VK_DELETE, false);
    EXPECT_EQ(grid.UsedRows(1), 6);
    grid.select({4, 1, 10, 1});
    grid.keyDown(tbxui::VK_DELETE, false);
    EXPECT_EQ(grid.UsedRows(1), 3);
    EXPECT_EQ(grid.value(4, 1), "");
    EXPECT_EQ(grid.value(3, 1), "3");
}

TEST_F(TableGridTest, MenusFollowTheClickAndTheSelection) {
    PlainGrid& grid = Grid();
    grid.setRowCount(10);
    Fill(grid, 2, {"5", "6", "7"});
    // Three layers differ on purpose: the grid shows 10 rows, the table has 6 and column 2 has 3
    // filled. The copy down must reach row 6 and leave row 7 empty.
    grid.SetTableSize(6, 10);
    grid.selectColumnByHeading(2);
    // Queued before the click, because the menu is answered while rightClick runs.
    menus.answers.push_back(ID_LOAD_COPY_DOWN);
    EXPECT_TRUE(grid.rightClick(0, 2, false));
    // Whole columns: rows 1 to the table's rows of the clicked column.
    EXPECT_EQ(grid.BuildSelection(), (std::vector<tbxui::CellRange>{{1, 2, 6, 2}}));
    EXPECT_EQ(Column(grid, 2, 1, 7), (std::vector<std::string>{"5", "5", "5", "5", "5", "5", ""}));

    // A click outside the selection clears it and shows the single-cell menu.
    Answer(true);
    // The first random cell in this grid opens the range dialog, which the queued OK answers.
    Type(grid, 4, 3, "R");
    grid.select({1, 2, 3, 2});
    EXPECT_TRUE(grid.rightClick(4, 3, false));
    EXPECT_TRUE(grid.selection().empty());
    const tbxui::MenuTemplate& single = menus.shown.back().menu;
    ASSERT_EQ(single.back().id, ID_CELL_RANGE);
    // Row 5 of this column holds no random cell, so its menu must not offer a cell range.
    EXPECT_TRUE(grid.rightClick(5, 3, false));
    for (const tbxui::MenuItem& item : menus.shown.back().menu) {
        EXPECT_NE(item.id, ID_CELL_RANGE);
    }
    // Fills are grey when the first selected cell is "R"; Paste while nothing was copied.
    grid.select({4, 3, 5, 3});
    EXPECT_TRUE(grid.rightClick(4, 3, false));
    for (const tbxui::MenuItem& item : menus.shown.back().menu) {
        // Compared in both directions: these three items must be grey and all the others must not
        // be.
        const bool grey = item.id == ID_LOAD_FILL_INCREMENT || item.id == ID_LOAD_FILL_DECREMENT ||
                          item.id == ID_LOAD_PASTE;
        EXPECT_EQ(item.greyed, grey) << item.text;
    }
    // A selection over two columns opens no menu.
    const size_t shown = menus.shown.size();
    grid.select({1, 2, 2, 3});
    EXPECT_TRUE(grid.rightClick(1, 2, false));
    EXPECT_EQ(menus.shown.size(), shown);
    // The grid has 10 rows, so row 11 is not handled and the call returns false.
    EXPECT_FALSE(grid.rightClick(11, 1, false)); // below the last row: the grid's own
}

TEST_F(TableGridTest, ARandomCellsOwnRangeOpensFromItsEditorAndByDoubleClick) {
    PlainGrid& grid = Grid();
    Answer(true);
    Type(grid, 2, 1, "R");
    grid.setValue(3, 1, "5");
    // Only the dialog from typing the "R" has been shown so far, so the count must stay at one.
    grid.doubleClick(3, 1); // a number: no dialog
    EXPECT_EQ(dialogs.titlesShown.size(), 1u);
    dialogs.then([](tbxui::Dialog& d) {
        d.controls().setText(IDC_RAND_MIN, "300");
        d.pressOk();
    });
    grid.doubleClick(2, 1);
    EXPECT_EQ(grid.RandomCell(2, 1)->min, 300);
    // Accepting a range for this cell alone cuts its tie to the table-wide range.
    EXPECT_EQ(grid.RandomCell(2, 1)->followsDefault, 0);

    // From inside the editor: the single-cell menu, then the cell's range.
    ASSERT_TRUE(grid.setCurrentCell(2, 1));
    ASSERT_TRUE(grid.startEdit());
    dialogs.then([](tbxui::Dialog& d) {
        d.controls().setText(IDC_RAND_MIN, "400");
        d.pressOk();
    });
    // The last argument marks a click inside the open editor. No menu choice is queued, yet the
    // range dialog follows the menu, which makes three dialogs in all.
    EXPECT_TRUE(grid.rightClick(2, 1, true));
    EXPECT_EQ(menus.shown.back().menu.back().id, ID_CELL_RANGE);
    EXPECT_EQ(grid.RandomCell(2, 1)->min, 400);
    EXPECT_EQ(dialogs.titlesShown.size(), 3u);
}

// Three copied rows pasted over seven repeat from the top, 1 2 3 1 2 3 1, and row 8 is not
// touched. Over two rows only the first two are used. The clipboard still holds the block after
// the first paste, so the second needs no new copy.
TEST_F(TableGridTest, PasteRepeatsAShortCopyAndKeepsTheClipboard) {
    PlainGrid& grid = Grid();
    Fill(grid, 1, {"1", "2", "3"});
    grid.select({1, 1, 3, 1});
    grid.CopyToClipboard();
    ASSERT_TRUE(clipboard.has(grid.ClipboardFormat()));
    grid.select({1, 2, 7, 2});
    grid.PasteFromClipboard();
    EXPECT_EQ(Column(grid, 2, 1, 8),
              (std::vector<std::string>{"1", "2", "3", "1", "2", "3", "1", ""}));
    EXPECT_EQ(grid.UsedRows(2), 7);
    grid.select({1, 3, 2, 3});
    grid.PasteFromClipboard(); // the same block again
    EXPECT_EQ(Column(grid, 3, 1, 3), (std::vector<std::string>{"1", "2", ""}));
    EXPECT_EQ(grid.undoName(), "Paste");

    // The other kind's format is not offered to this grid.
    PlainGrid sizes(TableGridBase::kFrameSizeKind, object->Context(), Services());
    // Both grids share the fixture's clipboard, so only the difference in format keeps the loads
    // out of this one.
    sizes.select({1, 1, 1, 1});
    sizes.PasteFromClipboard();
    EXPECT_EQ(sizes.value(1, 1), "");
    // A block cut short pastes nothing.
    tbxui::Bytes block = *clipboard.get(grid.ClipboardFormat());
    // The count still promises three rows but the last is one byte short, so the whole block is
    // refused, including the two complete rows.
    block.resize(block.size() - 1);
    clipboard.set({{grid.ClipboardFormat(), block}});
    grid.select({1, 4, 3, 4});
    grid.PasteFromClipboard();
    EXPECT_EQ(Column(grid, 4, 1, 3), (std::vector<std::string>{"", "", ""}));
}

TEST_F(TableGridTest, ACopiedRandomCellTravelsWithItsRangeAndPastesWithoutItsSeed) {
    PlainGrid& grid = Grid();
    Answer(true);
    Type(grid, 1, 2, "R");
    grid.select({1, 2, 1, 2});
    grid.CopyToClipboard();
    // The block is compared byte for byte, so a change to the order or width of a stored field
    // fails here even when a copy and paste between two grids would still work.
    const tbxui::Bytes expected = {1, 0, 0,    0,    0x01, 0,    0, 0, 0x02, 0, 0, 0, 0,    0, 0, 0,
                                   0, 0, 0xF0, 0xBF, 0x50, 0xC3, 0, 0, 0x60, 0, 0, 0, 0x01, 0};
    EXPECT_EQ(*clipboard.get(grid.ClipboardFormat()), expected);

    PlainGrid other(TableGridBase::kLoadKind, object->Context(), Services());
    // Two rows are selected for one copied cell, so the random cell is repeated and row 3 gets its
    // own entry.
    other.select({2, 1, 3, 1});
    other.PasteFromClipboard();
    EXPECT_EQ(Column(other, 1, 2, 3), (std::vector<std::string>{"R", "R"}));
    ASSERT_NE(other.RandomCell(3, 1), nullptr);
    EXPECT_EQ(other.RandomCell(3, 1)->seed, 0);
    EXPECT_EQ(other.RandomCell(3, 1)->max, 50000);
    // The source cell followed the table-wide range, but a pasted cell keeps the copied limits as
    // its own.
    EXPECT_EQ(other.RandomCell(3, 1)->followsDefault, 0);

    // A range with its minimum above its maximum is refused.
    CMyObList list;
    CopiedCell cell{kCopiedRandom, std::make_unique<RandomRange>(RandomRange{900, 100, 1, {}, 0})};
    auto row = std::make_unique<CMyObj>();
    row->Set(1, 1, cell);
    list.AddTail(std::move(row));
    // The block is built by hand and is complete, so the minimum of 900 above the maximum of 100
    // is the only thing left to refuse.
    clipboard.set({{other.ClipboardFormat(), list.Serialize()}});
    other.select({5, 1, 5, 1});
    other.PasteFromClipboard();
    EXPECT_EQ(other.value(5, 1), "");
    EXPECT_EQ(other.RandomCell(5, 1), nullptr);
}

TEST_F(TableGridTest, AResizeDropsTheCellsOutsideWithTheirCounts) {
    PlainGrid& grid = Grid();
    Answer(true);
    // One queued OK is enough for four random cells, since only the first asks.
    Fill(grid, 3, {"R", "R", "R", "R"});
    // Rows 3 and 4 go, and their random entries with them. The next call removes column 3 itself,
    // and its used-row count then reads 0.
    grid.SetTableSize(2, 3);
    EXPECT_EQ(grid.UsedRows(3), 2);
    EXPECT_EQ(grid.RandomCellCount(), 2u);
    grid.SetTableSize(2, 2);
    EXPECT_EQ(grid.RandomCellCount(), 0u);
    EXPECT_EQ(grid.UsedRows(3), 0);
}

} // namespace
} // namespace wickmere_test
