/*
 * Stores and presents the tracking test's per-port rows, and stores its stray frames.
 * AddResultRecord copies a runner record into the members and writes them as a new row; for the
 * port table, the grid, the exports and the pie then read those same members for whichever row is
 * current. The headings are one shared array: InitDetailGrid writes the tracked field's name into
 * it, so an export shows the name set by the last grid prepared. FillPieChart moves through the
 * set and closes it, so the current row is lost after a call.
 */
#include "host/results/dao_tracker_ports.h"

#include "db/db_error.h"
#include "host/results/dao_tracker_flows.h"
#include "host/results/result_text.h"
#include "ibenchkit/tracker_records.h"

#include <algorithm>

namespace host {

namespace db = tbx::db;
using ibenchkit::TrackerPortRecord;
using ibenchkit::TrackerStrayRecord;

namespace {

// The receive shares are percentages; the pie subtracts each slice from this to find what is left
// for "Others".
constexpr double kFullShare = 100;

// The order is shared by the headings array and the cells of FillDetailRow, which are both filled
// by position, so a new column must go into all three at the same place.
enum Column : int32_t {
    kName = 0,
    kTime,
    kTrackValue,
    kTxFrames,
    kRxFrames,
    kTxRate,
    kRxRate,
    kTxFps,
    kRxFps,
};

// The headings are fetched through a function, so an export sees the tracked field's name as it is
// at that moment. The span stays valid because the array behind it is static. The HTML estimate is
// 1 KB plus 3 KB for every ten records, so 200 records count as 61 KB.
constexpr DetailExportTable kDetailExport{
    .name = "Pathfinch",
    .headings = [] { return std::span<const std::string>(TrackerPortHeadings()); },
    .columns = kTrackerPortColumns,
    .html = {1, 3},
    .csv = {1, 1},
    .ruledTables = true};

// An empty name is blank too, since the search finds no character other than a space.
bool BlankName(const std::string& name) { return name.find_first_not_of(' ') == std::string::npos; }

// The caller decides whether the value has a meaning, as the test differs by column; 1234.6 gives
// "1235" when shown.
std::string Whole(bool shown, double v) { return shown ? FormatText("%.0f", v) : "N/A"; }
std::string Share(bool shown, double v) { return shown ? FormatText("%.5f", v) : "N/A"; }

} // namespace

// Returns a reference to the one array, so a change by one caller is seen by all the others. Until
// a detail grid is prepared, column 2 keeps its general heading.
std::array<std::string, kTrackerPortColumns>& TrackerPortHeadings() {
    static std::array<std::string, kTrackerPortColumns> headings{
        "Name",       "Time",       "TrackValue (Dec)", "TxFrames", "RxFrames",
        "TxRate (%)", "RxRate (%)", "Tx fps",           "Rx fps"};
    return headings;
}

// tblTrackerPorts ---------------------------------------------------------------------------

CDaoTrackerPorts::CDaoTrackerPorts(IResultsDocument& document, db::Database& database)
    : CDaoBaseSet(document, database) {}

void CDaoTrackerPorts::doFieldExchange(db::FieldExchange& fx) {
    fx.field("[No]", m_No);
    fx.field("[ID]", m_ID);
    fx.field("[Name]", m_Name);
    fx.field("[TrackValue]", m_TrackValue);
    fx.field("[Time]", m_Time);
    fx.field("[Type]", m_Type);
    fx.field("[RxFrames]", m_RxFrames);
    fx.field("[RxRate]", m_RxRate);
    fx.field("[Rxfps]", m_Rxfps);
    fx.field("[TxFrames]", m_TxFrames);
    fx.field("[TxRate]", m_TxRate);
    fx.field("[Txfps]", m_Txfps);
}

// The cast is unchecked: the pointer must be to a TrackerPortRecord. The record is only read here,
// and FreeResultRecord deletes it separately. m_No is not set from the record.
void CDaoTrackerPorts::AddResultRecord(void* record) {
    const auto& r = *static_cast<const TrackerPortRecord*>(record);
    addNew();
    m_ID = r.id;
    m_Name = r.name;
    m_Time = ToOleDateTime(r.time);
    m_Type = r.type;
    m_TrackValue = r.trackValue;
    m_RxFrames = r.rxFrames;
    m_RxRate = r.rxRate;
    m_Rxfps = r.rxFps;
    m_TxFrames = r.txFrames;
    m_TxRate = r.txRate;
    m_Txfps = r.txFps;
    SetFieldsDirty(1);
    update();
}

void CDaoTrackerPorts::FreeResultRecord(void* record) {
    delete static_cast<TrackerPortRecord*>(record);
}

bool CDaoTrackerPorts::InitDetailGrid(tbxui::GridModel& grid) {
    auto& headings = TrackerPortHeadings();
    // The suffix takes 12 of the 63 characters, so a field name of up to 51 characters keeps it
    // whole; a longer one loses the end of the heading.
    headings[kTrackValue] =
        (m_pDoc->TrackerFieldName() + " Value (Dec)").substr(0, kTrackerHeadingLength);
    // The count leaves out the name column, which is column 0: 8 here, while the loop fills
    // columns 0 to 8.
    grid.setColCount(kRxFps);
    for (int32_t c = 0; c < kTrackerPortColumns; ++c) {
        grid.setValue(0, c, headings[c]);
    }
    return true;
}

// The grid passes numbers on where the HTML text has "N/A": a negative frame rate of any size
// becomes -1, and a tracked value of -1 is shown as it is. A row with a blank name gets no time.
bool CDaoTrackerPorts::FillDetailRow(tbxui::GridModel& grid, int32_t row) {
    const std::string cells[kTrackerPortColumns] = {
        m_Name,
        BlankName(m_Name) ? std::string{} : DateTimeText(m_Time),
        FormatText("%ld", static_cast<long>(m_TrackValue)),
        NumberText(m_TxFrames),
        NumberText(m_RxFrames),
        FormatText("%.7g", static_cast<double>(m_TxRate)),
        FormatText("%.7g", static_cast<double>(m_RxRate)),
        NumberText(m_Txfps >= 0 ? m_Txfps : -1),
        NumberText(m_Rxfps >= 0 ? m_Rxfps : -1),
    };
    for (int32_t c = 0; c < kTrackerPortColumns; ++c) {
        grid.setValue(row, c, cells[c]);
    }
    return true;
}

// Frame counts and shares are shown from 0 upwards, but frame rates only above 0: a row with 0
// frames at 0 fps reads "0" and "N/A". ExportCell uses these texts for the CSV too, except for the
// two frame counts.
std::string CDaoTrackerPorts::HtmlCellText(int32_t column) const {
    switch (column) {
    case kName:
        return m_Name;
    case kTime:
        return DateTimeText(m_Time);
    case kTrackValue:
        return m_TrackValue >= 0 ? FormatText("%d", m_TrackValue) : "N/A";
    case kTxFrames:
        return Whole(m_TxFrames >= 0, m_TxFrames);
    case kRxFrames:
        return Whole(m_RxFrames >= 0, m_RxFrames);
    case kTxRate:
        return Share(m_TxRate >= 0, static_cast<double>(m_TxRate));
    case kRxRate:
        return Share(m_RxRate >= 0, static_cast<double>(m_RxRate));
    case kTxFps:
        return Whole(m_Txfps > 0, m_Txfps);
    case kRxFps:
        return Whole(m_Rxfps > 0, m_Rxfps);
    default:
        return {};
    }
}

const DetailExportTable* CDaoTrackerPorts::ExportTable() const { return &kDetailExport; }

std::string CDaoTrackerPorts::ExportCell(int32_t column, ExportFormat format) {
    // A subtotal row's rates are "N/A" in both exports, never -1; the CSV writes frame counts as
    // stored, also the -1 of rows older than the transmit columns.
    const bool frames = column == kTxFrames || column == kRxFrames;
    return format == ExportFormat::Csv && frames
               ? FormatText("%.0f", column == kTxFrames ? m_TxFrames : m_RxFrames)
               : HtmlCellText(column);
}

bool CDaoTrackerPorts::FillPieChart(tbxui::ChartModel& chart, const std::string& id) {
    // The iteration is a whole number; any other text selects nothing.
    int32_t iteration = 0;
    if (!ParseWholeNumber(id, iteration)) {
        return false;
    }
    const std::string keptSort = sort;
    double rest = kFullShare;
    try {
        // The filter is built from the parsed number, not from the caller's text, so nothing but
        // an integer gets into the query.
        filter = "[Type]=0 AND [ID]=" + std::to_string(iteration);
        sort = "RxRate";
        OpenOrRequery();
        // Both ends at once mean an empty set, and moveLast must not be reached without a row.
        if (isEOF() && isBOF()) {
            close();
            sort = keptSort;
            return true;
        }
        // The sort is ascending, so walking back from the last row gives the largest shares first.
        moveLast();
        for (int32_t slice = 0; !isBOF(); ++slice, movePrev()) {
            // With 25 tracked values, slices 0 to 19 are the largest and slice 20 takes the
            // remainder as "Others". With 20 or fewer the loop ends at the first row and no
            // "Others" slice is set.
            if (slice == kPieSlices) {
                chart.setSlice(slice, "Others", rest);
                break;
            }
            const double v = m_RxRate > 0 ? m_RxRate : 0;
            chart.setSlice(slice, m_TrackValue >= 0 ? FormatText("%d", m_TrackValue) : "N/A", v);
            // Shares of 60 and 30 take the rest from 100 to 40 to 10. The lower bound keeps
            // "Others" from going negative when rounded shares add up to a little over 100.
            rest = std::max(rest - v, 0.0);
        }
        close();
    } catch (const db::DbError& error) {
        // The error may come before or after the set was opened, so the close is conditional.
        CloseIfOpen();
        sort = keptSort;
        ShowDbError(error);
        return false;
    }
    sort = keptSort;
    // An untouched rest means that no row had a share above 0.
    return rest != kFullShare;
}

// tblTrackerRogue ---------------------------------------------------------------------------

CDaoTrackerStrayFrame::CDaoTrackerStrayFrame(IResultsDocument& document, db::Database& database)
    : CDaoBaseSet(document, database) {}

void CDaoTrackerStrayFrame::doFieldExchange(db::FieldExchange& fx) {
    fx.field("[No]", m_No);
    fx.field("[ID]", m_ID);
    fx.field("[Time]", m_Time);
    fx.field("[Load]", m_Load);
    fx.field("[FrameSize]", m_FrameSize);
    fx.field("[PortName]", m_PortName);
    fx.field("[FlowName]", m_FlowName);
    fx.field("[SourceIP]", m_SourceIP);
    fx.field("[DestIP]", m_DestIP);
    fx.field("[RxFrames]", m_RxFrames);
    fx.field("[TrackValue]", m_TrackValue);
}

// Follows the same steps as the port table, but takes a TrackerStrayRecord.
void CDaoTrackerStrayFrame::AddResultRecord(void* record) {
    const auto& r = *static_cast<const TrackerStrayRecord*>(record);
    addNew();
    m_ID = r.id;
    m_Time = ToOleDateTime(r.time);
    // A load or frame size the record does not carry is stored as not known, never as the
    // previous row's; 0 stays 0.
    m_Load = r.load >= 0 ? r.load : -1.0F;
    m_FrameSize = r.frameSize >= 0 ? r.frameSize : -1;
    m_PortName = r.portName;
    m_FlowName = r.flowName;
    m_SourceIP = r.sourceAddress;
    m_DestIP = r.destAddress;
    // The column's member is a string, so the count is written as a whole number without decimals:
    // 12.0 becomes "12".
    m_RxFrames = FormatText("%.0f", r.rxFrames);
    m_TrackValue = r.trackValue;
    SetFieldsDirty(1);
    update();
}

// The cast back to the record's type is needed for its destructor to run; deleting through a void
// pointer is undefined.
void CDaoTrackerStrayFrame::FreeResultRecord(void* record) {
    delete static_cast<TrackerStrayRecord*>(record);
}

} // namespace host
