/*
 * Keeps latency samples taken at intervals during a test, in one table for the flows and one for
 * stray frames, and shows them as detail rows, exports and a summary. AddResultRecord fills the
 * bound members and writes a row; the reading functions load rows into the same members. The
 * summary first notes where the records of each flow lie and then returns to those places to fill
 * the cells. Rows of one iteration share an ID, which the summary and the iteration navigation
 * both rely on.
 */
#include "host/results/dao_latency_over_time.h"

#include "db/db_error.h"
#include "host/results/dao_latency.h"
#include "host/results/result_text.h"
#include "ibenchkit/latency_over_time_records.h"

#include <cstdlib>
#include <map>
#include <vector>

namespace host {

namespace db = tbx::db;
using ibenchkit::LatencyOverTimeResultRecord;
using ibenchkit::LatencyOverTimeRogueResultRecord;

namespace {

// Names must match those bound in doFieldExchange. Delta is a number in seconds here, and there is
// no type column, so total rows are known by their name.
constexpr const char* kStatement =
    "CREATE TABLE [tblLatencyOverTime] ([No] AUTOINCREMENT,[ID] LONG,[Name] TEXT(128),[Time] "
    "DATETIME,[FrameSize] LONG,[Load] DOUBLE,[Delta] DOUBLE,[RxFrames] TEXT(12),[MinLatency] "
    "DOUBLE,[AveLatency] DOUBLE,[MaxLatency] DOUBLE);";
constexpr const char* kRogueStatement =
    "CREATE TABLE [tblLatencyOverTimeRogue] ([No] AUTOINCREMENT,[ID] LONG,[Time] "
    "DATETIME,[PortName] TEXT(128),[Delta] TEXT(12),[RxFrames] TEXT(12),[MinLatency] "
    "DOUBLE,[AveLatency] DOUBLE,[MaxLatency] DOUBLE );";
// Records give the offset in milliseconds and the table holds seconds: 250 is stored as 0.25 and
// 1000 as 1.
constexpr double kSecondsPerMillisecond = 0.001;
// The sample at this offset marks a flow's row for the iteration navigation.
constexpr double kMarkedDelta = 1.0;
constexpr tbxui::Rgb kTotalRowInterior{255, 255, 192};

// The values index Headings() and the cases of GetColumnText, so the orders must stay the same.
enum Column : int32_t {
    kName = 0,
    kTime,
    kFrameSize,
    kLoad,
    kDelta,
    kRxFrames,
    kMinLatency,
    kAveLatency,
    kMaxLatency,
};

// Constant, unlike the latency headings, since no column here depends on a bandwidth unit.
const std::array<std::string, kLatencyOverTimeColumns>& Headings() {
    static const std::array<std::string, kLatencyOverTimeColumns> headings{
        "Name",     "Time",       "FrameSize",  "Load",      "Delta",
        "RxFrames", "MinLatency", "AveLatency", "MaxLatency"};
    return headings;
}

constexpr DetailExportTable kDetailExport{
    .name = "LatencyOverTime",
    .headings = [] { return std::span<const std::string>(Headings()); },
    .columns = kLatencyOverTimeColumns,
    .html = {5, 3},
    .csv = {1, 1}};

struct FilterColumn {
    const char* name;
    int32_t column;
};
// A name that is not listed, Delta and the latencies included, makes FillFilterMap offer flow
// names.
constexpr FilterColumn kFilterColumns[] = {
    {"Time", kTime}, {"FrameSize", kFrameSize}, {"Load", kLoad}, {"RxFrames", kRxFrames}};

} // namespace

// tblLatencyOverTime ------------------------------------------------------------------------

CDaoLatencyOverTime::CDaoLatencyOverTime(IResultsDocument& document, db::Database& database)
    : CDaoBaseSet(document, database) {}

// Binds the members to the columns by name for both reading and writing; m_No is the number the
// database assigns.
void CDaoLatencyOverTime::doFieldExchange(db::FieldExchange& fx) {
    fx.field("[No]", m_No);
    fx.field("[ID]", m_ID);
    fx.field("[Name]", m_Name);
    fx.field("[Time]", m_Time);
    fx.field("[FrameSize]", m_FrameSize);
    fx.field("[Load]", m_Load);
    fx.field("[Delta]", m_Delta);
    fx.field("[RxFrames]", m_RxFrames);
    fx.field("[MinLatency]", m_MinLatency);
    fx.field("[AveLatency]", m_AveLatency);
    fx.field("[MaxLatency]", m_MaxLatency);
}

bool CDaoLatencyOverTime::CreateTable(db::Database& database) {
    return CreateTableWith(database, kStatement);
}

// Expects a LatencyOverTimeResultRecord behind the pointer, which stays with the caller until
// FreeResultRecord. Frame size and load are stored as they come, without the change to -1 that the
// latency table makes.
void CDaoLatencyOverTime::AddResultRecord(void* record) {
    const auto& r = *static_cast<const LatencyOverTimeResultRecord*>(record);
    addNew();
    m_ID = r.id;
    m_Time = ToOleDateTime(r.time);
    m_Name = r.name;
    m_FrameSize = r.frameSize;
    m_Load = r.load;
    m_Delta = r.delta * kSecondsPerMillisecond;
    m_RxFrames = U64Text(r.rxFrames);
    m_MinLatency = r.minLatency;
    m_AveLatency = RoundLatency(r.aveLatency);
    m_MaxLatency = r.maxLatency;
    SetFieldsDirty(1);
    update();
}

void CDaoLatencyOverTime::FreeResultRecord(void* record) {
    delete static_cast<LatencyOverTimeResultRecord*>(record);
}

bool CDaoLatencyOverTime::GetRecordNo(int32_t* no) {
    *no = m_No;
    return true;
}

bool CDaoLatencyOverTime::IsDetailSample() { return IsDetailSampleFromOne(GetSamplePosition()); }

bool CDaoLatencyOverTime::InitDetailGrid(tbxui::GridModel& grid) {
    // kMaxLatency is 8: the last column index and also the count without the name column.
    grid.setColCount(kMaxLatency);
    for (int32_t c = kName; c <= kMaxLatency; ++c) {
        grid.setValue(0, c, Headings()[c]);
    }
    return true;
}

bool CDaoLatencyOverTime::FillDetailRow(tbxui::GridModel& grid, int32_t row) {
    grid.setRowHidden(row, false);
    tbxui::CellStyle style;
    // The name is the sole sign of a total row, so a flow called Total would be coloured too.
    if (m_Name == "Total") {
        style.interior = kTotalRowInterior;
    }
    grid.setRowStyle(row, style);
    // The added space makes the sample at one second differ from the other samples of its flow.
    // GetTotalName builds the same text, so the two must change together. The exact comparison
    // works because 1000 * 0.001 gives 1.0 in double arithmetic.
    grid.setValue(row, kName, m_Delta == kMarkedDelta ? m_Name + " " : m_Name);
    grid.setValue(row, kTime, DateTimeText(m_Time));
    grid.setValue(row, kFrameSize, FormatText("%ld", static_cast<long>(m_FrameSize)));
    grid.setValue(row, kLoad, NumberText(m_Load));
    grid.setValue(row, kDelta, NumberText(m_Delta));
    grid.setValue(row, kRxFrames, NumberText(std::atof(m_RxFrames.c_str())));
    grid.setValue(row, kMinLatency, NumberText(m_MinLatency));
    grid.setValue(row, kAveLatency, NumberText(m_AveLatency));
    grid.setValue(row, kMaxLatency, NumberText(m_MaxLatency));
    return true;
}

// Takes the name of the first record in the table and adds the space that FillDetailRow puts on a
// marked row. An empty table leaves the name as Total without the space.
void CDaoLatencyOverTime::GetTotalName(std::string& name) {
    name = "Total";
    try {
        filter.clear();
        OpenOrRequery();
        if (!isEOF()) {
            moveFirst();
            name = m_Name + " ";
        }
        close();
    } catch (const std::exception&) {
        // The name stays as it was.
    }
}

// Direction 0 goes back and any other value forward. With IDs 1, 1, 2, 2, going back from the last
// record finds the first record of 2; from there it finds the first record of 1. Going forward
// looks for the next ID and returns false when there is none. The records of an iteration must lie
// together.
bool CDaoLatencyOverTime::FindTotalRecord(int32_t direction) {
    int32_t id = m_ID;
    if (direction == 0) {
        // Steps back once just to see whether the current record opens its iteration; the first
        // record of the set has nothing before it.
        movePrev();
        if (isBOF()) {
            return false;
        }
        if (m_ID != id) {
            --id; // the current record starts its iteration: the previous one is wanted
        }
        // Undoes the step back before the search.
        moveNext();
    } else {
        ++id;
    }
    return findFirst(FormatText("[ID]=%d", id));
}

// Serves exports and filter lists. The latencies have no N/A form here, so a stored -1 reads
// -1.000.
std::string CDaoLatencyOverTime::GetColumnText(int32_t column) {
    switch (column) {
    case kName:
        return m_Name;
    case kTime:
        return DateTimeText(m_Time);
    case kFrameSize:
        return m_FrameSize >= 0 ? FormatText("%ld", static_cast<long>(m_FrameSize)) : "N/A";
    case kLoad:
        return m_Load >= 0 ? FormatText("%.5f", m_Load) : "N/A";
    case kDelta:
        return FormatText("%.0f", m_Delta);
    case kRxFrames:
        return m_RxFrames;
    case kMinLatency:
        return FormatText("%.3f", m_MinLatency);
    case kAveLatency:
        return FormatText("%.3f", m_AveLatency);
    case kMaxLatency:
        return FormatText("%.3f", m_MaxLatency);
    default:
        return {};
    }
}

const DetailExportTable* CDaoLatencyOverTime::ExportTable() const { return &kDetailExport; }

std::string CDaoLatencyOverTime::ExportCell(int32_t column, ExportFormat /*format*/) {
    return GetColumnText(column);
}

void CDaoLatencyOverTime::FillFilterMap(const std::string& column, FilterMap& map) {
    int32_t index = kName;
    for (const FilterColumn& f : kFilterColumns) {
        if (column == f.name) {
            index = f.column;
            break;
        }
    }
    const std::string keptFilter = filter;
    const std::string keptSort = sort;
    try {
        // The list has to cover the whole table and not the rows of the present selection; filter
        // and sort are set back once the values are read.
        filter.clear();
        OpenOrRequery();
        CollectFilterValues(map, [this, index] { return GetColumnText(index); });
        close();
        filter = keptFilter;
        sort = keptSort;
    } catch (const db::DbError&) {
        CloseIfOpen();
    }
}

// Shows one iteration, with flows as rows and time offsets as columns. The grid is emptied and
// rebuilt at each call, unlike the latency summary, which can add columns.
bool CDaoLatencyOverTime::FillSummaryGrid(tbxui::GridModel& grid, const std::string& frameSize,
                                          const std::string& iteration, int32_t /*mode*/) {
    grid.setRowCount(0);
    grid.setColCount(0);
    ibenchkit::SnapInChartInfoArray charts;
    tbx::com::check(m_pDoc->ResultsSnapIn().GetChartInfo(&charts, kLatencyOverTimeTest),
                    ibenchkit::IVantaSnapIn::iid);
    const std::string yAxis = charts.empty() ? std::string() : charts[0].YAxisLabel;
    // The axis label of the chart chooses the statistic, so grid and chart agree. Avg is looked
    // for first, and a missing chart or any other label gives the minimum.
    const int32_t stat = yAxis.find("Avg") != std::string::npos   ? kAverageLatency
                         : yAxis.find("Max") != std::string::npos ? kMaximumLatency
                                                                  : kMinimumLatency;
    tbxui::CellStyle numbers;
    numbers.align = tbxui::Align::Right;
    grid.setStandardStyle(numbers);
    grid.setValue(0, 0, "Name/Interval");
    // Shared exit for a selection without data: it empties the grid again, closes the set if it
    // was opened, and gives the false that the caller returns.
    const auto empty = [&] {
        grid.setColCount(0);
        grid.setRowCount(0);
        CloseIfOpen();
        return false;
    };

    // The view's frame size and iteration select by their whole numbers only.
    int32_t id = 0;
    if (!ParseWholeNumber(iteration, id)) {
        return empty();
    }
    if (!frameSize.empty()) {
        int32_t size = 0;
        if (!ParseWholeNumber(frameSize, size)) {
            return empty();
        }
        filter = "( Framesize=" + std::to_string(size) + ")";
        OpenOrRequery();
        if (isEOF()) {
            return empty();
        }
        // The first record of the size supplies the ID its iterations start from. If that is 5,
        // iteration 2 becomes 2 + 5 - 1 = 6. This needs the iterations of a size to have
        // consecutive IDs and to be read in that order.
        id += m_ID - 1; // the iteration counts within the frame size
    }
    // The ID now identifies the iteration in the whole table, so the frame size is no longer part
    // of the filter.
    filter = "ID=" + std::to_string(id);
    OpenOrRequery();
    if (isEOF()) {
        return empty();
    }
    // A row for each run of records of one flow, showing every record of that flow; the records
    // are read once, their places kept by flow.
    std::vector<std::string> names;
    std::map<std::string, std::vector<int32_t>> positionsOf;
    for (; !isEOF(); moveNext()) {
        // Compares with the previous name alone: records A, A, B, A give the rows A, B, A, and
        // both A rows show all three A records.
        if (names.empty() || names.back() != m_Name) {
            names.push_back(m_Name);
        }
        // Places are kept instead of values, so the set must stay open with the same filter until
        // the cells are filled.
        positionsOf[m_Name].push_back(getAbsolutePosition());
    }
    grid.setRowCount(static_cast<int32_t>(names.size()));
    // The first flow's offsets head the columns, every step-th of them.
    const std::vector<int32_t>& first = positionsOf[names.front()];
    const auto n = static_cast<int32_t>(first.size());
    int32_t step = 1;
    // Halves the count until it fits and doubles the step alongside. If the limit were 100, 350
    // samples would go 175, 87 with step 4, and offsets 0, 4 up to 348 would give 88 columns. As
    // halving drops remainders, the columns can exceed the limit by one.
    for (int32_t m = n; m > kMaxSummaryOffsets; m /= 2) {
        step *= 2;
    }
    // Makes room for the largest possible number; when n divides evenly by step this is one too
    // many, and the count is corrected after the loop.
    grid.setColCount(n / step + 1);
    int32_t c = 1;
    for (int32_t k = 0; k < n; k += step, ++c) {
        setAbsolutePosition(first[static_cast<size_t>(k)]);
        grid.setValue(0, c, FormatText("%.3f", m_Delta));
    }
    grid.setColCount(c - 1);
    for (size_t i = 0; i < names.size(); ++i) {
        const int32_t row = static_cast<int32_t>(i) + 1;
        grid.setValue(row, 0, names[i]);
        const std::vector<int32_t>& positions = positionsOf[names[i]];
        c = 1;
        // Uses the same step as the headings. Samples are placed by their position within the flow
        // and not by their offset, so a column is right for flows sampled at the same times as the
        // first.
        for (size_t k = 0; k < positions.size(); k += static_cast<size_t>(step), ++c) {
            setAbsolutePosition(positions[k]);
            const double value = stat == kAverageLatency   ? m_AveLatency
                                 : stat == kMaximumLatency ? m_MaxLatency
                                                           : m_MinLatency;
            grid.setValue(row, c, NumberText(value));
        }
    }
    close();
    return true;
}

// tblLatencyOverTimeRogue -------------------------------------------------------------------

CDaoLatencyOverTimeRogue::CDaoLatencyOverTimeRogue(IResultsDocument& document,
                                                   db::Database& database)
    : CDaoBaseSet(document, database) {}

// Column names must agree with kRogueStatement. Stray rows are kept by port name and have no frame
// size or load.
void CDaoLatencyOverTimeRogue::doFieldExchange(db::FieldExchange& fx) {
    fx.field("[No]", m_No);
    fx.field("[ID]", m_ID);
    fx.field("[Time]", m_Time);
    fx.field("[PortName]", m_PortName);
    fx.field("[Delta]", m_Delta);
    fx.field("[RxFrames]", m_RxFrames);
    fx.field("[MinLatency]", m_MinLatency);
    fx.field("[AveLatency]", m_AveLatency);
    fx.field("[MaxLatency]", m_MaxLatency);
}

bool CDaoLatencyOverTimeRogue::CreateTable(db::Database& database) {
    return CreateTableWith(database, kRogueStatement);
}

// The pointer must refer to a LatencyOverTimeRogueResultRecord. The record's name is stored as the
// port name, and the average is rounded as in the other latency tables.
void CDaoLatencyOverTimeRogue::AddResultRecord(void* record) {
    const auto& r = *static_cast<const LatencyOverTimeRogueResultRecord*>(record);
    addNew();
    m_ID = r.id;
    m_Time = ToOleDateTime(r.time);
    m_PortName = r.name;
    m_Delta = r.delta;
    m_MinLatency = r.minLatency;
    m_AveLatency = RoundLatency(r.aveLatency);
    m_MaxLatency = r.maxLatency;
    m_RxFrames = U64Text(r.rxFrames);
    SetFieldsDirty(1);
    update();
}

// Deletes through the stray record type, which differs from the one CDaoLatencyOverTime frees; the
// two must not be exchanged.
void CDaoLatencyOverTimeRogue::FreeResultRecord(void* record) {
    delete static_cast<LatencyOverTimeRogueResultRecord*>(record);
}

} // namespace host
