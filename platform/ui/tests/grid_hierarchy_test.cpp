#include "samples/sample_hierarchy.h"

#include <gtest/gtest.h>

using namespace tbxui;
using namespace samples;

namespace {

// Line 1: a framed channel of 3 circuits, a plain one, a point-to-point one; line 2: one
// framed channel of 2 circuits; line 3: no channels.
struct HierarchyTest : ::testing::Test {
    std::vector<LineRecord> lines{
        {{{LinkKind::Framed, 3}, {LinkKind::Plain, 0}, {LinkKind::PointToPoint, 0}}},
        {{{LinkKind::Framed, 2}}},
        {{}},
    };
    LineGrid grid{lines};

    ChannelGrid& channels(int32_t r) { return dynamic_cast<ChannelGrid&>(*grid.childGrid(r)); }
    CircuitGrid* circuits(int32_t line, int32_t channel) {
        GridModel* parent = grid.childGrid(line);
        return parent ? dynamic_cast<CircuitGrid*>(parent->childGrid(channel)) : nullptr;
    }
};

} // namespace

TEST_F(HierarchyTest, ChildGridsAreMadeOnExpandAndDestroyedOnCollapse) {
    EXPECT_EQ(grid.childGrid(1), nullptr);
    ASSERT_TRUE(grid.expandRow(1));
    ChannelGrid& first = channels(1);
    EXPECT_EQ(first.parentGrid(), &grid);
    EXPECT_EQ(first.parentRow(), 1);
    EXPECT_EQ(first.rowCount(), 3); // filled from the records when made
    EXPECT_EQ(first.colCount(), 2);
    EXPECT_TRUE(grid.expandRow(1)); // already expanded: the same grid
    EXPECT_EQ(grid.childGrid(1), &first);

    ASSERT_TRUE(first.expandRow(1));
    EXPECT_EQ(circuits(1, 1)->rowCount(), 3);
    EXPECT_EQ(circuits(1, 1)->colCount(), 3);
    EXPECT_FALSE(first.expandRow(2)); // a plain channel has no button to expand with
    EXPECT_EQ(first.childGrid(2), nullptr);
    ASSERT_TRUE(first.expandRow(3));
    EXPECT_EQ(circuits(1, 3)->rowCount(), 1);
    EXPECT_EQ(circuits(1, 3)->colCount(), 5);
    for (int32_t r : {0, 4, -1}) {
        EXPECT_FALSE(first.expandRow(r)) << r;
    }
    GridModel flat;
    flat.setRowCount(2);
    EXPECT_FALSE(flat.expandRow(1)); // a grid without child grids

    EXPECT_EQ(CircuitGrid::alive(), 2);
    first.collapseRow(1);
    EXPECT_EQ(CircuitGrid::alive(), 1);
    EXPECT_EQ(first.expandedRows(), std::vector<int32_t>{3});
    grid.collapseRow(1); // the channel grid goes with its circuit grids
    EXPECT_EQ(CircuitGrid::alive(), 0);
    EXPECT_FALSE(grid.isRowExpanded(1));
}

TEST_F(HierarchyTest, ExpandAllReachesEveryLevelAndCollapseAllDestroysThem) {
    grid.expandAll(true);
    EXPECT_EQ(grid.expandedRows(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(channels(1).expandedRows(), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(channels(2).expandedRows(), std::vector<int32_t>{1});
    EXPECT_EQ(channels(3).rowCount(), 0);
    EXPECT_EQ(CircuitGrid::alive(), 3);
    grid.collapseAll();
    EXPECT_TRUE(grid.expandedRows().empty());
    EXPECT_EQ(CircuitGrid::alive(), 0);
    grid.expandAll(false);
    EXPECT_TRUE(channels(1).expandedRows().empty());
    EXPECT_EQ(CircuitGrid::alive(), 0);
}

TEST_F(HierarchyTest, ARecreatedChildGridShowsTheNewKindOnlyWhereItWasExpanded) {
    grid.expandRow(1);
    ChannelGrid& first = channels(1);
    first.expandRow(1);
    const int32_t framedSerial = circuits(1, 1)->serial();

    first.setKind(1, LinkKind::PointToPoint); // expanded: made again for the new kind
    ASSERT_NE(circuits(1, 1), nullptr);
    EXPECT_NE(circuits(1, 1)->serial(), framedSerial);
    EXPECT_EQ(circuits(1, 1)->rowCount(), 1);
    EXPECT_EQ(CircuitGrid::alive(), 1);

    first.setKind(1, LinkKind::Plain); // nothing to show: stays collapsed
    EXPECT_EQ(circuits(1, 1), nullptr);
    EXPECT_FALSE(first.expandEnabled(1));
    EXPECT_EQ(CircuitGrid::alive(), 0);

    first.setKind(1, LinkKind::Framed); // was collapsed: stays so, but may expand again
    EXPECT_EQ(circuits(1, 1), nullptr);
    EXPECT_TRUE(first.expandRow(1));
    EXPECT_EQ(circuits(1, 1)->rowCount(), 3);
}

TEST_F(HierarchyTest, RowsCarryTheirChildGridsAndTakeThemAlongWhenTheyGo) {
    grid.expandRow(1);
    grid.expandRow(2);
    channels(1).expandRow(1);
    GridModel* second = grid.childGrid(2);
    grid.setExpandEnabled(3, false);

    grid.insertRows(2, 1);
    EXPECT_EQ(grid.childGrid(3), second);
    EXPECT_EQ(second->parentRow(), 3);
    EXPECT_EQ(grid.childGrid(2), nullptr);
    EXPECT_FALSE(grid.expandEnabled(4)); // the disabled button moved with its row
    EXPECT_TRUE(grid.expandEnabled(3));

    grid.moveRows(3, 3, 1);
    EXPECT_EQ(grid.childGrid(1), second);
    EXPECT_EQ(second->parentRow(), 1);
    EXPECT_EQ(grid.childGrid(2)->parentRow(), 2);

    grid.removeRows(2, 2); // the row holding the circuit grid
    EXPECT_EQ(CircuitGrid::alive(), 0);
    EXPECT_EQ(grid.expandedRows(), std::vector<int32_t>{1});
    grid.setRowCount(0);
    EXPECT_TRUE(grid.expandedRows().empty());
    grid.setRowCount(3);
    EXPECT_TRUE(grid.expandEnabled(3)); // rows that went take their button state along
}

TEST_F(HierarchyTest, ChildChangesReachTheHooksOfEveryGridAbove) {
    struct Seen : IGridObserver {
        std::vector<int32_t> changed;
        std::vector<int32_t> circuitGridsWhenTold;
        void cellsChanged(const CellRange&) override {}
        void structureChanged() override {}
        void currentChanged() override {}
        void selectionChanged() override {}
        void childGridChanged(int32_t r) override { changed.push_back(r); }
        void hierarchyChanged() override { circuitGridsWhenTold.push_back(CircuitGrid::alive()); }
    } seen;
    grid.expandRow(2);
    ChannelGrid& second = channels(2);
    second.addObserver(&seen);
    second.expandRow(1);
    EXPECT_EQ(second.changedChildren(), std::vector<int32_t>{1}); // the grid filled itself
    EXPECT_EQ(seen.changed, std::vector<int32_t>{1});

    CircuitGrid& leaf = *circuits(2, 1);
    leaf.setRowCount(5); // a change of structure reports itself, up every level
    EXPECT_EQ(second.changedChildren(), (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(grid.changedChildren().back(), 2);
    leaf.setValue(1, 1, "16"); // a value alone does not
    EXPECT_EQ(second.changedChildren().size(), 2u);
    leaf.reportChangeToParent();
    EXPECT_EQ(second.changedChildren().size(), 3u);

    // Views are told before a child grid is destroyed, while they can still let go of it.
    second.collapseRow(1);
    EXPECT_EQ(seen.circuitGridsWhenTold, (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(CircuitGrid::alive(), 0);
    second.removeObserver(&seen);
}
