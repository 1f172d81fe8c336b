#include "host/results/dao_throughput.h"
#include "host/results/result_table_helpers.h"

#include "db/db_error.h"
#include "host/results/result_text.h"
#include "ibenchkit/throughput_records.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>

namespace host {

namespace db = tbx::db;
using ibenchkit::ThroughputResult;
using ibenchkit::ThroughputRogueResult;

namespace {

constexpr DetailExportTable kDetailExport{
    .name = "Throughput",
    .headings = [] { return std::span<const std::string>(ThroughputHeadings()); },
    .columns = kThroughputColumns,
    .html = {5, 3},
    .csv = {1, 1},
    .skipsEmptyCells = true};

constexpr const char* kThroughputStatement =
    "CREATE TABLE [tblThroughput] ( [No] AUTOINCREMENT,[ID] LONG,[Type] LONG,[Name] TEXT,[Time] "
    "DATETIME,[FrameSize] LONG,[Load] DOUBLE,[TxFrames] TEXT,[RxFrames] TEXT,[LostFrames] "
    "TEXT,[Lost (%)] DOUBLE,[Throughput] DOUBLE,[FrameRate] DOUBLE,[BitRate] DOUBLE,[Txfps] "
    "DOUBLE,[Txbps] DOUBLE,[RxbpsL2] DOUBLE )";
constexpr const char* kThroughputRogueStatement =
    "CREATE TABLE [tblThroughputRogue] ( [No] AUTOINCREMENT,[ID] LONG,[Time] DATETIME,[Load] "
    "DOUBLE,[FrameSize] LONG,[PortName] TEXT,[FlowName] TEXT,[SourceIP] TEXT,[DestIP] "
    "TEXT,[RxFrames] TEXT  )";

constexpr int32_t kHeadingRowHeight = 32;
// Decimals of the summary cells: rates are whole, throughput percentages have five.
constexpr int32_t kRateDecimals = 0;
constexpr int32_t kPercentDecimals = 5;
constexpr int32_t kFirstFlowRow = 2;

enum Column : int32_t {
    kName = 0,
    kTime,
    kFrameSize,
    kLoad,
    kTxFrames,
    kRxFrames,
    kLostFrames,
    kLostPercent,
    kThroughput,
    kTxFps,
    kTxBps,
    kRxFps,
    kRxL3Bps,
    kRxL2Bps,
};

// Columns of the filter dialog by exact name; any other name lists the names.
struct FilterColumn {
    const char* name;
    int32_t column;
};
constexpr FilterColumn kFilterColumns[] = {
    {"Name", kName},         {"Time", kTime},         {"FrameSize", kFrameSize},  {"Load", kLoad},
    {"TxFrames", kTxFrames}, {"RxFrames", kRxFrames}, {"Lost (%)", kLostPercent},
};
constexpr const char* kAboveZeroKey = ">Zero";

std::string GroupFilter(bool showFlows) { return showFlows ? "((Type=1 OR Type=2)" : "((Type=1)"; }

// The text file names a group row with "Group" after its first character; a name that starts
// with it is a flow.

} // namespace

std::array<std::string, kThroughputColumns>& ThroughputHeadings() {
    static std::array<std::string, kThroughputColumns> headings{
        "Name",     "Time",       "FrameSize", "Load",   "TxFrames", "RxFrames",  "LostFrames",
        "Lost (%)", "Throughput", "Tx fps",    "Tx bps", "Rx fps",   "Rx L3 bps", "Rx L2 bps"};
    return headings;
}

// tblThroughput -----------------------------------------------------------------------------

CDaoThroughput::CDaoThroughput(IResultsDocument& document, db::Database& database)
    : CDaoBaseSet(document, database) {}

void CDaoThroughput::doFieldExchange(db::FieldExchange& fx) {
    fx.field("[No]", m_No);
    fx.field("[ID]", m_ID);
    fx.field("[Type]", m_Type);
    fx.field("[Name]", m_Name);
    fx.field("[Time]", m_Time);
    fx.field("[FrameSize]", m_FrameSize);
    fx.field("[Load]", m_Load);
    fx.field("[TxFrames]", m_TxFrames);
    fx.field("[RxFrames]", m_RxFrames);
    fx.field("[LostFrames]", m_LostFrames);
    fx.field("[Lost (%)]", m_LostPercent);
    fx.field("[Throughput]", m_Throughput);
    fx.field("[FrameRate]", m_FrameRate);
    fx.field("[BitRate]", m_BitRate);
    fx.field("[Txfps]", m_Txfps);
    fx.field("[Txbps]", m_Txbps);
    fx.field("[RxbpsL2]", m_RxbpsL2);
}

bool CDaoThroughput::CreateTable(db::Database& database) {
    try {
        database.execute(kThroughputStatement, db::kFailOnError);
        return true;
    } catch (const db::DbError&) {
        return false;
    }
}

void CDaoThroughput::AddResultRecord(void* record) {
    const auto& r = *static_cast<const ThroughputResult*>(record);
    addNew();
    m_ID = r.iteration;
    m_Time = ToOleDateTime(r.time);
    m_Type = r.type;
    m_Name = r.name;
    m_TxFrames = U64Text(r.txFrames);
    m_RxFrames = U64Text(r.rxFrames);
    m_LostFrames = U64Text(r.lostFrames);
    m_Throughput = r.throughput;
    m_LostPercent = r.loss;
    // Zero, negative and not-a-number loads are not known.
    m_Load = r.load > 0 ? r.load / ibenchkit::kThroughputLoadSteps : -1;
    m_FrameSize = r.frameSize > 0 ? r.frameSize : -1;
    m_Txfps = r.txFps;
    m_Txbps = r.txBps;
    m_FrameRate = r.rxFps;
    m_BitRate = r.rxBps;
    m_RxbpsL2 = r.rxBps;
    SetFieldsDirty(1);
    update();
}

void CDaoThroughput::FreeResultRecord(void* record) {
    delete static_cast<ThroughputResult*>(record);
}

bool CDaoThroughput::GetRecordNo(int32_t* no) {
    *no = m_No;
    return true;
}

int32_t CDaoThroughput::GetSamplePosition() { return PeriodPosition(m_No); }

bool CDaoThroughput::IsDetailSample() { return IsDetailSampleFromOne(GetSamplePosition()); }

std::string CDaoThroughput::GetColumnText(int32_t column) {
    const double divisor = m_nBandwidthDivisor;
    std::string text = "N/A";
    switch (column) {
    case kName:
        return m_Name;
    case kTime:
        return DateTimeText(m_Time);
    case kFrameSize:
        if (m_FrameSize >= 0) {
            text = FormatText("%ld", static_cast<long>(m_FrameSize));
        }
        break;
    case kLoad:
        if (m_Load >= 0) {
            text = FormatText("%.5f", m_Load);
        }
        break;
    case kTxFrames:
        return m_TxFrames;
    case kRxFrames:
        return m_RxFrames;
    case kLostFrames:
        return m_LostFrames;
    case kLostPercent:
        return FormatText("%.5f", m_LostPercent);
    case kThroughput:
        if (m_Throughput >= 0) {
            text = FormatText("%.5f", m_Throughput);
        }
        break;
    case kTxFps:
        if (m_Txfps > 0) {
            text = FormatText("%.0f", m_Txfps);
        }
        break;
    case kTxBps:
        if (m_Txbps > 0) {
            text = FormatText("%.0f", m_Txbps / divisor);
        }
        break;
    case kRxFps:
        if (m_FrameRate > 0) {
            text = FormatText("%.0f", m_FrameRate);
        }
        break;
    case kRxL3Bps:
        if (m_BitRate > 0) {
            text = FormatText("%.0f", m_BitRate / divisor);
        }
        break;
    case kRxL2Bps:
        if (m_RxbpsL2 > 0) {
            const double adjust = m_pDoc->BpsAdjustOf(kThroughputTest);
            text = FormatText("%.0f", (adjust * m_FrameRate + m_RxbpsL2) / divisor);
        }
        break;
    default:
        return {};
    }
    return text;
}

double CDaoThroughput::GetChartValue() {
    switch (m_pDoc->ThroughputChartValue()) {
    case kChartFrameRate:
        return m_FrameRate;
    case kChartBitRate:
        return m_BitRate;
    default:
        return m_Throughput;
    }
}

bool CDaoThroughput::ReadChartInfo(ibenchkit::SNAPINCHARTINFO* first) {
    ibenchkit::SnapInChartInfoArray charts;
    const tbx::com::HRESULT hr = m_pDoc->ResultsSnapIn().GetChartInfo(&charts, kThroughputTest);
    tbx::com::check(hr, ibenchkit::IVantaSnapIn::iid);
    if (hr != tbx::com::S_OK || charts.empty()) {
        return false;
    }
    *first = charts.front();
    return true;
}

bool CDaoThroughput::InitDetailGrid(tbxui::GridModel& grid) {
    m_nTestType = kPlainThroughput;
    ibenchkit::SNAPINCHARTINFO chart;
    if (ReadChartInfo(&chart)) {
        m_nTestType = chart.AsymmetricTest;
    }
    auto& headings = ThroughputHeadings();
    headings[kThroughput] = m_nTestType != kPlainThroughput ? "% of Max Rate" : "Throughput";
    grid.setColCount(kRxL2Bps); // the columns after the name column
    grid.setRowHeight(0, kHeadingRowHeight);
    for (int32_t c = kName; c <= kTxFps; ++c) {
        grid.setValue(0, c, headings[c]);
    }
    grid.setValue(0, kRxFps, "Rx fps");
    const int32_t unit = m_pDoc->BandwidthUnitOf(kThroughputTest);
    SetBandwidthUnit(unit);
    const int32_t shown = ShowBandwidthHeadings(grid, unit, {kTxBps, kRxL3Bps, kRxL2Bps});
    headings[kTxBps] = kTxHeadings[shown];
    headings[kRxL3Bps] = kRxL3Headings[shown];
    headings[kRxL2Bps] = kRxL2Headings[shown];
    return true;
}

bool CDaoThroughput::FillDetailRow(tbxui::GridModel& grid, int32_t row) {
    grid.setRowHidden(row, false);
    // A total row is marked in the detail grid's total colour, every other row unmarked (the
    // row may have held a total on the page before).
    tbxui::CellStyle style;
    style.styleType = m_Type == 0 ? tbxui::kStyleHighlight : 0;
    grid.setRowStyle(row, style);
    for (int32_t c = 0; c < kThroughputColumns; ++c) {
        grid.setValue(row, c, GetColumnText(c));
    }
    return true;
}

bool CDaoThroughput::FillSummaryGrid(tbxui::GridModel& grid, const std::string& frameSize,
                                     const std::string& /*iteration*/, int32_t /*mode*/) {
    InitSampling();
    grid.setRowCount(0);
    grid.setColCount(0);
    bool showFlows = false;
    bool byIteration = false;
    ibenchkit::SNAPINCHARTINFO chart;
    if (ReadChartInfo(&chart)) {
        showFlows = chart.ChartSampling != 0;
        byIteration = chart.XAxisKind == 2;
        m_nTestType = chart.AsymmetricTest;
    }
    const int32_t value = m_pDoc->ThroughputChartValue();
    tbxui::CellStyle numbers;
    numbers.align = tbxui::Align::Right;
    numbers.format = tbxui::NumberFormat{true, value == kChartFrameRate || value == kChartBitRate
                                                   ? kRateDecimals
                                                   : kPercentDecimals};
    grid.setStandardStyle(numbers);
    if (byIteration && m_pDoc->PerFrameSize()) {
        return FillSummaryBySize(grid, showFlows);
    }
    return FillSummaryByLoad(grid, showFlows, frameSize);
}

bool CDaoThroughput::FillSummaryByLoad(tbxui::GridModel& grid, bool showFlows,
                                       const std::string& frameSize) {
    grid.setValue(0, 0, m_nTestType == kPlainThroughput ? "Name/Load" : "Name/Iteration");
    // A frame size chosen in the view selects by its whole number; any other text selects none.
    int32_t size = 0;
    const bool sizeValid = frameSize.empty() || ParseWholeNumber(frameSize, size);
    filter = frameSize.empty() ? "Type=0" : "Type=0 AND Framesize=" + std::to_string(size);
    OpenOrRequery();
    int32_t totals = 0;
    if (sizeValid && !isEOF()) {
        moveLast();
        totals = getRecordCount();
    }
    grid.setColCount(totals);
    grid.setRowCount(1);
    if (totals == 0) {
        grid.setRowCount(0);
        close();
        return false;
    }
    grid.setValue(1, 0, "Total");
    const double final = m_Throughput;
    moveFirst();
    std::vector<int32_t> iterations(1, 0); // by column
    int32_t mark = 0;
    for (int32_t c = 1; !isEOF(); ++c, moveNext()) {
        iterations.push_back(m_ID);
        if (mark == 0 && final != 0 && m_Throughput == final) {
            mark = c;
        }
        grid.setValue(0, c,
                      m_nTestType == kPlainThroughput ? FormatText("%.5f%%", m_Load)
                                                      : FormatText("#%d", c));
        grid.setValue(1, c, NumberText(GetChartValue()));
    }
    if (mark != 0) {
        tbxui::CellStyle red;
        red.textColour = kFinalThroughputColour;
        grid.setCellStyle(0, mark, red);
        grid.setCellStyle(1, mark, red);
    }
    const int32_t largestRow = FillSummaryColumns(
        grid, {showFlows ? "(Type=1 OR Type=2)" : "Type=1", iterations, 1, kFirstFlowRow, m_ID},
        [this] { return NumberText(GetChartValue()); });
    grid.setRowCount(largestRow - 1);
    close();
    return true;
}

// One frame size of a per-size summary: the iterations of its totals and its best total.
struct CDaoThroughput::SizeColumn {
    std::vector<int32_t> iterations; // the totals that followed the size's first one
    double final = 0;                // the throughput the size's last total found
    int32_t best = -1;               // the first total that found it, its iteration
    double value = -1;               // that total's chart value
};

// Every total, group and flow record is read once: the totals make the columns, the records of
// the iterations the group and flow rows.
bool CDaoThroughput::FillSummaryBySize(tbxui::GridModel& grid, bool showFlows) {
    grid.setValue(0, 0, "Name/Framesize");
    filter = "Type=0";
    OpenOrRequery();
    if (isEOF()) {
        grid.setRowCount(0);
        grid.setColCount(0);
        close();
        return false;
    }
    grid.setRowCount(1);
    grid.setValue(1, 0, "Total");
    std::vector<SizeColumn> sizes;
    std::map<int32_t, size_t> columnOf;                                // by frame size
    std::map<size_t, std::vector<std::pair<double, double>>> totalsOf; // throughput, value
    std::map<size_t, std::vector<int32_t>> idsOf;
    int32_t lowest = m_ID;
    int32_t highest = m_ID;
    for (; !isEOF(); moveNext()) {
        const auto [at, added] = columnOf.emplace(m_FrameSize, sizes.size());
        if (added) {
            sizes.emplace_back();
            const auto column = static_cast<int32_t>(sizes.size());
            grid.setColCount(column);
            grid.setValue(0, column, std::to_string(m_FrameSize));
        }
        // The totals of one frame size follow each other in a throughput run.
        sizes.back().iterations.push_back(m_ID);
        totalsOf[at->second].emplace_back(m_Throughput, GetChartValue());
        idsOf[at->second].push_back(m_ID);
        lowest = std::min(lowest, m_ID);
        highest = std::max(highest, m_ID);
    }
    for (size_t i = 0; i < sizes.size(); ++i) {
        const std::vector<std::pair<double, double>>& totals = totalsOf[i];
        const std::vector<int32_t>& ids = idsOf[i];
        sizes[i].final = totals.back().first;
        for (size_t t = 0; t < totals.size(); ++t) {
            if (totals[t].first == sizes[i].final) {
                sizes[i].value = totals[t].second;
                sizes[i].best = ids[t];
                break;
            }
        }
        grid.setValue(1, static_cast<int32_t>(i) + 1, NumberText(sizes[i].value));
    }
    const std::map<int32_t, std::vector<int32_t>> positions =
        PositionsById(GroupFilter(showFlows) + ")", lowest, highest, m_ID);
    const ReadTogether together(database());
    int32_t largestRow = kFirstFlowRow;
    bool namesWritten = false;
    // Every size keeps its own column, whether or not it has rows to show.
    for (size_t i = 0; i < sizes.size(); ++i) {
        const int32_t column = static_cast<int32_t>(i) + 1;
        if (m_nTestType == kBestOfSizeMethod) {
            std::vector<int32_t> records; // of every iteration of the size, in the set's order
            for (const int32_t id : sizes[i].iterations) {
                if (const auto found = positions.find(id); found != positions.end()) {
                    records.insert(records.end(), found->second.begin(), found->second.end());
                }
            }
            if (records.empty()) {
                continue;
            }
            std::sort(records.begin(), records.end());
            records.erase(std::unique(records.begin(), records.end()), records.end());
            largestRow = std::max(largestRow, FillBestOfSize(grid, column, records, namesWritten));
            namesWritten = true;
            continue;
        }
        const auto found = sizes[i].best < 0 ? positions.end() : positions.find(sizes[i].best);
        if (found == positions.end()) {
            continue;
        }
        largestRow = std::max(
            largestRow, FillSummaryColumn(grid, column, found->second, kFirstFlowRow, !namesWritten,
                                          [this] { return NumberText(GetChartValue()); }));
        namesWritten = true;
    }
    grid.setRowCount(std::max(1, largestRow - 1));
    return true;
}

// The best value each group or flow found over the size's iterations, in the rows of the
// size's first iteration. Answers the row after the last filled.
int32_t CDaoThroughput::FillBestOfSize(tbxui::GridModel& grid, int32_t column,
                                       const std::vector<int32_t>& records, bool namesWritten) {
    std::map<std::string, double> bestOfName;
    for (const int32_t position : records) {
        setAbsolutePosition(position);
        const double chart = GetChartValue();
        const double v = chart < 0 ? -1 : chart;
        auto [at, added] = bestOfName.emplace(m_Name, v);
        if (!added) {
            at->second = std::max(at->second, v);
        }
    }
    setAbsolutePosition(records.front());
    const int32_t firstId = m_ID;
    int32_t r = kFirstFlowRow;
    for (const int32_t position : records) {
        setAbsolutePosition(position);
        if (m_ID != firstId) {
            break;
        }
        if (!namesWritten) {
            grid.setRowCount(std::max(grid.rowCount(), r));
            grid.setValue(r, 0, m_Name);
        }
        grid.setValue(r, column, NumberText(bestOfName[m_Name]));
        ++r;
    }
    return r;
}

std::optional<std::string> CDaoThroughput::ImportFromGrid(const tbxui::GridModel& grid) {
    ImportSummaryRows(grid, [this, &grid](const ImportedSummaryRow& row) {
        const int32_t r = row.row;
        m_Type = row.type;
        m_Name = row.name;
        m_ID = row.iteration;
        m_Time = row.time;
        m_FrameSize = row.frameSize;
        m_Load = row.load;
        m_Throughput = std::atof(grid.value(r, 3).c_str());
        m_TxFrames = grid.value(r, 4);
        m_RxFrames = grid.value(r, 5);
        m_LostFrames = grid.value(r, 6);
        m_LostPercent = std::atof(grid.value(r, 7).c_str());
        m_FrameRate = -1;
        m_BitRate = -1;
    });
    return std::nullopt;
}

const DetailExportTable* CDaoThroughput::ExportTable() const { return &kDetailExport; }

std::string CDaoThroughput::ExportCell(int32_t column, ExportFormat /*format*/) {
    return GetColumnText(column);
}

void CDaoThroughput::FillFilterMap(const std::string& column, FilterMap& map) {
    if (column == "Lost (%)") {
        map.emplace(kAboveZeroKey, nullptr);
    }
    int32_t index = kName;
    for (const FilterColumn& f : kFilterColumns) {
        if (column == f.name) {
            index = f.column;
            break;
        }
    }
    const std::string keptFilter = filter;
    const std::string keptSort = sort;
    filter.clear();
    OpenOrRequery();
    CollectFilterValues(map, [this, index] { return GetColumnText(index); });
    filter = keptFilter;
    sort = keptSort;
    close();
}

// tblThroughputRogue ------------------------------------------------------------------------

CDaoThroughputRogue::CDaoThroughputRogue(IResultsDocument& document, db::Database& database)
    : CDaoFrameLossRogue(document, database) {}

bool CDaoThroughputRogue::CreateTable(db::Database& database) {
    try {
        database.execute(kThroughputRogueStatement, db::kFailOnError);
        return true;
    } catch (const db::DbError&) {
        return false;
    }
}

void CDaoThroughputRogue::AddResultRecord(void* record) {
    const auto& r = *static_cast<const ThroughputRogueResult*>(record);
    addNew();
    m_ID = r.iteration;
    m_Time = ToOleDateTime(r.time);
    // A load or frame size the record does not carry is stored as not known, never as the
    // previous row's.
    m_Load = r.load >= 0 ? r.load : -1;
    m_FrameSize = r.frameSize >= 0 ? r.frameSize : -1;
    m_PortName = r.portName;
    m_FlowName = r.flowName;
    m_SourceIP = r.sourceAddress;
    m_DestIP = r.destAddress;
    m_RxFrames = U64Text(r.rxFrames);
    SetFieldsDirty(1);
    update();
}

void CDaoThroughputRogue::FreeResultRecord(void* record) {
    delete static_cast<ThroughputRogueResult*>(record);
}

} // namespace host
