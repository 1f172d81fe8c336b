#include "ui/core/grid_model.h"

#include <gtest/gtest.h>

using namespace tbxui;

namespace {

// The calls a view gets, in order.
struct ViewCalls : IGridObserver {
    std::vector<std::string> calls;
    void cellsChanged(const CellRange&) override { calls.emplace_back("cells"); }
    void structureChanged() override { calls.emplace_back("structure"); }
    void currentChanged() override {}
    void selectionChanged() override {}
    void drawingSwitched(bool on) override { calls.emplace_back(on ? "on" : "off"); }
    void redrawNow() override { calls.emplace_back("redraw"); }
};

struct GridDrawing : ::testing::Test {
    GridModel grid;
    ViewCalls view;
    void SetUp() override {
        grid.setRowCount(3);
        grid.setColCount(2);
        grid.addObserver(&view);
    }
    void TearDown() override { grid.removeObserver(&view); }
};

} // namespace

TEST_F(GridDrawing, WhileDrawingIsOffTheViewKeepsUpButIsNeverAskedToPaint) {
    EXPECT_TRUE(grid.setDrawing(false)); // answers the previous state
    EXPECT_FALSE(grid.updatesLocked());  // drawing is not the lock for programmatic changes
    grid.setValue(1, 1, "x");
    grid.redraw();
    EXPECT_FALSE(grid.setDrawing(false)); // already off: the view hears nothing more
    EXPECT_FALSE(grid.drawingOn());
    EXPECT_FALSE(grid.setDrawing(true));
    grid.redraw();
    EXPECT_EQ(view.calls, (std::vector<std::string>{"off", "cells", "on", "redraw"}));
}

TEST_F(GridDrawing, DrawingAndTheLockAreSwitchedApartAroundAProgrammaticChange) {
    // Drawing off and the lock set, both remembered; both restored; then one redraw.
    const bool drew = grid.setDrawing(false);
    const bool locked = grid.lockUpdates(true);
    grid.setValue(1, 1, "x");
    grid.setRowCount(5);
    grid.setDrawing(drew);
    EXPECT_TRUE(grid.updatesLocked()); // drawing on leaves the lock set
    grid.lockUpdates(locked);
    grid.redraw();
    EXPECT_EQ(view.calls, (std::vector<std::string>{"off", "on", "structure", "redraw"}));

    // The lock alone never switches drawing off.
    view.calls.clear();
    {
        GridUpdateLock lock(grid);
        grid.setValue(2, 2, "y");
        EXPECT_TRUE(grid.drawingOn());
    }
    EXPECT_EQ(view.calls, (std::vector<std::string>{"structure"}));
}
