/*
 * Drives a real grid model through a GridTarget, both directly and from a function registered with
 * an agent, then checks the model's state. The fixture lays out the grid and registers the target
 * as window 7 before each test. Clicks choose the cell that later keys act on, so a click comes
 * before the keys.
 */
#include "automation/grid_target.h"

#include "ui/core/grid_model.h"

#include <gtest/gtest.h>

namespace {

using namespace tbx::automation;

// Three columns of 50 (the header column), 100 and 80 pixels, rows of 20; column 2 holds a
// drop-down list, column 1 plain text.
class GridTargetTest : public ::testing::Test {
protected:
    void SetUp() override {
        grid_.setRowCount(3);
        grid_.setColCount(2);
        // Counts leave out the header row and column at index 0, hence four heights for three
        // rows.
        for (int32_t r = 0; r <= 3; ++r) {
            grid_.setRowHeight(r, 20);
        }
        grid_.setColWidth(0, 50);
        grid_.setColWidth(1, 100);
        grid_.setColWidth(2, 80);
        tbxui::CellStyle drop;
        drop.control = tbxui::kCellDropList;
        drop.choices = "Off\nOn\nAuto\n";
        grid_.setColStyle(2, drop);
        grid_.setValue(1, 2, "Off");
        agent_.Initialize(kAgentMode);
        agent_.RegisterWindow(7, &target_);
    }

    static Point Centre(const CellRect& r) {
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    // Order matters: members are destroyed in reverse, so the agent goes before the target it
    // points to, and the target before the grid it refers to.
    tbxui::GridModel grid_;
    GridTarget target_{grid_};
    Agent agent_{true};
};

TEST_F(GridTargetTest, RectanglesFollowTheVisibleLayout) {
    // Left is 50 + 100 and right adds 80; the header and row 1, 20 pixels each, put the top at 40.
    const auto rect = target_.Rect(2, 2);
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->left, 150);
    EXPECT_EQ(rect->top, 40);
    EXPECT_EQ(rect->right, 230);
    EXPECT_EQ(rect->bottom, 60);
    // A hidden column takes no width, so column 2 moves to 50..130 and now covers x = 60.
    grid_.setColHidden(1, true);
    EXPECT_FALSE(target_.Rect(2, 1));
    EXPECT_EQ(target_.Rect(2, 2)->left, 50);
    EXPECT_EQ(target_.CellAt({60, 45}), std::make_pair(2, 2));
    EXPECT_FALSE(target_.CellAt({500, 5}));
    EXPECT_FALSE(target_.Rect(9, 1));
    // A last column kept filling a 400-pixel view reaches its right edge.
    grid_.setClientSizeQuery([] { return tbxui::GridClientSize{400, 300}; });
    grid_.setFillLastColumn(true);
    EXPECT_EQ(target_.Rect(2, 2)->right, 400);
    EXPECT_EQ(target_.CellAt({380, 45}), std::make_pair(2, 2));
}

TEST_F(GridTargetTest, ADropDownIsWalkedByKeysAndStoredByEnter) {
    bool done = false;
    agent_.RegisterClassFunction("GridWnd", "SelectDropDown",
                                 [&](Call& c) {
                                     const Point centre = Centre(*target_.Rect(c.Integer(1), 2));
                                     // The click opens the editor that the keys step, and && skips
                                     // the keys if it fails.
                                     done = c.ClickMouse(c.Window(), centre, 1, 1) &&
                                            c.TypeKeys(c.Window(), "<Down><Down><Down><Up><Enter>",
                                                       centre, kKeysFlags);
                                 },
                                 kTypeNone, {kArgText, kArgInteger, kArgText});
    ASSERT_TRUE(
        agent_.Invoke("GridWnd", "SelectDropDown", 7, {std::string("Mode"), 1, std::string("On")})
            .found);
    EXPECT_TRUE(done);
    EXPECT_EQ(grid_.value(1, 2), "On");
    EXPECT_FALSE(grid_.editorActive());
}

TEST_F(GridTargetTest, TextIsTypedIntoTheClickedCell) {
    ASSERT_TRUE(target_.Click(Centre(*target_.Rect(3, 1)), 1, 1));
    EXPECT_EQ(grid_.currentRow(), 3);
    EXPECT_EQ(grid_.currentCol(), 1);
    // The default point is enough here, as the text goes to the cell clicked above.
    EXPECT_TRUE(target_.Keys("10.0.0.1<Enter>", {}));
    EXPECT_EQ(grid_.value(3, 1), "10.0.0.1");
    // Arrow keys step only drop-downs.
    EXPECT_FALSE(target_.Keys("<Down>", {}));
    // The cells cover 230 by 80 pixels, so this point hits none and the click is refused.
    EXPECT_FALSE(target_.Click({999, 999}, 1, 1));
}

} // namespace
