// The jumbo-frame result tables: tblJumbo (one row per iteration total, group and flow, with the
// frame and sequence counts, the latency statistics and the rates) and tblJumboRogue (the stray
// streams), with the import of older result files and the repair of the out-of-sequence column.
#pragma once

#include "host/results/dao_base_set.h"
#include "ui/core/chart_model.h"

#include <array>
#include <optional>
#include <string>

namespace host {

inline constexpr int32_t kJumboTest = 4;
inline constexpr int32_t kJumboFields = 25;
inline constexpr int32_t kJumboRogueFields = 17;
inline constexpr int32_t kJumboColumns = 18;

// The detail column headings shared by the grid and the exports; the bit-rate headings follow
// the latest detail grid layout.
std::array<std::string, kJumboColumns>& JumboHeadings();

class CDaoJumbo : public CDaoBaseSet {
public:
    CDaoJumbo(IResultsDocument& document, tbx::db::Database& database);

    std::string defaultSql() const override { return "[tblJumbo]"; }
    void doFieldExchange(tbx::db::FieldExchange& fx) override;

    void AddResultRecord(void* record) override;
    void FreeResultRecord(void* record) override;
    bool GetRecordNo(int32_t* no) override;
    // Position of the current record in its sampling period, from 1 to the period.
    int32_t GetSamplePosition() override;
    bool IsDetailSample() override;
    std::string GetRecordName() override { return m_Name; }
    int32_t GetRecordType() override { return m_Type; }
    // Lines of an older profile's result text file: the first data line names the iteration
    // total; then name, frame size, load, the three counts and the latency statistics.
    std::optional<std::string> ImportFromGrid(const tbxui::GridModel& grid) override;
    bool CreateTable(tbx::db::Database& database) override;
    // The standard deviations by iteration (or load), or with a mode the summary by frame size.
    bool FillSummaryGrid(tbxui::GridModel& grid, const std::string& frameSize,
                         const std::string& reserved, int32_t mode) override;
    bool InitDetailGrid(tbxui::GridModel& grid) override;
    bool FillDetailRow(tbxui::GridModel& grid, int32_t row) override;
    const DetailExportTable* ExportTable() const override;
    std::string ExportCell(int32_t column, ExportFormat format) override;
    void FillFilterMap(const std::string& column, FilterMap& map) override;

    // The export text of a detail column of the current row.
    std::string GetColumnText(int32_t column);
    bool FillJumboBySize(tbxui::GridModel& grid);
    // The transmit and receive rates of the totals and groups per iteration, in the chart's
    // value kind (0 load, 1 Mbps, 2 Kbps, 3 bps, 4 frames per second); frame size 0: all sizes.
    bool FillChart(tbxui::ChartModel* chart, int32_t valueKind, int32_t frameSize);

    // Sets [OutOfSequence] of every row again from [RxFrames] and [InSequence]; false when the
    // table could not be read or written.
    bool RecomputeOutOfSequence();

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
    std::string m_LostFrames;
    double m_StdDeviation = 0;
    double m_SFStdDeviation = 0;
    double m_MinLatency = 0;
    double m_AveLatency = 0;
    double m_MaxLatency = 0;
    double m_InSequence = 0;
    double m_OutOfSequence = 0;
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
        double stdDeviation, minimum, average, maximum;
    };
    // The latency figures of the current row in the view's latency kind.
    Statistics CurrentStatistics() const;
    double LayerTwoRate() const;
    // An unknown out-of-sequence count is taken again from the received and in-sequence counts.
    void MendOutOfSequence();

    std::string m_strLastSummaryFrameSize;
    int32_t m_nLastLatencyKind = 0;
    int32_t m_nLastSummaryMode = 0;
    int32_t m_nLayerTwoAdjust = 0; // bits per frame, copied from the document by FillChart
};

class CDaoJumboRogue : public CDaoBaseSet {
public:
    CDaoJumboRogue(IResultsDocument& document, tbx::db::Database& database);

    std::string defaultSql() const override { return "[tblJumboRogue]"; }
    void doFieldExchange(tbx::db::FieldExchange& fx) override;
    void AddResultRecord(void* record) override;
    void FreeResultRecord(void* record) override;
    bool CreateTable(tbx::db::Database& database) override;
    // Rows of an older profile's stray-frame text file: a port row (its name alone) above the
    // rows of the streams it received (flow, source, destination, load, minimum, average and
    // maximum latency, standard deviation, received frames).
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
    double m_StdDeviation = 0;
    double m_MinLatency = 0;
    double m_AveLatency = 0;
    double m_MaxLatency = 0;
    double m_SFMinLatency = 0;
    double m_SFMaxLatency = 0;
    double m_SFAveLatency = 0;
};

// [OutOfSequence] of a row: the frames received that were not in sequence, -1 when the
// in-sequence count is not known.
double OutOfSequence(double rxFrames, double inSequence);

} // namespace host
