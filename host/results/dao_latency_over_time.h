// The latency-over-time result tables: tblLatencyOverTime (one row per sample of a flow) and
// tblLatencyOverTimeRogue (one row per sample of a port that saw stray frames), with the
// summary of one statistic over the sample offsets, the detail grid, the iteration navigation
// and the detail exports.
#pragma once

#include "host/results/dao_base_set.h"

#include <array>
#include <string>

namespace host {

inline constexpr int32_t kLatencyOverTimeTest = 6;
inline constexpr int32_t kLatencyOverTimeColumns = 9;
inline constexpr int32_t kLatencyOverTimeFields = 11;
inline constexpr int32_t kLatencyOverTimeRogueFields = 9;
// The summary shows at most this many sample offsets per flow (plus one).
inline constexpr int32_t kMaxSummaryOffsets = 128;

class CDaoLatencyOverTime : public CDaoBaseSet {
public:
    CDaoLatencyOverTime(IResultsDocument& document, tbx::db::Database& database);

    std::string defaultSql() const override { return "[tblLatencyOverTime]"; }
    void doFieldExchange(tbx::db::FieldExchange& fx) override;

    void AddResultRecord(void* record) override;
    void FreeResultRecord(void* record) override;
    bool FillSummaryGrid(tbxui::GridModel& grid, const std::string& frameSize,
                         const std::string& iteration, int32_t mode) override;
    bool InitDetailGrid(tbxui::GridModel& grid) override;
    bool FillDetailRow(tbxui::GridModel& grid, int32_t row) override;
    bool GetRecordNo(int32_t* no) override;
    // Position of the current record from the table's first, counted from 1.
    int32_t GetSamplePosition() override { return m_No - m_nNoBase; }
    bool IsDetailSample() override;
    std::string GetRecordName() override { return m_Name; }
    const DetailExportTable* ExportTable() const override;
    std::string ExportCell(int32_t column, ExportFormat format) override;
    bool CreateTable(tbx::db::Database& database) override;
    bool FindTotalRecord(int32_t direction) override;
    void GetTotalName(std::string& name) override;
    void FillFilterMap(const std::string& column, FilterMap& map) override;

    std::string GetColumnText(int32_t column);

    int32_t m_No = 0;
    int32_t m_ID = 0;
    std::string m_Name;
    tbx::db::OleDate m_Time;
    int32_t m_FrameSize = 0;
    double m_Load = 0;
    std::string m_RxFrames;
    double m_Delta = 0; // seconds
    double m_MinLatency = 0;
    double m_AveLatency = 0;
    double m_MaxLatency = 0;

private:
};

class CDaoLatencyOverTimeRogue : public CDaoBaseSet {
public:
    CDaoLatencyOverTimeRogue(IResultsDocument& document, tbx::db::Database& database);

    std::string defaultSql() const override { return "[tblLatencyOverTimeRogue]"; }
    void doFieldExchange(tbx::db::FieldExchange& fx) override;
    void AddResultRecord(void* record) override;
    void FreeResultRecord(void* record) override;
    bool CreateTable(tbx::db::Database& database) override;

    int32_t m_No = 0;
    int32_t m_ID = 0;
    tbx::db::OleDate m_Time;
    std::string m_PortName;
    int32_t m_Delta = 0; // whole seconds
    std::string m_RxFrames;
    double m_MinLatency = 0;
    double m_AveLatency = 0;
    double m_MaxLatency = 0;
};

} // namespace host
