// What the jumbo-frame views and report files show of tblJumbo: the detail grid with its unit
// headings, the standard-deviation summary by iteration or load, the summary by frame size, the
// export texts of each column and the filter values.
#include "db/db_error.h"
#include "host/results/dao_jumbo.h"
#include "host/results/result_table_helpers.h"
#include "host/results/result_text.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>

namespace host {

namespace db = tbx::db;

namespace {

// The headings are fetched through a function when an export runs, so they carry the bandwidth
// unit last written by InitDetailGrid. The array itself is filled at run time and could not be
// part of a constexpr table.
constexpr DetailExportTable kDetailExport{
    .name = "Jumbo",
    .headings = [] { return std::span<const std::string>(JumboHeadings()); },
    .columns = kJumboColumns,
    .html = {6, 4},
    .csv = {1, 1},
    .skipsEmptyCells = true};

// The latency kind for which CurrentStatistics reads the SF columns; every other kind gets the
// plain ones.
constexpr int32_t kStoreAndForward = 1;
constexpr int32_t kChartDescriptionTest = 0;

// Row 0 of the summary holds the column headings and row 1 the totals, so the groups start here.
constexpr int32_t kFirstGroupRow = 2;
constexpr int32_t kByLoad = 0; // x-axis kinds of the chart description
constexpr int32_t kByIteration = 2;

// These positions index the headings, the cells array of FillDetailRow and the cases of
// GetColumnText. Inserting a column means changing all of them together, and kJumboColumns must
// remain kRxL2Bps + 1.
enum Column : int32_t {
    kName = 0,
    kTime,
    kFrameSize,
    kLoad,
    kTxFrames,
    kRxFrames,
    kLostFrames,
    kStdDeviation,
    kMinLatency,
    kAveLatency,
    kMaxLatency,
    kInSequence,
    kOutOfSequence,
    kTxFps,
    kTxBps,
    kRxFps,
    kRxL3Bps,
    kRxL2Bps,
};

// Pairs the name a view uses for a filter with the detail column that supplies its values. The
// names differ from the headings in places, as "Lost" does from "LostFrames".
struct FilterColumn {
    const char* name;
    int32_t column;
};
constexpr FilterColumn kFilterColumns[] = {
    {"Time", kTime},
    {"FrameSize", kFrameSize},
    {"Load", kLoad},
    {"TxFrames", kTxFrames},
    {"RxFrames", kRxFrames},
    {"Lost", kLostFrames},
    {"MinLatency", kMinLatency},
    {"AveLatency", kAveLatency},
    {"MaxLatency", kMaxLatency},
    {"OutOfSequence", kOutOfSequence},
};

// Folds 0 and every negative value into the single mark -1, so a latency of 0 appears in the grids
// as not measured.
double PositiveOrMinusOne(double value) { return value > 0 ? value : -1; }

// The flows of one frame size in the summary by frame size.
struct CJumboData {
    // This and the average are running sums while the rows are read; they are divided only when
    // the grid is written.
    double stdDeviation = 0;
    double minimum = 0;
    double average = 0;
    double maximum = 0;
    int32_t lost = 0;
    // Counts the rows whose minimum, average and maximum are all known. It is kept apart from the
    // deviations because a row may have one without the other, and each sum needs its own divisor.
    int32_t count = 0;
    int32_t deviations = 0; // rows with a measured standard deviation
};

} // namespace

// One array serves the whole program, not one per table object, and callers may write to it. Until
// InitDetailGrid has run, the rate headings are the plain bps ones listed here.
std::array<std::string, kJumboColumns>& JumboHeadings() {
    static std::array<std::string, kJumboColumns> headings{
        "Name",          "Time",         "FrameSize",  "Load",       "TxFrames",   "RxFrames",
        "LostFrames",    "StdDeviation", "MinLatency", "AveLatency", "MaxLatency", "InSequence",
        "OutOfSequence", "Tx fps",       "Tx bps",     "Rx fps",     "Rx L3 bps",  "Rx L2 bps"};
    return headings;
}

// The kind is asked of the document at each call, so a change of the setting takes effect at the
// next row. The values must follow the member order of Statistics: all are doubles, and a swapped
// pair would still compile.
CDaoJumbo::Statistics CDaoJumbo::CurrentStatistics() const {
    if (m_pDoc->LatencyKindOf(kJumboTest) == kStoreAndForward) {
        return {m_SFStdDeviation, m_SFMinLatency, m_SFAveLatency, m_SFMaxLatency};
    }
    return {m_StdDeviation, m_MinLatency, m_AveLatency, m_MaxLatency};
}

// Adds the per-frame overhead to the stored rate. With an adjustment of 160 bits, 1000 frames per
// second and 800000 bps it gives 960000. Unknown rates are not caught here, so callers test
// m_RxbpsL2 first; two values of -1 would give -161.
double CDaoJumbo::LayerTwoRate() const {
    return m_pDoc->BpsAdjustOf(kJumboTest) * m_Rxfps + m_RxbpsL2;
}

// Works on the member only and writes nothing to the table. If the in-sequence count is unknown
// too, the value stays -1.
void CDaoJumbo::MendOutOfSequence() {
    if (m_OutOfSequence < 0) {
        m_OutOfSequence = OutOfSequence(std::atof(m_RxFrames.c_str()), m_InSequence);
    }
}

// Detail grid --------------------------------------------------------------------------------

bool CDaoJumbo::InitDetailGrid(tbxui::GridModel& grid) {
    // Taken by reference, because the three rate headings are written back at the end for the
    // exports to use.
    auto& headings = JumboHeadings();
    // Columns are numbered from 0 and the count leaves out column 0, so the index of the last
    // column is passed.
    grid.setColCount(kRxL2Bps);
    for (int32_t c = kName; c <= kTxFps; ++c) {
        grid.setValue(0, c, headings[c]);
    }
    // The loop stops before kTxBps, and this one is set by itself, because the three bit-rate
    // headings around it belong to ShowBandwidthHeadings.
    grid.setValue(0, kRxFps, headings[kRxFps]);
    const int32_t unit = m_pDoc->BandwidthUnitOf(kJumboTest);
    SetBandwidthUnit(unit);
    const int32_t shown = ShowBandwidthHeadings(grid, unit, {kTxBps, kRxL3Bps, kRxL2Bps},
                                                {.readOnlyChoices = true, .blackStaticText = true});
    // The index returned by the helper, not the unit asked for, picks the texts, so exported
    // headings agree with what the grid displays.
    headings[kTxBps] = kTxHeadings[shown];
    headings[kRxL3Bps] = kRxL3Headings[shown];
    headings[kRxL2Bps] = kRxL2Headings[shown];
    return true;
}

bool CDaoJumbo::FillDetailRow(tbxui::GridModel& grid, int32_t row) {
    // Grid rows are used again for other records, so a row hidden earlier has to be brought back.
    grid.setRowHidden(row, false);
    const double divisor = m_nBandwidthDivisor;
    const Statistics s = CurrentStatistics();
    // Fills a missing count for display only; the stored row is not changed. With 100 frames
    // received and 97 in sequence the cell gets 3.
    if (m_OutOfSequence == -1 && m_InSequence >= 0) {
        m_OutOfSequence = std::atof(m_RxFrames.c_str()) - m_InSequence;
    }
    // Tests before dividing, so that the unknown mark survives the unit: -1 divided by 1000 would
    // otherwise turn into -0.001. A rate of 0 is treated as unknown too.
    const auto rate = [](double value, double by) { return value > 0 ? value / by : -1.0; };
    // The order must be that of the Column enum, since the loop below uses the same index for the
    // cell and the grid column.
    const std::string cells[kJumboColumns] = {
        m_Name,
        DateTimeText(m_Time),
        FormatText("%ld", static_cast<long>(m_FrameSize)),
        NumberText(m_Load),
        NumberText(std::atof(m_TxFrames.c_str())),
        NumberText(std::atof(m_RxFrames.c_str())),
        NumberText(std::atof(m_LostFrames.c_str())),
        NumberText(s.stdDeviation),
        NumberText(PositiveOrMinusOne(s.minimum)),
        NumberText(PositiveOrMinusOne(s.average)),
        NumberText(PositiveOrMinusOne(s.maximum)),
        NumberText(m_InSequence),
        NumberText(m_OutOfSequence),
        NumberText(rate(m_Txfps, 1)),
        NumberText(rate(m_Txbps, divisor)),
        NumberText(rate(m_Rxfps, 1)),
        NumberText(rate(m_RxbpsL3, divisor)),
        NumberText(m_RxbpsL2 > 0 ? LayerTwoRate() / divisor : -1.0),
    };
    // A total row is marked in the detail grid's total colour, every other row unmarked (the
    // row may have held a total on the page before).
    tbxui::CellStyle style;
    style.styleType = m_Type == 0 ? tbxui::kStyleHighlight : 0;
    grid.setRowStyle(row, style);
    for (int32_t c = 0; c < kJumboColumns; ++c) {
        grid.setValue(row, c, cells[c]);
    }
    return true;
}

// Gives the text for exports and for filter values, with "N/A" where the grid has -1. It may
// change m_OutOfSequence on the way, which is why it is not const.
std::string CDaoJumbo::GetColumnText(int32_t column) {
    const double divisor = m_nBandwidthDivisor;
    const Statistics s = CurrentStatistics();
    // Unlike the detail grid, a latency of exactly 0 is written as 0.000 here; only values of -1
    // and below become "N/A".
    const auto latency = [](double v) { return v > -1 ? FormatText("%.3f", v) : "N/A"; };
    // The caller passes the test for a known value along with the value. The second argument is
    // computed even when it is not shown, so it must be harmless to evaluate for unknown rates.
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
    case kLostFrames:
        return m_LostFrames;
    case kStdDeviation:
        return latency(s.stdDeviation);
    case kMinLatency:
        return latency(s.minimum);
    case kAveLatency:
        return latency(s.average);
    case kMaxLatency:
        return latency(s.maximum);
    case kInSequence:
        // An in-sequence count of 0 gives "N/A", whereas an out-of-sequence count of 0 below is a
        // real result and is printed.
        return whole(m_InSequence > 0, m_InSequence);
    case kOutOfSequence:
        // Unknown when the in-sequence count is, never the received count plus one.
        MendOutOfSequence();
        return whole(m_OutOfSequence >= 0, m_OutOfSequence);
    case kTxFps:
        return whole(m_Txfps > 0, m_Txfps);
    case kTxBps:
        return whole(m_Txbps > 0, m_Txbps / divisor);
    case kRxFps:
        return whole(m_Rxfps > 0, m_Rxfps);
    case kRxL3Bps:
        return whole(m_RxbpsL3 > 0, m_RxbpsL3 / divisor);
    case kRxL2Bps:
        // The test is on the stored rate, before the overhead is added, since LayerTwoRate does
        // not recognise -1.
        return whole(m_RxbpsL2 > 0, LayerTwoRate() / divisor);
    default:
        return {};
    }
}

// Exports ------------------------------------------------------------------------------------

const DetailExportTable* CDaoJumbo::ExportTable() const { return &kDetailExport; }

std::string CDaoJumbo::ExportCell(int32_t column, ExportFormat /*format*/) {
    return GetColumnText(column);
}

// Collects from all rows of the table, so the choices do not shrink to those of the filter in
// force. A name not in kFilterColumns falls back to the Name column.
void CDaoJumbo::FillFilterMap(const std::string& column, FilterMap& map) {
    int32_t index = kName;
    for (const FilterColumn& f : kFilterColumns) {
        if (column == f.name) {
            index = f.column;
        }
    }
    // The same object serves the view, so its filter and order are put back at the end, after a
    // database error as well.
    const std::string keptFilter = filter;
    const std::string keptSort = sort;
    try {
        filter.clear();
        OpenOrRequery();
        CollectFilterValues(map, [this, index] { return GetColumnText(index); });
        close();
    } catch (const db::DbError&) {
        CloseIfOpen();
    }
    filter = keptFilter;
    sort = keptSort;
}

// Summaries ----------------------------------------------------------------------------------

bool CDaoJumbo::FillSummaryGrid(tbxui::GridModel& grid, const std::string& frameSize,
                                const std::string& /*reserved*/, int32_t mode) {
    // Builds one column per iteration total and one row per group, and on later calls adds only
    // the columns that are new. A mode other than 0 switches to the summary by frame size.
    const int32_t kind = m_pDoc->LatencyKindOf(kJumboTest);
    InitSampling();
    ibenchkit::SnapInChartInfoArray charts;
    const tbx::com::HRESULT hr =
        m_pDoc->ResultsSnapIn().GetChartInfo(&charts, kChartDescriptionTest);
    tbx::com::check(hr, ibenchkit::IVantaSnapIn::iid);
    // The snap-in may supply no chart description. The axis kind is then -1, which gives the
    // heading "Name" and loads as column titles, without flow rows.
    const bool described = !charts.empty();
    const bool sampled = described && charts[0].ChartSampling != 0;
    const int32_t xAxis = described ? charts[0].XAxisKind : -1;
    tbxui::CellStyle numbers;
    numbers.align = tbxui::Align::Right;
    grid.setStandardStyle(numbers);
    grid.setValue(0, 0,
                  xAxis == kByLoad        ? "Name/Load"
                  : xAxis == kByIteration ? "Name/Iteration"
                                          : "Name");

    // A frame size chosen in the view selects by its whole number; any other text selects none.
    int32_t size = 0;
    // Text that is no whole number leaves n at 0, so the grid is cleared as if nothing matched and
    // the size in the filter does not matter.
    const bool sizeValid = frameSize.empty() || ParseWholeNumber(frameSize, size);
    filter = frameSize.empty() ? "Type=0" : "Type=0 AND Framesize=" + std::to_string(size);
    OpenOrRequery();
    int32_t n = 0;
    if (sizeValid && !isEOF()) {
        // As usual with DAO recordsets, the count is complete only after the last record has been
        // visited.
        moveLast();
        n = getRecordCount();
    }
    if (n <= 0) {
        grid.setRowCount(0);
        grid.setColCount(0);
        close();
        return false;
    }
    // Columns already in the grid can stay only if they were filled with the same latency kind,
    // frame size and mode.
    const bool changed = kind != m_nLastLatencyKind || frameSize != m_strLastSummaryFrameSize ||
                         mode != m_nLastSummaryMode;
    m_nLastLatencyKind = kind;
    m_strLastSummaryFrameSize = frameSize;
    m_nLastSummaryMode = mode;
    if (mode != 0) {
        // FillJumboBySize opens the table again without this filter. It is reached only if total
        // rows matched, and it then covers all frame sizes, whichever one was chosen.
        close();
        return FillJumboBySize(grid);
    }
    // The grid's own column count tells how many iterations are already shown. With 3 columns
    // present and 5 totals, filling resumes at column 4; after a change of settings it starts
    // again from none.
    const int32_t filled = changed ? 0 : grid.colCount();
    if (filled >= n) {
        close();
        return true;
    }
    // A first fill cuts the grid down to the heading and total rows, dropping group rows left by
    // an earlier summary.
    if (n <= 1 || filled == 0) {
        grid.setRowCount(2);
        grid.setValue(1, 0, "Total : Std. Dev.");
    }
    grid.setColCount(n);
    // Indexed by grid column, with slot 0 unused; only the slots of the newly added columns get an
    // iteration.
    std::vector<int32_t> iterations(static_cast<size_t>(n) + 1, 0); // by column
    // Positions count from 0, so position 3 is the fourth total, which belongs in column 4.
    setAbsolutePosition(filled);
    for (int32_t c = filled + 1; c <= n && !isEOF(); ++c, moveNext()) {
        iterations[c] = m_ID;
        grid.setValue(
            0, c, xAxis == kByIteration ? FormatText("%d", m_ID) : FormatText("%.3f%%", m_Load));
        grid.setValue(1, c, NumberText(CurrentStatistics().stdDeviation));
    }
    // Group rows, and flow rows if the chart description asks for sampling, are matched to the new
    // columns through the iteration list. Columns filled earlier are not visited again.
    const int32_t rows = FillSummaryColumns(
        grid,
        {sampled ? "(Type=1 OR Type=2)" : "Type=1", iterations, filled + 1, kFirstGroupRow, m_ID},
        [&] { return NumberText(CurrentStatistics().stdDeviation); });
    grid.setRowCount(rows - 1);
    close();
    return true;
}

// Sums the flow rows by frame size in one pass, then writes one grid row per size.
bool CDaoJumbo::FillJumboBySize(tbxui::GridModel& grid) {
    filter.clear();
    OpenOrRequery();
    if (isEOF()) {
        return false;
    }
    grid.setColCount(5);
    constexpr const char* headings[] = {"FrameSize", "Minimum",   "Average",
                                        "Maximum",   "Std. Dev.", "FrameLoss"};
    for (int32_t c = 0; c <= 5; ++c) {
        grid.setValue(0, c, headings[c]);
    }
    // Flows without a measured latency (values below 0) are left out of the latency figures
    // of their size; a size without any shows -1. Sizes sort as unsigned numbers.
    std::map<uint32_t, CJumboData> bySize;
    for (; !isEOF(); moveNext()) {
        // Only flows count: totals and groups cover the same frames and would count them again.
        // Rows of unknown size belong to no line.
        if (m_FrameSize == -1 || m_Type != 2) {
            continue;
        }
        const auto key = static_cast<uint32_t>(m_FrameSize);
        CJumboData& d = bySize[key];
        // Losses are added before any latency test, so a flow without measured latency still
        // counts towards the loss of its size.
        d.lost = static_cast<int32_t>(std::atof(m_LostFrames.c_str()) + d.lost);
        const Statistics s = CurrentStatistics();
        if (s.stdDeviation >= 0) {
            d.stdDeviation += s.stdDeviation;
            ++d.deviations;
        }
        // One missing figure drops all three, which lets a single count serve minimum, average and
        // maximum.
        if (s.minimum < 0 || s.average < 0 || s.maximum < 0) {
            continue;
        }
        // The first flow seeds the extremes. Starting from the initial 0 would keep the minimum at
        // 0 for ever.
        d.minimum = d.count == 0 ? s.minimum : std::min(d.minimum, s.minimum);
        d.maximum = d.count == 0 ? s.maximum : std::max(d.maximum, s.maximum);
        d.average += s.average;
        ++d.count;
    }
    grid.setRowCount(static_cast<int32_t>(bySize.size()));
    int32_t row = 1;
    for (const auto& [key, d] : bySize) {
        const double minimum = d.count > 0 ? d.minimum : -1;
        // Each flow weighs the same, however many frames it received: averages of 10 and 20 give
        // 15.
        const double average = d.count > 0 ? d.average / d.count : -1;
        const double maximum = d.count > 0 ? d.maximum : -1;
        const double deviation = d.deviations > 0 ? d.stdDeviation / d.deviations : -1;
        grid.setValue(row, 0, FormatText("%ld", static_cast<long>(static_cast<int32_t>(key))));
        grid.setValue(row, 1, NumberText(PositiveOrMinusOne(minimum)));
        grid.setValue(row, 2, NumberText(PositiveOrMinusOne(average)));
        grid.setValue(row, 3, NumberText(PositiveOrMinusOne(maximum)));
        grid.setValue(row, 4, NumberText(deviation));
        grid.setValue(row, 5, FormatText("%d", d.lost));
        ++row;
    }
    return true;
}

// Chart -------------------------------------------------------------------------------------

namespace {

// The chart's value kinds.
enum ChartValue : int32_t { kChartLoad = 0, kChartMbps, kChartKbps, kChartBps, kChartFps };
// The entry for kind 0 only keeps the index equal to the kind. There is none for frames per
// second, so BitRateOf checks the range before it looks one up.
constexpr double kRateDivisors[] = {1, 1000000, 1000, 1}; // by value kind
// The rate chart shows at most this many iterations.
constexpr int32_t kChartIterations = 1001;

// For kind 1, 5000000 bps gives 5. A kind that is not a bit rate gives 0.
double BitRateOf(int32_t kind, double bps) {
    return kind >= kChartMbps && kind <= kChartBps ? bps / kRateDivisors[kind] : 0;
}

} // namespace

// Relies on the rows of an iteration standing together, since a change of ID starts the next x
// position. Series 0 is the transmit rate and series 1 onwards the receive rates, in row order.
bool CDaoJumbo::FillChart(tbxui::ChartModel* chart, int32_t valueKind, int32_t frameSize) {
    if (chart == nullptr) {
        return false;
    }
    m_nLayerTwoAdjust = m_pDoc->BpsAdjustOf(kJumboTest);
    try {
        filter =
            frameSize != 0 ? "[Type]<2 AND Framesize=" + std::to_string(frameSize) : "[Type]<2";
        OpenOrRequery();
        int32_t x = -1;
        int32_t series = 0;
        int32_t lastId = -1;
        for (; !isEOF(); moveNext()) {
            const bool newIteration = m_ID != lastId;
            if (newIteration) {
                // x starts at -1 and so reaches 0 with the first iteration; the last one drawn is
                // at 1000.
                if (++x >= kChartIterations) {
                    break;
                }
                lastId = m_ID;
                series = 0;
            }
            if (newIteration || series == 0) {
                // The total's transmit rate opens each iteration.
                if (x == 0) {
                    chart->setSeriesLabel(0, m_Name + " Tx Rate");
                }
                chart->setXLabel(0, x, m_Load >= 0 ? FormatText("%.5f", m_Load) : "N/A");
                double v = valueKind == kChartLoad  ? m_Load
                           : valueKind == kChartFps ? m_Txfps
                           : m_Txbps == -1          ? 0
                                                    : BitRateOf(valueKind, m_Txbps);
                chart->setValue(x, 0, std::max(v, 0.0));
                series = 1;
            }
            // Series are named from the first iteration alone, so later ones have to list their
            // groups in the same order for the names to fit.
            if (x == 0) {
                chart->setSeriesLabel(series, m_Name + " Rx Rate");
            }
            // If either part is unknown the sum means nothing, and the point is drawn at 0.
            const bool noRate = m_Rxfps == -1 || m_RxbpsL2 == -1;
            const double layerTwo = m_nLayerTwoAdjust * m_Rxfps + m_RxbpsL2;
            double v = valueKind == kChartLoad  ? m_Load
                       : valueKind == kChartFps ? m_Rxfps
                       : noRate                 ? 0
                                                : BitRateOf(valueKind, layerTwo);
            chart->setValue(x, series, std::max(v, 0.0));
            ++series;
        }
        chart->recompute();
        close();
    } catch (const db::DbError& error) {
        // After a database error the points set so far remain and are redrawn, and the method
        // still returns true; only a null chart gives false.
        CloseIfOpen();
        ShowDbError(error);
    }
    chart->redraw();
    return true;
}

} // namespace host
