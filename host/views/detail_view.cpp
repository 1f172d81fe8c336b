/*
 * Shows a test's detail records in a grid, one page at a time. firstRecord_ and endRecord_ mark
 * the page's records, and the paging methods move them before LoadPage fills the grid; with a
 * filter set, the page number counts instead. ResetColumns puts paging, filter and headings back
 * to their start, so a load must follow it, as in Refresh. Columns are fitted once per reset, as
 * soon as the grid has data and a size: fitColumns_ stays set until that works. The commands for
 * filters, iterations and units change this shared state and load the page again.
 */
#include "host/views/detail_view.h"

#include "host/results/dao_base_set.h"
#include "host/views/bps_adjust_dialog.h"
#include "host/views/pane_links.h"
#include "host/views/results_view.h"
#include "host/views/results_view_document.h"
#include "ui/core/grid_print.h"
#include "ui/core/prompt.h"

#include "tbx/com/hresult.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <strings.h>

namespace host {

namespace {

using tbxui::CommandId;

constexpr int32_t kDetailColumns = 24;
constexpr int32_t kColumnWidth = 96;
constexpr int32_t kLoadColumn = 3;
constexpr int32_t kThroughputType = 5;
constexpr int32_t kLatencyType = 1;
constexpr int32_t kJitterType = 2;
constexpr int32_t kSnapshotType = 3;
constexpr int32_t kJumboType = 4;
constexpr int32_t kLatencyOverTimeType = 6;
constexpr int32_t kTrackingType = 7;
constexpr int32_t kVoiceType = 8;
constexpr int32_t kTrackingNegativeColumn = 10;
constexpr int32_t kFirstBucketColumn = 7;
constexpr int32_t kNarrowestFirstColumn = 92;
constexpr int32_t kWidenedFirstColumn = 94;
constexpr int32_t kTrackingFittedColumns = 7;
constexpr int32_t kTrackingHeadingColumn = 4;
constexpr int32_t kPixelsPerHeadingChar = 6;
constexpr int32_t kFewestPrintRows = 60;
constexpr int32_t kFrameSizeVariant = 1;
// The jumbo test's rate units, 1 to 4; the last is frames per second.
constexpr int32_t kFirstRateUnit = 1;
constexpr int32_t kLastRateUnit = 4;

// Column formats of the detail, by test: columns from..to (-1 the last) get the format.
struct ColumnFormat {
    int32_t from;
    int32_t to;
    tbxui::NumberFormat format;
};
// The first value tells whether the decimals are fixed, the second how many there are.
constexpr tbxui::NumberFormat d0{true, 0};
constexpr tbxui::NumberFormat d2{true, 2};
constexpr tbxui::NumberFormat d3{true, 3};
constexpr tbxui::NumberFormat d5{true, 5};
// Not a fixed format, so GetExportText writes such a cell as it stands. It serves the tracking
// column that may hold negative numbers.
constexpr tbxui::NumberFormat num{false, 0};
constexpr int32_t kLast = -1;

constexpr ColumnFormat kFrameLossFormats[] = {{3, 3, d5}, {4, 6, d0}, {7, 7, d2}, {8, kLast, d0}};
constexpr ColumnFormat kLatencyFormats[] = {{3, 3, d5}, {4, 5, d0}, {6, 6, d2},
                                            {7, 7, d3}, {8, 8, d2}, {9, kLast, d0}};
constexpr ColumnFormat kJitterFormats[] = {{3, 3, d5}, {4, 4, d2}, {5, kLast, d0}};
constexpr ColumnFormat kSnapshotFormats[] = {{3, 3, d5}};
constexpr ColumnFormat kJumboFormats[] = {{3, 3, d5}, {4, 6, d0},   {7, 8, d2},
                                          {9, 9, d3}, {10, 10, d2}, {11, kLast, d0}};
constexpr ColumnFormat kThroughputFormats[] = {{3, 3, d5}, {4, 6, d0}, {7, 8, d5}, {9, kLast, d0}};
constexpr ColumnFormat kLatencyOverTimeFormats[] = {
    {3, 3, d5}, {5, 5, d0}, {6, 6, d2}, {7, 7, d3}, {8, 8, d2}};
constexpr ColumnFormat kNarrowTrackingFormats[] = {{2, 4, d0}, {5, 6, d5}, {7, kLast, d0}};
constexpr ColumnFormat kWideTrackingFormats[] = {
    {3, 3, d5}, {4, 5, d0}, {6, 6, d5}, {7, 8, d0}, {9, 9, d5}, {10, 10, num}, {11, kLast, d0}};
constexpr int32_t kWideTrackingColumns = 9;

// The spans point to constants of static lifetime and stay valid after the return. The tracking
// test has two layouts told apart by the column count: 8 columns take the narrow formats, 9 the
// wide ones. A test without a case here gets no formats.
std::span<const ColumnFormat> FormatsOf(int32_t type, int32_t columns) {
    switch (type) {
    case 0:
        return kFrameLossFormats;
    case kLatencyType:
        return kLatencyFormats;
    case kJitterType:
        return kJitterFormats;
    case kSnapshotType:
        return kSnapshotFormats;
    case kJumboType:
        return kJumboFormats;
    case kThroughputType:
        return kThroughputFormats;
    case kLatencyOverTimeType:
        return kLatencyOverTimeFormats;
    case kTrackingType:
        return columns < kWideTrackingColumns
                   ? std::span<const ColumnFormat>(kNarrowTrackingFormats)
                   : std::span<const ColumnFormat>(kWideTrackingFormats);
    default:
        return {};
    }
}

std::string TrimLeft(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    return first == std::string::npos ? std::string{} : text.substr(first);
}

} // namespace

// Grid ----------------------------------------------------------------------------------------

void DetailGrid::storeStyle(int32_t r, int32_t c, tbxui::CellStyle& s, std::string& value) {
    // A negative reading is replaced by the not-available text before it is stored; column 10 of
    // the tracking test is the exception and keeps its sign.
    if (ReadsNegative(value) && !(testType == kTrackingType && c == kTrackingNegativeColumn)) {
        value = kNotAvailable;
    }
    // The highlight works once: it is turned into a plain interior colour and its mark is cleared.
    // The early return keeps the shading below from painting over it.
    if (s.styleType == tbxui::kStyleHighlight) {
        s.interior = tbxui::kHighlightInterior;
        s.styleType = 0;
        return;
    }
    // The shade depends on the interiors of the rows above in the same column, with black standing
    // in for a row that has none. Headings and hidden rows are not shaded.
    if (r > 0 && !isRowHidden(r)) {
        s.interior = Shade(
            r, [this, c](int32_t above) { return style(above, c).interior.value_or(kBlack); });
    }
}

// A unit heading holds the index of its choice until the user picks one by its text.
std::string DetailGrid::UnitChoice(const tbxui::CellStyle& s, const std::string& value) {
    // With the choices Mbps, Kbps and bps, "1" gives "Kbps". An index past the list, such as "7",
    // and a text such as "Kbps" come back unchanged, so the call is harmless on a value already
    // resolved.
    const std::vector<std::string> choices = s.choiceList();
    const bool index = !value.empty() && std::ranges::all_of(value, [](unsigned char ch) {
        return std::isdigit(ch) != 0;
    });
    const size_t at = index ? static_cast<size_t>(std::atoi(value.c_str())) : choices.size();
    return at < choices.size() ? choices[at] : value;
}

void DetailGrid::composeStyle(int32_t r, int32_t c, tbxui::CellStyle& s) const {
    // The label is made when the style is read, and the cell keeps its index as value. A label set
    // before is respected.
    if (r == 0 && s.control == tbxui::kCellUnitCombo && !s.label) {
        s.label = UnitChoice(s, value(r, c));
    }
}

void DetailGrid::onEndEditing(int32_t r, int32_t c) {
    // Only the heading row reports its edits; the view takes them as a change of unit.
    if (r == 0 && headingChanged) {
        headingChanged(c);
    }
}

void DetailGrid::onDoubleClick(int32_t r, int32_t c) {
    if (doubleClicked) {
        doubleClicked(r, c);
    }
}

bool DetailGrid::onRightClick(int32_t, int32_t, bool) {
    if (rightClicked) {
        rightClicked();
    }
    return true; // the grid's own right click never runs
}

// The grid's page rectangle loses a two-hundredth of its width on each side, twice.
void DetailGrid::onPrintRect(tbxui::HiRect& rect) const {
    const int32_t e = (rect.right - rect.left) / 200;
    rect.left += 2 * e;
    rect.right -= 2 * e;
}

// View ----------------------------------------------------------------------------------------

CVerbatimView::CVerbatimView(const ResultTabContext& context)
    : view_(context.view), document_(context.document), testType_(context.testType),
      recordSet_(context.document.RecordSet(context.testType, 1)) {
    // The callbacks below hold a pointer to this view, so it must stay at its address as long as
    // the grid can call them.
    grid_.testType = testType_;
    grid_.headingChanged = [this](int32_t c) { OnHeadingChanged(c); };
    grid_.doubleClicked = [this](int32_t r, int32_t c) { OnDoubleClick(r, c); };
    grid_.rightClicked = [this] {
        tbxui::IPopupMenus* menus = view_.Services().menus;
        // Looked up at each click: without a menu service, or when this pane is not the view's
        // current detail view, no menu opens.
        if (menus == nullptr || view_.DetailView() != this) {
            return;
        }
        const tbxui::MenuTemplate detail{
            tbxui::menuCommand(ID_DETAIL_FILTER, "&Filter"),
            tbxui::menuCommand(ID_CLEAR_ALL_FILTERS, "&Clear_All_Filters")};
        // Zero means nothing was chosen. A choice runs through the same command table as the other
        // commands, registered in AddCommands.
        if (const CommandId chosen = menus->popup(detail); chosen != 0) {
            commands_.dispatch(chosen);
        }
    };
    query_.SetTest(testType_, recordSet_);
    // During a run the filter columns are left out here; OnFilter adds them when the dialog is
    // first needed.
    if (!document_.IsRunActive()) {
        query_.AddColumnsForTest();
    }
    AddCommands();
}

CVerbatimView::~CVerbatimView() = default;

// Binds the command ids to this view. A command without an enabled function passes an empty one;
// the filter command is the one that supplies a test.
void CVerbatimView::AddCommands() {
    const auto add = [this](CommandId id, std::function<void()> run,
                            std::function<bool()> enabled = {}) {
        commands_.add({id, {}, {}, std::move(run), std::move(enabled), {}, {}});
    };
    add(ID_NEXT_ITERATION, [this] { OnNextIteration(); });
    add(ID_PREVIOUS_ITERATION, [this] { OnPreviousIteration(); });
    add(ID_GOTO_PAGE, [this] { OnGotoPage(); });
    add(kCmdExportViewCsv, [this] { OnExportCsv(false); });
    add(kCmdExportAllPagesCsv, [this] { OnExportCsv(true); });
    add(kCmdExportViewHtml, [this] { OnExportHtml(); });
    add(kCmdExportTestFiles, [this] { view_.ExportTestFiles(false); });
    add(kCmdExportTestFilesAll, [this] { view_.ExportTestFiles(true); });
    // The voice-quality test offers no filter columns: its Filter command is disabled.
    add(
        ID_DETAIL_FILTER, [this] { OnFilter(); }, [this] { return testType_ != kVoiceType; });
    add(ID_CLEAR_ALL_FILTERS, [this] { OnClearAllFilters(); });
}

void CVerbatimView::InitialUpdate() {
    if (recordSet_ != nullptr) {
        // Pages are cut by record position, so the records need one fixed order from load to load.
        recordSet_->sort = "[No] ASC";
    }
    {
        const tbxui::GridUpdateLock lock(grid_);
        grid_.setRowCount(pageSize_);
        grid_.setColCount(kDetailColumns);
        grid_.SetHeadingStyles();
    }
    // Comes after the grid has its rows and columns, because it clears cells and sets widths over
    // the current counts. No records are loaded here; that is left to Refresh or RefreshPage.
    ResetColumns();
    fitColumns_ = true;
}

void CVerbatimView::Refresh() {
    // The reset sets the total to zero and marks the columns for fitting, and RefreshPage relies
    // on both to measure the page positions anew.
    ResetColumns();
    view_.UpdatePagingControls();
    RefreshPage();
    SetLoadHeading();
}

void CVerbatimView::ClearCells() {
    for (int32_t r = 0; r <= grid_.rowCount(); ++r) {
        for (int32_t c = 0; c <= grid_.colCount(); ++c) {
            // Cells that are empty already are not written again.
            if (!grid_.value(r, c).empty()) {
                grid_.setValue(r, c, "");
            }
        }
    }
}

void CVerbatimView::SetStaticCells() {
    tbxui::CellStyle display;
    display.control = tbxui::kCellStatic;
    display.readOnly = true;
    // Column 0 is left alone; the style goes to the record columns.
    for (int32_t c = 1; c <= grid_.colCount(); ++c) {
        grid_.setColStyle(c, display);
    }
    // The headings stay editable where their own control takes a choice (the rate units).
    tbxui::CellStyle headings;
    headings.readOnly = false;
    grid_.setRowStyle(0, headings);
}

// Brings the view back to page 1 of an unfiltered test without loading any records. The steps run
// in order: cells and filter are cleared, the record set lays out the grid, and formats, load
// heading and read-only styles are laid over it.
void CVerbatimView::ResetColumns() {
    const tbxui::GridUpdateLock lock(grid_);
    pageSize_ = kDetailPageRows;
    totalRecords_ = 0;
    firstRecord_ = 0;
    endRecord_ = pageSize_;
    currentPage_ = 1; // the page shown after a reset is the first
    pageCount_ = 1;
    grid_.setRowCount(0);
    grid_.setRowCount(pageSize_);
    ClearCells();
    // The condition and its description go together, or the title would name a filter that no
    // longer applies.
    filter_.clear();
    filterText_.clear();
    query_.FreeColumns();
    for (int32_t c = 0; c <= grid_.colCount(); ++c) {
        grid_.setColWidth(c, kColumnWidth);
    }
    fitColumns_ = true;
    ibenchkit::SnapInChartInfoArray charts;
    tbx::com::check(
        document_.ResultsSnapIn().GetChartInfo(&charts, static_cast<int16_t>(testType_)),
        ibenchkit::IVantaSnapIn::iid);
    // The settings are taken before InitDetailGrid and only while the document resets its views,
    // so a unit the user chose survives other refreshes.
    if (document_.ResettingViews()) {
        TakeRunSettings(charts);
    }
    if (recordSet_ != nullptr) {
        recordSet_->InitDetailGrid(grid_);
    }
    // Formats are picked by the grid's column count, so they must follow InitDetailGrid.
    ApplyColumnFormats(charts);
    SetLoadHeading();
    SetStaticCells();
    grid_.redraw();
}

// At the start of a run the document takes the unit and the statistic the snap-in's chart
// description gives the test.
void CVerbatimView::TakeRunSettings(const ibenchkit::SnapInChartInfoArray& charts) {
    // Done even when the snap-in describes no chart; the settings below need the first chart.
    document_.UpdateTrackerFieldName();
    if (charts.empty()) {
        return;
    }
    const ibenchkit::SNAPINCHARTINFO& chart = charts.front();
    document_.SetBandwidthUnit(chart.RateUnit, testType_);
    if (testType_ == kJumboType) {
        // A unit outside 1 to 4 falls back to 4, frames per second: 2 is kept, 0 and 9 both become
        // 4.
        const bool known = chart.RateUnit >= kFirstRateUnit && chart.RateUnit <= kLastRateUnit;
        document_.SetBandwidthChartUnit(known ? chart.RateUnit : kLastRateUnit);
    }
    // An axis label containing "Max", in this spelling, selects statistic 3 for the latency chart;
    // any other label selects 2.
    if (testType_ == kLatencyType) {
        document_.LatencySummary().chartStatistic =
            chart.YAxisLabel.find("Max") != std::string::npos ? 3 : 2;
    }
}

void CVerbatimView::ApplyColumnFormats(const ibenchkit::SnapInChartInfoArray& charts) {
    // The jitter headings depend on the run's bucket limits, so they come from the chart: three
    // labels fill columns 7, 8 and 9.
    if (testType_ == kJitterType && !charts.empty()) {
        const auto& labels = charts.front().BucketLabels;
        for (size_t b = 0; b < labels.size(); ++b) {
            grid_.setValue(0, kFirstBucketColumn + static_cast<int32_t>(b), labels[b]);
        }
    }
    const int32_t last = grid_.colCount();
    for (const ColumnFormat& f : FormatsOf(testType_, last)) {
        tbxui::CellStyle style;
        style.format = f.format;
        // Both ends are included, and -1 stands for the last column: with 24 columns the range 8
        // to kLast covers 8 to 24.
        for (int32_t c = f.from; c <= (f.to == kLast ? last : f.to); ++c) {
            grid_.setColStyle(c, style);
        }
    }
}

void CVerbatimView::SetLoadHeading() {
    int32_t offered = 0;
    tbx::com::check(document_.ResultsSnapIn().GetOfferedLoadFlag(&offered),
                    ibenchkit::IVantaSnapIn::iid);
    // The throughput test and latency over time use the "ILoad" heading whatever the snap-in
    // answers.
    if (testType_ == kThroughputType || testType_ == kLatencyOverTimeType) {
        offered = 0;
    }
    // Kept in a member as well, because the exports of all records put it in place of the heading
    // "Load".
    loadHeading_ = offered != 0 ? "OLoad" : "ILoad";
    grid_.setValue(0, kLoadColumn, loadHeading_);
}

void CVerbatimView::RefreshPage() {
    bool loaded = false;
    {
        const tbxui::GridUpdateLock lock(grid_);
        // Once per reset: the page positions are measured again before the first load.
        if (fitColumns_ && totalRecords_ == 0 && recordSet_ != nullptr) {
            // The total is zero only until the first load finds records, so later refreshes keep
            // the measured positions.
            pageSize_ = kDetailPageRows;
            recordSet_->ResetSampling(pageSize_);
        }
        loaded = LoadPage(false);
        view_.UpdatePagingControls();
        if (gotoPage_.isOpen()) {
            // Integer division makes this right for an empty set as well: with 50 rows a page, 101
            // records give 100 / 50 + 1 = 3 pages, and 0 records give -1 / 50 + 1 = 1, as C++ cuts
            // towards zero.
            gotoPage_.SetRange(1, static_cast<uint32_t>((totalRecords_ - 1) / pageSize_ + 1));
        }
        for (const ResultTabKind chart :
             {ResultTabKind::BandwidthChart, ResultTabKind::PieChart, ResultTabKind::RateChart}) {
            if (IResultTab* pane = view_.Pane(chart)) {
                pane->Reload();
            }
        }
    }
    // Fitting needs loaded rows. FitColumns answers false while the grid has no size or its first
    // cell is empty; the flag then stays set, and onActivate or Resized tries again.
    if (fitColumns_ && loaded && grid_.rowCount() > 0 && grid_.colCount() > 0) {
        fitColumns_ = !FitColumns();
    }
    grid_.redraw();
}

// A filter that matches nothing empties the page: the grid never keeps the old rows under the
// filtered title.
bool CVerbatimView::LoadPage(bool keepTotal) {
    // Fills the grid with the current page and answers whether rows were loaded. With a filter the
    // record set finds the page by its number; without one the rows come from firstRecord_ on.
    // `keepTotal` is for moves within known records, while a load without it also counts the
    // records and sets the number of pages. The lock lets one load run at a time.
    const std::lock_guard page(pageLock_);
    if (recordSet_ == nullptr) {
        return false;
    }
    const tbxui::GridUpdateLock lock(grid_);
    // Set on every load, also when empty, so that the record set drops a filter cleared since the
    // last page.
    recordSet_->SetViewFilter(filter_);
    bool loaded = false;
    if (!filter_.empty()) {
        // The page number is passed by pointer, so the record set can correct it.
        const PageFill fill = recordSet_->FillGridPage(&grid_, &currentPage_);
        if (fill == PageFill::NoneForFilter) {
            tbxui::prompts().messageBox(kNoRecordsForFilter);
        }
        loaded = fill == PageFill::Filled;
        if (!loaded) {
            // The rows are hidden and cleared, and paging is set to a single page, so that the
            // text "Page 1 of 1" fits the empty grid. totalRecords_ is not touched and still
            // counts the unfiltered records.
            for (int32_t r = 1; r <= grid_.rowCount(); ++r) {
                grid_.setRowHidden(r, true);
            }
            CDaoBaseSet::ClearGridRows(grid_, 1, 0);
            pageCount_ = 1;
            currentPage_ = 1;
        }
    } else if (keepTotal) {
        // The count goes into a local and is dropped, so turning a page changes neither
        // totalRecords_ nor pageCount_.
        int32_t count = -1;
        loaded = recordSet_->FillDetailRows(&grid_, firstRecord_, totalRecords_, &count);
    } else {
        loaded = recordSet_->FillDetailRows(&grid_, firstRecord_, endRecord_, &totalRecords_);
        pageCount_ = (totalRecords_ - 1) / pageSize_ + 1;
        // The set may hold fewer pages than before, and the current page must not lie behind the
        // last.
        currentPage_ = std::min(currentPage_, pageCount_);
    }
    grid_.redraw();
    return loaded;
}

// Answers true once the widths are set; the callers store the opposite in fitColumns_, so a fit
// that was not possible is repeated later. It must not run on an empty page, as the widths would
// then follow the headings alone.
bool CVerbatimView::FitColumns() {
    if (grid_.rowCount() <= 0 || grid_.colCount() <= 0 || grid_.value(1, 1).empty()) {
        return false;
    }
    const tbxui::GridClientSize size = grid_.clientSize();
    if (size.width <= 0 || size.height <= 0) {
        return false;
    }
    const tbxui::GridUpdateLock lock(grid_);
    const int32_t columns = grid_.colCount();
    // Tests 0 to 6 and the narrow tracking layout are fitted to their contents. The wide tracking
    // layout takes one width for columns 0 to 7 from the heading of column 4, and the
    // voice-quality test keeps the widths it has.
    if (testType_ <= kLatencyOverTimeType ||
        (testType_ == kTrackingType && columns < kTrackingFittedColumns)) {
        grid_.fitColWidths({0, 0, grid_.rowCount(), columns}, false);
    } else if (testType_ == kTrackingType) {
        const int32_t width = kPixelsPerHeadingChar *
                              static_cast<int32_t>(grid_.value(0, kTrackingHeadingColumn).size());
        for (int32_t c = 0; c <= kTrackingFittedColumns; ++c) {
            grid_.setColWidth(c, width);
        }
    }
    grid_.fitRowHeights({0, 0, 0, columns});
    // Runs after either way of fitting: a tracking heading of 15 characters gives 90 pixels, which
    // is below 92, so column 1 is widened to 94.
    if (grid_.colWidth(1) < kNarrowestFirstColumn) {
        grid_.setColWidth(1, kWidenedFirstColumn);
    }
    return true;
}

void CVerbatimView::ScrollToTop() { grid_.scrollToTop(); }

// Paging --------------------------------------------------------------------------------------

bool CVerbatimView::PreviousPage() {
    // The paging methods answer false at the end of their range and leave the page as it is;
    // otherwise they move the record window and the page number together before the load.
    if (currentPage_ <= 1) {
        return false;
    }
    // With 50 rows a page, a page starting at record 100 goes back to 50 and ends at 100. The
    // lower limit keeps a start that is not on a page boundary from going below zero.
    firstRecord_ = std::max(0, firstRecord_ - pageSize_);
    endRecord_ = firstRecord_ + pageSize_;
    currentPage_ = std::max(1, currentPage_ - 1);
    LoadPage(true);
    ScrollToTop();
    return true;
}

bool CVerbatimView::NextPage() {
    if (currentPage_ >= pageCount_) {
        return false;
    }
    // The new page starts where the old one ended. Its end may lie behind the last record, which
    // NextPage and LastPage both allow.
    firstRecord_ = endRecord_;
    endRecord_ += pageSize_;
    currentPage_ = std::min(pageCount_, currentPage_ + 1);
    LoadPage(true);
    ScrollToTop();
    return true;
}

bool CVerbatimView::FirstPage() {
    if (firstRecord_ <= 0) {
        return false;
    }
    firstRecord_ = 0;
    endRecord_ = pageSize_;
    currentPage_ = 1;
    LoadPage(true);
    ScrollToTop();
    return true;
}

bool CVerbatimView::LastPage() {
    if (endRecord_ >= totalRecords_) {
        return false;
    }
    // Moves in whole pages, so the last page starts on a page boundary: with 120 records and 50
    // rows the window goes from 0 to 50, then 100, and ends at 150.
    while (endRecord_ < totalRecords_) {
        firstRecord_ += pageSize_;
        endRecord_ += pageSize_;
    }
    currentPage_ = pageCount_;
    LoadPage(true);
    ScrollToTop();
    return true;
}

bool CVerbatimView::GotoPage(int32_t page) {
    // Pages count from 1 and records from 0: page 3 of 50 rows starts at record 100.
    const int32_t start = (page - 1) * pageSize_;
    if (start > totalRecords_) {
        return false;
    }
    firstRecord_ = start;
    endRecord_ = start + pageSize_;
    currentPage_ = page;
    LoadPage(true);
    ScrollToTop();
    return true;
}

std::string CVerbatimView::GetPageText() const {
    return "Page " + std::to_string(currentPage_) + " of " + std::to_string(pageCount_);
}

int32_t CVerbatimView::FilteredRecordCount() const {
    return recordSet_ != nullptr ? recordSet_->GetFilteredRecordCount(filter_) : 0;
}

// Activation ----------------------------------------------------------------------------------

void CVerbatimView::onActivate(bool active) {
    // Activation is also a chance to fit the columns, as the grid may have had no size when its
    // page was loaded. The hint follows both activation and deactivation; the rest is done only
    // for the pane that becomes active.
    if (active) {
        view_.ShowVariantControls(false);
        view_.SetActiveChildKind(Kind());
        if (fitColumns_ && grid_.rowCount() > 0 && grid_.colCount() > 0) {
            fitColumns_ = !FitColumns();
        }
    }
    view_.ShowViewOptionsHint(active);
    if (active) {
        view_.ShowLatencyMode(testType_ == kLatencyType || testType_ == kJumboType, testType_);
        view_.UpdateTitle(filterText_);
    }
}

void CVerbatimView::Resized() {
    // Does nothing once the columns have been fitted, so widths the user changed are not lost by
    // resizing.
    if (fitColumns_ && grid_.rowCount() > 0 && grid_.colCount() > 0) {
        fitColumns_ = !FitColumns();
    }
}

// Unit headings -------------------------------------------------------------------------------

void CVerbatimView::OnHeadingChanged(int32_t c) {
    const tbxui::CellStyle style = grid_.style(0, c);
    if (style.control != tbxui::kCellUnitCombo) {
        return;
    }
    // The cell may hold an index or a text, and both are brought to the text before it is read.
    const std::string text = DetailGrid::UnitChoice(style, grid_.value(0, c));
    // Only bit rates are handled; a choice without "bps" changes nothing.
    if (text.find("bps") == std::string::npos) {
        return;
    }
    // "Mbps" gives 1, "Kbps" gives 2 and plain "bps" gives 3.
    const int32_t code = text.find('M') != std::string::npos   ? 1
                         : text.find('K') != std::string::npos ? 2
                                                               : 3;
    // The document answers with a unit counted from 0 but is set with one counted from 1: "Kbps"
    // is code 2 and compares with 1.
    if (document_.BandwidthUnitOf(testType_) == code - 1) {
        return; // the same unit chosen again
    }
    document_.SetBandwidthUnit(code, testType_);
    {
        const tbxui::GridUpdateLock lock(grid_);
        if (recordSet_ != nullptr) {
            recordSet_->InitDetailGrid(grid_);
        }
        // InitDetailGrid sets the grid up anew, so the load heading has to be written again after
        // it.
        SetLoadHeading();
    }
    for (const ResultTabKind chart : {ResultTabKind::BandwidthChart, ResultTabKind::RateChart}) {
        if (IResultTab* pane = view_.Pane(chart)) {
            pane->Reload();
        }
    }
    // Message 0x6BC: the page again in its new unit.
    const auto reload = [this] {
        LoadPage(true);
        ScrollToTop();
    };
    // Posting lets the edit that called this handler finish before the rows are replaced. Without
    // a dispatcher the page is loaded at once.
    if (tbxui::UiDispatcher* ui = view_.Services().dispatcher) {
        ui->post(reload);
    } else {
        reload();
    }
}

// A double click on an empty heading opens the bit-rate adjustment, in bytes per frame.
void CVerbatimView::OnDoubleClick(int32_t r, int32_t c) {
    tbxui::IDialogRunner* dialogs = view_.Services().dialogs;
    if (r != 0 || !grid_.value(0, c).empty() || dialogs == nullptr) {
        return;
    }
    CBpsAdjustDlg dialog;
    // The document keeps the adjustment in bits and the dialog shows bytes: 160 is shown as 20,
    // and an entry of 24 is stored as 192.
    dialog.m_nOldValue = document_.BpsAdjustOf(testType_) / 8;
    if (dialogs->runModal(dialog) != tbxui::IDOK) {
        return;
    }
    document_.SetBpsAdjust(dialog.m_nNewValue * 8, testType_);
    LoadPage(true);
    if (IResultTab* bandwidth = view_.Pane(ResultTabKind::BandwidthChart)) {
        bandwidth->Reload();
    }
}

// Counts the filled rows in the first visible column up to its first empty cell, then adds one. 72
// filled rows print as 73, while 10 are raised to the least of 60.
int32_t CVerbatimView::PrintRowCount() const {
    int32_t column = 1;
    while (column <= grid_.colCount() && grid_.isColHidden(column)) {
        ++column;
    }
    int32_t filled = 0;
    while (filled + 1 <= grid_.rowCount() && !grid_.value(filled + 1, column).empty()) {
        ++filled;
    }
    return std::max(filled + 1, kFewestPrintRows);
}

namespace {

// The detail's page: a frame short of the right and bottom edges by a two-hundredth of the
// width, a rule a twentieth of its height below its top and one a fifteenth above its bottom.
class DetailPrintJob final : public tbxui::GridPrintJob {
public:
    using GridPrintJob::GridPrintJob;

protected:
    void printFrame(tbxui::IPrintCanvas& canvas, int32_t, const tbxui::HiRect& page) override {
        // Vertical positions grow upwards here, so adding to the bottom edge shortens the frame.
        // For a page 2000 wide from top 0 to bottom -3000, d is 10, the frame ends at -2990, and
        // the rules lie at -149 and -2791.
        const int32_t d = (page.right - page.left) / 200;
        const tbxui::HiRect frame{page.left, page.top, page.right - d, page.bottom + d};
        canvas.rectangle(frame);
        const int32_t h = frame.top - frame.bottom;
        canvas.line(frame.left, frame.top - h / 20, frame.right, frame.top - h / 20);
        canvas.line(frame.left, frame.bottom + h / 15, frame.right, frame.bottom + h / 15);
    }
};

} // namespace

bool CVerbatimView::Print(tbxui::IPrintCanvas& canvas) {
    const tbxui::GridUpdateLock lock(grid_);
    // The grid is cut or extended to the rows to print before the job is made from it.
    grid_.setRowCount(PrintRowCount());
    DetailPrintJob job(grid_);
    job.beginPrinting(canvas);
    for (int32_t page = 1; job.hasPage(page); ++page) {
        canvas.startPage();
        const bool ok = job.printPage(canvas, page);
        canvas.endPage();
        // A page that fails aborts the whole document; endPrinting and endDocument are reached
        // only when each page was printed.
        if (!ok) {
            canvas.abort();
            return false;
        }
    }
    job.endPrinting();
    canvas.endDocument();
    return true;
}

// Navigation ----------------------------------------------------------------------------------

bool CVerbatimView::ViewEmpty() const {
    if (grid_.rowCount() <= 0) {
        return true;
    }
    // The first row stands for the whole page, and cells holding only blanks count as empty.
    // Column 0 is not looked at.
    for (int32_t c = 1; c <= grid_.colCount(); ++c) {
        if (!TrimLeft(grid_.value(1, c)).empty()) {
            return false;
        }
    }
    return true;
}

bool CVerbatimView::IsMarkerRow(int32_t r, const std::string& marker) const {
    // The label only has to begin with the marker, in any case and after any blanks: the marker
    // "Total" matches "  total 3". An empty marker matches no row, as otherwise each row would
    // match.
    const std::string label = TrimLeft(grid_.value(r, 0));
    return !marker.empty() && label.size() >= marker.size() &&
           strncasecmp(label.c_str(), marker.c_str(), marker.size()) == 0;
}

bool CVerbatimView::GotoMarkerPage(bool forward) {
    // The search goes on from the edge of the page shown, behind its end or before its start. The
    // caller must have checked that there is a record set.
    const int32_t n = forward ? recordSet_->FindTotalRow(endRecord_ - 1, 1)
                              : recordSet_->FindTotalRow(firstRecord_, 0);
    if (n == -1) {
        return false;
    }
    // The row number counts from 1: row 101 with 50 rows a page lies on page 100 / 50 + 1 = 3.
    return GotoPage((n - 1) / pageSize_ + 1);
}

void CVerbatimView::SelectRow(int32_t r) {
    grid_.scrollCellIntoView(r, 0);
    if (testType_ == kSnapshotType || testType_ == kLatencyOverTimeType) {
        grid_.selectRows(r, r);
    } else {
        grid_.select({r, 0, r, grid_.colCount()});
    }
}

// The last visible row of the page.
void CVerbatimView::FindIteration(bool forward) {
    // Moves the selection to the next or previous marker row. It searches the visible rows of the
    // page first, then lets GotoMarkerPage load the page of the nearest marker and searches again,
    // until a row is found or no page is left.
    if (recordSet_ == nullptr) {
        return;
    }
    int32_t lastShown = 0;
    for (int32_t r = grid_.rowCount(); r >= 1; --r) {
        if (!grid_.isRowHidden(r)) {
            lastShown = r;
            break;
        }
    }
    const int32_t current = grid_.currentRow();
    // The search starts at the selected row if it is among the rows shown, else at row 1.
    int32_t s = current >= 1 && current <= lastShown ? current : 1;
    std::string marker;
    recordSet_->GetTotalName(marker);
    // The command told to the view at the end; it is turned round below when the search finds
    // nothing in this direction.
    CommandId reported = forward ? ID_NEXT_ITERATION : ID_PREVIOUS_ITERATION;
    if (ViewEmpty() || s > lastShown) {
        tbxui::prompts().messageBox(kDetailViewEmpty);
        view_.SetIterationCommand(reported);
        return;
    }
    int32_t found = -1;
    document_.ShowProgress(kSearchingDatabase);
    for (;;) {
        if (forward) {
            // Starts beside the current row, so a marker that is already selected is not found
            // again.
            for (int32_t r = s + 1; r <= lastShown && found < 0; ++r) {
                found = !grid_.isRowHidden(r) && IsMarkerRow(r, marker) ? r : -1;
            }
        } else {
            for (int32_t r = s - 1; r >= 1 && found < 0; --r) {
                found = !grid_.isRowHidden(r) && IsMarkerRow(r, marker) ? r : -1;
            }
        }
        // A hit is tested first, so that no other page is loaded once a row is found.
        if (found >= 0 || !GotoMarkerPage(forward)) {
            break;
        }
        view_.UpdatePagingControls();
        // The new page may show a different number of rows, so its last visible row is looked up
        // again.
        lastShown = 0;
        for (int32_t r = grid_.rowCount(); r >= 1; --r) {
            if (!grid_.isRowHidden(r)) {
                lastShown = r;
                break;
            }
        }
        // One place outside the page, so that the loops above include its first row when going
        // forward and its last shown row when going back.
        s = forward ? 0 : lastShown + 1;
    }
    // Progress is taken down before the message box waits for the user.
    document_.HideProgress();
    if (found < 0) {
        tbxui::prompts().messageBox(forward ? kLastIteration : kFirstIteration);
        // At the end of the records only the other direction is left, so that command is reported.
        reported = forward ? ID_PREVIOUS_ITERATION : ID_NEXT_ITERATION;
    } else {
        grid_.setCurrentCell(found, 0);
        SelectRow(found);
    }
    view_.SetIterationCommand(reported);
}

void CVerbatimView::OnNextIteration() { FindIteration(true); }
void CVerbatimView::OnPreviousIteration() { FindIteration(false); }

void CVerbatimView::OnGotoPage() {
    tbxui::IDialogRunner* dialogs = view_.Services().dialogs;
    if (dialogs == nullptr) {
        return;
    }
    gotoPage_.SetRange(1, static_cast<uint32_t>((totalRecords_ - 1) / pageSize_ + 1));
    // The dialog opens on the page shown: record 100 with 50 rows a page gives page 3.
    gotoPage_.page = static_cast<uint32_t>(firstRecord_ / pageSize_ + 1);
    if (dialogs->runModal(gotoPage_) == tbxui::IDOK) {
        GotoPage(static_cast<int32_t>(gotoPage_.page));
        view_.UpdatePagingControls();
        view_.SetIterationCommand(ID_GOTO_PAGE);
    }
}

// Filter --------------------------------------------------------------------------------------

void CVerbatimView::OnFilter() {
    // Runs the filter dialog and, if confirmed, shows the matching records. During a run it is
    // refused with a message.
    if (document_.IsRunActive()) {
        tbxui::prompts().messageBox(kFilterWhileRunning);
        return;
    }
    tbxui::IDialogRunner* dialogs = view_.Services().dialogs;
    if (dialogs == nullptr) {
        return;
    }
    // ResetColumns frees the filter columns, so they are set up before each showing of the dialog.
    query_.AddColumnsForTest();
    if (dialogs->runModal(query_) != tbxui::IDOK) {
        return;
    }
    filter_ = query_.Where();
    filterText_ = query_.Description();
    view_.SetActiveChildKind(ResultTabKind::Detail);
    view_.UpdateTitle(filterText_);
    const int32_t matching =
        recordSet_ != nullptr ? recordSet_->GetFilteredRecordCount(filter_) : 0;
    // No match gives one page, by the same rounding as in RefreshPage, and the current page is
    // held within the new count. LoadPage needs the page number, since it finds filtered rows by
    // it.
    pageCount_ = (matching - 1) / pageSize_ + 1;
    currentPage_ = std::min(currentPage_, pageCount_);
    LoadPage(true);
    view_.UpdatePagingControls();
}

// Clearing the filters returns to page 1 with the rows from the first record on.
void CVerbatimView::OnClearAllFilters() {
    query_.ClearFilter();
    filter_.clear();
    filterText_.clear();
    view_.SetActiveChildKind(ResultTabKind::Detail);
    view_.UpdateTitle();
    // A filtered load leaves totalRecords_ alone, so it still holds the full count and no new
    // counting is needed.
    pageCount_ = (totalRecords_ - 1) / pageSize_ + 1;
    currentPage_ = 1;
    // The filter worked by page number and left the record window where it was, so the window is
    // set back here to agree with page 1.
    firstRecord_ = 0;
    endRecord_ = pageSize_;
    LoadPage(true);
    view_.UpdatePagingControls();
}

// The caller owns the new view, which still needs InitialUpdate and a refresh before it shows
// records.
std::unique_ptr<IResultTab> MakeDetailTab(const ResultTabContext& context) {
    return std::make_unique<CVerbatimView>(context);
}

} // namespace host
