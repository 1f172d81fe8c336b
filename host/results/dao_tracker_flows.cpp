/*
 * Stores tracked-value results per flow in a database recordset and turns the current record into
 * detail grid rows, export cells, filter choices and two charts. AddResultRecord copies a result
 * record into the bound members, which doFieldExchange ties to the table columns; the display code
 * reads those same members after each move. The column headings are one shared, changeable table
 * that InitDetailGrid rewrites, so exports and filters see the texts of the latest grid layout.
 * Charts and filter lists reuse this recordset by setting its filter and sort and running the
 * query again, which moves the current record.
 */
#include "host/results/dao_tracker_flows.h"

#include "db/db_error.h"
#include "host/results/dao_tracker_ports.h"
#include "host/results/result_table_helpers.h"
#include "host/results/result_text.h"
#include "ibenchkit/tracker_records.h"

#include <algorithm>
#include <set>

namespace host {

namespace db = tbx::db;
using ibenchkit::TrackerFlowRecord;

namespace {

// Stored in a receive column to mean that no value exists, as opposed to a measured zero. Tests
// compare with it exactly, which works because -1 has an exact floating-point form.
constexpr double kNoReceiveCounts = -1;
// Detail columns per HTML section after the name and time.
constexpr int32_t kHtmlSectionColumns = 8;

// Positions in the heading table and in the cell arrays, so the order here must match the initial
// headings. The detail grid uses the same numbers for its columns.
enum Column : int32_t {
    kName = 0,
    kTime,
    kFrameSize,
    kLoad,
    kTxTrackValue,
    kTxFrames,
    kTxRate,
    kRxTrackValue,
    kRxFrames,
    kRxRate,
    kDelta,
    kTxFps,
    kTxBps,
    kRxFps,
    kRxL3Bps,
    kRxL2Bps,
};

// The headings come through a function so that an export reads them when it runs, including the
// tracked field and units set by InitDetailGrid. Sections start at the frame size: the 14 columns
// from there on split into 8 and 6.
constexpr DetailExportTable kDetailExport{
    .name = "Pathfinch",
    .headings = [] { return std::span<const std::string>(TrackerColumnHeadings()); },
    .columns = kTrackerColumns,
    .html = {1, 5},
    .csv = {1, 1},
    .sectionColumns = kHtmlSectionColumns,
    .firstSectioned = kFrameSize,
    .skipsEmptyCells = true,
    .ruledTables = true};

// The receive columns shown only when the first row has receive counts.
constexpr int32_t kReceiveColumns[] = {kRxTrackValue, kRxFrames, kRxRate, kDelta,
                                       kRxFps,        kRxL3Bps,  kRxL2Bps};

// The text is cut at the length limit from the end, so a long field name loses part or all of the
// " Value (Dec)" suffix while the side stays readable.
std::string TrackedValueHeading(const char* side, const std::string& field) {
    return (side + field + " Value (Dec)").substr(0, kTrackerHeadingLength);
}

// An empty name counts as blank too, since the search then also finds no character other than a
// space.
bool BlankName(const std::string& name) { return name.find_first_not_of(' ') == std::string::npos; }

} // namespace

// Returns a reference to a single static array, so a change made by one caller is seen by every
// later one. The tracked-value and bandwidth entries are starting texts that InitDetailGrid
// replaces.
std::array<std::string, kTrackerColumns>& TrackerColumnHeadings() {
    static std::array<std::string, kTrackerColumns> headings{"Name",
                                                             "Time",
                                                             "FrameSize",
                                                             "Load",
                                                             "TxTrackValue (Dec)",
                                                             "TxFrames",
                                                             "TxFrames (%)",
                                                             "RxTrackValue (Dec)",
                                                             "RxFrames",
                                                             "RxFrames (%)",
                                                             "Delta (Rx-Tx)",
                                                             "Tx fps",
                                                             "Tx bps",
                                                             "Rx fps",
                                                             "Rx L3 bps",
                                                             "Rx L2 bps"};
    return headings;
}

CDaoTrackerFlows::CDaoTrackerFlows(IResultsDocument& document, db::Database& database)
    : CDaoBaseSet(document, database) {}

// The table holds one TrackValue column, which supplies both the Tx and the Rx tracked-value
// cells. The difference between received and sent frames has no column either and is worked out on
// display.
void CDaoTrackerFlows::doFieldExchange(db::FieldExchange& fx) {
    fx.field("[No]", m_No);
    fx.field("[ID]", m_ID);
    fx.field("[Name]", m_Name);
    fx.field("[Time]", m_Time);
    fx.field("[Type]", m_Type);
    fx.field("[FrameSize]", m_FrameSize);
    fx.field("[Load]", m_Load);
    fx.field("[TrackValue]", m_TrackValue);
    fx.field("[TxFrames]", m_TxFrames);
    fx.field("[TxRate]", m_TxRate);
    fx.field("[RxFrames]", m_RxFrames);
    fx.field("[RxRate]", m_RxRate);
    fx.field("[Txfps]", m_Txfps);
    fx.field("[Txbps]", m_Txbps);
    fx.field("[Rxfps]", m_Rxfps);
    fx.field("[RxbpsL3]", m_RxbpsL3);
    fx.field("[RxbpsL2]", m_RxbpsL2);
}

// The pointer must refer to a TrackerFlowRecord, as the cast is unchecked. The members are filled
// between addNew and update so that they form one new row; the record number is not taken from the
// result.
void CDaoTrackerFlows::AddResultRecord(void* record) {
    const auto& r = *static_cast<const TrackerFlowRecord*>(record);
    addNew();
    m_ID = r.id;
    m_Name = r.name;
    m_Time = ToOleDateTime(r.time);
    m_Type = static_cast<uint8_t>(r.type);
    m_FrameSize = r.frameSize;
    m_Load = r.load;
    m_TrackValue = r.trackValue;
    m_TxFrames = r.txFrames;
    m_TxRate = r.txRate;
    m_RxFrames = r.rxFrames;
    m_RxRate = r.rxRate;
    m_Txfps = r.txFps;
    m_Txbps = r.txBps;
    m_Rxfps = r.rxFps;
    // The layer-2 overhead is added when the rate is shown.
    m_RxbpsL3 = r.rxBps;
    m_RxbpsL2 = r.rxBps;
    SetFieldsDirty(1);
    update();
}

// Deleting through the real type is needed because a void pointer carries no destructor or size.
// The record must have been created with new and must not be used afterwards.
void CDaoTrackerFlows::FreeResultRecord(void* record) {
    delete static_cast<TrackerFlowRecord*>(record);
}

bool CDaoTrackerFlows::GetRecordNo(int32_t* no) {
    *no = m_No;
    return true;
}

// Requires the marker in all four receive values, so a flow that was measured but received
// nothing, with zeros stored, still counts as having receive counts.
bool CDaoTrackerFlows::WithoutReceiveCounts() const {
    return m_RxFrames == kNoReceiveCounts && m_RxRate == kNoReceiveCounts &&
           m_Rxfps == kNoReceiveCounts && m_RxbpsL3 == kNoReceiveCounts;
}

bool CDaoTrackerFlows::InitDetailGrid(tbxui::GridModel& grid) {
    auto& headings = TrackerColumnHeadings();
    grid.setColCount(kRxL2Bps);
    const std::string field = m_pDoc->TrackerFieldName();
    headings[kTxTrackValue] = TrackedValueHeading("Tx ", field);
    headings[kRxTrackValue] = TrackedValueHeading("Rx ", field);
    // This loop covers the headings up to Tx fps, whose texts don't depend on the unit. Rx fps
    // lies between the bandwidth columns and is therefore set on its own below.
    for (int32_t c = kName; c <= kTxFps; ++c) {
        grid.setValue(0, c, headings[c]);
    }
    const int32_t unit = m_pDoc->BandwidthUnitOf(kTrackerTest);
    SetBandwidthUnit(unit);
    grid.setValue(0, kRxFps, headings[kRxFps]);
    const int32_t shown = ShowBandwidthHeadings(grid, unit, {kTxBps, kRxL3Bps, kRxL2Bps});
    // The unit headings are copied back into the shared table, using the index that
    // ShowBandwidthHeadings returned, so that exports name the same unit as the grid.
    headings[kTxBps] = kTxHeadings[shown];
    headings[kRxL3Bps] = kRxL3Headings[shown];
    headings[kRxL2Bps] = kRxL2Headings[shown];
    return true;
}

bool CDaoTrackerFlows::FillDetailRow(tbxui::GridModel& grid, int32_t row) {
    // Row 1 decides for the whole grid. Setting the flag both ways brings the columns back when a
    // later page or result does have receive counts.
    if (row == 1) {
        const bool hide = WithoutReceiveCounts();
        for (const int32_t c : kReceiveColumns) {
            grid.setColHidden(c, hide);
        }
    }
    std::array<std::string, kTrackerColumns> cells = CellTexts();
    // A row without a name continues the group above it, so its time is left out as well.
    if (BlankName(m_Name)) {
        cells[kTime].clear();
    }
    // A total row is marked in the detail grid's total colour, every other row unmarked (the
    // row may have held a total on the page before).
    tbxui::CellStyle style;
    style.styleType =
        m_Type == 0 && m_Name.find("Total") != std::string::npos ? tbxui::kStyleHighlight : 0;
    grid.setRowStyle(row, style);
    for (int32_t c = 0; c < kTrackerColumns; ++c) {
        grid.setValue(row, c, cells[c]);
    }
    return true;
}

// Produces the grid's texts, where a missing value appears as -1 except in the delta column.
// GetCellText formats the same record for exports and filters with other precision and with N/A.
std::array<std::string, kTrackerColumns> CDaoTrackerFlows::CellTexts() const {
    const double divisor = m_nBandwidthDivisor;
    const double adjust = m_pDoc->BpsAdjustOf(kTrackerTest);
    // A negative value yields exactly -1 and is not divided; otherwise a missing rate with divisor
    // 1000 would show as -0.001.
    const auto rate = [](double value, double by) { return value >= 0 ? value / by : -1.0; };
    std::array<std::string, kTrackerColumns> cells;
    cells[kName] = m_Name;
    cells[kTime] = DateTimeText(m_Time);
    cells[kFrameSize] = FormatText("%ld", static_cast<long>(m_FrameSize));
    cells[kLoad] = NumberText(m_Load);
    cells[kTxTrackValue] = FormatText("%ld", static_cast<long>(m_TrackValue));
    cells[kTxFrames] = NumberText(m_TxFrames);
    cells[kTxRate] = FormatText("%.7g", static_cast<double>(m_TxRate));
    cells[kRxTrackValue] = cells[kTxTrackValue];
    cells[kRxFrames] = NumberText(m_RxFrames);
    cells[kRxRate] = FormatText("%.7g", static_cast<double>(m_RxRate));
    // The marker must be tested before subtracting: with 1000 frames sent, a missing count would
    // otherwise give -1001. A real count of 990 gives -10.
    cells[kDelta] =
        m_RxFrames == kNoReceiveCounts ? std::string("N/A") : NumberText(m_RxFrames - m_TxFrames);
    cells[kTxFps] = NumberText(rate(m_Txfps, 1));
    cells[kTxBps] = NumberText(rate(m_Txbps, divisor));
    cells[kRxFps] = NumberText(rate(m_Rxfps, 1));
    cells[kRxL3Bps] = NumberText(rate(m_RxbpsL3, divisor));
    // The per-frame overhead is added before the division, since it is in bits per second. For
    // example, 1000000 stored, 1000 frames per second, an adjustment of 160 and a divisor of 1000
    // give 1160.
    cells[kRxL2Bps] = NumberText(m_RxbpsL2 >= 0 ? (m_RxbpsL2 + adjust * m_Rxfps) / divisor : -1.0);
    return cells;
}

// Counts and shares accept zero as a value, but the frame and bit rates are shown only above zero,
// so a rate of 0 reads N/A here while the grid shows 0. An unknown column gives an empty text.
std::string CDaoTrackerFlows::GetCellText(int32_t column) const {
    const double divisor = m_nBandwidthDivisor;
    const bool received = m_RxFrames >= 0;
    const auto whole = [](bool shown, double v) {
        return shown ? FormatText("%.0f", v) : std::string("N/A");
    };
    const auto share = [](bool shown, double v) {
        return shown ? FormatText("%.5f", v) : std::string("N/A");
    };
    std::string tracked = m_TrackValue >= 0 ? FormatText("%d", m_TrackValue) : std::string("N/A");
    switch (column) {
    case kName:
        return m_Name;
    case kTime:
        return DateTimeText(m_Time);
    case kFrameSize:
        return m_FrameSize >= 0 ? FormatText("%ld", static_cast<long>(m_FrameSize)) : "N/A";
    case kLoad:
        return m_Load >= 0 ? FormatText("%.5f", m_Load) : "N/A";
    case kTxTrackValue:
    case kRxTrackValue:
        return tracked;
    case kTxFrames:
        return FormatText("%.0f", m_TxFrames);
    case kTxRate:
        return FormatText("%.5f", static_cast<double>(m_TxRate));
    case kRxFrames:
        return whole(received, m_RxFrames);
    case kRxRate:
        return share(m_RxRate >= 0, static_cast<double>(m_RxRate));
    case kDelta:
        return whole(received, m_RxFrames - m_TxFrames);
    case kTxFps:
        return whole(m_Txfps > 0, m_Txfps);
    case kTxBps:
        return whole(m_Txbps > 0, m_Txbps / divisor);
    case kRxFps:
        return whole(m_Rxfps > 0, m_Rxfps);
    case kRxL3Bps:
        return whole(m_RxbpsL3 > 0, m_RxbpsL3 / divisor);
    case kRxL2Bps:
        return whole(m_RxbpsL2 > 0,
                     (m_Rxfps * m_pDoc->BpsAdjustOf(kTrackerTest) + m_RxbpsL2) / divisor);
    default:
        return {};
    }
}

// Exports -----------------------------------------------------------------------------------

const DetailExportTable* CDaoTrackerFlows::ExportTable() const { return &kDetailExport; }

std::string CDaoTrackerFlows::ExportCell(int32_t column, ExportFormat /*format*/) {
    return GetCellText(column);
}

// Collects the distinct texts of one column over the unfiltered table. A heading other than the
// four offered falls back to the name column. On a database error the map keeps what was gathered
// so far.
void CDaoTrackerFlows::FillFilterMap(const std::string& column, FilterMap& map) {
    constexpr int32_t kFilterColumns[] = {kName, kTime, kFrameSize, kLoad};
    int32_t index = kName;
    for (const int32_t c : kFilterColumns) {
        if (column == TrackerColumnHeadings()[c]) {
            index = c;
        }
    }
    // The query below needs an empty filter, so the caller's filter and sort are kept and put back
    // on both the normal and the error path. The recordset itself is left closed.
    const std::string savedFilter = filter;
    const std::string savedSort = sort;
    try {
        filter.clear();
        OpenOrRequery();
        for (; !isEOF(); moveNext()) {
            std::string text = GetCellText(index);
            // Texts that are empty or start with a space are skipped, which drops the blank names
            // of continuation rows. The duplicate test comes first so that no item is created for
            // a known text.
            if (!text.empty() && text.front() != ' ' && !map.contains(text)) {
                map.emplace(std::move(text), std::make_unique<CSqlItem>());
            }
        }
        close();
    } catch (const db::DbError&) {
        CloseIfOpen();
    }
    filter = savedFilter;
    sort = savedSort;
}

// Charts ------------------------------------------------------------------------------------

namespace {

constexpr double kFullShare = 100;
// Tracked values the rate chart shows at most.
constexpr size_t kRateCategories = 32;

// The rate chart's value kinds.
enum RateValue : int32_t { kRxShare = 0, kRxMbps, kRxKbps, kRxBps, kRxFrameRate };
// Indexed by RateValue, for the three bit-rate kinds only. The frame rate kind lies past the end,
// so callers must check the range before indexing.
constexpr double kRateDivisors[] = {1, 1000000, 1000, 1};

} // namespace

// Turns an iteration counted within a frame size into a record ID. If the first row of that size
// has ID 5, iteration 3 becomes 3 + 5 - 1 = 7. Without a frame size the iteration is the ID
// itself. On success with a size the recordset stays open on the caller's behalf, and database
// errors pass through to the caller.
bool CDaoTrackerFlows::FindChartIteration(const std::string& frameSize,
                                          const std::string& iteration, int32_t* id) {
    // Both texts are whole numbers; any other text selects nothing.
    if (!ParseWholeNumber(iteration, *id)) {
        return false;
    }
    if (frameSize.empty()) {
        return true;
    }
    int32_t size = 0;
    if (!ParseWholeNumber(frameSize, size)) {
        return false;
    }
    filter = "( Framesize=" + std::to_string(size) + ")";
    OpenOrRequery();
    if (isEOF()) {
        close();
        return false;
    }
    *id += m_ID - 1;
    return true;
}

bool CDaoTrackerFlows::FillChartOfKind(tbxui::ChartModel* chart, int32_t kind,
                                       const std::string& frameSize, const std::string& iteration,
                                       int32_t valueKind) {
    if (chart == nullptr) {
        return false;
    }
    switch (kind) {
    case 0:
        return FillPieChart(*chart, frameSize, iteration);
    case 1:
        return FillRatePolicyChart(*chart, frameSize, iteration, valueKind);
    default:
        return false;
    }
}

bool CDaoTrackerFlows::FillPieChart(tbxui::ChartModel& chart, const std::string& frameSize,
                                    const std::string& iteration) {
    // Nothing has changed the sort when the early return below is taken, so that path needs no
    // restoring.
    const std::string keptSort = sort;
    bool result = true;
    int32_t id = 0;
    try {
        if (!FindChartIteration(frameSize, iteration, &id)) {
            return false;
        }
        filter = "[Type]=0 AND [ID]=" + std::to_string(id);
        sort = "RxRate";
        OpenOrRequery();
        if (!isEOF()) {
            double rest = kFullShare;
            // The sort is ascending, so walking backwards from the last record draws the largest
            // shares first and leaves the smallest for "Others".
            moveLast();
            for (int32_t slice = 0; !isBOF(); ++slice, movePrev()) {
                // Reached only when there are more rows than slices. The extra slice takes what
                // remains of 100 percent, so rows after this one need not be read.
                if (slice == kPieSlices) {
                    chart.setSlice(slice, "Others", rest);
                    break;
                }
                // A missing share of -1 counts as zero; subtracting it would raise the remainder
                // above 100.
                const double v = m_RxRate > 0 ? m_RxRate : 0;
                chart.setSlice(slice, m_TrackValue >= 0 ? FormatText("%d", m_TrackValue) : "N/A",
                               v);
                rest = std::max(rest - v, 0.0);
            }
            // The remainder is still exactly 100 only if each share was zero, since subtracting
            // zero changes nothing. That case sends control to the ports' chart.
            result = rest != kFullShare;
        }
        close();
    } catch (const db::DbError& error) {
        CloseIfOpen();
        ShowDbError(error);
        result = false;
    }
    sort = keptSort;
    if (!result) {
        // Nothing received by the totals: the ports' shares, else an empty pie.
        chart.removeAll();
        result = CDaoTrackerPorts(*m_pDoc, database()).FillPieChart(chart, std::to_string(id));
        if (!result) {
            chart.removeAll();
        }
    }
    chart.redraw();
    return result;
}

bool CDaoTrackerFlows::FillRatePolicyChart(tbxui::ChartModel& chart, const std::string& frameSize,
                                           const std::string& iteration, int32_t valueKind) {
    const std::string keptSort = sort;
    try {
        int32_t id = 0;
        if (!FindChartIteration(frameSize, iteration, &id)) {
            return false;
        }
        // Type 1 selects the rows drawn here, where the pie uses type 0. Record number order
        // matters, because a row with a blank name belongs to the last named row before it.
        filter = "[Type]=1 AND [ID]=" + std::to_string(id);
        sort = "[No] ASC";
        OpenOrRequery();
        if (!isEOF()) {
            // The first 32 different tracked values met, as categories in ascending order;
            // values compare as 32-bit numbers.
            std::set<uint32_t> values;
            // Stops at 32 distinct values, not 32 rows. They are the first met in record order,
            // not the 32 smallest.
            for (; !isEOF() && values.size() < kRateCategories; moveNext()) {
                values.insert(static_cast<uint32_t>(m_TrackValue));
            }
            const std::vector<uint32_t> categories(values.begin(), values.end());
            for (size_t i = 0; i < categories.size(); ++i) {
                // Converting back to signed restores negative values in the label: -1 is held as
                // 4294967295, sorts last and is still labelled -1.
                chart.setXLabel(0, static_cast<int32_t>(i),
                                FormatText("%d", static_cast<int32_t>(categories[i])));
            }
            int32_t group = -1;
            std::string previous;
            // The first pass left the cursor at the end or after the 32nd value, so the second
            // must start again from the first record.
            for (moveFirst(); !isEOF(); moveNext()) {
                // A new series starts when a non-blank name differs from the previous one; blank
                // names keep the current series.
                if (!BlankName(m_Name) && m_Name != previous) {
                    ++group;
                    previous = m_Name;
                    chart.setSeriesLabel(group, m_Name + " Rx Rate");
                }
                // The binary search relies on the categories being sorted, which the set ensures.
                // It returns the first value not below the one sought, so equality must be checked
                // too; values left out of the 32 are skipped.
                const auto at = std::lower_bound(categories.begin(), categories.end(),
                                                 static_cast<uint32_t>(m_TrackValue));
                if (group < 0 || at == categories.end() ||
                    *at != static_cast<uint32_t>(m_TrackValue)) {
                    continue;
                }
                const bool noRate = m_Rxfps == kNoReceiveCounts || m_RxbpsL2 == kNoReceiveCounts;
                // The range check keeps the divisor index valid, and an unknown kind gives 0. For
                // the Mbps kind, 25000000 stored is plotted as 25. Negative markers are raised to
                // 0 when the value is set.
                const double v = valueKind == kRxShare       ? m_RxRate
                                 : valueKind == kRxFrameRate ? m_Rxfps
                                 : valueKind >= kRxMbps && valueKind <= kRxBps && !noRate
                                     ? m_RxbpsL2 / kRateDivisors[valueKind]
                                     : 0;
                chart.setValue(static_cast<int32_t>(at - categories.begin()), group,
                               std::max(v, 0.0));
            }
            chart.redraw();
        }
        close();
    } catch (const db::DbError& error) {
        CloseIfOpen();
        ShowDbError(error);
        sort = keptSort;
        return false;
    }
    sort = keptSort;
    return true;
}

} // namespace host
