// The frame-loss result tables: tblFrameLoss (one row per flow, group and iteration total) and
// tblFrameLossRogue (the stray frames), with the frame-loss summary and detail grids and the
// detail exports.
#pragma once

#include "host/results/dao_base_set.h"

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace host {

inline constexpr int32_t kFrameLossColumns = 15;
inline constexpr int32_t kFrameLossFields = 18;
inline constexpr int32_t kFrameLossRogueFields = 10;
inline constexpr int32_t kFrameLossTest = 0;

// The detail column headings of the frame-loss table, shared by the grid and the exports; the
// bit-rate headings follow the unit the detail grid was last laid out with.
std::array<std::string, kFrameLossColumns>& FrameLossHeadings();

// The summary cell colour of a loss so small that it must not be read as none.
inline constexpr tbxui::Rgb kSmallLossColour{255, 0, 0};

// The loss percentage of a summary cell, in steps of 0.0000001.
double SummaryLossPercent(double rxFrames, double lostFrames);
// Whether a summary loss is drawn in red.
bool IsSmallLoss(double percent);

class CDaoFrameLoss : public CDaoBaseSet {
public:
    CDaoFrameLoss(IResultsDocument& document, tbx::db::Database& database);

    std::string defaultSql() const override { return "[tblFrameLoss]"; }
    void doFieldExchange(tbx::db::FieldExchange& fx) override;

    void AddResultRecord(void* record) override;
    void FreeResultRecord(void* record) override;
    bool FillSummaryGrid(tbxui::GridModel& grid, const std::string& frameSize,
                         const std::string& iteration, int32_t mode) override;
    int32_t SummaryColumnsKept() const override { return m_summary.kept; }
    bool InitDetailGrid(tbxui::GridModel& grid) override;
    bool FillDetailRow(tbxui::GridModel& grid, int32_t row) override;
    bool GetRecordNo(int32_t* no) override;
    int32_t GetSamplePosition() override;
    bool IsDetailSample() override;
    std::string GetRecordName() override { return m_Name; }
    int32_t GetRecordType() override { return m_Type; }
    const DetailExportTable* ExportTable() const override;
    std::string ExportCell(int32_t column, ExportFormat format) override;
    bool CreateTable(tbx::db::Database& database) override;
    void FillFilterMap(const std::string& column, FilterMap& map) override;

    std::string GetColumnText(int32_t column);
    bool FillLossBySize(tbxui::GridModel& grid);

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
    double m_LostFrames = 0;
    double m_LostPercent = 0;
    double m_OutOfSequence = 0;
    double m_InSequence = 0;
    double m_Txfps = 0;
    double m_Txbps = 0;
    double m_Rxfps = 0;
    double m_RxbpsL3 = 0;
    double m_RxbpsL2 = 0;

protected:
    void OpenSamplingRecords() override;

private:
    // The layer-2 receive rate with the test's per-frame adjustment, in bits per second.
    double LayerTwoRate() const;
    void ClearSummary(tbxui::GridModel& grid);

    // The summary grid is filled record by record as the records are stored.
    struct SummaryPlace {
        int32_t iteration = 0;
        int32_t nextRow = 2;
        int32_t records = 2; // the chart sampling's count of the column's records
    };
    struct SummaryState {
        const tbxui::GridModel* grid = nullptr;
        std::string selection;                             // what the records were selected by
        int32_t columns = 0;                               // the columns the state knows of
        int32_t lastNo = 0;                                // the last record read
        std::map<int32_t, std::vector<int32_t>> columnsOf; // an iteration's columns
        std::map<int32_t, SummaryPlace> places;            // by column
        std::set<int32_t> idsWithRows;                     // iterations with rows read
        int32_t largestRow = 2;
        int32_t kept = 0; // the columns the last fill left as they were
    };
    void StartSummaryIfNew(tbxui::GridModel& grid, const std::string& selection);
    void FoldNewSummaryRecords(tbxui::GridModel& grid, const std::string& sizeCondition,
                               bool showFlows, int32_t xAxis);
    void SetSummaryLoss(tbxui::GridModel& grid, int32_t r, int32_t c);
    void PlaceSummaryRow(tbxui::GridModel& grid, int32_t c, bool named);
    void BackfillSummaryColumn(tbxui::GridModel& grid, int32_t c, bool showFlows);

    std::string m_strLastSummaryFilter;
    int32_t m_nLastSummaryMode = 0;
    SummaryState m_summary;
};

class CDaoFrameLossRogue : public CDaoBaseSet {
public:
    CDaoFrameLossRogue(IResultsDocument& document, tbx::db::Database& database);

    std::string defaultSql() const override { return "[tblFrameLossRogue]"; }
    void doFieldExchange(tbx::db::FieldExchange& fx) override;
    void AddResultRecord(void* record) override;
    void FreeResultRecord(void* record) override;
    bool CreateTable(tbx::db::Database& database) override;
    // Rows of an older profile's stray-frame text file: a port row (its name alone) above the
    // rows of the flows it received (flow, source, destination, load, received frames).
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
};

} // namespace host
