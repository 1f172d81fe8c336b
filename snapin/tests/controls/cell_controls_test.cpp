/*
 * Tries the cell controls on small in-memory tbxui::GridModel grids: the text that address and
 * numeric cells accept, a choice in a combo cell, the folding of empty rows, and the size and
 * picture of button cells. A grid gets its row and column counts, then a style that ties a cell or
 * column to a control, and is then driven as a user's typing, pasting and clicking would drive it.
 * Where a control also answers directly, its answer has to match the grid's.
 */
#include "controls/cell_controls.h"
#include "ui/core/address_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace wickmere_test {
namespace {

using namespace wickmere;
using tbxui::ExpandButton;

TEST(CellControlTest, AddressCellsTakeAddressTextAsItIsTyped) {
    struct Case {
        bool ipv6;
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {false, "192.168.1.1", true},
        {false, "999.999.999.999", true}, // values are not range-checked
        {false, "1.2", true},             // a partial address
        {false, "", true},
        {false, "1.2.3.4.5", false}, // four periods
        {false, "1234.1", false},    // a run of four digits
        {false, "1.2.3.a", false},
        {true, "fe80::1", true},
        {true, "::", true},
        {true, "::ffff:1.2.3.4", true},
        {true, "1:2:3:4:5:6:7:8", true},
        {true, "::1..2", true}, // empty pieces skipped, two pieces for two periods
        {true, "fe80::", true},
        {true, "1::2::3", false},
        {true, ":::", false},
        {true, "1.2.3.4:5", false}, // a colon after a period
        {true, "12345::1", false},  // a five-character group
        {true, "1:2:3:4:5:6:7:8:9", false},
        {true, "::1.2.3.256", false},
        {true, "::1.2.3.4.5", false}, // four periods
        {true, "1:2:3:4:5:6:7::8", false},
        {true, "g::1", false},
    };
    for (const Case& c : cases) {
        const CGridIPCtrl cell(c.ipv6 ? 1 : 0);
        EXPECT_EQ(cell.IsValidText(c.text), c.valid) << c.text;
        EXPECT_EQ((c.ipv6 ? tbxui::IsValidIPv6Text : tbxui::IsValidIPv4Text)(c.text), c.valid)
            << c.text;
    }
}

// A grid of one column whose cell (1, 1) has the style, with its editor open.
struct EditingGrid {
    // The ASSERT macros return from the function and so cannot be used in a constructor. A failed
    // startEdit is therefore reported while the test runs on without an open editor.
    explicit EditingGrid(const tbxui::CellStyle& style) {
        grid.setRowCount(2);
        grid.setColCount(1);
        grid.setCellStyle(1, 1, style);
        grid.setCurrentCell(1, 1);
        EXPECT_TRUE(grid.startEdit());
    }
    tbxui::GridModel grid;
};

TEST(CellControlTest, AnIPv4CellDropsTypedLettersAndRefusesAFifthPiece) {
    EditingGrid g(CGridIPCtrl(0).Style());
    int32_t start = 0;
    int32_t length = 0;
    // The letter is stopped at the key. The text as a whole is judged as well, because "1.2.3.4.5"
    // is made of valid characters but has four periods. pasteText answers 0 for refused text and 1
    // for stored text.
    EXPECT_FALSE(g.grid.userEditorKey({0, 'x', false, false}, start, length));
    EXPECT_TRUE(g.grid.userEditorKey({0, '1', false, false}, start, length));
    EXPECT_EQ(g.grid.pasteText(1, 1, "1.2.3.4.5"), 0);
    EXPECT_EQ(g.grid.pasteText(1, 1, "10.0.0.1"), 1);
}

TEST(CellControlTest, ANumericCellTakesADecimalPointOnlyWhenAllowed) {
    struct Case {
        bool integerOnly;
        const char* text;
        bool stored;
    };
    const Case cases[] = {{true, "1.5", false},
                          {true, "15", true},
                          {false, "1.5", true},
                          {false, "1.5.2", false},
                          {false, "1a", false}};
    for (const Case& c : cases) {
        tbxui::GridModel grid;
        grid.setRowCount(1);
        grid.setColCount(1);
        const CGXNumericEditControl numeric(grid, c.integerOnly);
        grid.setCellStyle(1, 1, numeric.Style());
        EXPECT_EQ(grid.pasteText(1, 1, c.text) == 1, c.stored) << c.integerOnly << " " << c.text;
        EXPECT_EQ(numeric.IsValidText(c.text), c.stored);
    }
}

TEST(CellControlTest, AComboCellTakesAChoiceWhileItsBoxIsOpen) {
    EditingGrid g(CGXComboBoxEx::Style("1\n2\n5\n"));
    // The choice goes into the cell at once and the editor stays open, so the cancelEdit below
    // does not bring back the old value: the cell still holds 5.
    EXPECT_TRUE(CGXComboBoxEx::OnBoxChange(g.grid, "5"));
    EXPECT_TRUE(g.grid.editorActive());
    EXPECT_EQ(g.grid.value(1, 1), "5");
    g.grid.cancelEdit();
    EXPECT_FALSE(CGXComboBoxEx::OnBoxChange(g.grid, "2")) << "no box open";
    EXPECT_EQ(g.grid.value(1, 1), "5");
}

// Column 1 of six rows in expand-edit cells: row 1 filled, rows 2 to 4 empty, row 5 filled,
// row 6 the last.
tbxui::GridModel& ExpandGrid(tbxui::GridModel& grid) {
    grid.setRowCount(6);
    grid.setColCount(1);
    tbxui::CellStyle s;
    s.control = CExpandEdit::kId;
    grid.setColStyle(1, s);
    grid.setValue(1, 1, "port 1");
    grid.setValue(5, 1, "port 2");
    grid.setValue(6, 1, "port 3");
    return grid;
}

TEST(CellControlTest, TheExpandButtonFoldsTheEmptyRowsUnderAFilledOne) {
    tbxui::GridModel grid;
    ExpandGrid(grid);
    // State 2 means the rows beneath are shown and can be folded, 1 that they are folded, 0 that
    // there is nothing to fold. The fold from row 1 covers rows 2 to 4 and stops at row 5, the
    // next with a value.
    EXPECT_EQ(CExpandEdit::ExpandState(grid, 1, 1), 2);
    EXPECT_EQ(CExpandEdit::Picture(grid, 1, 1), 285); // shown: the first picture
    grid.clickExpandButton(1, 1);
    for (int32_t r : {2, 3, 4}) {
        EXPECT_TRUE(grid.isRowHidden(r)) << r;
    }
    EXPECT_FALSE(grid.isRowHidden(5));
    EXPECT_EQ(CExpandEdit::ExpandState(grid, 1, 1), 1);
    EXPECT_EQ(CExpandEdit::Picture(grid, 1, 1), 284);
    grid.clickExpandButton(1, 1);
    for (int32_t r : {2, 3, 4, 5}) {
        EXPECT_FALSE(grid.isRowHidden(r)) << r;
    }
    // Row 5 has a filled row under it, row 6 is the last: nothing to fold.
    for (int32_t r : {5, 6}) {
        EXPECT_EQ(CExpandEdit::ExpandState(grid, r, 1), 0);
        EXPECT_EQ(CExpandEdit::Picture(grid, r, 1), 287);
    }
    grid.clickExpandButton(6, 1);
    for (int32_t r = 1; r <= 6; ++r) {
        EXPECT_FALSE(grid.isRowHidden(r));
    }
}

TEST(CellControlTest, APictureButtonAddsItsWidthAndGapToTheCell) {
    tbxui::GridModel grid;
    grid.setRowCount(1);
    grid.setColCount(2);
    grid.setValue(1, 1, "Flow rate");
    grid.setValue(1, 2, "Flow rate");
    tbxui::CellStyle s;
    s.control = CBitmapText::kId;
    grid.setColStyle(2, s);
    const CBitmapText text(grid, 310);
    grid.setColWidth(1, 1);
    grid.setColWidth(2, 1);
    grid.fitColWidths({1, 1, 1, 2});
    EXPECT_EQ(grid.colWidth(2) - grid.colWidth(1), 19);
    EXPECT_EQ(text.ExtraWidth(), 19);
    // The gap counts once, not per picture: one picture takes 16 + 3 = 19, three take 3 * 16 + 3 =
    // 51.
    const CBitmapText three(grid, 310, 312, 313);
    EXPECT_EQ(grid.cellButtonsWidth(1, 2), 3 * 16 + 3);
}

TEST(CellControlTest, TheFoldButtonFollowsThePortRowsItem) {
    // Row 1 folded, row 2 unfolded, row 3 some other state, row 4 without an item.
    const std::vector<std::optional<int32_t>> items = {std::nullopt, 0, 1, 7, std::nullopt};
    std::vector<std::pair<char, int32_t>> calls;
    // The callbacks give the row's state, unfold the row and fold it. Rows start at 1, so entry 0
    // of the items is a filler. The button is declared before the grid that gets its address, so
    // it outlives the grid.
    const CBitmapBtnEdit fold([&](int32_t row) { return items.at(size_t(row)); },
                              [&](int32_t row) { calls.emplace_back('+', row); },
                              [&](int32_t row) { calls.emplace_back('-', row); });
    FoldButtonGrid grid;
    grid.setRowCount(4);
    grid.setColCount(1);
    tbxui::CellStyle s;
    s.control = tbxui::kCellExpandEdit;
    grid.setColStyle(1, s);
    grid.SetFoldButton(&fold);
    // A row without an item shows 284 like a folded one, yet a click on it calls neither callback.
    // The same holds for the unknown state 7, so four clicks leave two recorded calls.
    const int32_t pictures[] = {284, 285, 287, 284};
    for (int32_t r = 1; r <= 4; ++r) {
        EXPECT_EQ(tbxui::expandButtonPicture(grid.expandButtonOf(r, 1)), pictures[r - 1]) << r;
        grid.clickExpandButton(r, 1);
    }
    EXPECT_EQ(calls, (std::vector<std::pair<char, int32_t>>{{'+', 1}, {'-', 2}}));
}

TEST(CellControlTest, APictureButtonCentresItsPictureOrDrawsNothing) {
    const tbxui::PixelRect button{10, 20, 26, 36};
    struct Case {
        int32_t width, height;
        bool printing;
        std::optional<tbxui::PixelPoint> origin;
    };
    // The button is 16 by 16 with its corner at (10, 20). An 8 by 8 picture leaves (16 - 8) / 2 =
    // 4 on each side, giving (14, 24). A height of 20 would give -2 and is held at 1, so y is 21.
    const Case cases[] = {
        {8, 8, false, tbxui::PixelPoint{14, 24}},
        {16, 16, false, tbxui::PixelPoint{11, 21}}, // at least one pixel in
        {15, 20, false, tbxui::PixelPoint{11, 21}}, // taller: the top still one pixel in
        {17, 8, false, std::nullopt},               // wider than the button
        {8, 8, true, std::nullopt},                 // a printing grid
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CMyBitmapButtonChildOrigin(button, c.width, c.height, c.printing), c.origin)
            << c.width << "x" << c.height << " " << c.printing;
    }
}

} // namespace
} // namespace wickmere_test
