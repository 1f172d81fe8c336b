// The latency result tables: tblLatency (one row per iteration total, group and flow, with the
// cut-through and store-and-forward statistics) and tblLatencyRogue (the stray streams), with
// the latency summary by iteration, load or frame size, the detail grid with its unit headings,
// the import of older result files and the detail exports.
#pragma once

#include "host/results/dao_base_set.h"

#include <array>
#include <optional>
#include <string>

namespace host {

inline constexpr int32_t kLatencyTest = 1;
inline constexpr int32_t kLatencyColumns = 14;
inline constexpr int32_t kLatencyFields = 20;
inline constexpr int32_t kLatencyRogueFields = 16;

// Statistics the latency summary shows.
enum LatencyStatistic : int32_t {
    kMinimumLatency = 1,
    kAverageLatency = 2,
    kMaximumLatency = 3,
};
inline constexpr int32_t kStoreAndForward = 1; // latency kind

// The detail column headings shared by the grid and the exports; the bit-rate headings follow
// the latest detail grid layout.
std::array<std::string, kLatencyColumns>& LatencyHeadings();

// An average latency rounded to whole nanoseconds, halves up.
double RoundLatency(double microseconds);

class CDaoLatency : public CDaoBaseSet {
public:
    CDaoLatency(IResultsDocument& document, tbx::db::Database& database);

    std::string defaultSql() const override { return "[tblLatency]"; }
    void doFieldExchange(tbx::db::FieldExchange& fx) override;

    void AddResultRecord(void* record) override;
    void FreeResultRecord(void* record) override;
    bool FillSummaryGrid(tbxui::GridModel& grid, const std::string& frameSize,
                         const std::string& iteration, int32_t mode) override;
    bool InitDetailGrid(tbxui::GridModel& grid) override;
    bool FillDetailRow(tbxui::GridModel& grid, int32_t row) override;
    bool GetRecordNo(int32_t* no) override;
    // Position of the current record in its sampling period, from 1 to the period.
    int32_t GetSamplePosition() override;
    bool IsDetailSample() override;
    std::string GetRecordName() override { return m_Name; }
    int32_t GetRecordType() override { return m_Type; }
    std::optional<std::string> ImportFromGrid(const tbxui::GridModel& grid) override;
    const DetailExportTable* ExportTable() const override;
    std::string ExportCell(int32_t column, ExportFormat format) override;
    bool CreateTable(tbx::db::Database& database) override;
    void FillFilterMap(const std::string& column, FilterMap& map) override;

    std::string GetColumnText(int32_t column);
    bool FillLatencyBySize(tbxui::GridModel& grid);

    // Bound columns.
    int32_t m_No = 0;
    int32_t m_ID = 0;
    std::string m_Name;
    tbx::db::OleDate m_Time;
    int32_t m_Type = 0;
    int32_t m_FrameSize = 0;
    double m_Load = 0;
    std::string m_TxFrames;
    std::string m_RxFrames;
    double m_MinLatency = 0;
    double m_AveLatency = 0;
    double m_MaxLatency = 0;
    double m_Txfps = 0;
    double m_Txbps = 0;
    double m_Rxfps = 0;
    double m_RxbpsL3 = 0;
    double m_RxbpsL2 = 0;
    double m_SFMinLatency = 0;
    double m_SFMaxLatency = 0;
    double m_SFAveLatency = 0;

private:
    struct Statistics {
        double minimum, average, maximum;
    };
    // Minimum, average and maximum of the current record in the view's latency kind.
    Statistics CurrentStatistics() const;
    double Statistic(int32_t which) const;
    double LayerTwoRate() const;

    int32_t m_nLastStatistic = 0;
    int32_t m_nLastKind = 0;
    std::string m_strLastFrameSize;
    int32_t m_nLastMode = 0;
};

class CDaoLatencyRogue : public CDaoBaseSet {
public:
    CDaoLatencyRogue(IResultsDocument& document, tbx::db::Database& database);

    std::string defaultSql() const override { return "[tblLatencyRogue]"; }
    void doFieldExchange(tbx::db::FieldExchange& fx) override;
    void AddResultRecord(void* record) override;
    void FreeResultRecord(void* record) override;
    bool CreateTable(tbx::db::Database& database) override;
    // Rows of an older profile's stray-frame text file: a port row (its name alone) above the
    // rows of the streams it received (flow, source, destination, load, minimum, average and
    // maximum latency, received frames).
    std::optional<std::string> ImportFromGrid(const tbxui::GridModel& grid) override;

    int32_t m_No = 0;
    int32_t m_ID = 0;
    tbx::db::OleDate m_Time;
    double m_Load = 0;
    int32_t m_FrameSize = 0;
    std::string m_PortName;
    std::string m_FlowName;
    std::string m_SourceIP;
    std::string m_DestIP;
    std::string m_RxFrames;
    double m_MinLatency = 0;
    double m_AveLatency = 0;
    double m_MaxLatency = 0;
    double m_SFMinLatency = 0;
    double m_SFMaxLatency = 0;
    double m_SFAveLatency = 0;
};

} // namespace host
