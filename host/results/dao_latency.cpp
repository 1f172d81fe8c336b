/*
 * Stores latency measurements in two database tables and turns the rows back into grids, export
 * cells and filter lists. Both AddResultRecord and ImportFromGrid fill the bound members that
 * doFieldExchange ties to the columns, and the reading functions take the current row from those
 * same members. CurrentStatistics decides between cut-through and store-and-forward figures for
 * the detail grid, the exports and the summaries alike. InitDetailGrid belongs before the rows,
 * because it sets the bandwidth unit and rewrites the headings that the exports share. A value
 * that is not known travels as -1.
 */
#include "host/results/dao_latency.h"
#include "host/results/result_table_helpers.h"

#include "db/db_error.h"
#include "host/results/result_text.h"
#include "ibenchkit/latency_records.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

namespace host {

namespace db = tbx::db;
using ibenchkit::LatencyResultRecord;
using ibenchkit::LatencyRogueResultRecord;

namespace {

// The headings are fetched through a call rather than copied, so an export sees the unit headings
// that the last InitDetailGrid wrote.
constexpr DetailExportTable kDetailExport{
    .name = "Latency",
    .headings = [] { return std::span<const std::string>(LatencyHeadings()); },
    .columns = kLatencyColumns,
    .html = {5, 3},
    .csv = {1, 1},
    .skipsEmptyCells = true};

// The bracketed names must stay in step with CDaoLatency::doFieldExchange, which binds by these
// names. The frame counters are text columns, which is why AddResultRecord formats them and
// FillDetailRow parses them again.
constexpr const char* kLatencyStatement =
    "CREATE TABLE [tblLatency] ([No] AUTOINCREMENT,[ID] LONG,[Type] LONG,[Name] TEXT(128),[Time] "
    "DATETIME,[FrameSize] LONG,[Load] LONG,[TxFrames] TEXT(12),[RxFrames] TEXT(12),[MinLatency] "
    "DOUBLE,[AveLatency] DOUBLE,[MaxLatency] DOUBLE,[Txfps] DOUBLE,[Txbps] DOUBLE,[Rxfps] "
    "DOUBLE,[RxbpsL3] DOUBLE,[RxbpsL2] DOUBLE,[SFMinLatency] DOUBLE,[SFAveLatency] "
    "DOUBLE,[SFMaxLatency] DOUBLE );";
// The names here pair with CDaoLatencyRogue::doFieldExchange. There is no type column, since stray
// streams have no total or group rows; the port name takes the place of that grouping.
constexpr const char* kLatencyRogueStatement =
    "CREATE TABLE [tblLatencyRogue] ([No] AUTOINCREMENT,[ID] LONG,[Time] DATETIME,[Load] "
    "LONG,[FrameSize] LONG,[PortName] TEXT(128),[FlowName] TEXT(128),[SourceIP] TEXT(16),[DestIP]  "
    " TEXT(16),[RxFrames] TEXT(12),[MinLatency] DOUBLE,[AveLatency] DOUBLE,[MaxLatency] "
    "DOUBLE,[SFMinLatency] DOUBLE,[SFAveLatency] DOUBLE,[SFMaxLatency] DOUBLE );";

constexpr tbxui::Rgb kTotalRowInterior{255, 255, 192};
// Row 0 of the summary holds the headings and row 1 the totals, so flows begin below them.
constexpr int32_t kFirstFlowRow = 2;
constexpr int32_t kByIteration = 2; // x-axis kind of the chart description
constexpr int32_t kByLoad = 0;
constexpr const char* kNothingReceived = "0"; // [RxFrames] of a flow that received no frame

// The values index LatencyHeadings(), the cells array in FillDetailRow and the switch in
// GetColumnText. A column added or moved here has to move in all three, and kLatencyColumns has to
// match.
enum Column : int32_t {
    kName = 0,
    kTime,
    kFrameSize,
    kLoad,
    kTxFrames,
    kRxFrames,
    kMinLatency,
    kAveLatency,
    kMaxLatency,
    kTxFps,
    kTxBps,
    kRxFps,
    kRxL3Bps,
    kRxL2Bps,
};

// Ties a filter name from the view to a detail column whose texts fill the choice list.
struct FilterColumn {
    const char* name;
    int32_t column;
    bool aboveZero; // the list starts with ">Zero"
};
// The name column is left out on purpose: FillFilterMap starts from kName and keeps it for a name
// that is not found here.
constexpr FilterColumn kFilterColumns[] = {
    {"Time", kTime, false},
    {"FrameSize", kFrameSize, false},
    {"Load", kLoad, false},
    {"TxFrames", kTxFrames, false},
    {"RxFrames", kRxFrames, false},
    {"MinLatency", kMinLatency, true},
    {"AveLatency", kAveLatency, true},
    {"MaxLatency", kMaxLatency, true},
};

// Zero becomes -1 as well, so a latency or rate of 0 counts as not measured wherever this is used:
// 2.5 stays 2.5, while 0 and -7 both give -1.
double PositiveOrMinusOne(double value) { return value > 0 ? value : -1; }

// The frame-size summary of the flows of one size: only flows that measured a latency count.
struct CLatencyData {
    double minimum = 0;
    // Adds up the flows' averages while reading; FillLatencyBySize then divides a copy of it by
    // count to get the average shown.
    double sum = 0;
    double maximum = 0;
    int32_t count = 0;
};

} // namespace

// One array serves the whole process and is handed out by reference to be changed. InitDetailGrid
// replaces the three bit-rate entries, so the texts below are just the starting values for them.
std::array<std::string, kLatencyColumns>& LatencyHeadings() {
    static std::array<std::string, kLatencyColumns> headings{
        "Name",       "Time",       "FrameSize", "Load",   "TxFrames", "RxFrames",  "MinLatency",
        "AveLatency", "MaxLatency", "Tx fps",    "Tx bps", "Rx fps",   "Rx L3 bps", "Rx L2 bps"};
    return headings;
}

// Works in thousandths: 12.3456 becomes 12345.6, plus 0.5 is 12346.1, floored to 12346, giving
// 12.346. The marker -1 survives, as -1000 + 0.5 floors back to -1000.
double RoundLatency(double microseconds) { return std::floor(microseconds * 1000 + 0.5) / 1000; }

// tblLatency --------------------------------------------------------------------------------

CDaoLatency::CDaoLatency(IResultsDocument& document, db::Database& database)
    : CDaoBaseSet(document, database) {}

// Binds the members to the columns by name. A member left out here would neither be loaded from a
// row nor written to one, and kLatencyFields (20) equals the number of bindings.
void CDaoLatency::doFieldExchange(db::FieldExchange& fx) {
    fx.field("[No]", m_No);
    fx.field("[ID]", m_ID);
    fx.field("[Type]", m_Type);
    fx.field("[Name]", m_Name);
    fx.field("[Time]", m_Time);
    fx.field("[FrameSize]", m_FrameSize);
    fx.field("[Load]", m_Load);
    fx.field("[TxFrames]", m_TxFrames);
    fx.field("[RxFrames]", m_RxFrames);
    fx.field("[MinLatency]", m_MinLatency);
    fx.field("[AveLatency]", m_AveLatency);
    fx.field("[MaxLatency]", m_MaxLatency);
    fx.field("[Txfps]", m_Txfps);
    fx.field("[Txbps]", m_Txbps);
    fx.field("[Rxfps]", m_Rxfps);
    fx.field("[RxbpsL3]", m_RxbpsL3);
    fx.field("[RxbpsL2]", m_RxbpsL2);
    fx.field("[SFMinLatency]", m_SFMinLatency);
    fx.field("[SFAveLatency]", m_SFAveLatency);
    fx.field("[SFMaxLatency]", m_SFMaxLatency);
}

bool CDaoLatency::CreateTable(db::Database& database) {
    return CreateTableWith(database, kLatencyStatement);
}

// The pointer must refer to a LatencyResultRecord, as the cast checks nothing. The order matters:
// addNew starts the row, the members are filled, and update writes them. m_No is not set because
// the database numbers the rows itself. The record is not freed here; FreeResultRecord does that.
void CDaoLatency::AddResultRecord(void* record) {
    const auto& r = *static_cast<const LatencyResultRecord*>(record);
    addNew();
    m_ID = r.id;
    m_Time = ToOleDateTime(r.time);
    m_Name = r.name;
    m_Type = r.type;
    // A load of 0 is stored as not known here, unlike in the stray table, where 0 is kept.
    // GetColumnText later shows the -1 as N/A.
    m_Load = r.load > 0 ? r.load : -1.0;
    m_FrameSize = r.frameSize > 0 ? r.frameSize : -1;
    m_TxFrames = U64Text(r.txFrames);
    m_RxFrames = U64Text(r.rxFrames);
    m_MinLatency = r.minLatency;
    // Of the cut-through figures the average alone is rounded; minimum and maximum are stored as
    // measured.
    m_AveLatency = RoundLatency(r.aveLatency);
    m_MaxLatency = r.maxLatency;
    m_Txfps = r.txFps;
    m_Txbps = r.txBps;
    m_Rxfps = r.rxFps;
    // Both layer columns receive the same measured rate. The layer 2 overhead is not in the stored
    // figure but is added by LayerTwoRate when the value is shown.
    m_RxbpsL3 = r.rxBps;
    m_RxbpsL2 = r.rxBps;
    m_SFMinLatency = r.sfMinLatency;
    m_SFMaxLatency = r.sfMaxLatency;
    m_SFAveLatency = r.sfAveLatency;
    SetFieldsDirty(1);
    update();
}

// The cast back to the real type is needed for the delete to run the right destructor. The record
// must have been created with new and must not be used afterwards.
void CDaoLatency::FreeResultRecord(void* record) {
    delete static_cast<LatencyResultRecord*>(record);
}

bool CDaoLatency::GetRecordNo(int32_t* no) {
    *no = m_No;
    return true;
}

// Uses the automatic row number, which starts at 1, so IsDetailSample goes with the variant that
// counts from one.
int32_t CDaoLatency::GetSamplePosition() { return PeriodPosition(m_No); }

bool CDaoLatency::IsDetailSample() { return IsDetailSampleFromOne(GetSamplePosition()); }

// The kind is read from the document at each call and not stored, so a change of kind in the view
// takes effect on the next row formatted, without touching the table.
CDaoLatency::Statistics CDaoLatency::CurrentStatistics() const {
    if (m_pDoc->LatencyKindOf(kLatencyTest) == kStoreAndForward) {
        return {m_SFMinLatency, m_SFAveLatency, m_SFMaxLatency};
    }
    return {m_MinLatency, m_AveLatency, m_MaxLatency};
}

// A number that is neither average nor maximum gives the minimum, so an unset statistic of 0 still
// yields a value.
double CDaoLatency::Statistic(int32_t which) const {
    const Statistics s = CurrentStatistics();
    return which == kAverageLatency ? s.average : which == kMaximumLatency ? s.maximum : s.minimum;
}

// Adds the overhead per frame times the frame rate to the stored rate. With an adjustment of 100,
// 2000 frames per second and 1000000 stored, the result is 1200000. It is not yet divided by the
// bandwidth unit; callers do that.
double CDaoLatency::LayerTwoRate() const {
    return m_pDoc->BpsAdjustOf(kLatencyTest) * m_Rxfps + m_RxbpsL2;
}

// Import ------------------------------------------------------------------------------------

std::optional<std::string> CDaoLatency::ImportFromGrid(const tbxui::GridModel& grid) {
    // The lambda fills the members for one row that the helper has recognised. The helper delivers
    // the common values, while the latencies and the received frames are read here from their own
    // grid columns.
    ImportSummaryRows(grid, [this, &grid](const ImportedSummaryRow& row) {
        const int32_t r = row.row;
        m_Type = row.type;
        m_Name = row.name;
        m_ID = row.iteration;
        m_Time = row.time;
        m_FrameSize = row.frameSize;
        m_Load = row.load;
        // The transmitted count is marked as not known instead of keeping the text of the row
        // before.
        m_TxFrames = "-1";
        m_RxFrames = grid.value(r, 6);
        // atof yields 0 for text that is not a number, so an unreadable cell does not stop the
        // import. FillDetailRow shows such a latency as -1.
        m_MinLatency = std::atof(grid.value(r, 3).c_str());
        m_AveLatency = std::atof(grid.value(r, 4).c_str());
        m_MaxLatency = std::atof(grid.value(r, 5).c_str());
        // Imported rows carry cut-through figures alone. Zeros here make the detail grid show -1
        // for them in the store-and-forward view.
        m_SFMinLatency = 0;
        m_SFAveLatency = 0;
        m_SFMaxLatency = 0;
    });
    return std::nullopt;
}

// Detail grid and exports -------------------------------------------------------------------

bool CDaoLatency::InitDetailGrid(tbxui::GridModel& grid) {
    auto& headings = LatencyHeadings();
    // kRxL2Bps is 13, the index of the last column and also the number of columns once the name
    // column is not counted.
    grid.setColCount(kRxL2Bps); // the columns after the name column
    for (int32_t c = kName; c <= kTxFps; ++c) {
        grid.setValue(0, c, headings[c]);
    }
    grid.setValue(0, kRxFps, headings[kRxFps]);
    const int32_t unit = m_pDoc->BandwidthUnitOf(kLatencyTest);
    // The unit comes before the headings and the rows, so that the figures divided in
    // FillDetailRow agree with the headings above them.
    SetBandwidthUnit(unit);
    const int32_t shown =
        ShowBandwidthHeadings(grid, unit, {kTxBps, kRxL3Bps, kRxL2Bps}, {.blackStaticText = true});
    // The layout actually shown picks the texts, and they are copied into the shared array so that
    // an export carries the same units as the latest grid.
    headings[kTxBps] = kTxHeadings[shown];
    headings[kRxL3Bps] = kRxL3Headings[shown];
    headings[kRxL2Bps] = kRxL2Headings[shown];
    return true;
}

// Writes the current record to one grid row. Missing figures appear as -1 here, whereas
// GetColumnText writes N/A for exports.
bool CDaoLatency::FillDetailRow(tbxui::GridModel& grid, int32_t row) {
    grid.setRowHidden(row, false);
    const double divisor = m_nBandwidthDivisor;
    const Statistics s = CurrentStatistics();
    // The test comes before the division so that a missing rate stays exactly -1 and does not
    // become a fraction such as -0.001.
    const auto rate = [](double value, double by) { return value > 0 ? value / by : -1.0; };
    // The order follows Column, since the loop below uses the position as the column number.
    const std::string cells[kLatencyColumns] = {
        m_Name,
        DateTimeText(m_Time),
        FormatText("%ld", static_cast<long>(m_FrameSize)),
        NumberText(m_Load),
        NumberText(std::atof(m_TxFrames.c_str())),
        NumberText(std::atof(m_RxFrames.c_str())),
        NumberText(PositiveOrMinusOne(s.minimum)),
        NumberText(PositiveOrMinusOne(s.average)),
        NumberText(PositiveOrMinusOne(s.maximum)),
        NumberText(rate(m_Txfps, 1)),
        NumberText(rate(m_Txbps, divisor)),
        NumberText(rate(m_Rxfps, 1)),
        NumberText(rate(m_RxbpsL3, divisor)),
        NumberText(m_RxbpsL2 > 0 ? LayerTwoRate() / divisor : -1.0),
    };
    tbxui::CellStyle style;
    // Type 0 marks the total of an iteration, the same value FillSummaryGrid filters on for its
    // total row.
    if (m_Type == 0) {
        style.interior = kTotalRowInterior;
    }
    grid.setRowStyle(row, style);
    for (int32_t c = 0; c < kLatencyColumns; ++c) {
        grid.setValue(row, c, cells[c]);
    }
    return true;
}

// Gives the text of one column of the current record for exports and filter lists. The bit rates
// depend on the current bandwidth divisor, so the same row can read differently after a change of
// unit.
std::string CDaoLatency::GetColumnText(int32_t column) {
    const double divisor = m_nBandwidthDivisor;
    const Statistics s = CurrentStatistics();
    // A latency of 0 is printed as 0.000 here; a negative one gives N/A.
    const auto latency = [](double v) { return v >= 0 ? FormatText("%.3f", v) : "N/A"; };
    // The caller passes the test apart from the value, because it is the stored rate that decides
    // and not the scaled one: 1500000 with a divisor of 1000 prints 1500, while a stored 0 prints
    // N/A.
    const auto whole = [](bool shown, double v) {
        return shown ? FormatText("%.0f", v) : std::string("N/A");
    };
    switch (column) {
    case kName:
        return m_Name;
    case kTime:
        return DateTimeText(m_Time);
    case kFrameSize:
        return m_FrameSize >= 0 ? FormatText("%ld", static_cast<long>(m_FrameSize)) : "N/A";
    case kLoad:
        return m_Load >= 0 ? FormatText("%.5f", m_Load) : "N/A";
    case kTxFrames:
        return m_TxFrames;
    case kRxFrames:
        return m_RxFrames;
    case kMinLatency:
        return latency(s.minimum);
    case kAveLatency:
        return latency(s.average);
    case kMaxLatency:
        return latency(s.maximum);
    case kTxFps:
        return whole(m_Txfps > 0, m_Txfps);
    case kTxBps:
        return whole(m_Txbps > 0, m_Txbps / divisor);
    case kRxFps:
        return whole(m_Rxfps > 0, m_Rxfps);
    case kRxL3Bps:
        return whole(m_RxbpsL3 > 0, m_RxbpsL3 / divisor);
    case kRxL2Bps:
        return whole(m_RxbpsL2 > 0, LayerTwoRate() / divisor);
    default:
        return {};
    }
}

const DetailExportTable* CDaoLatency::ExportTable() const { return &kDetailExport; }

std::string CDaoLatency::ExportCell(int32_t column, ExportFormat /*format*/) {
    return GetColumnText(column);
}

// Offers the texts of one column over the whole table. They come from GetColumnText, so a choice
// in the list reads the same as an exported cell.
void CDaoLatency::FillFilterMap(const std::string& column, FilterMap& map) {
    int32_t index = kName;
    for (const FilterColumn& f : kFilterColumns) {
        if (column == f.name) {
            index = f.column;
            if (f.aboveZero) {
                map.emplace(">Zero", nullptr);
            }
            break;
        }
    }
    const std::string keptFilter = filter;
    const std::string keptSort = sort;
    try {
        // Without clearing the filter, the list would shrink to the values that the present
        // selection still shows. The old filter and sort are put back after the set is closed.
        filter.clear();
        OpenOrRequery();
        CollectFilterValues(map, [this, index] { return GetColumnText(index); });
        close();
        filter = keptFilter;
        sort = keptSort;
    } catch (const db::DbError&) {
        // A database error is not passed on; entries already put in the map remain there.
        CloseIfOpen();
    }
}

// Summary -----------------------------------------------------------------------------------

bool CDaoLatency::FillSummaryGrid(tbxui::GridModel& grid, const std::string& frameSize,
                                  const std::string& /*iteration*/, int32_t mode) {
    // Builds one column per iteration total, with the total in row 1 and the flows below. The last
    // settings are remembered so that a call during a running test adds just the new columns,
    // while any change of settings refills the grid.
    const int32_t kind = m_pDoc->LatencyKindOf(kLatencyTest);
    LatencySummaryState& state = m_pDoc->LatencySummary();
    int32_t stat = state.chartStatistic;
    InitSampling();
    // The chart description of the latency test itself gives the axis and the flows flag.
    ibenchkit::SnapInChartInfoArray charts;
    const tbx::com::HRESULT hr = m_pDoc->ResultsSnapIn().GetChartInfo(&charts, kLatencyTest);
    tbx::com::check(hr, ibenchkit::IVantaSnapIn::iid);
    // A success code other than S_OK, or an empty list, counts as no description; the axis then
    // falls back to load and sampling to off.
    const bool described = hr == tbx::com::S_OK && !charts.empty();
    const bool sampled = described && charts[0].ChartSampling != 0;
    const int32_t xAxis = described ? charts[0].XAxisKind : kByLoad;
    tbxui::CellStyle numbers;
    numbers.align = tbxui::Align::Right;
    grid.setStandardStyle(numbers);
    grid.setValue(0, 0,
                  xAxis == kByLoad        ? "Name/Load"
                  : xAxis == kByIteration ? "Name/Iteration"
                                          : "Name");

    // A frame size chosen in the view selects by its whole number; any other text selects none.
    int32_t size = 0;
    // An empty text means all sizes. Text that is not a number leaves n at 0 below, which clears
    // the grid and returns false.
    const bool sizeValid = frameSize.empty() || ParseWholeNumber(frameSize, size);
    filter = frameSize.empty() ? "Type=0" : "Type=0 AND Framesize=" + std::to_string(size);
    OpenOrRequery();
    int32_t n = 0;
    if (sizeValid && !isEOF()) {
        // A DAO recordset counts the records it has reached, so the last one is visited before the
        // count is taken.
        moveLast();
        n = getRecordCount();
    }
    if (n <= 0) {
        grid.setRowCount(0);
        grid.setColCount(0);
        close();
        return false;
    }
    // Compared before the members are overwritten, or a change could never be seen.
    bool changed = stat != m_nLastStatistic || kind != m_nLastKind ||
                   frameSize != m_strLastFrameSize || mode != m_nLastMode;
    m_nLastStatistic = stat;
    m_nLastKind = kind;
    m_strLastFrameSize = frameSize;
    m_nLastMode = mode;
    // The size summary needs flow rows and not totals, so this set is closed and opened again
    // there with another filter.
    if (mode != 0) {
        close();
        return FillLatencyBySize(grid);
    }
    // The grid's own column count tells how far an earlier call came. With 5 columns shown and 7
    // totals, columns 6 and 7 are added; with 5 totals nothing is left to do.
    int32_t filled = changed ? 0 : grid.colCount();
    if (filled >= n) {
        close();
        return true;
    }
    // A fresh start cuts the grid back to the first rows; when columns are merely added, the flow
    // rows already there are kept.
    if (n <= 1 || filled == 0) {
        grid.setRowCount(2);
        grid.setValue(1, 0, "Total");
    }
    grid.setColCount(n);
    bool aveSeen = state.averageSeen;
    bool maxSeen = state.maximumSeen;
    // Entry 0 is unused so that the index equals the grid column. Shown columns are recorded too,
    // since FillSummaryColumns receives the whole list.
    std::vector<int32_t> iterations(static_cast<size_t>(n) + 1, 0); // by column
    // Columns already shown keep their iterations.
    setAbsolutePosition(0);
    for (int32_t c = 1; c <= n && !isEOF(); ++c, moveNext()) {
        iterations[c] = m_ID;
        if (c <= filled) {
            continue;
        }
        grid.setValue(
            0, c, xAxis == kByIteration ? FormatText("%d", m_ID) : FormatText("%.3f%%", m_Load));
        const Statistics s = CurrentStatistics();
        // A value of -1 means the statistic was not measured. One measured total is enough to set
        // the flag, and the document keeps it for later calls that skip the old columns.
        aveSeen = aveSeen || s.average != -1;
        maxSeen = maxSeen || s.maximum != -1;
        grid.setValue(1, c, NumberText(PositiveOrMinusOne(Statistic(stat))));
    }
    state.averageSeen = aveSeen;
    state.maximumSeen = maxSeen;
    // A statistic that no total has measured is replaced by the average, also in the document's
    // state. The total row is then written again from column 1, since it was filled with the other
    // statistic.
    if ((stat == kMaximumLatency && !maxSeen) || (stat == kAverageLatency && !aveSeen)) {
        state.chartStatistic = kAverageLatency;
        stat = kAverageLatency;
        m_nLastStatistic = stat;
        changed = true;
        moveFirst();
        for (int32_t c = 1; c <= n && !isEOF(); ++c, moveNext()) {
            grid.setValue(1, c, NumberText(PositiveOrMinusOne(CurrentStatistics().average)));
        }
    }
    // After a change the flow rows start again at column 1; otherwise they continue behind the
    // columns already filled.
    if (changed) {
        filled = 0;
    }
    const int32_t rows = FillSummaryColumns(
        grid,
        {sampled ? "(Type=1 OR Type=2)" : "Type=1", iterations, filled + 1, kFirstFlowRow, m_ID},
        [&] { return NumberText(PositiveOrMinusOne(Statistic(stat))); });
    grid.setRowCount(rows - 1);
    close();
    return true;
}

// Summarises the flows of all iterations per frame size, ignoring the size chosen in the view. It
// returns false for an empty table.
bool CDaoLatency::FillLatencyBySize(tbxui::GridModel& grid) {
    filter.clear();
    OpenOrRequery();
    if (isEOF()) {
        return false;
    }
    grid.setColCount(3);
    grid.setValue(0, 0, "FrameSize");
    grid.setValue(0, 1, "Minimum");
    grid.setValue(0, 2, "Average");
    grid.setValue(0, 3, "Maximum");
    // Flows that received nothing carry no latency (cut-through -1, store-and-forward 0): they
    // are left out of all three, and a size without any measured flow shows -1. Sizes sort as
    // unsigned numbers.
    std::map<uint32_t, CLatencyData> bySize;
    // Holds the sizes to be listed, measured or not; the mapped value has no use, as the keys
    // alone give the rows and their order.
    std::map<uint32_t, int32_t> sizes;
    for (; !isEOF(); moveNext()) {
        if (m_FrameSize == -1 || m_Type != 2) {
            continue;
        }
        const auto key = static_cast<uint32_t>(m_FrameSize);
        // Entered before the checks below, so that a size whose flows all received nothing still
        // gets its row.
        sizes.emplace(key, 0);
        const Statistics s = CurrentStatistics();
        if (m_RxFrames == kNothingReceived || s.minimum < 0 || s.average < 0 || s.maximum < 0) {
            continue;
        }
        // The first flow of a size sets the start values, so no artificial minimum is needed.
        // Flows of 2/4/9 and 1/6/8 give minimum 1, sum 10, maximum 9 and count 2, hence an average
        // of 5. Flows weigh the same, however many frames they received.
        auto [at, added] = bySize.emplace(key, CLatencyData{s.minimum, s.average, s.maximum, 1});
        if (!added) {
            CLatencyData& d = at->second;
            d.minimum = std::min(d.minimum, s.minimum);
            d.sum += s.average;
            d.maximum = std::max(d.maximum, s.maximum);
            ++d.count;
        }
    }
    grid.setRowCount(static_cast<int32_t>(sizes.size()));
    int32_t row = 1;
    for (const auto& entry : sizes) {
        const auto found = bySize.find(entry.first);
        CLatencyData d{-1, -1, -1, 0};
        if (found != bySize.end()) {
            d = found->second;
            // An entry in bySize has counted at least one flow, so the divisor is never 0.
            d.sum /= d.count;
        }
        // The key is turned back to a signed number for display: -2 sorts last as 4294967294 but
        // is written as -2.
        grid.setValue(row, 0,
                      FormatText("%ld", static_cast<long>(static_cast<int32_t>(entry.first))));
        grid.setValue(row, 1, NumberText(PositiveOrMinusOne(d.minimum)));
        grid.setValue(row, 2, NumberText(PositiveOrMinusOne(d.sum)));
        grid.setValue(row, 3, NumberText(PositiveOrMinusOne(d.maximum)));
        ++row;
    }
    return true;
}

// tblLatencyRogue ---------------------------------------------------------------------------

CDaoLatencyRogue::CDaoLatencyRogue(IResultsDocument& document, db::Database& database)
    : CDaoBaseSet(document, database) {}

// Binds the stray stream columns by name; the 16 bindings match kLatencyRogueFields.
void CDaoLatencyRogue::doFieldExchange(db::FieldExchange& fx) {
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
    fx.field("[MinLatency]", m_MinLatency);
    fx.field("[AveLatency]", m_AveLatency);
    fx.field("[MaxLatency]", m_MaxLatency);
    fx.field("[SFMinLatency]", m_SFMinLatency);
    fx.field("[SFAveLatency]", m_SFAveLatency);
    fx.field("[SFMaxLatency]", m_SFMaxLatency);
}

bool CDaoLatencyRogue::CreateTable(db::Database& database) {
    return CreateTableWith(database, kLatencyRogueStatement);
}

// Follows the same addNew, fill, update order as CDaoLatency::AddResultRecord, but the pointer
// must refer to a LatencyRogueResultRecord.
void CDaoLatencyRogue::AddResultRecord(void* record) {
    const auto& r = *static_cast<const LatencyRogueResultRecord*>(record);
    addNew();
    m_ID = r.id;
    m_Time = ToOleDateTime(r.time);
    // A load or frame size the record does not carry is stored as not known, never as the
    // previous row's; 0 stays 0.
    m_Load = r.load >= 0 ? r.load : -1;
    m_FrameSize = r.frameSize >= 0 ? r.frameSize : -1;
    m_PortName = r.portName;
    m_FlowName = r.flowName;
    m_SourceIP = r.sourceAddress;
    m_DestIP = r.destAddress;
    m_RxFrames = U64Text(r.rxFrames);
    m_MinLatency = r.minLatency;
    m_AveLatency = RoundLatency(r.aveLatency);
    m_MaxLatency = r.maxLatency;
    m_SFMinLatency = r.sfMinLatency;
    m_SFMaxLatency = r.sfMaxLatency;
    m_SFAveLatency = r.sfAveLatency;
    SetFieldsDirty(1);
    update();
}

// Must receive the same record type that AddResultRecord takes, created with new.
void CDaoLatencyRogue::FreeResultRecord(void* record) {
    delete static_cast<LatencyRogueResultRecord*>(record);
}

std::optional<std::string> CDaoLatencyRogue::ImportFromGrid(const tbxui::GridModel& grid) {
    // The helper supplies the port along with each stream row, so the name from the port row is
    // stored with the streams below it.
    ImportStrayRows(grid, {}, [this, &grid](const ImportedStrayRow& row) {
        const int32_t r = row.row;
        m_ID = row.iteration;
        m_Time = row.time;
        // The rows of the text file carry no frame size, so 0 is stored.
        m_FrameSize = 0;
        m_PortName = row.port;
        m_FlowName = row.flowName;
        m_SourceIP = row.sourceIp;
        m_DestIP = row.destIp;
        m_Load = row.load;
        // The latencies sit one column further right than in the summary import, because a stream
        // row also carries its source and destination.
        m_MinLatency = std::atof(grid.value(r, 4).c_str());
        m_AveLatency = std::atof(grid.value(r, 5).c_str());
        m_MaxLatency = std::atof(grid.value(r, 6).c_str());
        m_RxFrames = grid.value(r, 7);
        m_SFMinLatency = 0;
        m_SFAveLatency = 0;
        m_SFMaxLatency = 0;
    });
    return std::nullopt;
}

} // namespace host
