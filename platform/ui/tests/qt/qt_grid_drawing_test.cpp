/*
 * Counts the paint events of a shown grid view to fix when the model's drawing switch lets them
 * through. While it is off, changes and redraws cause none; switching it on brings a single paint
 * for all of them once events run.
 */
#include "paint_counter.h"
#include "samples/sample_grid.h"
#include "ui/qt/grid_view.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace tbxui;
using namespace tbxui::qt;

TEST(QtGridDrawing, NothingIsPaintedWhileDrawingIsOffThenOnceAndARedrawPaintsAtOnce) {
    samples::PortGrid grid(10);
    GridView view(grid, nullptr);
    view.resize(400, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QApplication::processEvents();
    // Starts counting only after the window's first paints are over, so the numbers below belong
    // to the grid's changes.
    PaintCounter counter;
    view.viewport()->installEventFilter(&counter);

    grid.setDrawing(false);
    EXPECT_FALSE(view.updatesEnabled());
    grid.setValue(1, 1, "changed");
    grid.setRowCount(20);
    grid.redraw();
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);
    {
        GridView late(grid, nullptr); // a view made while drawing is off starts without it
        EXPECT_FALSE(late.updatesEnabled());
    }

    grid.setDrawing(true);
    EXPECT_TRUE(view.updatesEnabled());
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 1);
    grid.redraw();
    EXPECT_EQ(counter.paints, 2); // no event loop between: painted at once
}
