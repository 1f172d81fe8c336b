// The tracker flow table tblTrackerFlows: per iteration, one row for each total, group and flow
// and each value the tracked header field carried, with the frames sent and received with that
// value; and the detail grid whose headings name the tracked field.
#pragma once

#include "host/results/dao_base_set.h"
#include "ui/core/chart_model.h"

#include <array>
#include <string>

namespace host {

inline constexpr int32_t kTrackerTest = 7;
inline constexpr int32_t kTrackerFlowFields = 17;
inline constexpr int32_t kTrackerColumns = 16;
// A heading holds at most this many characters.
inline constexpr size_t kTrackerHeadingLength = 63;

// The detail column headings, shared with the tracker exports; the tracked-value and bit-rate
// headings follow the latest detail grid layout.
std::array<std::string, kTrackerColumns>& TrackerColumnHeadings();

class CDaoTrackerFlows : public CDaoBaseSet {
public:
    CDaoTrackerFlows(IResultsDocument& document, tbx::db::Database& database);

    std::string defaultSql() const override { return "[tblTrackerFlows]"; }
    void doFieldExchange(tbx::db::FieldExchange& fx) override;
    void AddResultRecord(void* record) override;
    void FreeResultRecord(void* record) override;
    bool InitDetailGrid(tbxui::GridModel& grid) override;
    bool FillDetailRow(tbxui::GridModel& grid, int32_t row) override;
    bool GetRecordNo(int32_t* no) override;
    const DetailExportTable* ExportTable() const override;
    std::string ExportCell(int32_t column, ExportFormat format) override;
    void FillFilterMap(const std::string& column, FilterMap& map) override;

    // Kind 0 the pie of the totals' receive shares by tracked value, kind 1 the groups' receive
    // rates by tracked value in the chart's value kind (0 percent, 1 Mbps, 2 Kbps, 3 bps, 4 fps).
    bool FillChartOfKind(tbxui::ChartModel* chart, int32_t kind, const std::string& frameSize,
                         const std::string& iteration, int32_t valueKind);
    bool FillPieChart(tbxui::ChartModel& chart, const std::string& frameSize,
                      const std::string& iteration);
    bool FillRatePolicyChart(tbxui::ChartModel& chart, const std::string& frameSize,
                             const std::string& iteration, int32_t valueKind);

    // The export text of a column of the current row.
    std::string GetCellText(int32_t column) const;
    // Whether the current row carries no receive counts.
    bool WithoutReceiveCounts() const;

    int32_t m_No = 0;
    int32_t m_ID = 0;
    std::string m_Name;
    tbx::db::OleDate m_Time;
    uint8_t m_Type = 0;
    int32_t m_FrameSize = 0;
    double m_Load = 0;
    int32_t m_TrackValue = 0;
    double m_TxFrames = 0;
    float m_TxRate = 0;
    double m_RxFrames = 0;
    float m_RxRate = 0;
    double m_Txfps = 0;
    double m_Txbps = 0;
    double m_Rxfps = 0;
    double m_RxbpsL3 = 0;
    double m_RxbpsL2 = 0;

private:
    // The detail column texts of the current row.
    std::array<std::string, kTrackerColumns> CellTexts() const;
    // The iteration number of a chart: the iteration within the frame size when one is chosen.
    bool FindChartIteration(const std::string& frameSize, const std::string& iteration,
                            int32_t* id);
};

} // namespace host
