#include "host/results/dao_snapshot.h"

#include "db/db_error.h"
#include "host/results/dao_port_errors.h"
#include "host/results/result_text.h"
#include "ibenchkit/snapshot_records.h"
#include "tbx/com/hresult.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace host {

namespace db = tbx::db;
using ibenchkit::CResultsData;
using ibenchkit::SnapshotResult;
using ibenchkit::SnapshotRogueResult;

namespace {

constexpr const char* kSnapshotStatement =
    "CREATE TABLE [tblSnapshot] ([No] AUTOINCREMENT,[ID] LONG,[Name] TEXT,[Time] "
    "DATETIME,[FrameSize] LONG,[Load] DOUBLE );";
constexpr const char* kSnapshotLatencyStatement =
    "CREATE TABLE [tblSnapshotLatency] ([No] LONG,[FrameID] LONG,[Latency] DOUBLE );";
constexpr const char* kImportFailed =
    "Failed to save data to dB.\n%s\nIteration %d port %s did not save to SnapshotLatency "
    "table.\nTotal records so far is %d";

// The snap-in's sample step when it leaves it as it is.
constexpr int32_t kDefaultSampleStep = 10;
// The detail grid: name, time, frame size, load, then one column per sample.
constexpr int32_t kDetailSampleColumn = 4;
// The FillGrid layout: the table's columns 1 to 6, then one column per sample.
constexpr int32_t kGridTableColumns = 6;
constexpr int32_t kGridSampleColumn = 7;
// Sample columns per HTML page after the name and time.
constexpr int32_t kHtmlPageColumns = 10;
constexpr int32_t kFirstPagedColumn = 2;

enum Column : int32_t { kName = 0, kTime, kFrameSize, kLoad };
constexpr const char* kColumnNames[] = {"Name", "Time", "FrameSize", "Load"};

constexpr DetailExportTable kDetailExport{.name = "SnapShot",
                                          .html = {45, 36},
                                          .csv = {6, 4},
                                          .sectionColumns = kHtmlPageColumns,
                                          .firstSectioned = kFirstPagedColumn,
                                          .ruledTables = true};

tbxui::CellStyle NumberStyle(int32_t decimals) {
    tbxui::CellStyle style;
    style.align = tbxui::Align::Right;
    style.format = tbxui::NumberFormat{true, decimals};
    return style;
}

std::string FramesHeading(int32_t frame) { return FormatText("Frames: %d", frame); }

// A sample cell: missing samples stay empty.
std::string SampleCell(double value) {
    return std::isnan(value) ? std::string{} : NumberText(value);
}

// A sample in the exports: two decimals, "N/A" when negative or missing.
std::string SampleExportText(double value) {
    return value >= 0 ? FormatText("%.2f", value) : std::string("N/A");
}

} // namespace

// tblSnapshotLatency ------------------------------------------------------------------------

CDaoSnapshotLatency::CDaoSnapshotLatency(db::Database& database) : RecordSet(database) {}

void CDaoSnapshotLatency::doFieldExchange(db::FieldExchange& fx) {
    fx.field("[No]", m_No);
    fx.field("[FrameID]", m_FrameID);
    fx.field("[Latency]", m_Latency);
}

bool CDaoSnapshotLatency::CreateTable(db::Database& database, DbErrorReporter& errors) {
    try {
        database.execute(kSnapshotLatencyStatement, db::kFailOnError);
        return true;
    } catch (const db::DbError& error) {
        errors.Warn(error.description);
        return false;
    }
}

// tblSnapshot -------------------------------------------------------------------------------

CDaoSnapshot::CDaoSnapshot(IResultsDocument& document, db::Database& database)
    : CDaoBaseSet(document, database) {
    ResetCounters();
}

void CDaoSnapshot::doFieldExchange(db::FieldExchange& fx) {
    fx.field("[No]", m_No);
    fx.field("[ID]", m_ID);
    fx.field("[Name]", m_Name);
    fx.field("[Time]", m_Time);
    fx.field("[FrameSize]", m_FrameSize);
    fx.field("[Load]", m_Load);
}

void CDaoSnapshot::ResetCounters() {
    m_nFrames = 0;
    m_nStreams = 0;
    m_bFitColumns = true;
}

bool CDaoSnapshot::CreateTable(db::Database& database) {
    database.execute(kSnapshotStatement, db::kFailOnError);
    CDaoSnapshotLatency(database).CreateTable(database, DbErrors());
    return true;
}

bool CDaoSnapshot::DeleteAllRecords(db::Database& database) {
    constexpr int32_t kOptions = db::kDenyWrite | db::kFailOnError;
    const std::string tables[] = {defaultSql(), CDaoSnapshotLatency(database).defaultSql()};
    for (const std::string& table : tables) {
        try {
            database.execute("DELETE * FROM " + table, kOptions);
        } catch (const db::DbError& error) {
            if (error.code != db::err::kTableMissing) {
                ShowDbError(error);
                return false;
            }
        }
    }
    return true;
}

bool CDaoSnapshot::ClearResults() {
    CDaoBaseSet::ClearResults();
    // Samples whose stream rows are gone already are removed too.
    try {
        database().execute("DELETE * FROM " + CDaoSnapshotLatency(database()).defaultSql(),
                           db::kFailOnError);
    } catch (const db::DbError& error) {
        if (error.code != db::err::kTableMissing) {
            DbErrors().Report(DaoErrorReportText(error.scode));
        }
    }
    ResetCounters();
    return true;
}

void CDaoSnapshot::AddResultRecord(void* record) {
    const auto& block = *static_cast<const CResultsData*>(record);
    CDaoSnapshotLatency samples(database());
    samples.open(db::OpenType::Dynaset, {}, db::kAppendOnly);
    // The block is one transaction; stream rows added before a failure stay.
    db::Workspace& workspace = database().workspace();
    const bool ownTransaction = !workspace.inTransaction();
    if (ownTransaction) {
        workspace.beginTrans();
    }
    try {
        for (const void* row : block.rows) {
            if (row == nullptr) {
                continue;
            }
            const auto& r = *static_cast<const SnapshotResult*>(row);
            addNew();
            m_ID = r.id;
            m_Time = ToOleDateTime(r.time);
            m_Name = r.name;
            m_FrameSize = r.frameSize;
            m_Load = r.load;
            SetFieldsDirty(1);
            update();
            moveLast(); // the new row's [No]
            m_nFrames = std::max(r.sampleCount, 0);
            for (int32_t j = 0; j < m_nFrames && r.samples != nullptr; ++j) {
                try {
                    samples.addNew();
                    samples.m_No = m_No;
                    samples.m_FrameID = j;
                    samples.m_Latency = r.samples[j];
                    samples.markFieldsForUpdate(0);
                    samples.update();
                } catch (const db::DbError& error) {
                    samples.cancelUpdate();
                    DbErrors().Report(DaoErrorReportText(error.scode));
                }
            }
            ++m_nStreams;
        }
    } catch (const db::DbError&) {
        if (ownTransaction) {
            workspace.commitTrans();
        }
        samples.close();
        throw;
    }
    if (ownTransaction) {
        workspace.commitTrans();
    }
    samples.close();
}

void CDaoSnapshot::FreeResultRecord(void* record) {
    auto* r = static_cast<SnapshotResult*>(record);
    if (r != nullptr) {
        delete[] r->samples;
        delete r;
    }
}

bool CDaoSnapshot::GetRecordNo(int32_t* no) {
    *no = m_No;
    return true;
}

int32_t CDaoSnapshot::GetSamplePosition() { return PeriodPosition(m_No); }

void CDaoSnapshot::EnsureFrameCount() {
    if (m_nFrames != 0) {
        return;
    }
    try {
        CDaoSnapshotLatency samples(database());
        samples.sort = "[FrameID]";
        samples.open();
        if (!samples.isEOF()) {
            samples.moveLast();
            m_nFrames = samples.m_FrameID + 1;
        }
        samples.close();
    } catch (const db::DbError& error) {
        DbErrors().Report(DaoErrorReportText(error.scode));
    }
}

bool CDaoSnapshot::ReadLatencySamples(double* samples, int32_t count) {
    std::fill_n(samples, count, std::numeric_limits<double>::quiet_NaN());
    try {
        CDaoSnapshotLatency set(database());
        set.filter = "[No]=" + std::to_string(m_No);
        set.sort = "[FrameID]";
        set.open(db::OpenType::Snapshot);
        for (; !set.isEOF(); set.moveNext()) {
            if (set.m_FrameID >= 0 && set.m_FrameID < count) {
                samples[set.m_FrameID] = set.m_Latency;
            }
        }
        set.close();
        return true;
    } catch (const db::DbError& error) {
        DbErrors().Report(DaoErrorReportText(error.scode));
        return false;
    }
}

std::vector<double> CDaoSnapshot::CurrentSamples() {
    std::vector<double> samples(static_cast<size_t>(std::max(m_nFrames, 0)));
    ReadLatencySamples(samples.data(), static_cast<int32_t>(samples.size()));
    return samples;
}

// Grids -------------------------------------------------------------------------------------

bool CDaoSnapshot::InitDetailGrid(tbxui::GridModel& grid) {
    grid.setColCount(kLoad);
    for (int32_t c = kName; c <= kLoad; ++c) {
        grid.setValue(0, c, kColumnNames[c]);
    }
    return true;
}

bool CDaoSnapshot::FillDetailRow(tbxui::GridModel& grid, int32_t row) {
    EnsureFrameCount();
    grid.setValue(row, kName, m_Name);
    grid.setValue(row, kTime, DateTimeText(m_Time));
    grid.setValue(row, kFrameSize, FormatText("%ld", static_cast<long>(m_FrameSize)));
    grid.setValue(row, kLoad, NumberText(m_Load));
    if (const int32_t count = getRecordCount(); count > 0) {
        m_nStreams = count;
        grid.setColCount(m_nFrames + kLoad);
        for (int32_t j = 0; j < m_nFrames; ++j) {
            grid.setValue(0, kDetailSampleColumn + j, FramesHeading(j));
        }
    }
    const std::vector<double> samples = CurrentSamples();
    const tbxui::CellStyle style = NumberStyle(2);
    for (int32_t j = 0; j < m_nFrames; ++j) {
        grid.setValue(row, kDetailSampleColumn + j, SampleCell(samples[static_cast<size_t>(j)]));
        grid.setCellStyle(row, kDetailSampleColumn + j, style);
    }
    --m_nStreams;
    if (m_bFitColumns) {
        m_bFitColumns = false;
        grid.fitColWidths({0, kName, grid.rowCount(), kDetailSampleColumn}, true);
    }
    return true;
}

bool CDaoSnapshot::FillGrid(tbxui::GridModel& grid) {
    filter.clear();
    OpenOrRequery();
    if (isEOF()) {
        return false;
    }
    moveLast();
    const int32_t n = getRecordCount();
    if (n == 0) {
        return false;
    }
    tbxui::GridUpdateLock lock(grid);
    EnsureFrameCount();
    const bool fit = m_bFitColumns;
    if (fit) {
        m_nStreams = n;
        grid.setColCount(kGridTableColumns + m_nFrames);
        grid.setColHidden(kGridTableColumns, true);
        for (int32_t j = 0; j < m_nFrames; ++j) {
            grid.setValue(0, kGridSampleColumn + j, FramesHeading(j));
        }
    }
    const tbxui::CellStyle style = NumberStyle(2);
    for (int32_t r = n; m_nStreams > 0 && r > 0 && !isBOF(); --r, movePrev()) {
        const std::vector<double> samples = CurrentSamples();
        for (int32_t j = 0; j < m_nFrames; ++j) {
            grid.setValue(r, kGridSampleColumn + j, SampleCell(samples[static_cast<size_t>(j)]));
        }
        for (int32_t c = kGridTableColumns; c <= kGridTableColumns + m_nFrames; ++c) {
            grid.setCellStyle(r, c, style);
        }
        --m_nStreams;
    }
    if (fit) {
        m_bFitColumns = false;
        grid.fitColWidths({0, 0, grid.rowCount(), kGridTableColumns}, true);
    }
    return true;
}

bool CDaoSnapshot::FillSummaryGrid(tbxui::GridModel& grid, const std::string& frameSize,
                                   const std::string& iteration, int32_t /*mode*/) {
    InitSampling();
    int32_t step = kDefaultSampleStep;
    int32_t streams = 1;
    tbx::com::check(m_pDoc->ResultsSnapIn().GetSnapShotSampleSize(&step, &streams),
                    ibenchkit::IVantaSnapIn::iid);
    step = std::max(step, 1);
    grid.setRowCount(0);
    grid.setColCount(0);
    tbxui::CellStyle heading = NumberStyle(0);
    grid.setRowStyle(0, heading);
    grid.setValue(0, 0, "Name/Frame");

    // The frame size and iteration are whole numbers; any other text selects nothing.
    int32_t wanted = 0;
    std::string id;
    if (!iteration.empty()) {
        if (!ParseWholeNumber(iteration, wanted)) {
            return false;
        }
        id = std::to_string(wanted);
    }
    if (!frameSize.empty()) {
        int32_t size = 0;
        if (!ParseWholeNumber(frameSize, size)) {
            return false;
        }
        filter = "( Framesize=" + std::to_string(size) + ")";
        OpenOrRequery();
        if (isEOF()) {
            grid.setRowCount(0);
            grid.setColCount(0);
            close();
            return false;
        }
        id = std::to_string(wanted + m_ID - 1);
    } else {
        filter.clear();
    }
    if (!id.empty()) {
        filter = "(ID=" + id + ")";
    }
    OpenOrRequery();
    if (isEOF()) {
        close();
        return false;
    }
    moveLast();
    const int32_t n = getRecordCount();
    moveFirst();
    EnsureFrameCount();
    grid.setRowCount(n);
    grid.setColCount((m_nFrames + step - 1) / step);
    const tbxui::CellStyle numbers = NumberStyle(2);
    for (int32_t r = 1; r <= n; ++r) {
        grid.setRowStyle(r, numbers);
    }
    int32_t r = 1;
    for (int32_t k = 0; !isEOF() && r <= kSnapshotSummaryRows; moveNext()) {
        ++k;
        if (m_bChartSampling && !IsChartSample(k)) {
            continue;
        }
        grid.setValue(r, 0, m_Name);
        const std::vector<double> samples = CurrentSamples();
        int32_t c = 1;
        for (int32_t j = 0; j < m_nFrames; j += step, ++c) {
            if (r == 1) {
                grid.setValue(0, c, FramesHeading(j));
            }
            grid.setValue(r, c, SampleCell(samples[static_cast<size_t>(j)]));
        }
        ++r;
    }
    grid.setRowCount(r - 1);
    close();
    return true;
}

// Navigation and filters --------------------------------------------------------------------

bool CDaoSnapshot::FindTotalRecord(int32_t direction) {
    // No total rows here: an iteration is a run of rows of one snapshot number.
    const int32_t start = m_ID;
    if (direction != 0) {
        return findFirst("[ID]=" + std::to_string(start + 1));
    }
    movePrev();
    if (isBOF()) {
        return false;
    }
    const int32_t target = m_ID != start ? start - 1 : start;
    movePrev();
    return findFirst("[ID]=" + std::to_string(target));
}

void CDaoSnapshot::GetTotalName(std::string& name) {
    CDaoBaseSet::GetTotalName(name);
    try {
        filter.clear();
        OpenOrRequery();
        if (!isEOF()) {
            name = m_Name;
        }
        close();
    } catch (const db::DbError&) {
        CloseIfOpen();
    }
}

std::string CDaoSnapshot::GetColumnText(int32_t column) {
    switch (column) {
    case kName:
        return m_Name;
    case kTime:
        return DateTimeText(m_Time);
    case kFrameSize:
        return m_FrameSize >= 0 ? FormatText("%ld", static_cast<long>(m_FrameSize)) : "N/A";
    case kLoad:
        return m_Load >= 0 ? FormatText("%.5f", m_Load) : "N/A";
    default:
        return {};
    }
}

void CDaoSnapshot::FillFilterMap(const std::string& column, FilterMap& map) {
    const auto* named = std::find_if(std::begin(kColumnNames), std::end(kColumnNames),
                                     [&](const char* name) { return column == name; });
    if (named == std::end(kColumnNames)) {
        return;
    }
    const auto index = static_cast<int32_t>(named - std::begin(kColumnNames));
    const std::string savedFilter = filter;
    const std::string savedSort = sort;
    try {
        filter.clear();
        OpenOrRequery();
        CollectFilterValues(map, [this, index] { return GetColumnText(index); });
        close();
    } catch (const db::DbError&) {
        CloseIfOpen();
    }
    filter = savedFilter;
    sort = savedSort;
}

// Import ------------------------------------------------------------------------------------

std::optional<std::string> CDaoSnapshot::ImportFromGrid(const tbxui::GridModel& grid) {
    constexpr int32_t kFirstDataRow = 1;
    std::time_t t = static_cast<std::time_t>(m_pDoc->ImportTimeBase() - m_pDoc->TestDuration());
    int32_t id = 0;
    const std::string key = grid.rowCount() >= kFirstDataRow ? grid.value(kFirstDataRow, 0) : "";
    bool hasFrameSize = false;
    for (int32_t c = 0; c <= 2; ++c) {
        hasFrameSize = hasFrameSize || grid.value(0, c).find("Frame") != std::string::npos;
    }
    const int32_t loadColumn = hasFrameSize ? 2 : 1;
    CDaoSnapshotLatency samples(database());
    try {
        filter.clear();
        OpenOrRequery();
        samples.open(db::OpenType::Dynaset, {}, db::kAppendOnly);
        // Every row the file gave, the last one included.
        for (int32_t r = kFirstDataRow; r <= grid.rowCount(); ++r) {
            if (grid.value(r, 0).empty()) {
                continue;
            }
            // Each snapshot starts with the first stream again, one test duration later.
            if (grid.value(r, 0) == key) {
                ++id;
                t += m_pDoc->TestDuration();
            }
            addNew();
            m_Name = grid.value(r, 0);
            m_ID = id;
            m_Time = ToOleDateTime(t);
            m_FrameSize = hasFrameSize ? std::atoi(grid.value(r, 1).c_str()) : -1;
            m_Load = std::atof(grid.value(r, loadColumn).c_str());
            SetFieldsDirty(1);
            update();
            moveLast();
            // Samples are numbered from 0, as the stored results are.
            for (int32_t c = loadColumn + 1; c <= grid.colCount(); ++c) {
                const std::string cell = grid.value(r, c);
                if (cell.empty()) {
                    continue;
                }
                samples.addNew();
                samples.m_No = m_No;
                samples.m_FrameID = c - (loadColumn + 1);
                samples.m_Latency = std::atof(cell.c_str());
                samples.markFieldsForUpdate(0);
                samples.update();
            }
        }
        samples.close();
        close();
    } catch (const db::DbError& error) {
        DropPendingRow();
        int32_t stored = 0;
        try {
            samples.cancelUpdate();
        } catch (const db::DbError&) {
            // No sample was pending.
        }
        try {
            CDaoSnapshotLatency count(database());
            count.open(db::OpenType::Snapshot);
            if (!count.isEOF()) {
                count.moveLast();
                stored = count.getRecordCount();
            }
            count.close();
        } catch (const db::DbError&) {
            // The count stays 0.
        }
        return FormatText(kImportFailed, error.description.c_str(), m_ID, m_Name.c_str(), stored);
    }
    return std::nullopt;
}

// Exports -----------------------------------------------------------------------------------

const DetailExportTable* CDaoSnapshot::ExportTable() const { return &kDetailExport; }

std::vector<std::string> CDaoSnapshot::ExportHeadings() {
    EnsureFrameCount();
    std::vector<std::string> headings(std::begin(kColumnNames), std::end(kColumnNames));
    for (int32_t j = 0; j < m_nFrames; ++j) {
        headings.push_back(FramesHeading(j));
    }
    return headings;
}

std::vector<std::string> CDaoSnapshot::ExportRow(ExportFormat /*format*/) {
    std::vector<std::string> texts =
        ColumnTexts(kDetailSampleColumn, [this](int32_t c) { return GetColumnText(c); });
    for (const double sample : CurrentSamples()) {
        texts.push_back(SampleExportText(sample));
    }
    return texts;
}

// tblSnapshotRogue --------------------------------------------------------------------------

CDaoSnapshotRogue::CDaoSnapshotRogue(IResultsDocument& document, db::Database& database)
    : CDaoBaseSet(document, database) {}

void CDaoSnapshotRogue::doFieldExchange(db::FieldExchange& fx) {
    fx.field("[No]", m_No);
    fx.field("[ID]", m_ID);
    fx.field("[Time]", m_Time);
    fx.field("[FrameSize]", m_FrameSize);
    fx.field("[Load]", m_Load);
    fx.field("[PortName]", m_PortName);
    fx.field("[FlowName]", m_FlowName);
    fx.field("[SourceIP]", m_SourceIP);
    fx.field("[DestIP]", m_DestIP);
    fx.field("[RxFrames]", m_RxFrames);
    fx.field("[DeltaID]", m_DeltaID);
}

void CDaoSnapshotRogue::AddResultRecord(void* record) {
    const auto& r = *static_cast<const SnapshotRogueResult*>(record);
    addNew();
    m_ID = r.iteration;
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
    SetFieldsDirty(1);
    setFieldDirty(kSnapshotRogueFields - 1, false); // [DeltaID] is not the host's
    update();
}

void CDaoSnapshotRogue::FreeResultRecord(void* record) {
    auto* r = static_cast<SnapshotRogueResult*>(record);
    if (r != nullptr) {
        delete[] r->samples;
        delete r;
    }
}

std::optional<std::string> CDaoSnapshotRogue::ImportFromGrid(const tbxui::GridModel& grid) {
    constexpr int32_t kFirstDataRow = 1;
    if (grid.rowCount() < kFirstDataRow) {
        return std::nullopt;
    }
    std::time_t t = static_cast<std::time_t>(m_pDoc->ImportTimeBase() - m_pDoc->TestDuration());
    int32_t id = 0;
    const std::string key = grid.value(kFirstDataRow, 0);
    std::string port;
    try {
        filter.clear();
        OpenOrRequery();
        // Every row the file gave, the last one included.
        for (int32_t r = kFirstDataRow; r <= grid.rowCount(); ++r) {
            if (grid.value(r, 0).empty()) {
                continue;
            }
            if (grid.value(r, 1).empty()) {
                port = grid.value(r, 0);
                if (port == key) {
                    ++id;
                    t += m_pDoc->TestDuration();
                }
                if (++r > grid.rowCount()) {
                    break;
                }
            }
            addNew();
            m_ID = id;
            m_Time = ToOleDateTime(t);
            m_FrameSize = -1;
            m_PortName = port;
            m_FlowName = grid.value(r, 0);
            m_SourceIP = grid.value(r, 1);
            m_DestIP = grid.value(r, 2);
            m_Load = std::atoi(grid.value(r, 3).c_str());
            m_RxFrames = grid.value(r, 7);
            SetFieldsDirty(1);
            setFieldDirty(kSnapshotRogueFields - 1, false);
            update();
        }
        close();
    } catch (const db::DbError&) {
        DropPendingRow();
        CloseIfOpen();
    }
    return std::nullopt;
}

} // namespace host
