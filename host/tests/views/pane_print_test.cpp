// Printed pages of the stray-frames and port-errors panes: the double frame and its rules.
#include "host/views/pane_print.h"

#include "ui/core/print_canvas.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace host_test {
namespace {

TEST(PanePrint, StrayFramesUseTheWholeRectangleAndPortErrorsStopShort) {
    // A page 20000 wide and 10000 high: the margin is 100; the frame inside the margin is 9800
    // high, so the rules lie 980 below the origin and 980 above the frame's bottom.
    const tbxui::HiRect page{0, 0, 20000, -10000};
    tbxui::MemoryPrintCanvas full;
    host::DrawPaneFrame(full, page, host::PaneFrame::Full);
    tbxui::MemoryPrintCanvas shortFrame;
    host::DrawPaneFrame(shortFrame, page, host::PaneFrame::ShortOfRightAndBottom);
    ASSERT_EQ(full.steps.size(), 4u);
    ASSERT_EQ(shortFrame.steps.size(), 4u);
    EXPECT_NE(full.steps[0], shortFrame.steps[0]);
    EXPECT_EQ(full.steps[1], "rect " + std::string("100,-100,19900,-9900"));
    EXPECT_EQ(full.steps[2], "line 0,-980,19900,-980");
    EXPECT_EQ(full.steps[3], "line 0,-8920,19900,-8920");
}

TEST(PanePrint, EveryPageOfTheGridIsFramed) {
    tbxui::GridModel grid;
    grid.setRowCount(300);
    grid.setColCount(3);
    for (int32_t r = 0; r <= 300; ++r) {
        grid.setValue(r, 1, std::to_string(r));
    }
    tbxui::MemoryPrintCanvas canvas;
    ASSERT_TRUE(host::PrintPaneGrid(canvas, grid, host::PaneFrame::Full));
    const auto pages = std::count(canvas.steps.begin(), canvas.steps.end(), "end page");
    EXPECT_GT(pages, 1);
    const auto rules = std::count_if(canvas.steps.begin(), canvas.steps.end(),
                                     [](const std::string& s) { return s.starts_with("line 0,"); });
    EXPECT_GE(rules, 2 * pages);
    EXPECT_EQ(canvas.steps.back(), "end document");
}

} // namespace
} // namespace host_test
