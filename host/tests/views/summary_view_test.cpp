// The summary grid: "N/A" and shading as it shows its cells, the display commands of each test
// and when they are offered.
#include "host/views/summary_view.h"
#include "results_view_fixture.h"

namespace {

using host::CResultsView;
using host_test::ResultsViewTest;

// Tests the summary grid at two levels: as a bare grid, for its shown text, shading and scroll
// bars, and inside a results view, for column fitting and the display commands. The bare-grid
// tests need no document. The others set the document's test type, chart data or variables, build
// a view and then read a command's state or dispatch it, checking both the value stored in the
// document and how often the snap-in was filled.
TEST(SummaryGrid, NegativeValuesShowNAAndVisibleRowsAlternate) {
    host::SummaryGrid grid;
    grid.setRowCount(5);
    grid.setColCount(2);
    grid.setValue(1, 1, "-1");
    grid.setValue(2, 1, "Group 1");
    tbxui::CellStyle red;
    red.interior = tbxui::Rgb{255, 0, 0};
    grid.setCellStyle(4, 1, red);
    EXPECT_EQ(grid.style(1, 1).label, "N/A");
    EXPECT_EQ(grid.value(1, 1), "-1"); // shown, never stored
    EXPECT_FALSE(grid.style(2, 1).label.has_value());
    // With rows 2 and 3 hidden, rows 1, 4 and 5 are the first, second and third visible ones and
    // come out white, cyan and white.
    grid.setRowHidden(2, true);
    grid.setRowHidden(3, true);
    EXPECT_EQ(grid.style(1, 1).interior, host::kWhite);
    EXPECT_EQ(grid.style(4, 1).interior, host::kShadeCyan); // over the record set's colour
    EXPECT_EQ(grid.style(5, 1).interior, host::kWhite);
}

// What the grid asks of its view window.
class ScrollBarSpy final : public tbxui::IGridObserver {
public:
    void cellsChanged(const tbxui::CellRange&) override {}
    void structureChanged() override {}
    void currentChanged() override {}
    void selectionChanged() override {}
    void scrollBarsShown(tbxui::ScrollBars which, bool show) override {
        shown.emplace_back(which, show);
    }
    // Keeps the requests in the order they arrive, so a test can check the sequence and that there
    // were no others.
    std::vector<std::pair<tbxui::ScrollBars, bool>> shown;
};

TEST(ResultGrid, ScrollBarsAreShownOnTheViewWindowAsTheGridNeedsThem) {
    host::SummaryGrid grid;
    ScrollBarSpy view;
    grid.addObserver(&view);
    // The second argument stands for the vertical bar. Hiding both is sent as one request; when
    // only the vertical need changes, only that bar is named.
    grid.scrollBarsNeeded(false, false); // every row fits
    grid.scrollBarsNeeded(false, true);  // the results grew
    // The grid holds a plain pointer to the spy, which is destroyed before the grid as it was
    // declared later.
    grid.removeObserver(&view);
    using Shown = std::pair<tbxui::ScrollBars, bool>;
    EXPECT_EQ(view.shown, (std::vector<Shown>{{tbxui::ScrollBars::Both, false},
                                              {tbxui::ScrollBars::Vertical, true}}));
}

TEST_F(ResultsViewTest, AZeroSizeKeepsTheOneColumnFitForTheFirstVisibleSize) {
    CResultsView& v = MakeView();
    host::SummaryGrid& grid = v.SummaryView()->Table();
    grid.setRowCount(1);
    grid.setColCount(1);
    grid.setValue(1, 1, "a rather long summary value");
    tbxui::GridClientSize size{0, 300};
    // The query reads size by reference, so assigning to size below is enough to resize the
    // window.
    grid.setClientSizeQuery([&size] { return size; });
    v.SummaryView()->Resized();
    const int32_t narrow = grid.colWidth(1);
    size = {400, 300};
    // The call with width 0 must not have used up the single fit, so this first real width still
    // widens the column.
    v.SummaryView()->Resized();
    EXPECT_GT(grid.colWidth(1), narrow);
    // Stands for a width set by hand, which a later resize has to leave alone.
    grid.setColWidth(1, narrow);
    v.SummaryView()->Resized(); // fitted once only
    EXPECT_EQ(grid.colWidth(1), narrow);
}

// A fill on a visible window fits the columns but leaves the first size its fit of the heading
// row.
TEST_F(ResultsViewTest, AFillBeforeTheFirstSizeLeavesItTheHeadingFit) {
    CResultsView& v = MakeView();
    host::SummaryGrid& grid = v.SummaryView()->Table();
    grid.setClientSizeQuery([] { return tbxui::GridClientSize{400, 300}; });
    v.SummaryView()->FillSummary();
    grid.setRowCount(1);
    grid.setColCount(1);
    // Three lines of heading are put in after the fill, so only the coming Resized can make the
    // row taller than the height noted next.
    grid.setValue(0, 1, "Name\nLoad\nFrame Size");
    const int32_t single = grid.rowHeight(0);
    v.SummaryView()->Resized();
    EXPECT_GT(grid.rowHeight(0), single);
}

TEST_F(ResultsViewTest, SummaryCommandsFollowTheTest) {
    struct Case {
        int32_t type;
        tbxui::CommandId command;
        bool enabled;
    };
    const Case cases[] = {
        {5, host::ID_SHOW_FRAMES_PER_SECOND, true}, {0, host::ID_SHOW_FRAMES_PER_SECOND, false},
        {1, host::ID_MINIMUM_LATENCY, true},        {5, host::ID_MINIMUM_LATENCY, false},
        {1, host::ID_AVERAGE_LATENCY, false},       {0, host::ID_BY_FRAME_SIZE, true},
    };
    for (const Case& c : cases) {
        doc.types = {c.type};
        MakeView();
        EXPECT_EQ(view->SummaryView()->commands()->state(c.command).enabled, c.enabled)
            << c.type << " " << c.command;
    }
}

TEST_F(ResultsViewTest, PerFrameSizeIsOfferedOnlyForAFrameSizeAxisAnsweredWithOk) {
    doc.types = {5};
    struct Case {
        tbx::com::HRESULT answer;
        int32_t axis;
        bool enabled;
    };
    // S_FALSE also counts as success in COM, so the third case shows that the command needs S_OK
    // itself and not just a call that did not fail.
    for (const Case& c : {Case{tbx::com::S_OK, 2, true}, Case{tbx::com::S_OK, 0, false},
                          Case{tbx::com::S_FALSE, 2, false}}) {
        doc.snapIn->charts[0].XAxisKind = c.axis;
        MakeView();
        // Changed only after the view is built, and put back at the end of the round, so that each
        // MakeView runs with S_OK.
        doc.snapIn->chartAnswer = c.answer;
        EXPECT_EQ(view->SummaryView()->commands()->state(host::ID_PER_FRAME_SIZE).enabled,
                  c.enabled);
        doc.snapIn->chartAnswer = tbx::com::S_OK;
    }
}

TEST_F(ResultsViewTest, AStatisticIsStoredForItsTestAndRefills) {
    struct Case {
        int32_t type;
        tbxui::CommandId command;
        int32_t latency;
        int32_t throughput;
    };
    // Each case changes one value and leaves the other: type 1 turns the latency statistic from 2
    // to 1 and keeps 0, while type 5 turns the chart value from 0 to 2 and keeps the statistic at
    // 2.
    for (const Case& c :
         {Case{1, host::ID_MINIMUM_LATENCY, 1, 0}, Case{5, host::ID_SHOW_BITS_PER_SECOND, 2, 2}}) {
        doc.types = {c.type};
        doc.latency.chartStatistic = 2;
        doc.chartValue = 0;
        doc.sets[{c.type, 1}] = std::make_unique<host::CDaoFrameLoss>(doc, db);
        CResultsView& v = MakeView();
        // Counted after the build, whose own fills would otherwise hide whether the command
        // refills exactly once.
        const int32_t fills = doc.snapIn->setCalls;
        EXPECT_TRUE(v.SummaryView()->commands()->dispatch(c.command));
        EXPECT_EQ(doc.latency.chartStatistic, c.latency);
        EXPECT_EQ(doc.chartValue, c.throughput);
        EXPECT_EQ(doc.snapIn->setCalls, fills + 1);
    }
}

TEST_F(ResultsViewTest, ArrangementByFrameSizeHidesTheSelectorsAndChangesTheFrameLossUnit) {
    ibenchkit::SNAPINVARIANTINFO size;
    size.Kind = 1;
    size.Name = "Frame Size";
    size.Values = {"64"};
    size.Current = "64";
    doc.snapIn->variables = {size};
    CResultsView& v = MakeView();
    v.Tabs().activate(v.TabMap().at("Summary"));
    // Shows that the selectors are visible on this tab to begin with, so their absence below is
    // the work of the command.
    EXPECT_TRUE(v.controls().isVisible(host::IDC_VARIANT_COMBO_FIRST));
    // Queued before the click, because the menu is answered while rightClick runs.
    menus.choices = {host::ID_BY_FRAME_SIZE};
    v.SummaryView()->Table().rightClick(1, 1, false);
    EXPECT_EQ(v.SummaryArrangement(), 1);
    EXPECT_FALSE(v.controls().isVisible(host::IDC_VARIANT_COMBO_FIRST));
    EXPECT_EQ(v.Title(), "Frame Loss (Frames)");
}

} // namespace
