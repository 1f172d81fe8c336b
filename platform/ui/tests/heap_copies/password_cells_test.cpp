// A password typed into a grid cell: once the cell is left, the grid holds the one copy that is
// the cell's value, and no block it freed held the password.
#include "heap_watch.h"

#include "ui/core/grid_model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string_view>

namespace {

using tbxui::CellStyle;
using tbxui::GridModel;

constexpr int32_t kPasswordColumn = 2;
// A copy is found by the password's first characters: a copy of part of it counts too.
constexpr std::size_t kFoundBy = 12;

// A grid of a name column and a password column, as the PPP grid is.
struct PasswordGrid : GridModel {
    PasswordGrid() {
        setRowCount(2);
        setColCount(kPasswordColumn);
        CellStyle password;
        password.control = tbxui::kCellPassword;
        setColStyle(kPasswordColumn, password);
    }
    // Types the password key by key into row r's password cell, then leaves the cell.
    void typeInto(int32_t r, std::string_view password) {
        setCurrentCell(r, kPasswordColumn);
        ASSERT_TRUE(startEdit());
        for (std::size_t n = 1; n <= password.size(); ++n) {
            editorTyped(password.substr(0, n));
        }
        ASSERT_TRUE(setCurrentCell(r, 1));
    }
};

TEST(PasswordCells, AGridKeepsOnlyTheCellsCopyOfAPasswordTypedIntoIt) {
    char first[] = "correct-horse-battery-staple"; // on the stack: only the grid copies it
    char second[] = "tr0ub4dor&3-is-no-better-a-password";
    const heap_watch::Watch watchFirst(std::string_view(first, kFoundBy));
    {
        PasswordGrid grid;
        grid.typeInto(1, first);
        // What the program does next with the row: a style set again, the texts shown and the
        // columns fitted to them.
        CellStyle enabled;
        enabled.enabled = true;
        grid.setCellStyle(1, kPasswordColumn, enabled);
        grid.fitColWidths({0, 0, grid.rowCount(), grid.colCount()});
        EXPECT_EQ(grid.displayText(1, kPasswordColumn), std::string(std::strlen(first), '*'));
        EXPECT_EQ(watchFirst.freedHolding(), 0u);
        EXPECT_EQ(watchFirst.liveHolding(), 1u); // the cell's value
        EXPECT_FALSE(grid.undo()) << "the undo log kept the password";

        grid.typeInto(1, second); // over the first
        EXPECT_EQ(watchFirst.freedHolding(), 0u);
        EXPECT_EQ(watchFirst.liveHolding(), 0u);
        grid.typeInto(2, first);
        grid.removeRows(2, 2); // the row goes, its password with it
        EXPECT_EQ(watchFirst.liveHolding(), 0u);
        grid.setRowCount(2);
        grid.typeInto(2, first);
        grid.setCurrentCell(2, kPasswordColumn);
        ASSERT_TRUE(grid.startEdit()); // the editor open as the grid goes
    }
    EXPECT_EQ(watchFirst.freedHolding(), 0u) << "a grid that goes leaves its passwords behind";
    EXPECT_FALSE(watchFirst.overflowed());
}

// A refused edit and a cancelled one leave no copy either.
TEST(PasswordCells, AnEditRefusedOrCancelledLeavesNoCopy) {
    struct RefusingGrid : PasswordGrid {
        bool refuse = true;
        bool storeValue(int32_t, int32_t, std::string&, int32_t) override { return !refuse; }
    };
    char password[] = "a-password-refused-then-cancelled";
    const heap_watch::Watch watch(std::string_view(password, kFoundBy));
    {
        RefusingGrid grid;
        grid.setCurrentCell(1, kPasswordColumn);
        ASSERT_TRUE(grid.startEdit());
        grid.editorTyped(password);
        EXPECT_FALSE(grid.endEdit()); // refused: the editor keeps the text
        EXPECT_EQ(watch.liveHolding(), 1u);
        grid.cancelEdit();
        EXPECT_EQ(watch.liveHolding(), 0u);
    }
    EXPECT_EQ(watch.freedHolding(), 0u);
}

} // namespace
