/*
 * Holds the behaviour shared by the result tables: writing queued blocks, importing and exporting
 * rows, counting, and filling grids whole, by page or by sample. Most operations set the filter
 * text, call OpenOrRequery and walk the current record, while hook methods supply what differs
 * between tables. InitSampling has to run before the sampled paths, because it sets the period,
 * the keep count and the number base they calculate with. Database errors are mostly caught here,
 * reported through ShowDbError and turned into a false, zero or similar result.
 */
#include "host/results/dao_base_set.h"

#include "db/db_error.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <strings.h>

namespace host {

namespace db = tbx::db;
using ibenchkit::CResultsData;

namespace {

constexpr int32_t kSnapshotTest = 3;
constexpr int32_t kResultsKind = 1;
constexpr int32_t kTotalRowType = 0;
constexpr int32_t kSamplePositionGrowth = 8;

// The result is cut at 511 characters, the buffer size less its end mark.
std::string Format(const char* format, auto... args) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

} // namespace

// Thirteen significant digits without trailing zeros: 0.5 gives "0.5", and 0.1 + 0.2 gives "0.3".
std::string NumberText(double value) { return Format("%.13g", value); }

// The year is written with two digits, so 5 March 2024 at 07:08:09 reads "03/05/24 07:08:09".
std::string DateTimeText(const db::OleDate& date) {
    const db::DateParts p = date.toParts();
    return Format("%02d/%02d/%02d %02d:%02d:%02d", p.month, p.day, p.year % 100, p.hour, p.minute,
                  p.second);
}

CDaoBaseSet::CDaoBaseSet(IResultsDocument& document, db::Database& database)
    : RecordSet(database), m_pDoc(&document) {
    // This class's own default sort, whatever a table class makes of it.
    CDaoBaseSet::SetDefaultSort();
}

// A database error shows its own description; other exceptions fall back on what().
void CDaoBaseSet::ShowDbError(const std::exception& error) const {
    const auto* dbError = dynamic_cast<const db::DbError*>(&error);
    DbErrors().Report(dbError != nullptr ? dbError->description : error.what());
}

// The options count only when the set gets opened here; a set that is already open keeps the ones
// it was opened with.
void CDaoBaseSet::OpenOrRequery(int32_t options) {
    if (isOpen()) {
        requery();
    } else {
        open(db::OpenType::Dynaset, {}, options);
    }
}

void CDaoBaseSet::CloseIfOpen() {
    if (isOpen()) {
        close();
    }
}

bool CDaoBaseSet::CreateTableWith(db::Database& database, const char* statement) const {
    try {
        database.execute(statement, db::kFailOnError);
        return true;
    } catch (const db::DbError& error) {
        ShowDbError(error);
        return false;
    }
}

void CDaoBaseSet::DropPendingRow() {
    try {
        cancelUpdate();
    } catch (const db::DbError&) {
        // Nothing was pending.
    }
}

// Starts a transaction only if none is running, and remembers the workspace only in that case. An
// inner ReadTogether therefore leaves the outer transaction to its owner.
CDaoBaseSet::ReadTogether::ReadTogether(db::Database& database) {
    db::Workspace& workspace = database.workspace();
    if (!workspace.inTransaction()) {
        workspace.beginTrans();
        workspace_ = &workspace;
    }
}

// The transaction may have ended since, for example by a rollback after an error; then there is
// nothing left to commit. Errors are swallowed because a destructor must not throw.
CDaoBaseSet::ReadTogether::~ReadTogether() {
    if (workspace_ == nullptr || !workspace_->inTransaction()) {
        return;
    }
    try {
        workspace_->commitTrans(); // nothing was written: this only ends the reads
    } catch (const db::DbError&) {
        // The reads are over whatever the end of the transaction answers.
    }
}

// Takes over the block: on success and on failure alike its rows are freed and the block is
// deleted, so the caller must not touch it afterwards. The set is closed on both ways out.
bool CDaoBaseSet::CommitRecords(CResultsData* block) {
    bool result = true;
    try {
        if (!isOpen()) {
            open(db::OpenType::Dynaset, {}, db::kAppendOnly);
        }
        // This kind of block is a single record in itself: the block, not its rows, goes to
        // AddResultRecord, and no transaction is opened for it.
        if (block->kind == kResultsKind && block->test == kSnapshotTest) {
            AddResultRecord(block);
            close();
        } else {
            db::Workspace& workspace = database().workspace();
            workspace.beginTrans();
            for (size_t i = 0; i < block->rows.size(); ++i) {
                if (block->rows[i] != nullptr) {
                    AddResultRecord(block->rows[i]);
                }
                // Splits a long block into several transactions. The test holds for index 0 too,
                // so with an interval of 100 the commits come after rows 0, 100 and 200. Null rows
                // count towards the interval although nothing is added for them. After an error
                // the rollback undoes just the rows since the last commit; earlier ones stay in
                // the table.
                if (i % kCommitInterval == 0) {
                    workspace.commitTrans();
                    workspace.beginTrans();
                }
            }
            workspace.commitTrans();
            close();
        }
    } catch (const db::DbError& error) {
        ShowDbError(error);
        result = false;
        // The error may have closed the database or come before beginTrans, so both are tested
        // before rolling back.
        if (database().isOpen() && database().workspace().inTransaction()) {
            database().workspace().rollback();
        }
        CloseIfOpen();
    }
    // The document lets go of the block before the memory behind it is freed.
    m_pDoc->RemoveQueuedBlock(block);
    for (void* row : block->rows) {
        FreeResultRecord(row);
    }
    block->rows.clear();
    delete block;
    return result;
}

bool CDaoBaseSet::ReleaseReportData(CResultsData* block) {
    m_pDoc->ShowProgress("Release report data...");
    for (void* row : block->rows) {
        FreeResultRecord(row);
    }
    m_pDoc->HideProgress();
    return true;
}

// Returns true when the table ends up empty, which includes one that held nothing from the start.
// The set is closed before the delete statement runs, so it does not sit open on records that
// vanish.
bool CDaoBaseSet::ClearResults() {
    try {
        if (!isOpen()) {
            open();
        }
        // A dynaset's record count covers just the records reached so far, so the set goes to its
        // end before counting. The other counts in this class do the same.
        if (!isEOF()) {
            moveLast();
        }
        if (getRecordCount() > 0) {
            close();
            if (!DeleteAllRecords(database())) {
                return false;
            }
        }
        CloseIfOpen();
        return true;
    } catch (const db::DbError& error) {
        ShowDbError(error);
        CloseIfOpen();
        return false;
    }
}

bool CDaoBaseSet::DeleteAllRecords(db::Database& /*database*/) {
    try {
        database().execute("Delete * from " + defaultSql() + ";", db::kFailOnError);
    } catch (const db::DbError& error) {
        // A table that does not exist holds no records, so this counts as success and shows no
        // message.
        if (error.code == db::err::kTableMissing) {
            return true;
        }
        ShowDbError(error);
        return false;
    }
    return true;
}

void CDaoBaseSet::AddResultRecord(void* /*record*/) {}
void CDaoBaseSet::FreeResultRecord(void* /*record*/) {}
bool CDaoBaseSet::FillSummaryGrid(tbxui::GridModel&, const std::string&, const std::string&,
                                  int32_t) {
    return false;
}
bool CDaoBaseSet::InitDetailGrid(tbxui::GridModel&) { return true; }

// Fills one grid column per iteration, from columns.first on, and returns the row after the
// longest column. A single query finds the records of all the columns; each column then jumps to
// its own positions. With iterations 5, 7, 9 and first = 1, the query covers IDs 7 to 9. The row
// names are written with the first of these columns only.
int32_t CDaoBaseSet::FillSummaryColumns(tbxui::GridModel& grid, const SummaryColumns& columns,
                                        const std::function<std::string()>& value) {
    const auto count = static_cast<int32_t>(columns.iteration.size());
    // Also keeps the range below from being empty, as the results of minmax_element are
    // dereferenced.
    if (columns.first >= count) {
        return columns.firstRow;
    }
    const auto from = columns.iteration.begin() + columns.first;
    const auto [lowest, highest] = std::minmax_element(from, columns.iteration.end());
    const std::map<int32_t, std::vector<int32_t>> positions =
        PositionsById(columns.selection, *lowest, *highest, columns.id);
    const ReadTogether together(database());
    int32_t rows = columns.firstRow;
    for (int32_t c = columns.first; c < count; ++c) {
        const auto found = positions.find(columns.iteration[static_cast<size_t>(c)]);
        // The first iteration without records ends the fill, so columns after it stay as they
        // were, even if they have records.
        if (found == positions.end()) {
            break;
        }
        rows = std::max(rows, FillSummaryColumn(grid, c, found->second, columns.firstRow,
                                                c == columns.first, value));
    }
    return rows;
}

// Maps each ID in the range to the positions of its records, in the set's sort order. The id
// parameter is a reference because it is read again after each moveNext: it has to be the field
// the set loads, and a copy would file all records under one ID. It calls requery without opening,
// so the set must be open already.
std::map<int32_t, std::vector<int32_t>> CDaoBaseSet::PositionsById(const std::string& selection,
                                                                   int32_t lowest, int32_t highest,
                                                                   const int32_t& id) {
    filter = "(" + selection + " AND ID>=" + std::to_string(lowest) +
             " AND ID<=" + std::to_string(highest) + ")";
    requery();
    const ReadTogether together(database());
    std::map<int32_t, std::vector<int32_t>> positions;
    for (; !isEOF(); moveNext()) {
        positions[id].push_back(getAbsolutePosition());
    }
    return positions;
}

int32_t CDaoBaseSet::FillSummaryColumn(tbxui::GridModel& grid, int32_t c,
                                       const std::vector<int32_t>& positions, int32_t firstRow,
                                       bool names, const std::function<std::string()>& value) {
    int32_t row = firstRow;
    // Two counters run here: k numbers the records seen, row the grid rows written. With firstRow
    // 1, k is 1 for the first record and goes up for skipped records as well, since the sampling
    // test needs the place within the iteration.
    int32_t k = firstRow - 1;
    for (const int32_t position : positions) {
        setAbsolutePosition(position);
        if (m_bChartSampling && !IsChartSample(++k)) {
            continue;
        }
        grid.setRowCount(std::max(grid.rowCount(), row));
        if (names) {
            grid.setValue(row, 0, GetRecordName());
        }
        grid.setValue(row, c, value());
        ++row;
    }
    // The row after the last one written, or firstRow if nothing was.
    return row;
}

bool CDaoBaseSet::FillDetailRow(tbxui::GridModel&, int32_t) { return true; }
bool CDaoBaseSet::GetRecordNo(int32_t*) { return true; }
// Zero-based place of the current record within its iteration; without a measured period it is the
// plain position in the set.
int32_t CDaoBaseSet::GetSamplePosition() {
    return m_nSamplePeriod > 0 ? getAbsolutePosition() % m_nSamplePeriod : getAbsolutePosition();
}
std::optional<std::string> CDaoBaseSet::ImportFromGrid(const tbxui::GridModel&) {
    return std::nullopt;
}

namespace {

constexpr int32_t kFirstImportedRow = 1;
constexpr int32_t kImportedFrameSizeColumn = 1;
constexpr int32_t kImportedLoadColumn = 2;
constexpr int32_t kFirstImportedValueColumn = 3;

// Looks only at the columns after name, frame size and load, so a row that has just those three
// counts as empty and is not imported.
bool ImportedRowHasValues(const tbxui::GridModel& grid, int32_t row) {
    for (int32_t c = kFirstImportedValueColumn; c <= grid.colCount(); ++c) {
        if (!grid.value(row, c).empty()) {
            return true;
        }
    }
    return false;
}

// A row whose name holds "Group" after its first character is a group, any other a flow.
int32_t ImportedRowType(const std::string& name) {
    const size_t at = name.find("Group");
    return at != std::string::npos && at > 0 ? 1 : 2;
}

} // namespace

void CDaoBaseSet::ImportSummaryRows(const tbxui::GridModel& grid,
                                    const std::function<void(const ImportedSummaryRow&)>& fill) {
    // Starts one test duration early because the first total row adds it back. With a time base of
    // 1000 and a duration of 60, start is 940, the first iteration gets 1000 and the second 1060.
    std::time_t start = static_cast<std::time_t>(m_pDoc->ImportTimeBase() - m_pDoc->TestDuration());
    int32_t iteration = 0;
    const std::string first =
        grid.rowCount() >= kFirstImportedRow ? grid.value(kFirstImportedRow, 0) : "";
    try {
        filter.clear();
        OpenOrRequery();
        // Every row the file gave, the last one included.
        for (int32_t r = kFirstImportedRow; r <= grid.rowCount(); ++r) {
            if (!ImportedRowHasValues(grid, r)) {
                continue;
            }
            addNew();
            ImportedSummaryRow row;
            row.row = r;
            row.name = grid.value(r, 0);
            // The name in the first row marks the start of an iteration wherever it comes back,
            // ignoring case. Names A, B, C, A, B, C give iterations 1, 1, 1, 2, 2, 2, with type 0
            // for each A.
            if (strcasecmp(row.name.c_str(), first.c_str()) == 0) {
                row.type = 0;
                ++iteration;
                start += m_pDoc->TestDuration();
            } else {
                row.type = ImportedRowType(row.name);
            }
            row.iteration = iteration;
            row.time = ToOleDateTime(start);
            row.frameSize = std::atoi(grid.value(r, kImportedFrameSizeColumn).c_str());
            // A total row without a frame size takes the largest one found among the rows of its
            // own iteration.
            if (row.frameSize < 1 && row.type == 0) {
                row.frameSize = GetMaxFrameSizeAfter(grid, r, first);
            }
            row.load = std::atof(grid.value(r, kImportedLoadColumn).c_str());
            fill(row);
            SetFieldsDirty(1);
            update();
        }
        close();
    } catch (const db::DbError&) {
        // An error ends the import without a message. Only the row being added is dropped here;
        // rows already updated are not undone.
        DropPendingRow();
    }
}

void CDaoBaseSet::ImportStrayRows(const tbxui::GridModel& grid, const StrayImportRules& rules,
                                  const std::function<void(const ImportedStrayRow&)>& fill) {
    constexpr int32_t kSourceColumn = 1;
    constexpr int32_t kDestColumn = 2;
    constexpr int32_t kLoadColumn = 3;
    // A grid with too few rows is turned away before the set is opened, and this also comes before
    // row 1 is read for its name.
    if (grid.rowCount() < rules.fewestRows) {
        return;
    }
    std::time_t start = static_cast<std::time_t>(m_pDoc->ImportTimeBase() - m_pDoc->TestDuration());
    int32_t iteration = 0;
    const std::string first = grid.value(kFirstImportedRow, 0);
    std::string port;
    try {
        filter.clear();
        OpenOrRequery();
        // Every row the file gave, the last one included.
        for (int32_t r = kFirstImportedRow; r <= grid.rowCount(); ++r) {
            if (grid.value(r, 0).empty()) {
                continue;
            }
            // A row with a name but no source is a port heading; the flows below it belong to that
            // port. The first heading's name coming back starts a new iteration: headings P1, P2,
            // P1 give iterations 1, 1, 2. Unlike the summary import, this comparison minds case.
            if (grid.value(r, kSourceColumn).empty()) {
                port = grid.value(r, 0);
                if (port == first) {
                    ++iteration;
                    start += m_pDoc->TestDuration();
                }
                // The heading adds no record itself, so the loop steps to the row below it. A
                // heading in the last row has no flow and ends the import.
                if (++r > grid.rowCount()) {
                    break;
                }
            }
            addNew();
            ImportedStrayRow row;
            row.row = r;
            row.iteration = iteration;
            row.time = ToOleDateTime(start);
            row.port = port;
            row.flowName = grid.value(r, 0);
            row.sourceIp = grid.value(r, kSourceColumn);
            row.destIp = grid.value(r, kDestColumn);
            // Read as a whole number, so "12.7" becomes 12, whereas the summary import keeps the
            // fraction.
            row.load = std::atoi(grid.value(r, kLoadColumn).c_str());
            fill(row);
            SetFieldsDirty(1);
            update();
        }
        close();
    } catch (const db::DbError&) {
        DropPendingRow();
        // The caller's rules decide whether the set is closed after an error.
        if (rules.closeAfterError) {
            CloseIfOpen();
        }
    }
}
bool CDaoBaseSet::CreateTable(db::Database&) { return false; }
void CDaoBaseSet::SetDefaultSort() { sort = "[No] ASC"; }
void CDaoBaseSet::FillFilterMap(const std::string&, FilterMap&) {}

// Collects from the current record to the end, so the caller has to place the set first, and it is
// left past its last record. Empty texts and ones already in the map are passed over, which keeps
// the existing item of a known value.
void CDaoBaseSet::CollectFilterValues(FilterMap& map, const std::function<std::string()>& text) {
    for (; !isEOF(); moveNext()) {
        std::string value = text();
        if (!value.empty() && !map.contains(value)) {
            map.emplace(std::move(value), std::make_unique<CSqlItem>());
        }
    }
}

void CDaoBaseSet::SetFieldsDirty(int32_t firstField) { markFieldsForUpdate(firstField); }

// Counts under the filter in force and gives 0 after an error. A set opened here is closed again;
// one that was open stays open but has moved to its last record.
int32_t CDaoBaseSet::CountRecords() {
    int32_t count = 0;
    bool openedHere = false;
    try {
        if (!isOpen()) {
            open(db::OpenType::Dynaset, {}, db::kReadOnly);
            openedHere = true;
        }
        if (!isEOF()) {
            moveLast();
        }
        count = getRecordCount();
    } catch (const db::DbError& error) {
        ShowDbError(error);
    }
    if (openedHere) {
        CloseIfOpen();
    }
    return count;
}

// Counts under another filter and then puts the old text back. Unlike CountRecords it closes the
// set in either case, so a caller that had it open must open it again.
int32_t CDaoBaseSet::GetFilteredRecordCount(const std::string& filterText) {
    const std::string kept = filter;
    filter = filterText;
    int32_t count = 0;
    try {
        if (isOpen()) {
            requery();
        } else {
            open(db::OpenType::Dynaset, {}, db::kReadOnly);
        }
        if (!isEOF()) {
            moveLast();
        }
        count = getRecordCount();
        close();
    } catch (const db::DbError& error) {
        ShowDbError(error);
        CloseIfOpen();
        count = 0;
    }
    filter = kept;
    return count;
}

// Units 0, 1 and 2 give the divisors 1000000, 1000 and 1. Any other unit sets the divisor to 1,
// and only for 0 to 2 is the return value the divisor.
int32_t CDaoBaseSet::SetBandwidthUnit(int32_t unit) {
    static constexpr int32_t kDivisors[] = {1000000, 1000, 1};
    if (unit >= 0 && unit < 3) {
        m_nBandwidthDivisor = kDivisors[unit];
        return m_nBandwidthDivisor;
    }
    m_nBandwidthDivisor = 1;
    return unit - 1;
}

// Sampling ------------------------------------------------------------------------------------

void CDaoBaseSet::InitSampling() {
    ibenchkit::IVantaSnapIn& snapIn = m_pDoc->ResultsSnapIn();
    int32_t chart = 0;
    int32_t detail = 0;
    tbx::com::check(snapIn.SamplingChartNum(&chart), ibenchkit::IVantaSnapIn::iid);
    tbx::com::check(snapIn.SamplingDetailNum(&detail), ibenchkit::IVantaSnapIn::iid);
    m_nChartSamples = chart;
    m_nDetailSamples = detail;
    // Zero tells MeasureSamplingPeriod to measure the value. The flags are cleared here too, so an
    // empty table or an error leaves sampling off and all rows shown.
    m_nSamplePeriod = 0;
    m_nSampleKeep = 0;
    m_bDetailSampling = false;
    m_bChartSampling = false;
    try {
        OpenSamplingRecords();
        if (!(isEOF() && isBOF())) {
            MeasureSamplingPeriod();
            // The flow rows of one iteration. With a period of 100 and 10 kept rows n is 90:
            // asking for 30 samples turns sampling on, while 90 or more leaves it off because each
            // row fits anyway.
            const int32_t n = m_nSamplePeriod - m_nSampleKeep;
            // Without leading rows a sample count of 0 would show nothing, so it is taken to mean
            // all rows, and n < n keeps sampling off. With leading rows 0 is a valid choice that
            // shows just those.
            if (m_nSampleKeep == 0) {
                if (m_nChartSamples == 0) {
                    m_nChartSamples = n;
                }
                if (m_nDetailSamples == 0) {
                    m_nDetailSamples = n;
                }
            }
            m_bDetailSampling = m_nDetailSamples < n;
            m_bChartSampling = m_nChartSamples < n;
        }
        close();
    } catch (const db::DbError& error) {
        ShowDbError(error);
        CloseIfOpen();
    }
}

void CDaoBaseSet::OpenSamplingRecords() {
    filter.clear();
    OpenOrRequery();
}

// Finds the length of an iteration by walking until the first record's name comes back, then
// counts the records in it whose type is not 2. Names T, G, F1, F2, T, G, F1, F2 with types 0, 1,
// 2, 2 give a period of 4 and a keep count of 2. If the name never returns, the whole table is one
// iteration. The set must not be empty.
void CDaoBaseSet::MeasureSamplingPeriod() {
    moveFirst();
    // Positions inside an iteration count from the table's first record.
    GetRecordNo(&m_nNoBase);
    // One less than the first number: if the table starts at 41 the base is 40, and number 41
    // becomes 1.
    m_nNoBase -= 1;
    const std::string first = GetRecordName();
    if (m_nSamplePeriod == 0) {
        while (!isEOF()) {
            ++m_nSamplePeriod;
            moveNext();
            if (isEOF() || GetRecordName() == first) {
                break;
            }
        }
        moveFirst();
    }
    if (m_nSampleKeep == 0 && !isEOF()) {
        do {
            if (GetRecordType() != 2) {
                ++m_nSampleKeep;
            }
            moveNext();
        } while (!isEOF() && GetRecordName() != first);
    }
}

// Decides for a zero-based place in an iteration whether sampling shows it. The leading rows are
// all kept; the flows after them are taken at an even step. With period 12, keep 2 and 3 samples
// the step is 10 / 3 = 3, so places 0, 1, 2, 5 and 8 are kept.
bool CDaoBaseSet::KeepsPosition(int32_t o, int32_t samples) const {
    if (o < m_nSampleKeep) {
        return true;
    }
    if (samples <= 0) {
        return false;
    }
    // At least 1, because more samples than flow rows would give 0 and the remainder below would
    // divide by zero.
    const int32_t step = std::max(1, (m_nSamplePeriod - m_nSampleKeep) / samples);
    const int32_t j = o - m_nSampleKeep;
    // The upper limit drops what the rounded step would let through: in the example j = 9 is a
    // multiple of 3 but would be a fourth sample.
    return j % step == 0 && j < samples * step;
}

// Gives a one-based place. With base 0 and period 4, numbers 1 to 4 give 1 to 4 and 5 gives 1
// again; the remainder 0 of number 4 stands for the last place. A result of 0 means that no period
// is known.
int32_t CDaoBaseSet::PeriodPosition(int32_t no) const {
    if (m_nSamplePeriod == 0) {
        return 0;
    }
    const int32_t r = (no - m_nNoBase) % m_nSamplePeriod;
    return r == 0 ? m_nSamplePeriod : r;
}

// The position counts from 1, hence the step down to the zero-based place. While sampling is off,
// every position passes.
bool CDaoBaseSet::IsDetailSampleFromOne(int32_t position) const {
    if (!m_bDetailSampling || m_nSamplePeriod == 0) {
        return true;
    }
    return KeepsPosition((position - 1) % m_nSamplePeriod, m_nDetailSamples);
}

bool CDaoBaseSet::IsDetailSample() {
    if (!m_bDetailSampling || m_nSamplePeriod == 0) {
        return true;
    }
    // The position of the current record counts from 0 already, so nothing is taken off as it is
    // for row numbers.
    return KeepsPosition(GetSamplePosition() % m_nSamplePeriod, m_nDetailSamples);
}

bool CDaoBaseSet::IsChartSample(int32_t row) {
    if (!m_bChartSampling || m_nSamplePeriod == 0) {
        return true;
    }
    return KeepsPosition((row - 1) % m_nSamplePeriod, m_nChartSamples);
}

void CDaoBaseSet::ResetSampling(int32_t /*unused*/) {
    InitSampling();
    if (m_bDetailSampling) {
        // The stored positions follow from the period and both counts, so new values make them
        // useless. Space for eight iterations is set aside at once.
        m_arrSamplePositions.clear();
        m_arrSamplePositions.reserve(static_cast<size_t>(m_nSampleKeep + m_nDetailSamples) *
                                     kSamplePositionGrowth);
    }
}

// Kept rows per iteration: the leading ones and the samples; the sample count never exceeds the
// flow rows (sampling is on only then), so each full iteration keeps exactly K + D.
int32_t CDaoBaseSet::GetLastSampleRow(int32_t records) const {
    // Returns the zero-based index of the last sample among the given number of records. With
    // period 12, keep 2, 3 samples and 20 records, q is 1 and r is 7; places 0, 1, 2 and 5 are
    // kept in the last iteration, so the result is 1 * 5 + 4 - 1 = 8.
    const int32_t k = m_nSampleKeep;
    const int32_t d = m_nDetailSamples;
    if (!m_bDetailSampling || k + d == 0 || records <= 0 || m_nSamplePeriod <= 0) {
        return 0;
    }
    const int32_t q = (records - 1) / m_nSamplePeriod;
    const int32_t r = (records - 1) % m_nSamplePeriod;
    int32_t kept = 0; // kept positions among 0..r of the last iteration
    for (int32_t o = 0; o <= r; ++o) {
        kept += KeepsPosition(o, d) ? 1 : 0;
    }
    return q * (k + d) + kept - 1;
}

// Extends the table from sample index to record position until it has count entries. Existing
// entries stay, so a growing result set only costs the new part. With nothing to keep it returns
// early, which spares the divisions by k + d and the search below a zero divisor and an endless
// loop.
void CDaoBaseSet::BuildSamplePositions(int32_t count) {
    const int32_t k = m_nSampleKeep;
    const int32_t d = m_nDetailSamples;
    const int32_t p = m_nSamplePeriod;
    if ((k == 0 && d == 0) || p <= 0 ||
        static_cast<int32_t>(m_arrSamplePositions.size()) >= count) {
        return;
    }
    const int32_t old = static_cast<int32_t>(m_arrSamplePositions.size());
    // Start at the iteration of entry `old` and skip the kept positions before it there.
    int64_t pos = static_cast<int64_t>(old / (k + d)) * p;
    // With 5 kept rows per period of 12 and old = 7, pos starts at 12 and two kept places, 12 and
    // 13, are skipped; entry 7 then becomes 14.
    for (int32_t skip = old % (k + d); skip > 0; ++pos) {
        if (KeepsPosition(static_cast<int32_t>(pos % p), d)) {
            --skip;
        }
    }
    m_arrSamplePositions.resize(count);
    for (int32_t i = old; i < count; ++i) {
        while (!KeepsPosition(static_cast<int32_t>(pos % p), d)) {
            ++pos;
        }
        m_arrSamplePositions[i] = static_cast<uint32_t>(pos);
        ++pos;
    }
}

// Paging -------------------------------------------------------------------------------------

bool CDaoBaseSet::FillDetailRows(tbxui::GridModel* grid, int32_t firstRow, int32_t lastRow,
                                 int32_t* last) {
    // Fills the grid rows that are new since the last call. On entry, last holds the number of
    // records already known, 0 to start from the beginning or -1 to start at firstRow; on return
    // it holds the new number. True means that the fill was done, false that there was nothing to
    // show or an error.
    if (grid == nullptr) {
        return false;
    }
    try {
        if (m_bDetailSampling) {
            return FillDetailRowsSampled(*grid, firstRow, lastRow, last);
        }
        // A base from an earlier run would cut off the start of the table, so it is cleared before
        // it goes into the filter and measured again at the first record.
        if (*last == 0) {
            m_nNoBase = 0;
        }
        const int32_t start = *last == -1 ? firstRow : *last;
        filter = "([No]>" + std::to_string(start + m_nNoBase) + ")";
        const bool fromBeginning = *last == 0;
        OpenOrRequery();
        if (isEOF() && isBOF()) {
            close();
            return false;
        }
        if (fromBeginning) {
            moveFirst();
            GetRecordNo(&m_nNoBase);
            m_nNoBase -= 1;
        }
        moveLast();
        if (getRecordCount() == 0) {
            close();
            return false;
        }
        // Turns the record number into a grid row counted from 1. With firstRow 0 and 50 records
        // known, filling goes on at row 51.
        int32_t row = std::max(firstRow, start) + 1 - firstRow;
        const int32_t firstFilled = row;
        const int32_t rows = std::min(lastRow - firstRow, kDetailPageRows);
        GetRecordNo(last);
        *last -= m_nNoBase;
        // The range asked for is already full. The count was stored before this test, so the
        // caller still learns how many records there are.
        if (start >= lastRow) {
            close();
            return false;
        }
        // Rows added to the grid stay hidden until a record is written to them.
        if (grid->rowCount() < rows) {
            grid->setRowCount(rows);
            for (int32_t r = row; r <= rows; ++r) {
                grid->setRowHidden(r, true);
            }
        }
        moveFirst();
        while (!isEOF()) {
            grid->setRowHidden(row, false);
            FillDetailRow(*grid, row);
            ++row;
            // Leaves before moveNext, so a full page does not reach the end of the set and the
            // hiding of unused rows below is passed over.
            if (row > rows) {
                break;
            }
            moveNext();
        }
        if (isEOF() && row <= rows) {
            for (int32_t r = row; r <= rows; ++r) {
                grid->setRowHidden(r, true);
            }
        }
        FinishDetailFill(*grid, firstFilled, row);
        close();
        return true;
    } catch (const db::DbError& error) {
        ShowDbError(error);
        CloseIfOpen();
        return false;
    }
}

// Same contract as FillDetailRows, but counting samples instead of records. Errors are not caught
// here: they go up to the handler in FillDetailRows, its caller.
bool CDaoBaseSet::FillDetailRowsSampled(tbxui::GridModel& grid, int32_t firstRow, int32_t lastRow,
                                        int32_t* last) {
    if (m_nSampleKeep == 0 && m_nDetailSamples == 0) {
        return true;
    }
    const int32_t start = *last == -1 ? firstRow : *last;
    filter.clear();
    OpenOrRequery();
    if (isEOF() && isBOF()) {
        close();
        return false;
    }
    moveLast();
    const int32_t n = getRecordCount();
    moveFirst();
    const int32_t lastSample = GetLastSampleRow(n);
    // Only samples from `start` on are new; the count handed back is the number of samples, as
    // the unsampled fill hands back the number of records.
    if (lastSample + 1 <= start) {
        close();
        return false;
    }
    // Index counts samples from 0 and row counts grid rows from 1. With firstRow 0, 5 samples
    // known and lastSample 8, entries 5 to 8 go to rows 6 to 9.
    int32_t index = std::max(firstRow, start);
    int32_t row = index - firstRow + 1;
    const int32_t firstFilled = row;
    *last = lastSample + 1;
    if (start >= lastRow) {
        close();
        return false;
    }
    // Has to come before the loop, which reads entries up to lastSample.
    BuildSamplePositions(lastSample + 1);
    const int32_t limit = std::min(lastRow - firstRow, lastSample - firstRow + 1);
    while (row <= limit) {
        setAbsolutePosition(static_cast<int32_t>(m_arrSamplePositions[index]));
        ++index;
        FillDetailRow(grid, row);
        ++row;
    }
    FinishDetailFill(grid, firstFilled, row);
    close();
    return true;
}

// The style attribute compared between the rows around the filled range is the interior colour
// of column 0: equal colours mean the rows below are stale.
void CDaoBaseSet::FinishDetailFill(tbxui::GridModel& grid, int32_t firstFilled, int32_t row) {
    // A fill from the top has replaced the page, so whatever lies below it is left over. Here row
    // is the first row after the filled range.
    if (firstFilled == 1) {
        ClearGridRows(grid, row, 0);
        return;
    }
    if (row > grid.rowCount()) {
        return;
    }
    // Hidden rows are passed over on both sides; without a visible row above and below there is
    // nothing to compare and the grid stays as it is.
    const int32_t above = grid.nearestVisibleRowAbove(row);
    int32_t below = row;
    while (below <= grid.rowCount() && grid.isRowHidden(below)) {
        ++below;
    }
    if (above <= 0 || below > grid.rowCount()) {
        return;
    }
    if (grid.style(above, 0).interior == grid.style(below, 0).interior) {
        ClearGridRows(grid, row, 0);
    }
}

// Shows one page, counted from 1, under the view's filter if there is one. The page number is
// lowered to the last page when it lies beyond it. An empty result is reported as NoneForFilter
// only if a view filter was set, and the previous filter text is put back after success and error
// alike.
PageFill CDaoBaseSet::FillGridPage(tbxui::GridModel* grid, int32_t* page) {
    if (grid == nullptr) {
        return PageFill::NotFilled;
    }
    const std::string kept = filter;
    const std::string viewFilter = GetViewFilter();
    if (!viewFilter.empty()) {
        filter = viewFilter;
    }
    PageFill result = PageFill::NotFilled;
    try {
        OpenOrRequery();
        if (isEOF() && isBOF()) {
            if (!viewFilter.empty()) {
                result = PageFill::NoneForFilter;
            }
        } else {
            moveLast();
            const int32_t n = getRecordCount();
            if (n > 0) {
                // Rounds up: if a page held 100 rows, 230 records would make 3 pages, a request
                // for page 5 would become 3, and reading would start at position 200.
                const int32_t pages = (n + kDetailPageRows - 1) / kDetailPageRows;
                *page = std::min(*page, pages);
                moveFirst();
                setAbsolutePosition(*page * kDetailPageRows - kDetailPageRows);
                int32_t row = 1;
                while (!isEOF() && row <= kDetailPageRows) {
                    grid->setRowHidden(row, false);
                    FillDetailRow(*grid, row);
                    ++row;
                    moveNext();
                }
                // A short last page hides the rows it does not use and empties them, so no text of
                // the previous page remains.
                if (row <= kDetailPageRows) {
                    for (int32_t r = row; r <= kDetailPageRows; ++r) {
                        grid->setRowHidden(r, true);
                    }
                    ClearGridRows(*grid, row, 0);
                }
                result = PageFill::Filled;
            }
        }
        CloseIfOpen();
    } catch (const db::DbError& error) {
        ShowDbError(error);
        CloseIfOpen();
        result = PageFill::NotFilled;
    }
    filter = kept;
    return result;
}

// Looks from a zero-based row for a total record and returns a row counted from 1, or -1 if none
// is found or an error occurs. Direction 1 searches forward, any other value backward.
int32_t CDaoBaseSet::FindTotalRow(int32_t row, int32_t direction) {
    const std::string kept = filter;
    int32_t result = -1;
    const std::string viewFilter = GetViewFilter();
    try {
        if (!m_bDetailSampling) {
            // Row 9 with a base of 40 becomes [No]>=50 for a forward search.
            filter = std::string(direction == 1 ? "[No]>=" : "[No]<=") +
                     std::to_string(m_nNoBase + 1 + row);
            if (!viewFilter.empty()) {
                filter += " AND " + viewFilter;
            }
        } else {
            filter = viewFilter;
        }
        OpenOrRequery();
        if (!(isEOF() && isBOF())) {
            int32_t clamped = row;
            if (!m_bDetailSampling) {
                direction == 1 ? moveFirst() : moveLast();
            } else {
                const int32_t size = static_cast<int32_t>(m_arrSamplePositions.size());
                // The upper bound is held at 0 or more, since clamp needs a range that is not
                // reversed, even with no positions stored.
                clamped = std::clamp(row, 0, std::max(0, size - 1));
                if (size > 0) {
                    setAbsolutePosition(static_cast<int32_t>(m_arrSamplePositions[clamped]));
                }
            }
            if (FindTotalRecord(direction)) {
                int32_t no = 0;
                GetRecordNo(&no);
                const int32_t v = no - m_nNoBase;
                if (!m_bDetailSampling) {
                    result = v;
                } else {
                    for (size_t i = clamped; i < m_arrSamplePositions.size(); ++i) {
                        // v counts from 1 and the stored positions from 0. Searching forward with
                        // positions 0, 1, 2, 5, 8, 12 and a total record at v = 13, entry 5 is the
                        // first to reach 12, so row 6 is returned.
                        if (static_cast<int64_t>(m_arrSamplePositions[i]) >= v - 1) {
                            result = static_cast<int32_t>(i) + 1;
                            break;
                        }
                    }
                }
            }
        }
    } catch (const db::DbError& error) {
        ShowDbError(error);
        result = -1;
    }
    filter = kept;
    return result;
}

bool CDaoBaseSet::FindTotalRecord(int32_t direction) {
    const std::string criteria = "[Type]=" + std::to_string(kTotalRowType);
    return direction == 1 ? findNext(criteria) : findPrev(criteria);
}

// Exports ------------------------------------------------------------------------------------

int32_t CDaoBaseSet::OpenExportSelection() {
    // Leaves the set open on its last record for the export that follows, and leaves the filter
    // changed. A result of 0 means there is nothing to write.
    filter = GetViewFilter().empty() ? "[No]>0" : GetViewFilter();
    OpenOrRequery();
    if (isEOF()) {
        return 0;
    }
    moveLast();
    return getRecordCount();
}

std::vector<std::string> CDaoBaseSet::ExportHeadings() {
    const DetailExportTable* table = ExportTable();
    if (table == nullptr || table->headings == nullptr) {
        return {};
    }
    const std::span<const std::string> headings = table->headings();
    // Copied into a vector of its own, as the span only points at the headings.
    return {headings.begin(), headings.end()};
}

std::vector<std::string> CDaoBaseSet::ExportRow(ExportFormat format) {
    const DetailExportTable* table = ExportTable();
    // Without an export table there are no columns, and the row comes out empty.
    return ColumnTexts(table != nullptr ? table->columns : 0,
                       [this, format](int32_t c) { return ExportCell(c, format); });
}

std::string CDaoBaseSet::ExportCell(int32_t /*column*/, ExportFormat /*format*/) { return {}; }

// Calls write with the set on each record in turn, starting from the first wherever it stood
// before. The callback must not move the set, because moveNext goes on from the current record.
void CDaoBaseSet::ForEachExportRecord(const std::function<void()>& write) {
    const ReadTogether together(database());
    for (moveFirst(); !isEOF(); moveNext()) {
        write();
    }
}

std::vector<std::string> CDaoBaseSet::ColumnTexts(int32_t columns,
                                                  const std::function<std::string(int32_t)>& text) {
    std::vector<std::string> texts;
    texts.reserve(static_cast<size_t>(columns));
    for (int32_t c = 0; c < columns; ++c) {
        texts.push_back(text(c));
    }
    return texts;
}

// Empties texts, the name column 0 included, but neither removes nor hides rows. A toRow of 0
// means to the end of the grid, and a fromRow past the end clears nothing.
void CDaoBaseSet::ClearGridRows(tbxui::GridModel& grid, int32_t fromRow, int32_t toRow) {
    const int32_t last = toRow == 0 ? grid.rowCount() : toRow;
    for (int32_t r = fromRow; r <= last; ++r) {
        for (int32_t c = 0; c <= grid.colCount(); ++c) {
            grid.setValue(r, c, "");
        }
    }
}

// The kept conversion belongs to the calling thread, so threads need no lock between them.
db::OleDate CDaoBaseSet::ToOleDateTime(std::time_t t) {
    // The rows of one block mostly share their time: the last conversion is kept, for as long
    // as the time zone stays.
    thread_local std::time_t lastTime = -1;
    thread_local long lastZone = 0;
    thread_local db::OleDate lastDate;
    if (t == lastTime && ::timezone == lastZone) {
        return lastDate;
    }
    std::tm local{};
    localtime_r(&t, &local);
    // The tm structure counts years from 1900 and months from 0: 124 and 0 mean January 2024.
    db::DateParts parts{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                        local.tm_hour,        local.tm_min,     local.tm_sec};
    db::OleDate date;
    db::OleDate::fromParts(parts, date);
    lastTime = t;
    lastZone = ::timezone;
    lastDate = date;
    return date;
}

// Looks below the given row, up to the next row with the stop name or the end of the grid. Sizes
// 64, 512 and 128 give 512; with no rows in between the result is 0.
int32_t CDaoBaseSet::GetMaxFrameSizeAfter(const tbxui::GridModel& grid, int32_t row,
                                          const std::string& stopName) {
    int32_t largest = 0;
    for (int32_t r = row + 1; r <= grid.rowCount(); ++r) {
        if (strcasecmp(grid.value(r, 0).c_str(), stopName.c_str()) == 0) {
            break;
        }
        largest = std::max(largest, static_cast<int32_t>(std::atol(grid.value(r, 1).c_str())));
    }
    return largest;
}

} // namespace host
