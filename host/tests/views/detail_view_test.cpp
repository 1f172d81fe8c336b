// The detail grid: page arithmetic, shading and "N/A", unit headings, printing rows, iteration
// navigation across pages, the go-to-page dialog and the user's filter.
#include "host/views/bps_adjust_dialog.h"
#include "host/views/detail_view.h"
#include "host/views/pane_links.h"
#include "host/views/query_user.h"
#include "results_view_fixture.h"

#include <algorithm>

namespace {

using host::CVerbatimView;
using host_test::ResultsViewTest;

// Tests the detail grid through a real view over committed records: paging, cell display, unit
// choice, printing and iteration navigation here, and the user's filter in the fixture derived
// from it. `Detail` is the usual way in; it commits records, builds and refreshes the view and
// opens the detail tab, so anything the view reads while loading must be set up before the call.
// Message answers and dialog handlers are queued first and used up by the action that follows.
// Tests that need a second start call `TearDown` and `SetUp` themselves.
class DetailViewTest : public ResultsViewTest {
protected:
    // With 0 records nothing is committed here, which lets a test commit its own rows beforehand.
    // Each iteration opens with a total, so the large default of `perIteration` makes record 0 the
    // only "Total" and the rest "Flow 1", "Flow 2" and so on.
    CVerbatimView& Detail(int32_t records, int32_t perIteration = 1000000) {
        if (records > 0) {
            CommitFrameLoss(records, perIteration);
        }
        MakeView();
        view->RefreshViews();
        view->Tabs().activate(1);
        return *view->DetailView();
    }
    static int32_t ShownRows(const CVerbatimView& d) {
        int32_t shown = 0;
        // The cast is only there to reach `Table()`; nothing in the grid is changed.
        auto& grid = const_cast<CVerbatimView&>(d).Table();
        for (int32_t r = 1; r <= grid.rowCount(); ++r) {
            // A row counts if it is visible and has a name, so blank rows left at the end of a
            // page are not counted. Only the current page is looked at.
            shown += grid.isRowHidden(r) || grid.value(r, 0).empty() ? 0 : 1;
        }
        return shown;
    }
};

TEST_F(DetailViewTest, PagesHold200Records) {
    struct Case {
        int32_t records;
        int32_t pages;
        int32_t lastPageRows;
    };
    for (const Case& c : {Case{0, 1, 0}, Case{200, 1, 200}, Case{201, 2, 1}}) {
        // The framework has already called `SetUp` for the test, so it is undone first. A fresh
        // start keeps the records of one case from adding to those of the next.
        TearDown();
        SetUp();
        CVerbatimView& d = Detail(c.records);
        EXPECT_EQ(d.GetPageText(), "Page 1 of " + std::to_string(c.pages)) << c.records;
        EXPECT_EQ(d.PageCount(), c.pages);
        // No records still make one page, and on a single page each move is refused, including
        // those to the first and last page. With 201 records the move to the last page succeeds,
        // and the row count below is then that of page 2.
        if (c.pages == 1) {
            EXPECT_FALSE(d.NextPage());
            EXPECT_FALSE(d.PreviousPage());
            EXPECT_FALSE(d.FirstPage());
            EXPECT_FALSE(d.LastPage());
        } else {
            EXPECT_TRUE(d.LastPage());
        }
        EXPECT_EQ(ShownRows(d), c.lastPageRows) << c.records;
    }
}

TEST_F(DetailViewTest, SampledRowsArePagedByTheirNumber) {
    // Iterations of a total and nine flows, one flow sampled: two kept rows each.
    doc.snapIn->detailSamples = 1;
    CVerbatimView& d = Detail(1010, 10);
    // 1010 records in tens are 101 iterations, and two rows kept of each make 202: a full page of
    // 200 and two rows on the second.
    EXPECT_EQ(d.TotalRecords(), 202);
    EXPECT_EQ(d.GetPageText(), "Page 1 of 2");
    ASSERT_TRUE(d.NextPage());
    EXPECT_EQ(ShownRows(d), 2);
    // A refresh during the run appends the new iteration's kept rows.
    CommitFrameLoss(10, 10, 1010);
    // The new iteration starts at record 1010 and adds its total and one flow as kept rows 203 and
    // 204. They land in rows 3 and 4 of the second page, which the refresh must keep open.
    d.RefreshPage();
    EXPECT_EQ(d.TotalRecords(), 204);
    EXPECT_EQ(ShownRows(d), 4);
    EXPECT_EQ(d.Table().value(3, 0), "Total");
}

TEST_F(DetailViewTest, GoingToAPageBeyondTheRecordsIsRefused) {
    CVerbatimView& empty = Detail(0);
    EXPECT_TRUE(empty.GotoPage(1));
    EXPECT_EQ(ShownRows(empty), 0);
    TearDown();
    SetUp();
    CVerbatimView& d = Detail(400);
    // A refused move leaves the current page as it was. 400 records fill two pages, and the second
    // begins with record 200.
    EXPECT_FALSE(d.GotoPage(4));
    EXPECT_EQ(d.CurrentPage(), 1);
    EXPECT_TRUE(d.GotoPage(2));
    EXPECT_EQ(d.Table().value(1, 0), "Flow 200");
}

TEST_F(DetailViewTest, NegativeValuesReadNAAndVisibleRowsAlternate) {
    CVerbatimView& d = Detail(0);
    host::DetailGrid& grid = d.Table();
    EXPECT_EQ(grid.style(0, 2).interior, host::kHeadingNavy);
    EXPECT_EQ(grid.style(0, 2).textColour, host::kWhite);
    // With rows 2 and 3 hidden, row 4 is the second visible row, so it takes the shade that
    // follows the white of row 1.
    grid.setRowHidden(2, true);
    grid.setRowHidden(3, true);
    for (int32_t r = 1; r <= 4; ++r) {
        grid.setValue(r, 5, std::to_string(r));
    }
    grid.setValue(1, 6, "-1");
    EXPECT_EQ(grid.value(1, 6), "N/A");
    EXPECT_EQ(grid.style(1, 5).interior, host::kWhite);
    EXPECT_EQ(grid.style(4, 5).interior, host::kShadeCyan);
    // A marked cell is orange whatever its row.
    tbxui::CellStyle marked;
    marked.styleType = tbxui::kStyleHighlight;
    grid.setCellStyle(4, 7, marked);
    EXPECT_EQ(grid.style(4, 7).interior, tbxui::kHighlightInterior);
}

// The record set's total rows stand out from the banding in the total colour, on every page:
// a row that held a total on the page before is banded again.
TEST_F(DetailViewTest, TotalRowsShowTheTotalColourOverTheBanding) {
    CVerbatimView& d = Detail(400, 3); // a total and two flows an iteration
    const host::DetailGrid& grid = d.Table();
    for (const int32_t page : {1, 2}) {
        ASSERT_TRUE(d.GotoPage(page));
        for (int32_t r = 1; r <= 6; ++r) {
            // The comparison works both ways: a total must have the highlight, and a row that is
            // not a total must not. Columns 0 and 5 show that it covers the name as well as the
            // values.
            const bool total = grid.value(r, 0) == "Total";
            for (const int32_t c : {0, 5}) {
                EXPECT_EQ(grid.style(r, c).interior == tbxui::kHighlightInterior, total)
                    << "page " << page << " row " << r << " column " << c;
            }
        }
        // Rows are "Total" at 1, 4 on the first page; the second page starts at record 200,
        // whose totals fall on rows 2 and 5.
        EXPECT_EQ(grid.value(page == 1 ? 1 : 2, 0), "Total");
    }
}

TEST_F(DetailViewTest, TrackingColumnTenKeepsNegativeValues) {
    host::DetailGrid grid;
    // For this test type column 10 is exempt from the rule that negative values read "N/A"; its
    // neighbour, column 9, still follows it. The grid stands alone here, so the type has to be set
    // by hand.
    grid.testType = 7;
    grid.setRowCount(2);
    grid.setColCount(11);
    grid.setValue(1, 10, "-10");
    grid.setValue(1, 9, "-10");
    EXPECT_EQ(grid.value(1, 10), "-10");
    EXPECT_EQ(grid.value(1, 9), "N/A");
}

TEST_F(DetailViewTest, ChoosingARateUnitInAHeadingStoresItOnce) {
    CVerbatimView& d = Detail(3);
    host::DetailGrid& grid = d.Table();
    constexpr int32_t kRxL3Column = 13;
    ASSERT_EQ(grid.style(0, kRxL3Column).control, tbxui::kCellUnitCombo);
    EXPECT_EQ(grid.displayText(0, kRxL3Column), "Rx L3 Mbps");
    ASSERT_TRUE(grid.setCurrentCell(0, kRxL3Column));
    ASSERT_TRUE(grid.startEdit());
    grid.editorTyped("Rx L3 Kbps"); // the choice's text, as the cell's list gives it
    ASSERT_TRUE(grid.endEdit());
    // Units are kept by test type, here type 0. Choosing Kbps changes the stored index to 1 and
    // stores it once.
    EXPECT_EQ(doc.units[0], 1);
    EXPECT_EQ(doc.unitStores, 1);
    // Runs what the choice left pending before the cell is edited again. Choosing the unit already
    // in force must then store nothing, so the count stays at 1.
    dispatcher.runPending();
    ASSERT_TRUE(grid.startEdit());
    grid.editorTyped("Rx L3 Kbps");
    ASSERT_TRUE(grid.endEdit());
    EXPECT_EQ(doc.unitStores, 1);
    EXPECT_EQ(grid.displayText(0, kRxL3Column), "Rx L3 Kbps");
}

TEST_F(DetailViewTest, AResetAtTheStartOfARunTakesTheChartDescriptionsUnits) {
    struct Case {
        int32_t type;
        int32_t rateUnit;
        const char* axis;
        int32_t bandwidth;
        int32_t jumboRate;
        int32_t statistic;
    };
    const Case cases[] = {
        {4, 2, "", 1, 2, 2},
        {4, 7, "", 2, 4, 2},
        {1, 1, "Max Latency", 0, 1, 3},
        {1, 3, "Avg Latency", 2, 1, 2},
    };
    for (const Case& c : cases) {
        doc.types = {c.type};
        doc.snapIn->charts[0].RateUnit = c.rateUnit;
        doc.snapIn->charts[0].YAxisLabel = c.axis;
        // The statistic and the chart unit are set again for each case, so a value that the test
        // type does not take from the description shows as unchanged: 2 for type 4 and 1 for type
        // 1.
        doc.latency.chartStatistic = 2;
        doc.chartUnit = 1;
        MakeView();
        // The flag marks the reset as the one at the start of a run and is raised only around the
        // call. The first case then turns rate unit 2 into bandwidth unit 1 and chart unit 2.
        doc.resetting = true;
        view->DetailView()->ResetColumns();
        doc.resetting = false;
        EXPECT_EQ(doc.units[c.type], c.bandwidth) << c.type << " " << c.rateUnit;
        EXPECT_EQ(doc.latency.chartStatistic, c.statistic);
        EXPECT_EQ(doc.chartUnit, c.jumboRate) << c.type << " " << c.rateUnit;
    }
}

TEST_F(DetailViewTest, ADoubleClickOnAnEmptyHeadingAdjustsTheBitRateInBytes) {
    CVerbatimView& d = Detail(3);
    // Columns are numbered from 0 up to and including `colCount()`, so this is the last one; its
    // heading is then emptied.
    const int32_t empty = d.Table().colCount();
    d.Table().setValue(0, empty, "");
    int32_t shownOld = -1;
    // The handler is queued before both double clicks. Had the first one opened the dialog, the
    // handler would have run there and changed the value checked between them.
    dialogs.then([&shownOld](tbxui::Dialog& dialog) {
        shownOld = static_cast<host::CBpsAdjustDlg&>(dialog).m_nOldValue;
        EXPECT_EQ(static_cast<host::CBpsAdjustDlg&>(dialog).m_nNewValue, 0) << "starts at 0";
        dialog.controls().setText(host::IDC_BPS_NEW, "20");
        dialog.pressOk();
    });
    d.Table().doubleClick(0, 1); // a heading with text: nothing
    EXPECT_EQ(doc.bpsAdjust, 304);
    d.Table().doubleClick(0, empty);
    // The document holds bits and the dialog shows bytes: 304 / 8 = 38 goes in, and the typed 20
    // comes back as 20 * 8 = 160.
    EXPECT_EQ(shownOld, 38);
    EXPECT_EQ(doc.bpsAdjust, 160);
}

TEST_F(DetailViewTest, PrintingFiveRowsPreparesSixty) {
    // Five records and the heading would need 6 rows, which are raised to the minimum of 60; a
    // hundred records and the heading need 101, which is above it.
    EXPECT_EQ(Detail(5).PrintRowCount(), 60);
    TearDown();
    SetUp();
    EXPECT_EQ(Detail(100).PrintRowCount(), 101);
}

TEST_F(DetailViewTest, APrintedPageCarriesItsFrameAndRows) {
    CVerbatimView& d = Detail(5);
    tbxui::MemoryPrintCanvas canvas(20000, 30000);
    ASSERT_TRUE(d.Print(canvas));
    EXPECT_EQ(d.Table().rowCount(), 60);
    // A frame a two-hundredth of the width short of the body's right and bottom edges, a
    // rule a twentieth of its height below its top and one a fifteenth above its bottom.
    const auto& steps = canvas.steps;
    ASSERT_GE(steps.size(), 4U);
    // The margin is 19600 / 200 = 98, taken from both edges: 19800 - 98 = 19702 and 30000 - 98 =
    // 29902. The rules follow from the frame's height, 29902 / 20 = 1495 from the top and 29902 /
    // 15 = 1993 from the bottom, which is 27909. Heights are negative because y grows upwards.
    EXPECT_EQ(steps[1], "rect 200,0,19702,-29902");
    EXPECT_EQ(steps[2], "line 200,-1495,19702,-1495");
    EXPECT_EQ(steps[3], "line 200,-27909,19702,-27909");
    EXPECT_NE(
        std::ranges::find_if(
            steps, [](const std::string& s) { return s.find("Flow 4") != std::string::npos; }),
        steps.end());
    EXPECT_EQ(steps.back(), "end document");
}

TEST_F(DetailViewTest, NextIterationCrossesToTheNextPagesFirstMarker) {
    // Totals at records 0, 150, 300 and 450: page 1 holds rows 1 and 151, page 2 row 101.
    CVerbatimView& d = Detail(500, 150);
    // Row 151 is the last marker of page 1, so the next one has to be searched for beyond the
    // page. Record 300 is the 101st of the page that starts at record 200.
    d.Table().setCurrentCell(151, 0);
    // Drops the progress texts of the loading, so that only those of the search are compared.
    doc.progress.clear();
    d.OnNextIteration();
    EXPECT_EQ(doc.progress, (std::vector<std::string>{"Searching Database...", "hidden"}));
    EXPECT_EQ(d.CurrentPage(), 2);
    EXPECT_EQ(d.Table().currentRow(), 101);
    EXPECT_EQ(d.Table().value(101, 0), "Total");
    EXPECT_EQ(view->controls().text(host::IDC_PAGE_TEXT), "Page 2 of 3");
    d.OnNextIteration(); // record 450: page 3, row 51
    EXPECT_EQ(d.CurrentPage(), 3);
    EXPECT_EQ(d.Table().currentRow(), 51);
    prompt.answer(tbxui::IDOK);
    // No marker follows record 450, so the message appears and the button turns round to
    // "Previous". Going back from there finds record 300 again, on page 2.
    d.OnNextIteration();
    ASSERT_FALSE(prompt.asked.empty());
    EXPECT_EQ(prompt.asked.back().text, host::kLastIteration);
    EXPECT_EQ(view->controls().text(host::IDC_ITERATION_BUTTON), "&Previous");
    d.OnPreviousIteration();
    EXPECT_EQ(d.CurrentPage(), 2);
    EXPECT_EQ(d.Table().currentRow(), 101);
}

TEST_F(DetailViewTest, MarkersAreFoundWithLeadingBlanksAndInCapitals) {
    CVerbatimView& d = Detail(20);
    // The text is put into the grid alone and not into the database, so this marker can only be
    // found by reading the cells of the shown page. Leading blanks, capitals and the words after
    // "TOTAL" must not prevent the match.
    d.Table().setValue(7, 0, "   TOTAL of 2");
    d.Table().setCurrentCell(1, 0);
    d.OnNextIteration();
    EXPECT_EQ(d.Table().currentRow(), 7);
    EXPECT_EQ(view->IterationCommand(), host::ID_NEXT_ITERATION);
}

TEST_F(DetailViewTest, AnEmptyDetailSaysSo) {
    CVerbatimView& d = Detail(0);
    prompt.answer(tbxui::IDOK);
    d.OnNextIteration();
    ASSERT_EQ(prompt.asked.size(), 1U);
    EXPECT_EQ(prompt.asked[0].text, host::kDetailViewEmpty);
}

TEST_F(DetailViewTest, GotoPageTakesTwoCharactersAndRefusesOutsideItsRange) {
    host::CDlgGotoPage dialog;
    dialog.begin();
    // The range is set after `begin()`, and the edit's length follows from the digits of the upper
    // bound: 12 allows two characters, 70000 five.
    dialog.SetRange(1, 12);
    EXPECT_EQ(dialog.controls().state(host::IDC_GOTO_PAGE_EDIT).maxLength, 2U);
    // These are the first values outside either end. Each is answered with a message and leaves
    // the dialog open for another try.
    for (const char* refused : {"0", "13"}) {
        dialog.controls().setText(host::IDC_GOTO_PAGE_EDIT, refused);
        prompt.answer(tbxui::IDOK);
        dialog.pressOk();
        EXPECT_TRUE(dialog.isOpen()) << refused;
    }
    dialog.controls().setText(host::IDC_GOTO_PAGE_EDIT, "12");
    dialog.pressOk();
    EXPECT_FALSE(dialog.isOpen());
    EXPECT_EQ(dialog.page, 12U);
    // The arrows hold the low 16 bits of a larger bound; the edit and the check the whole.
    dialog.begin();
    dialog.SetRange(1, 70000);
    // 70000 - 65536 = 4464 is what the arrows can reach, yet 69999 can still be typed and is
    // accepted.
    EXPECT_EQ(dialog.controls().state(host::IDC_GOTO_PAGE_SPIN).maxValue, 70000 - 65536);
    EXPECT_EQ(dialog.controls().state(host::IDC_GOTO_PAGE_EDIT).maxLength, 5U);
    dialog.controls().setText(host::IDC_GOTO_PAGE_EDIT, "69999");
    dialog.pressOk();
    EXPECT_EQ(dialog.page, 69999U);
}

// Filter ----------------------------------------------------------------------------------------

class FilterTest : public DetailViewTest {
protected:
    // Frame sizes are 64 for "Total", "A" and "C", 128 for "B" and 256 for "Load"; the filter
    // tests rely on these. The block is created with `new` and handed on to `CommitRecords`, not
    // deleted here.
    void CommitNamed() {
        auto* block = new ibenchkit::CResultsData(0, ibenchkit::ResultKind::Results);
        block->rows = {Row(1, "Total", 0, 64), Row(1, "A", 2, 64), Row(1, "B", 2, 128),
                       Row(1, "Load", 2, 256, 10), Row(1, "C", 2, 64)};
        doc.RecordSet(0, 1)->CommitRecords(block);
    }
    // Ticks the names and selects a FrameSize range, then presses OK.
    static void Choose(tbxui::Dialog& d, std::vector<std::string> names, const char* from,
                       const char* to) {
        // The cast is unchecked, so this handler may only be queued for an action that opens the
        // filter dialog.
        auto& q = static_cast<host::CQueryUser&>(d);
        tbxui::ControlSet& c = q.controls();
        for (int32_t i = 0; i < c.itemCount(host::IDC_FILTER_NAMES); ++i) {
            const bool tick =
                std::ranges::find(names, c.itemText(host::IDC_FILTER_NAMES, i)) != names.end();
            // Each name is set one way or the other, so ticks left by an earlier use of the dialog
            // do not survive.
            c.setItemCheck(host::IDC_FILTER_NAMES, i, tick ? 1 : 0);
        }
        // A null `from` leaves the ranges alone and filters by name only; `to` is not read then.
        if (from != nullptr) {
            c.setSelection(host::IDC_FILTER_COLUMNS, 1); // FrameSize
            // Comes before the limits are typed, so that they are taken as those of FrameSize and
            // not of the column selected before.
            q.OnColumnChanged();
            c.setText(host::IDC_FILTER_FROM, from);
            c.setText(host::IDC_FILTER_TO, to);
            c.setCheck(host::IDC_FILTER_SELECTED, 1);
        }
        q.pressOk();
    }
};

TEST_F(FilterTest, NamesAndAFrameSizeRangeMakeTheClauseAndTheTitle) {
    CommitNamed();
    CVerbatimView& d = Detail(0);
    dialogs.then([](tbxui::Dialog& q) { Choose(q, {"A", "B"}, "64", "128"); });
    d.OnFilter();
    EXPECT_EQ(d.Filter(),
              "([Name]=\"A\" OR [Name]=\"B\") AND (([FrameSize]>=64 AND [FrameSize]<=128))");
    EXPECT_EQ(d.FilterText(), " -Filtered by Name,FrameSize");
    EXPECT_EQ(view->Title(), "Frame Loss (%) -Filtered by Name,FrameSize");
    // Both limits belong to the range: "A" has 64 and "B" has 128. "Total" and "C" also have 64
    // but fail on the name.
    EXPECT_EQ(ShownRows(d), 2);
    EXPECT_EQ(d.Table().value(1, 0), "A");
}

// A filter that matches no record says so and empties the page.
TEST_F(FilterTest, AFilterMatchingNoRecordSaysSoAndEmptiesThePage) {
    CommitNamed();
    CVerbatimView& d = Detail(0);
    // Each half matches something, "A" by name and "Load" by its size of 256, but no record meets
    // both.
    dialogs.then([](tbxui::Dialog& q) { Choose(q, {"A"}, "256", "512"); });
    prompt.answer(tbxui::IDOK);
    d.OnFilter();
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].text, host::kNoRecordsForFilter);
    EXPECT_EQ(ShownRows(d), 0);
}

// The exports of a filtered page propose names that say so.
TEST_F(FilterTest, AFilteredPageProposesFilteredExportNames) {
    CommitNamed();
    CVerbatimView& d = Detail(0);
    dialogs.then([](tbxui::Dialog& q) { Choose(q, {"A"}, nullptr, nullptr); });
    d.OnFilter();
    ASSERT_TRUE(d.HasFilter());
    for (const tbxui::CommandId command :
         {host::kCmdExportViewCsv, host::kCmdExportAllPagesCsv, host::kCmdExportViewHtml}) {
        // Each prompt is cancelled, since only the proposed names matter. Requests gather in the
        // order of the commands, and only the HTML name carries an extension.
        prompt.answerFile(std::nullopt);
        ASSERT_TRUE(d.commands()->dispatch(command));
    }
    ASSERT_EQ(prompt.fileRequests.size(), 3u);
    EXPECT_EQ(prompt.fileRequests[0].defaultName, "Frame Loss_Detail_Filtered");
    EXPECT_EQ(prompt.fileRequests[1].defaultName, "Frame Loss_Detail_Filtered");
    EXPECT_EQ(prompt.fileRequests[2].defaultName, "Frame Loss_Detail_Filtered.htm");
}

TEST_F(FilterTest, FilteredRecordsArePagedBy200) {
    for (const int32_t matching : {200, 201}) {
        TearDown();
        SetUp();
        auto* block = new ibenchkit::CResultsData(0, ibenchkit::ResultKind::Results);
        for (int32_t i = 0; i < matching; ++i) {
            // As many "B" rows are mixed in, so the whole set has 400 or 402 records and would
            // need more pages unfiltered. The page count must come from the matching rows alone:
            // 200 give one page, 201 give two.
            block->rows.push_back(Row(1, "A", 2));
            block->rows.push_back(Row(1, "B", 2));
        }
        doc.RecordSet(0, 1)->CommitRecords(block);
        CVerbatimView& d = Detail(0);
        dialogs.then([](tbxui::Dialog& q) { Choose(q, {"A"}, nullptr, nullptr); });
        d.OnFilter();
        EXPECT_EQ(d.PageCount(), matching == 200 ? 1 : 2) << matching;
        // A filtered result that fits on one page hides the paging controls.
        EXPECT_EQ(view->controls().isVisible(host::IDC_PAGE_NEXT), matching > 200);
        EXPECT_FALSE(view->controls().isVisible(host::IDC_ITERATION_BUTTON));
        if (matching == 201) {
            EXPECT_TRUE(d.NextPage());
            EXPECT_EQ(ShownRows(d), 1);
        }
    }
}

TEST_F(FilterTest, AFlowNamedLoadMatchesItsNameNotTheColumn) {
    CommitNamed();
    CVerbatimView& d = Detail(0);
    // "Load" is the name of a flow and of a column as well; as a quoted value it must match the
    // single record of that name.
    dialogs.then([](tbxui::Dialog& q) { Choose(q, {"Load"}, nullptr, nullptr); });
    d.OnFilter();
    EXPECT_EQ(ShownRows(d), 1);
    EXPECT_EQ(d.Table().value(1, 0), "Load");
}

TEST_F(FilterTest, NothingMatchingEmptiesThePageAndClearingReturnsToPageOne) {
    CommitFrameLoss(450);
    CommitNamed();
    CVerbatimView& d = Detail(0);
    // Filtering starts from page 2, so the page number has to fall back to 1 along with the page
    // count.
    ASSERT_TRUE(d.GotoPage(2));
    dialogs.then([](tbxui::Dialog& q) { Choose(q, {"A"}, "1000", "2000"); });
    prompt.answer(tbxui::IDOK); // no records for the filter
    d.OnFilter();
    EXPECT_EQ(ShownRows(d), 0);
    EXPECT_EQ(d.GetPageText(), "Page 1 of 1");
    EXPECT_EQ(view->controls().text(host::IDC_PAGE_TEXT), "Page 1 of 1");
    d.OnClearAllFilters();
    // 450 and 5 named records make 455, hence three pages. Clearing the filter opens the first
    // page, not page 2, where the filter was set.
    EXPECT_EQ(d.GetPageText(), "Page 1 of 3");
    EXPECT_EQ(d.Table().value(1, 0), "Total");
    EXPECT_EQ(ShownRows(d), 200) << "the rows the empty filter hid show again";
    EXPECT_EQ(view->Title(), "Frame Loss (%)");
}

TEST_F(FilterTest, FilterRefusedWhileRunningAndDisabledForVoiceQuality) {
    CVerbatimView& d = Detail(3);
    doc.running = true;
    prompt.answer(tbxui::IDOK);
    d.OnFilter();
    ASSERT_FALSE(prompt.asked.empty());
    EXPECT_EQ(prompt.asked.back().text, host::kFilterWhileRunning);
    // A running test refuses the filter with a message while the command itself stays enabled; for
    // test type 8 the command is disabled instead.
    EXPECT_TRUE(d.commands()->state(host::ID_DETAIL_FILTER).enabled);
    TearDown();
    SetUp();
    doc.types = {8};
    MakeView();
    EXPECT_FALSE(view->DetailView()->commands()->state(host::ID_DETAIL_FILTER).enabled);
}

TEST_F(FilterTest, LoadLimitsAreKeptWithinPercentAndRangesMustBeOrdered) {
    CommitNamed();
    host::CQueryUser q;
    // The record set and the columns are given before `begin()`, so that the dialog has its column
    // list to fill when it opens.
    q.SetTest(0, doc.RecordSet(0, 1));
    q.AddColumnsForTest();
    q.begin();
    tbxui::ControlSet& c = q.controls();
    c.setSelection(host::IDC_FILTER_COLUMNS, 2); // Load
    q.OnColumnChanged();
    // The limits are corrected as the text is set, before anything is stored: -5 becomes 0.00 and
    // 150 becomes 100.00.
    c.setText(host::IDC_FILTER_FROM, "-5");
    EXPECT_EQ(c.text(host::IDC_FILTER_FROM), "0.00");
    c.setText(host::IDC_FILTER_TO, "150");
    EXPECT_EQ(c.text(host::IDC_FILTER_TO), "100.00");
    ASSERT_TRUE(q.StoreColumnValues());
    EXPECT_EQ(q.Items("Load")->at("Load").low, 0);
    EXPECT_EQ(q.Items("Load")->at("Load").high, 100);
    // Each limit is within range on its own, so only their order is at fault, and storing them is
    // refused with a message.
    c.setText(host::IDC_FILTER_FROM, "60");
    c.setText(host::IDC_FILTER_TO, "50");
    prompt.answer(tbxui::IDOK);
    EXPECT_FALSE(q.StoreColumnValues());
    EXPECT_EQ(prompt.asked.back().text, host::kLimitOrder);
    // Equal limits match one value.
    c.setText(host::IDC_FILTER_TO, "60");
    c.setCheck(host::IDC_FILTER_SELECTED, 1);
    q.OnUpdateSql();
    // No name is ticked, so the clause consists of the range alone; the limits are written with
    // three decimals.
    EXPECT_EQ(q.Where(), "(([Load]>=60.000 AND [Load]<=60.000))");
}

TEST_F(FilterTest, TheNameListFollowsNewNamesKeepingTicks) {
    CommitNamed();
    host::CQueryUser q;
    q.SetTest(0, doc.RecordSet(0, 1));
    q.AddColumnsForTest();
    q.Items("Name")->at("A").selected = 1;
    q.AddColumnsForTest(); // the same names: the list stays
    EXPECT_EQ(q.Items("Name")->at("A").selected, 1);
    auto* block = new ibenchkit::CResultsData(0, ibenchkit::ResultKind::Results);
    block->rows = {Row(2, "D", 2)};
    doc.RecordSet(0, 1)->CommitRecords(block);
    // Now the record set has a name the list lacks. "D" is added without a tick, and the tick on
    // "A" must outlast the change.
    q.AddColumnsForTest();
    ASSERT_TRUE(q.Items("Name")->contains("D"));
    EXPECT_EQ(q.Items("Name")->at("A").selected, 1);
    EXPECT_EQ(q.Items("Name")->at("D").selected, 0);
}

TEST_F(FilterTest, NamesWithBothQuotesAreLeftOutWithOneMessage) {
    host::CQueryUser q;
    q.AddColumn("Name");
    auto& names = *q.Items("Name");
    // A name is enclosed in the kind of quote it does not contain: "it's" in double quotes, the
    // one with "hi" in single ones. This name contains both kinds, so it is left out although
    // selected, and reported once.
    names["it's \"x\""].selected = 1;
    names["say \"hi\""].selected = 1;
    names["it's"].selected = 1;
    prompt.answer(tbxui::IDOK);
    q.BuildWhere();
    EXPECT_EQ(q.Where(), "([Name]=\"it's\" OR [Name]='say \"hi\"')");
    ASSERT_EQ(prompt.asked.size(), 1U);
    EXPECT_EQ(prompt.asked[0].text, host::kBothQuotes);
}

// The tracking test's port detail pages like the detail; a change of the test variables reads
// its page again without resetting it.
TEST_F(DetailViewTest, PortDetailKeepsItsPageWhenTheVariablesChange) {
    doc.names = {"Tracking"};
    doc.types = {7};
    // Both result kinds get a set of the same class, so the records committed below fill the port
    // detail as well: 300 records, two pages. The sets must be in place before the view is made.
    doc.sets[{7, 1}] = std::make_unique<host::CDaoFrameLoss>(doc, db);
    doc.sets[{7, static_cast<int32_t>(ibenchkit::ResultKind::TrackerPorts)}] =
        std::make_unique<host::CDaoFrameLoss>(doc, db);
    CommitFrameLoss(300);
    MakeView();
    view->RefreshViews();
    view->Tabs().activate(view->TabMap().at("DetailPort"));
    auto* ports = dynamic_cast<CVerbatimView*>(view->Pane(host::ResultTabKind::PortDetail));
    ASSERT_NE(ports, nullptr);
    ASSERT_EQ(ports->GetPageText(), "Page 1 of 2");
    ASSERT_TRUE(ports->NextPage());
    // The second page must still be open afterwards, with the total unchanged; a reset would have
    // gone back to page 1.
    view->FillVariantCombos(true);
    EXPECT_EQ(ports->GetPageText(), "Page 2 of 2");
    EXPECT_EQ(ports->TotalRecords(), 300);
}

} // namespace
