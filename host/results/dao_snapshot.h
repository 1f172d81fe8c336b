// The latency snapshot tables: tblSnapshot (one row per stream and snapshot), tblSnapshotLatency
// (the latency of each sampled frame of such a row, keyed by the row's [No]) and tblSnapshotRogue
// (the stray streams). The samples are shown as extra grid columns, in a thinned-out summary and
// in paged HTML and CSV sections.
#pragma once

#include "host/results/dao_base_set.h"

#include <optional>
#include <string>
#include <vector>

namespace host {

inline constexpr int32_t kSnapshotTest = 3;
inline constexpr int32_t kSnapshotFields = 6;
inline constexpr int32_t kSnapshotLatencyFields = 3;
inline constexpr int32_t kSnapshotRogueFields = 11;
// Rows the summary shows at most.
inline constexpr int32_t kSnapshotSummaryRows = 32;

// The sample rows of tblSnapshotLatency; it belongs to a database, not to a document.
class CDaoSnapshotLatency : public tbx::db::RecordSet {
public:
    explicit CDaoSnapshotLatency(tbx::db::Database& database);

    std::string defaultSql() const override { return "[tblSnapshotLatency]"; }
    void doFieldExchange(tbx::db::FieldExchange& fx) override;
    // Warns `errors` of a failure and answers false.
    bool CreateTable(tbx::db::Database& database, DbErrorReporter& errors);

    int32_t m_No = 0;
    int32_t m_FrameID = 0;
    double m_Latency = 0;
};

class CDaoSnapshot : public CDaoBaseSet {
public:
    CDaoSnapshot(IResultsDocument& document, tbx::db::Database& database);

    std::string defaultSql() const override { return "[tblSnapshot]"; }
    void doFieldExchange(tbx::db::FieldExchange& fx) override;

    bool ClearResults() override;
    // Takes the whole result block: each stream row is followed by its samples.
    void AddResultRecord(void* block) override;
    void FreeResultRecord(void* record) override;
    bool FillSummaryGrid(tbxui::GridModel& grid, const std::string& frameSize,
                         const std::string& iteration, int32_t mode) override;
    bool InitDetailGrid(tbxui::GridModel& grid) override;
    bool FillDetailRow(tbxui::GridModel& grid, int32_t row) override;
    bool GetRecordNo(int32_t* no) override;
    int32_t GetSamplePosition() override;
    std::string GetRecordName() override { return m_Name; }
    std::optional<std::string> ImportFromGrid(const tbxui::GridModel& grid) override;
    const DetailExportTable* ExportTable() const override;
    std::vector<std::string> ExportHeadings() override;
    std::vector<std::string> ExportRow(ExportFormat format) override;
    bool DeleteAllRecords(tbx::db::Database& database) override;
    bool CreateTable(tbx::db::Database& database) override;
    bool FindTotalRecord(int32_t direction) override;
    void GetTotalName(std::string& name) override;
    void FillFilterMap(const std::string& column, FilterMap& map) override;

    // A grid that shows the table's columns as columns 1 to 6 gets the samples after them.
    bool FillGrid(tbxui::GridModel& grid);

    static void ResetCounters();
    // Finds the samples per row in the stored samples when no record has told it yet.
    void EnsureFrameCount();
    // The current row's samples by frame; samples not stored stay not-a-number.
    bool ReadLatencySamples(double* samples, int32_t count);
    std::string GetColumnText(int32_t column);

    static int32_t Frames() { return m_nFrames; }
    static int32_t Streams() { return m_nStreams; }

    int32_t m_No = 0;
    int32_t m_ID = 0;
    std::string m_Name;
    tbx::db::OleDate m_Time;
    int32_t m_FrameSize = 0;
    double m_Load = 0;

private:
    std::vector<double> CurrentSamples();

    static inline int32_t m_nFrames = 0;
    static inline int32_t m_nStreams = 0;
    static inline bool m_bFitColumns = true;
};

class CDaoSnapshotRogue : public CDaoBaseSet {
public:
    CDaoSnapshotRogue(IResultsDocument& document, tbx::db::Database& database);

    std::string defaultSql() const override { return "[tblSnapshotRogue]"; }
    void doFieldExchange(tbx::db::FieldExchange& fx) override;
    void AddResultRecord(void* record) override;
    void FreeResultRecord(void* record) override;
    // Rows of an older profile's stray-frame text file: a port row (its name alone) above the
    // rows of the streams it received (flow, source, destination, load, ..., received frames).
    std::optional<std::string> ImportFromGrid(const tbxui::GridModel& grid) override;

    int32_t m_No = 0;
    int32_t m_ID = 0;
    tbx::db::OleDate m_Time;
    int32_t m_FrameSize = 0;
    double m_Load = 0;
    std::string m_PortName;
    std::string m_FlowName;
    std::string m_SourceIP;
    std::string m_DestIP;
    std::string m_RxFrames;
    int32_t m_DeltaID = 0;
};

} // namespace host
