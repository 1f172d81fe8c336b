/*
 * Fills a grid with the packet-rate samples of one test, a pair of columns per port and a row per
 * elapsed time. SetTest comes first, as it obtains the record set that Refresh and ShowTimeMark
 * read from. Refresh builds the header when the grid has none, moves on to a newer time mark and
 * appends the samples past the last row; ShowTimeMark replaces the rows with those of a chosen
 * mark. Both go through AdoptTimeMark, which empties the data rows, and AppendRows, which filters
 * by the key in m_nIteration.
 */
#include "host/views/packet_rate_view.h"

#include "host/results/dao_packet_rate.h"
#include "host/views/db_error_boxes.h"
#include "host/views/rogue_view.h"

#include <algorithm>
#include <cstdlib>

namespace host {

namespace {

tbxui::CellStyle Look(tbxui::Rgb interior, tbxui::Rgb text) {
    tbxui::CellStyle s;
    s.interior = interior;
    s.textColour = text;
    return s;
}

// Drawing off and the update lock set for a batch of programmatic changes; both put back.
class QuietChanges {
public:
    explicit QuietChanges(tbxui::GridModel& grid)
        : grid_(grid), drawing_(grid.setDrawing(false)), locked_(grid.lockUpdates(true)) {}
    // Undone in reverse order: the lock goes back while drawing is still off.
    ~QuietChanges() {
        grid_.lockUpdates(locked_);
        grid_.setDrawing(drawing_);
    }
    QuietChanges(const QuietChanges&) = delete;
    QuietChanges& operator=(const QuietChanges&) = delete;

private:
    tbxui::GridModel& grid_;
    // Declared before locked_ because members are initialised in this order, so drawing stops
    // before the lock is set.
    bool drawing_;
    bool locked_;
};

} // namespace

CPacketRateView::CPacketRateView(IPaneDocument& document) : doc_(document) {
    AddPaneCommand(commands_, kCmdExportViewCsv, {}, [this] { OnExportCsvPage(); });
    AddPaneCommand(commands_, kCmdExportAllPagesCsv, {}, [this] { OnExportCsvAllPages(); });
    AddPaneCommand(commands_, kCmdExportViewHtml, {}, [this] { OnExportHtml(); });
    // Passes the member itself, still null here, so a later SetResultsView reaches these commands
    // too.
    AddTestExportCommands(commands_, m_pResultsView);
}

CPacketRateView::~CPacketRateView() {
    if (m_pRecordSet && m_pRecordSet->isOpen()) {
        m_pRecordSet->close();
    }
}

void CPacketRateView::SetTest(int32_t testType) {
    m_nTest = testType;
    m_pRecordSet =
        doc_.CreateRecordSet(testType, static_cast<int32_t>(ibenchkit::ResultKind::PacketRate));
    // A second, non-owning pointer to the same set; null when there is no set or it is of another
    // class, which Refresh and ShowTimeMark test for.
    m_pRates = dynamic_cast<CDaoPacketRate*>(m_pRecordSet.get());
}

void CPacketRateView::ResetGrid() {
    // With no rows left the next Refresh builds the header again, and key 0 lets it adopt any mark
    // with a higher key.
    setRowCount(0);
    setColCount(0);
    setRowStyle(0, Look(kHeadingNavy, kWhite));
    m_nIteration = 0;
    m_nFrameSize = -1;
}

std::string CPacketRateView::TestFilter() const { return "TestID = " + std::to_string(m_nTest); }

void CPacketRateView::composeStyle(int32_t r, int32_t c, tbxui::CellStyle& style) const {
    (void)c;
    // Shades rows 3, 5, 7 and so on; row 2, the first data row, stays plain.
    if (r >= kPacketRateFirstDataRow + 1 && r % 2 == 1) {
        style.interior = kShadedRow;
    }
}

bool CPacketRateView::BuildHeader() {
    CDaoPortProperties ports(m_pRecordSet->database());
    ports.filter = TestFilter();
    ports.open();
    if (ports.isEOF()) {
        return false;
    }
    setRowCount(kPacketRateCaptionRow);
    // A DAO record count covers just the records visited so far, so the last one is reached before
    // counting.
    ports.moveLast();
    const int32_t count = static_cast<int32_t>(ports.getRecordCount());
    setColCount(2 * count);
    int32_t k = 1;
    for (ports.moveFirst(); !ports.isEOF(); ports.moveNext(), ++k) {
        // Column 0 holds the time, so port 1 takes columns 1 and 2 and port 3 takes columns 5 and
        // 6.
        const int32_t tx = 2 * k - 1;
        setValue(0, tx, ports.m_PortName);
        setCovered({0, tx, 0, tx + 1});
        setValue(kPacketRateCaptionRow, tx, "Tx Rate");
        setValue(kPacketRateCaptionRow, tx + 1, "Rx Rate");
        m_mapPortNames[std::to_string(ports.m_PortID)] = ports.m_PortName;
    }
    setValue(kPacketRateCaptionRow, 0, "Time Elapsed");
    setRowStyle(0, Look(kHeadingNavy, kWhite));
    setColStyle(0, Look(kWhite, kBlack));
    setRowStyle(kPacketRateCaptionRow, Look(kHeadingNavy, kWhite));
    setFrozenRows(kPacketRateCaptionRow);
    return true;
}

void CPacketRateView::AdoptTimeMark(int32_t key, int32_t frameSize, const tbx::db::OleDate& time) {
    m_nIteration = key;
    m_nFrameSize = frameSize;
    m_Time = time;
    // Cuts the grid back to its captions, so that the next AppendRows starts at row 2 with the new
    // mark's samples.
    setRowCount(kPacketRateCaptionRow);
    if (m_pResultsView != nullptr) {
        m_pResultsView->ShowTimeMark(key, frameSize, DateTimeText(time));
    }
}

void CPacketRateView::FollowNewestTimeMark() {
    CDaoPacketRateTimeMark mark(m_pRecordSet->database());
    mark.filter = "TestID=" + std::to_string(m_nTest);
    mark.sort = "[Iteration] ASC";
    mark.open();
    if (mark.isEOF()) {
        return;
    }
    mark.moveLast();
    // The ascending sort puts the highest key last. An equal key keeps the rows for appending; a
    // mark picked earlier by hand, say 3, gives way once 5 exists.
    if (mark.m_Iteration > m_nIteration) {
        AdoptTimeMark(mark.m_Iteration, mark.m_FrameSize, mark.m_Time);
    }
}

int32_t CPacketRateView::Refresh() {
    if (m_pRates == nullptr) {
        return 0;
    }
    // Only the packet-rate pane's own lists are held while it reads.
    const bool holdLists =
        m_pResultsView != nullptr && m_pResultsView->ActiveChildKind() == kPanePacketRate;
    if (holdLists) {
        m_pResultsView->EnablePacketRateLists(false);
    }
    int32_t result = 1;
    try {
        // Lives inside the try block, so drawing and lock are restored before an error is reported
        // and before the redraw below.
        const QuietChanges quiet(*this);
        bool built = false;
        if (rowCount() < kPacketRateCaptionRow) {
            built = BuildHeader();
            if (!built) {
                result = 0;
            }
        }
        if (result != 0) {
            FollowNewestTimeMark();
            // The row count is read after the step above: a newly adopted mark has cut it to 1,
            // otherwise it is the last row shown.
            AppendRows(rowCount());
            // Sizes are fitted just once per header, so later samples do not shift the columns.
            if (built) {
                FitToContents();
            }
        }
    } catch (const tbx::db::DbError& error) {
        ReportDaoError(error);
    }
    redraw();
    // The lists come back however the refresh ended.
    if (holdLists) {
        m_pResultsView->EnablePacketRateLists(true);
    }
    return result;
}

int32_t CPacketRateView::AppendRows(int32_t shownRows) {
    // The first query of a key takes every sample, those at elapsed time 0 too.
    std::string elapse = "Elapse >= 0 ";
    // Continues after the last row shown: with 4 rows and "20" in column 0 of row 4, the query
    // asks for Elapse > 20 and new rows start at 5.
    if (shownRows >= kPacketRateFirstDataRow) {
        elapse = "Elapse > " +
                 std::to_string(std::strtol(value(shownRows, 0).c_str(), nullptr, 10)) + " ";
    }
    m_pRates->filter =
        TestFilter() + " AND Iteration = " + std::to_string(m_nIteration) + " AND " + elapse;
    // Rows are formed from runs of equal Elapse, so the samples of one time must arrive together.
    m_pRates->sort = "[Elapse] ASC, [PortID] ASC";
    if (m_pRates->isOpen()) {
        m_pRates->requery();
    } else {
        m_pRates->open();
    }
    int32_t row = std::max(shownRows, kPacketRateCaptionRow);
    int32_t column = 1;
    bool first = true;
    int32_t rowElapse = 0;
    for (; !m_pRates->isEOF(); m_pRates->moveNext()) {
        // The flag is needed because a first sample at time 0 equals the initial rowElapse and
        // would otherwise open no row.
        if (first || m_pRates->m_Elapse != rowElapse) {
            first = false;
            rowElapse = m_pRates->m_Elapse;
            setRowCount(++row);
            setValue(row, 0, std::to_string(rowElapse));
            column = 1;
        }
        // Samples beyond the header's columns are dropped: with 2 ports there are 4 columns, and a
        // third sample would need 5 and 6.
        if (column + 1 <= colCount()) {
            setValue(row, column, NumberText(m_pRates->m_TxRate));
            setValue(row, column + 1, NumberText(m_pRates->m_RxRate));
        }
        column += 2;
    }
    return 1;
}

// Expects the wanted key in m_nIteration already; when the test has no such mark the grid is left
// as it was.
bool CPacketRateView::LoadTimeMark() {
    CDaoPacketRateTimeMark mark(m_pRecordSet->database());
    mark.filter = TestFilter() + " AND Iteration = " + std::to_string(m_nIteration);
    mark.sort = "[Iteration] ASC";
    mark.open();
    if (mark.isEOF()) {
        return false;
    }
    AdoptTimeMark(m_nIteration, mark.m_FrameSize, mark.m_Time);
    return true;
}

bool CPacketRateView::ShowTimeMark(int32_t iterationKey) {
    if (m_pRates == nullptr) {
        return false;
    }
    const int32_t previous = m_nIteration;
    // Set before loading because LoadTimeMark and AppendRows build their filters from it; the
    // previous key returns if the mark is not shown.
    m_nIteration = iterationKey;
    bool shown = false;
    try {
        const QuietChanges quiet(*this);
        shown = LoadTimeMark();
        if (shown) {
            // Passing the caption row makes the query start at elapsed time 0.
            AppendRows(kPacketRateCaptionRow);
        }
    } catch (const tbx::db::DbError& error) {
        ReportDaoError(error);
        shown = false;
    }
    if (!shown) {
        m_nIteration = previous;
    }
    redraw();
    return shown;
}

void CPacketRateView::CollectTimeMarks(std::vector<uint32_t>& sizes,
                                       std::vector<uint32_t>& iterations) {
    sizes.clear();
    iterations.clear();
    if (m_pRecordSet == nullptr) {
        return;
    }
    CDaoPacketRateTimeMark mark(m_pRecordSet->database());
    mark.filter = TestFilter();
    for (mark.open(); !mark.isEOF(); mark.moveNext()) {
        const auto key = static_cast<uint32_t>(mark.m_Iteration);
        // Finds the sorted position and inserts there unless the key is already present.
        if (const auto at = std::lower_bound(iterations.begin(), iterations.end(), key);
            at == iterations.end() || *at != key) {
            iterations.insert(at, key);
        }
        if (mark.m_FrameSize != -1) {
            // Key 0x00030002 with frame size 1518 (0x05EE) gives 0x000305EE, so the sizes sort by
            // the key's high half first.
            const uint32_t size = (key & 0xFFFF0000u) | static_cast<uint16_t>(mark.m_FrameSize);
            sizes.insert(std::lower_bound(sizes.begin(), sizes.end(), size), size);
        }
    }
}

void CPacketRateView::FitToContents() {
    if (rowCount() < 1) {
        return;
    }
    // Heights are fitted for row 0 alone, widths over the whole grid.
    fitRowHeights({0, 0, 0, colCount()});
    fitColWidths({0, 0, rowCount(), colCount()});
}

void CPacketRateView::onActivate(bool active) {
    if (m_pResultsView == nullptr) {
        return;
    }
    if (active) {
        m_pResultsView->ShowVariantControls(false);
        // Refresh compares this recorded kind to decide whether to hold the lists.
        m_pResultsView->SetActiveChildKind(kPanePacketRate);
    }
    m_pResultsView->HidePageControls();
    m_pResultsView->UpdateTitle({});
}

} // namespace host
