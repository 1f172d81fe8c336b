// The throughput result tables: tblThroughput (one row per iteration total, group and flow) and
// tblThroughputRogue (the stray frames), with the throughput summary by load, iteration or frame
// size, the detail grid with its bandwidth-unit headings, the import of older result files and
// the detail exports. One test serves the plain and the asymmetric throughput method.
#pragma once

#include "host/results/dao_base_set.h"
#include "host/results/dao_frame_loss.h"

#include <array>
#include <optional>
#include <string>

namespace host {

inline constexpr int32_t kThroughputTest = 5;
inline constexpr int32_t kThroughputColumns = 14;
inline constexpr int32_t kThroughputFields = 17;
inline constexpr int32_t kThroughputRogueFields = 10;

// What the summary shows (the results view's choice): throughput percent, frames or bits per
// second.
enum ThroughputChartValue : int32_t {
    kChartThroughput = 0,
    kChartFrameRate = 1,
    kChartBitRate = 2,
};

// The throughput method named by the snap-in's chart description; 2 picks the best value of
// each flow over all iterations of a frame size.
inline constexpr int32_t kPlainThroughput = 0;
inline constexpr int32_t kBestOfSizeMethod = 2;

// The detail column headings shared by the grid and the exports; the throughput and bit-rate
// headings follow the latest detail grid layout.
std::array<std::string, kThroughputColumns>& ThroughputHeadings();

// Text colour of the summary column where the final throughput was first reached.
inline constexpr tbxui::Rgb kFinalThroughputColour{255, 0, 0};

class CDaoThroughput : public CDaoBaseSet {
public:
    CDaoThroughput(IResultsDocument& document, tbx::db::Database& database);

    std::string defaultSql() const override { return "[tblThroughput]"; }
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
    double GetChartValue();
    bool FillSummaryByLoad(tbxui::GridModel& grid, bool showFlows, const std::string& frameSize);
    bool FillSummaryBySize(tbxui::GridModel& grid, bool showFlows);
    int32_t TestType() const { return m_nTestType; }

    // Bound columns.
    int32_t m_No = 0;
    int32_t m_ID = 0;
    int32_t m_Type = 0;
    std::string m_Name;
    tbx::db::OleDate m_Time;
    int32_t m_FrameSize = 0;
    double m_Load = 0;
    std::string m_TxFrames;
    std::string m_RxFrames;
    std::string m_LostFrames;
    double m_LostPercent = 0;
    double m_Throughput = 0;
    double m_FrameRate = 0;
    double m_BitRate = 0;
    double m_Txfps = 0;
    double m_Txbps = 0;
    double m_RxbpsL2 = 0;

private:
    // Reads the method from the first chart description of the test; false without one.
    bool ReadChartInfo(ibenchkit::SNAPINCHARTINFO* first);
    // Walks the group (and flow) rows of the current query into column c from row 2.
    struct SizeColumn;
    int32_t FillBestOfSize(tbxui::GridModel& grid, int32_t column,
                           const std::vector<int32_t>& records, bool namesWritten);

    int32_t m_nTestType = kPlainThroughput;
};

// The stray frames of the test: the columns, field exchange and file import of the frame-loss
// stray-frame set, with the throughput test's own record and table.
class CDaoThroughputRogue : public CDaoFrameLossRogue {
public:
    CDaoThroughputRogue(IResultsDocument& document, tbx::db::Database& database);

    std::string defaultSql() const override { return "[tblThroughputRogue]"; }
    void AddResultRecord(void* record) override;
    void FreeResultRecord(void* record) override;
    bool CreateTable(tbx::db::Database& database) override;
};

} // namespace host
