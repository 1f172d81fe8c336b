// The record-bound and packet-rate grids show and hide their view window's scroll bars as the
// grid asks, as every result grid does.
#include "host/views/errors_view.h"
#include "host/views/packet_rate_view.h"
#include "host/views/rogue_view.h"
#include "pane_fixture.h"

#include "ui/core/modeless.h"

#include <gtest/gtest.h>

namespace host_test {
namespace {

// Watches a grid as its window would and notes the scroll bar calls in order; the other notices
// are ignored.
struct ScrollBarRecorder final : tbxui::IGridObserver {
    void cellsChanged(const tbxui::CellRange&) override {}
    void structureChanged() override {}
    void currentChanged() override {}
    void selectionChanged() override {}
    void scrollBarsShown(tbxui::ScrollBars which, bool show) override {
        shown.emplace_back(which, show);
    }
    std::vector<std::pair<tbxui::ScrollBars, bool>> shown;
};

TEST(PaneScrollBars, TheViewWindowsBarsFollowTheGrid) {
    FakePaneDocument doc;
    tbxui::MemoryModelessDialogs windows;
    host::CRogueView stray(doc, windows);
    host::CErrorsView errors(doc);
    host::CPacketRateView rates(doc);
    // The three panes are handled through their common grid base, so one body covers them all.
    for (tbxui::GridModel* grid :
         std::initializer_list<tbxui::GridModel*>{&stray, &errors, &rates}) {
        ScrollBarRecorder view;
        grid->addObserver(&view);
        grid->scrollBarsNeeded(false, true);
        // The horizontal bar is hidden in both calls but reported once, while the vertical one is
        // reported each time because it changes: four settings give three notices.
        grid->scrollBarsNeeded(false, false);
        // The recorder ends with this round of the loop and the grid lives on, so it has to be
        // taken off first.
        grid->removeObserver(&view);
        EXPECT_EQ(view.shown, (std::vector<std::pair<tbxui::ScrollBars, bool>>{
                                  {tbxui::ScrollBars::Horizontal, false},
                                  {tbxui::ScrollBars::Vertical, true},
                                  {tbxui::ScrollBars::Vertical, false}}));
    }
}

} // namespace
} // namespace host_test
