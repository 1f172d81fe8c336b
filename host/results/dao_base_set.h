// CDaoBaseSet: the base of every result record set. It commits the result blocks a snap-in
// queued, empties and counts a table, pages and samples the detail view, finds total rows, and
// names the columns and texts of the detail exports. The table classes override the operations
// their table needs.
#pragma once

#include "db/database.h"
#include "db/db_error.h"
#include "db/record_set.h"
#include "host/results/db_error_reporter.h"
#include "host/results/detail_export_table.h"
#include "host/results/results_document.h"
#include "ui/core/grid_model.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace host {

// Rows of one page of the detail view.
inline constexpr int32_t kDetailPageRows = 200;
// A commit's transaction is committed after the first record and then every this many.
inline constexpr int32_t kCommitInterval = 100000;

inline constexpr const char* kNoRecordsForFilter =
    "No records found for requested filter combination.";

// How a page of the detail grid was filled: with records, not at all (none stored, or a read
// that failed and was shown), or not at all because the view's filter matches no record (the
// caller tells the user so, with kNoRecordsForFilter).
enum class PageFill { Filled, NotFilled, NoneForFilter };

// A value of the filter dialog's column lists: whether it takes part in the filter, and for a
// range column its bounds.
struct CSqlItem {
    int32_t selected = 0;
    double low = 0;
    double high = 0;
};
using FilterMap = std::map<std::string, std::unique_ptr<CSqlItem>>;

// One row of an imported summary grid, with the fields every summary table takes from it.
struct ImportedSummaryRow {
    int32_t row = 0;  // its row in the grid
    int32_t type = 0; // 0 an iteration total, 1 a group, 2 a flow
    std::string name;
    int32_t iteration = 0; // counted from 1
    tbx::db::OleDate time;
    int32_t frameSize = 0;
    double load = 0;
};

// One stream row of an imported stray-frames grid, under the port row naming its port.
struct ImportedStrayRow {
    int32_t row = 0;       // its row in the grid
    int32_t iteration = 0; // counted from 1
    tbx::db::OleDate time;
    std::string port;
    std::string flowName;
    std::string sourceIp;
    std::string destIp;
    int32_t load = 0;
};

// How a stray-frames table imports: the fewest grid rows worth importing, and whether a row
// that cannot be stored also closes the set.
struct StrayImportRules {
    int32_t fewestRows = 1;
    bool closeAfterError = false;
};

class CDaoBaseSet : public tbx::db::RecordSet {
public:
    CDaoBaseSet(IResultsDocument& document, tbx::db::Database& database);

    // Commit and release of result blocks.
    bool CommitRecords(ibenchkit::CResultsData* block);
    bool ReleaseReportData(ibenchkit::CResultsData* block);

    virtual bool ClearResults();
    virtual void AddResultRecord(void* record);
    virtual void FreeResultRecord(void* record);
    virtual bool FillSummaryGrid(tbxui::GridModel& grid, const std::string& frameSize,
                                 const std::string& iteration, int32_t mode);
    // The leading columns of the summary grid that the last FillSummaryGrid left as they were
    // (0: it filled the grid afresh); the view fits the widths of the others only.
    virtual int32_t SummaryColumnsKept() const { return 0; }
    virtual bool InitDetailGrid(tbxui::GridModel& grid);
    virtual bool FillDetailRows(tbxui::GridModel* grid, int32_t firstRow, int32_t lastRow,
                                int32_t* last);
    virtual bool FillDetailRow(tbxui::GridModel& grid, int32_t row);
    virtual bool GetRecordNo(int32_t* no);
    virtual void SetFieldsDirty(int32_t firstField);
    virtual void InitSampling();
    virtual bool IsDetailSample();
    virtual bool IsChartSample(int32_t row);
    virtual int32_t GetSamplePosition();
    virtual void ResetSampling(int32_t unused);
    virtual int32_t CountRecords();
    // Stores the rows of an older profile's text file; what went wrong, for the caller to show
    // as a warning, or nothing.
    virtual std::optional<std::string> ImportFromGrid(const tbxui::GridModel& grid);
    virtual bool CreateTable(tbx::db::Database& database);
    virtual bool DeleteAllRecords(tbx::db::Database& database);
    virtual void SetDefaultSort();
    virtual PageFill FillGridPage(tbxui::GridModel* grid, int32_t* page);
    virtual std::string GetViewFilter() const { return m_strViewFilter; }
    virtual int32_t GetFilteredRecordCount(const std::string& filterText);
    virtual int32_t FindTotalRow(int32_t row, int32_t direction);
    virtual bool FindTotalRecord(int32_t direction);
    virtual void GetTotalName(std::string& name) { name = "Total"; }
    virtual void FillFilterMap(const std::string& column, FilterMap& map);
    virtual int32_t GetRecordType() { return 2; }
    virtual std::string GetRecordName() { return {}; }

    int32_t SetBandwidthUnit(int32_t unit);
    void SetViewFilter(std::string filterText) { m_strViewFilter = std::move(filterText); }
    void BuildSamplePositions(int32_t count);
    int32_t GetLastSampleRow(int32_t records) const;
    void MeasureSamplingPeriod();
    // Opens the set on the records the sampling is measured on: at least the first record's
    // iteration and the record that starts the next (by default every record).
    virtual void OpenSamplingRecords();

    // The detail export, which the views' export writer walks: the layout of the set's export
    // table (none: the set exports nothing), the records it writes (those of the view's filter,
    // else all: the set is opened on them and their count answered), the headings of its
    // columns (by default the table's) and the texts of the current record's (by default
    // ExportCell of each of the table's columns). A read that fails throws its DbError.
    virtual const DetailExportTable* ExportTable() const { return nullptr; }
    int32_t OpenExportSelection();
    virtual std::vector<std::string> ExportHeadings();
    virtual std::vector<std::string> ExportRow(ExportFormat format);
    virtual std::string ExportCell(int32_t column, ExportFormat format);
    // Calls `write` on each record of the open set from the first, the reads sharing one
    // transaction.
    void ForEachExportRecord(const std::function<void()>& write);
    static void ClearGridRows(tbxui::GridModel& grid, int32_t fromRow, int32_t toRow);
    static tbx::db::OleDate ToOleDateTime(std::time_t t);
    static int32_t GetMaxFrameSizeAfter(const tbxui::GridModel& grid, int32_t row,
                                        const std::string& stopName);

    // Sampling state, readable by the views and the tests.
    bool DetailSampling() const { return m_bDetailSampling; }
    bool ChartSampling() const { return m_bChartSampling; }
    int32_t SamplePeriod() const { return m_nSamplePeriod; }
    int32_t SampleKeep() const { return m_nSampleKeep; }
    int32_t DetailSamples() const { return m_nDetailSamples; }
    int32_t ChartSamples() const { return m_nChartSamples; }
    const std::vector<uint32_t>& SamplePositions() const { return m_arrSamplePositions; }
    int32_t BandwidthDivisor() const { return m_nBandwidthDivisor; }

protected:
    // While it lives, the set's reads share one read transaction of its database (when none is
    // open), so an export that reads every record does not take the file's locks per record.
    class ReadTogether {
    public:
        explicit ReadTogether(tbx::db::Database& database);
        ~ReadTogether();
        ReadTogether(const ReadTogether&) = delete;
        ReadTogether& operator=(const ReadTogether&) = delete;

    private:
        tbx::db::Workspace* workspace_ = nullptr;
    };
    // Opens with the default type when closed, else takes the rows again.
    void OpenOrRequery(int32_t options = 0);
    void CloseIfOpen();
    // Abandons a row being added after a failed update, when one is pending.
    void DropPendingRow();
    // Adds one row with the fields `fill` sets, all marked for update from field 1; a row that
    // cannot be stored is dropped and the caller goes on.
    template <typename Fill> void AddRow(Fill fill) {
        try {
            addNew();
            fill();
            SetFieldsDirty(1);
            update();
        } catch (const tbx::db::DbError&) {
            DropPendingRow();
        }
    }
    // Imports a summary grid: each row holding a value from the first value column on becomes a
    // record whose fields `fill` sets. A row named as the first data row is an iteration's total
    // and starts the next iteration, one test duration later; a total without a frame size
    // takes the largest of its iteration. A row that cannot be stored ends the import.
    void ImportSummaryRows(const tbxui::GridModel& grid,
                           const std::function<void(const ImportedSummaryRow&)>& fill);
    // Imports a stray-frames grid: a row with only a name is a port row naming the port of the
    // stream rows under it (the row right after it is always read as one); the first port's row
    // starts the next iteration, one test duration later. `fill` sets each stream row's record.
    void ImportStrayRows(const tbxui::GridModel& grid, const StrayImportRules& rules,
                         const std::function<void(const ImportedStrayRow&)>& fill);
    // Adds to `map` each distinct non-empty text `text` answers for the rows of the open set,
    // from the current row on.
    void CollectFilterValues(FilterMap& map, const std::function<std::string()>& text);
    // Runs a table's creation statement; a failure is reported and answers false.
    bool CreateTableWith(tbx::db::Database& database, const char* statement) const;
    // The texts of `columns` columns, column c being `text(c)`.
    static std::vector<std::string> ColumnTexts(int32_t columns,
                                                const std::function<std::string(int32_t)>& text);
    // Reports a database error (its description; another error's text) to the document's
    // reporter.
    void ShowDbError(const std::exception& error) const;
    DbErrorReporter& DbErrors() const { return m_pDoc->DbErrors(); }
    // The summary columns of iterations whose totals make the columns and whose group and flow
    // records make the rows under the total row.
    struct SummaryColumns {
        std::string selection;                 // the rows' records: a condition on their type
        const std::vector<int32_t>& iteration; // by column: the iteration (the ID) of its total
        int32_t first = 1;                     // the first column to fill
        int32_t firstRow = 2;                  // the row of a column's first record
        const int32_t& id;                     // the bound member holding a record's ID
    };
    // Fills the columns from `first` on, each with the records of its iteration in the set's
    // order, one row each (the first column's records name the rows) showing `value()` of the
    // record; chart sampling leaves records out. The records are read with one query, so that
    // the columns cost their records once whatever the run holds. As when the columns were read
    // one after another, the columns after the first one without records get none. Answers the
    // row after the lowest filled (firstRow when none).
    int32_t FillSummaryColumns(tbxui::GridModel& grid, const SummaryColumns& columns,
                               const std::function<std::string()>& value);
    // The places in the set of the records of `selection` whose ID lies in [lowest, highest],
    // by ID, read with one query; `id` is the bound member holding a record's ID.
    std::map<int32_t, std::vector<int32_t>>
    PositionsById(const std::string& selection, int32_t lowest, int32_t highest, const int32_t& id);
    // Column c of a summary from the records at `positions`, one row each from `firstRow` (the
    // rows named when `names`), showing `value()`; chart sampling leaves records out. Answers
    // the row after the last filled.
    int32_t FillSummaryColumn(tbxui::GridModel& grid, int32_t c,
                              const std::vector<int32_t>& positions, int32_t firstRow, bool names,
                              const std::function<std::string()>& value);
    // After a fill from row `firstFilled` to `row` - 1: empties the stale rows below.
    void FinishDetailFill(tbxui::GridModel& grid, int32_t firstFilled, int32_t row);
    bool FillDetailRowsSampled(tbxui::GridModel& grid, int32_t firstRow, int32_t lastRow,
                               int32_t* last);
    // Whether position o of an iteration is shown when `samples` flow rows are kept of it.
    bool KeepsPosition(int32_t o, int32_t samples) const;
    // For the tables whose sample positions run from 1 to the period (the period itself for
    // the last row of an iteration): the position of insertion number `no`, and whether the
    // detail view keeps the row at such a position.
    int32_t PeriodPosition(int32_t no) const;
    bool IsDetailSampleFromOne(int32_t position) const;

    IResultsDocument* m_pDoc;
    int32_t m_nNoBase = 0;
    bool m_bDetailSampling = false;
    bool m_bChartSampling = false;
    int32_t m_nChartSamples = -1;
    int32_t m_nDetailSamples = -1;
    int32_t m_nSamplePeriod = 0;
    int32_t m_nSampleKeep = 0;
    std::vector<uint32_t> m_arrSamplePositions;
    int32_t m_nBandwidthDivisor = 1;
    std::string m_strViewFilter;
};

// A date-time as "%m/%d/%y %H:%M:%S".
std::string DateTimeText(const tbx::db::OleDate& date);
// "%.13g" in the C locale.
std::string NumberText(double value);

} // namespace host
