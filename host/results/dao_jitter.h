// The jitter result tables: tblJitter (one row per iteration total, group and flow with the
// frames of each latency bucket) and tblJitterRogue (the stray streams), with the bucket
// summary of one iteration, the detail grid with its unit headings, the import of older result
// files and the detail exports, whose bucket headings are the snap-in's bucket labels.
#pragma once

#include "host/results/dao_base_set.h"

#include <array>
#include <optional>
#include <string>

namespace host {

inline constexpr int32_t kJitterTest = 2;
inline constexpr int32_t kJitterColumns = 20;
inline constexpr int32_t kJitterFields = 23;
inline constexpr int32_t kJitterRogueFields = 19;
inline constexpr int32_t kJitterBucketCount = 8;

// The detail column headings shared by the grid and the exports; the bit-rate headings follow
// the latest detail grid layout.
std::array<std::string, kJitterColumns>& JitterColumnHeadings();

class CDaoJitter : public CDaoBaseSet {
public:
    CDaoJitter(IResultsDocument& document, tbx::db::Database& database);

    std::string defaultSql() const override { return "[tblJitter]"; }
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
    std::vector<std::string> ExportHeadings() override;
    std::string ExportCell(int32_t column, ExportFormat format) override;
    bool CreateTable(tbx::db::Database& database) override;
    void FillFilterMap(const std::string& column, FilterMap& map) override;

    std::string GetColumnText(int32_t column);

    // Bound columns.
    int32_t m_No = 0;
    int32_t m_ID = 0;
    int32_t m_Type = 0;
    std::string m_Name;
    tbx::db::OleDate m_Time;
    int32_t m_FrameSize = 0;
    double m_Load = 0;
    double m_StdDeviation = 0;
    std::string m_TxFrames;
    std::string m_RxFrames;
    std::array<std::string, kJitterBucketCount> m_History;
    double m_Txfps = 0;
    double m_Txbps = 0;
    double m_Rxfps = 0;
    double m_RxbpsL3 = 0;
    double m_RxbpsL2 = 0;

private:
    double LayerTwoRate() const;
    // The bucket labels of the test's first chart description; empty when there is none.
    std::vector<std::string> BucketLabels();
    // A column's export heading: a bucket's heading is its label, when the test has labels.
    std::string ExportHeading(int32_t column, const std::vector<std::string>& labels) const;
};

class CDaoJitterRogue : public CDaoBaseSet {
public:
    CDaoJitterRogue(IResultsDocument& document, tbx::db::Database& database);

    std::string defaultSql() const override { return "[tblJitterRogue]"; }
    void doFieldExchange(tbx::db::FieldExchange& fx) override;
    void AddResultRecord(void* record) override;
    void FreeResultRecord(void* record) override;
    bool CreateTable(tbx::db::Database& database) override;
    // Rows of an older profile's stray-frame text file: a port row (its name alone) above the
    // rows of the streams it received (flow, source, destination, load, deviation, the eight
    // bucket counts, received frames).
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
    std::array<int32_t, kJitterBucketCount> m_History{};
};

} // namespace host
